#pragma once

#include "geo/GeoValues.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;
class TImageSearchItemsGroup;

// How deep groups may nest in a condition text.
inline constexpr int kMaxSearchDepth = 32;

enum TImageSearchItemKind : int {
  SearchKindGroup = 0,
  SearchKindFiletype = 1,
  SearchKindCoordinate = 2,
  SearchKindDate = 3,
  SearchKindText = 4,
  SearchKindNumeric = 5,
};

enum class TImageSearchTextOperator : uint8_t { Equal, NotEqual, Has, HasNot, IsEmpty, IsNotEmpty };
enum class TImageSearchCoordinateOperator : uint8_t { Equal, NotEqual, Nearby, IsEmpty, IsNotEmpty };
enum class TImageSearchCompareOperator : uint8_t {
  Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, IsEmpty, IsNotEmpty
};
enum class TImageSearchReference : uint8_t { CurrentImage, MapPosition, Favorite };
enum class TImageSearchDistanceUnit : uint8_t { Meters, Kilometers, Miles, Feet };
enum class TImageSearchDateKind : uint8_t { TimeOfDay, Day, Month, Year, ThisWeek, ThisMonth, ThisYear };

// The operator keywords of the condition text; an unknown word reads as "=", whatever its case.
QByteArray TextOperatorToStr(TImageSearchTextOperator op);
QByteArray CoordinateOperatorToStr(TImageSearchCoordinateOperator op);
QByteArray CompareOperatorToStr(TImageSearchCompareOperator op);
TImageSearchTextOperator StrToTextOperator(const QByteArray &word);
TImageSearchCoordinateOperator StrToCoordinateOperator(const QByteArray &word);
TImageSearchCompareOperator StrToCompareOperator(const QByteArray &word);

// The first number of a condition text that cannot be read, such as "1.234,5", which reading takes
// as 0; empty when every number reads.
QByteArray FindUnreadableSearchNumber(const QByteArray &text);

// The location favourites a coordinate condition can take its reference point from.
class TImageSearchFavorites {
 public:
  virtual ~TImageSearchFavorites() = default;
  // The index of the favourite with the name, whatever its case; -1 when there is none.
  virtual int IndexOfName(const QString &name) const = 0;
  virtual TGeoCoordinate GetItem(int index) const = 0;
  // In list order; the editor lists the names and takes a favourite's radius as the distance.
  virtual int GetCount() const = 0;
  virtual QString GetName(int index) const = 0;
  virtual int GetRadius(int index) const = 0;
};

// The points a coordinate condition compares with; unset components are 1000.
struct TImageSearchReferencePoints {
  const TImageSearchFavorites *Favorites = nullptr;
  double MapLatitude = kUnsetCoordinate;
  double MapLongitude = kUnsetCoordinate;
  double CurrentLatitude = kUnsetCoordinate;
  double CurrentLongitude = kUnsetCoordinate;
};

// One condition of a search tree. Freeing a condition takes it out of its group.
class TCustomImageSearchItem {
 public:
  explicit TCustomImageSearchItem(TImageSearchItemsGroup *group) : Group(group) {}
  virtual ~TCustomImageSearchItem();
  TCustomImageSearchItem(const TCustomImageSearchItem &) = delete;
  TCustomImageSearchItem &operator=(const TCustomImageSearchItem &) = delete;

  // The condition in the text language; keywords ASCII, quoted values UTF-8.
  virtual QByteArray GetText() = 0;
  // The indented form; the same as GetText for a single condition.
  virtual QByteArray GetFormattedText() { return GetText(); }
  // Replaces the condition by what the text says; what cannot be read is skipped.
  virtual void ParseText(const QByteArray &text) = 0;
  virtual int GetKind() const = 0;
  virtual bool NeedsMetadata() const = 0;
  virtual void SetDefaults() = 0;
  virtual void Clear() = 0;
  // Takes the condition's value from the image; none does nothing.
  virtual void SetFromImage(TImageData *image) { (void)image; }
  virtual bool MatchImage(TImageData *image) = 0;

  int GetIndex() const;
  int GetLevel() const;

  TImageSearchItemsGroup *Group;
};

// A file-type condition: the file's extension belongs to the owning group's active format group.
class TImageSearchItemFiletype : public TCustomImageSearchItem {
 public:
  explicit TImageSearchItemFiletype(TImageSearchItemsGroup *group);

  QByteArray GetText() override;
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindFiletype; }
  bool NeedsMetadata() const override { return false; }
  void SetDefaults() override { SetGroupType(TFileFormatGroupType::All); }
  void Clear() override { SetDefaults(); }
  bool MatchImage(TImageData *image) override;

  // Also makes the type the only active group of the owning group's format groups.
  void SetGroupType(TFileFormatGroupType type);
  bool MatchFileName(const QString &name) const;
  void Assign(const TImageSearchItemFiletype &source) { SetGroupType(source.GroupType); }

  TFileFormatGroupType GroupType = TFileFormatGroupType::All;
};

// A text condition on one field, on every text field, or on the file name.
class TImageSearchItemText : public TCustomImageSearchItem {
 public:
  explicit TImageSearchItemText(TImageSearchItemsGroup *group);

  QByteArray GetText() override;
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindText; }
  bool NeedsMetadata() const override { return !FileName; }
  void SetDefaults() override;
  void Clear() override;
  void SetFromImage(TImageData *image) override;
  bool MatchImage(TImageData *image) override;

  bool MatchFileName(const QString &name) const { return MatchText(name, Operator); }
  bool MatchText(const QString &text, TImageSearchTextOperator op) const;
  void Assign(const TImageSearchItemText &source);

  TImageDataItemType Field = TImageDataItemType::Dummy;
  bool FileName = false;
  bool AllTextFields = false;
  QString Value;
  TImageSearchTextOperator Operator = TImageSearchTextOperator::Equal;
};

// A condition on the camera position or on the destination position.
class TImageSearchItemCoordinate : public TCustomImageSearchItem {
 public:
  explicit TImageSearchItemCoordinate(TImageSearchItemsGroup *group);

  QByteArray GetText() override;
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindCoordinate; }
  bool NeedsMetadata() const override { return true; }
  void SetDefaults() override;
  void Clear() override { SetDefaults(); }
  bool MatchImage(TImageData *image) override { return MatchImage(image, TImageSearchReferencePoints()); }
  bool MatchImage(TImageData *image, const TImageSearchReferencePoints &points) const;
  void Assign(const TImageSearchItemCoordinate &source);

  TImageSearchCoordinateOperator Operator = TImageSearchCoordinateOperator::Equal;
  TImageSearchReference Reference = TImageSearchReference::CurrentImage;
  QString FavoriteName;
  double Distance = 100.0;
  TImageSearchDistanceUnit DistanceUnit = TImageSearchDistanceUnit::Meters;
  bool Destination = false;
};

// A condition on a date field: against a value, a period, or another date field of the image.
class TImageSearchItemDate : public TCustomImageSearchItem {
 public:
  explicit TImageSearchItemDate(TImageSearchItemsGroup *group);

  QByteArray GetText() override;
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindDate; }
  bool NeedsMetadata() const override { return true; }
  void SetDefaults() override;
  void Clear() override;
  void SetFromImage(TImageData *image) override;
  bool MatchImage(TImageData *image) override;

  void SetValueKind(TImageSearchDateKind kind);
  // Years outside 1..9999 are clamped.
  void SetYear(int year);
  void Assign(const TImageSearchItemDate &source);

  TImageDataItemType Field = TImageDataItemType::Dummy;
  TImageSearchCompareOperator Operator = TImageSearchCompareOperator::Equal;
  TImageSearchDateKind ValueKind = TImageSearchDateKind::Day;
  TImageDataItemType CompareField = TImageDataItemType::Dummy;
  int16_t Year = 2000;
  int Month = 1;
  double Value = 0;  // days since 1899-12-30, fraction = time of day
};

// A condition on a numeric field; the exposure time counts in seconds.
class TImageSearchItemNumeric : public TCustomImageSearchItem {
 public:
  explicit TImageSearchItemNumeric(TImageSearchItemsGroup *group);

  QByteArray GetText() override;
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindNumeric; }
  bool NeedsMetadata() const override { return true; }
  void SetDefaults() override;
  void Clear() override;
  void SetFromImage(TImageData *image) override;
  bool MatchImage(TImageData *image) override;
  void Assign(const TImageSearchItemNumeric &source);

  TImageDataItemType Field = TImageDataItemType::Dummy;
  TImageSearchCompareOperator Operator = TImageSearchCompareOperator::Equal;
  double Value = 0;
};

// A group of conditions combined with AND (or OR). A disabled or empty group matches everything.
class TImageSearchItemsGroup : public TCustomImageSearchItem {
 public:
  // The group's format groups are a linked copy of the given ones.
  TImageSearchItemsGroup(TImageSearchItemsGroup *group, TFileFormatGroups *fileFormatGroups);
  ~TImageSearchItemsGroup() override;

  // Plain text never depends on an earlier formatted rendering.
  QByteArray GetText() override { return WriteText(false); }
  QByteArray GetFormattedText() override { return WriteText(true); }
  // Groups nested deeper than kMaxSearchDepth are dropped.
  void ParseText(const QByteArray &text) override;
  int GetKind() const override { return SearchKindGroup; }
  bool NeedsMetadata() const override;
  void SetDefaults() override {}
  void Clear() override;
  bool MatchImage(TImageData *image) override { return MatchImage(image, TImageSearchReferencePoints()); }
  bool MatchImage(TImageData *image, const TImageSearchReferencePoints &points);

  // A child of the kind, inserted at the index (appended past the end); none for a kind that
  // cannot be built here.
  TCustomImageSearchItem *AddItem(int index, int kind);
  TCustomImageSearchItem *AppendItem(int kind) { return AddItem(GetCount(), kind); }
  // Takes the condition out without freeing it.
  void RemoveItem(TCustomImageSearchItem *item);
  int GetCount() const { return static_cast<int>(Items.size()); }
  TCustomImageSearchItem *GetItem(int index) const;

  void SetEnabled(bool enabled) { Enabled = enabled; }
  bool IsActive() const { return Enabled && !Items.empty(); }

  // Evaluates only the file-type and file-name conditions; true when there are none.
  bool MatchFileName(const QString &fileName);
  // "*.*", or the NUL-separated masks of the first file-type condition's format group.
  QString GetFileMask() const;
  // Replaces the direct file-type conditions by one for the type (none for All).
  void SetFileTypeFilter(TFileFormatGroupType type);
  // Direct children the quick filters look for and replace.
  bool HasWithoutPositionItem() const;
  bool HasWithPositionItem() const;
  bool HasFileTypeItem(TFileFormatGroupType type) const;
  bool HasRatingItem(double value, TImageSearchCompareOperator op) const;
  void SetWithoutPositionFilter(bool on);
  void SetWithPositionFilter(bool on);
  void SetRatingFilter(double value, TImageSearchCompareOperator op);

  // Replaces the children by copies of the source's; Enabled is kept.
  void Assign(const TImageSearchItemsGroup &source);

  TFileFormatGroups &FileFormatGroups() const { return *FFileFormatGroups; }

  bool Enabled = true;
  bool OrMode = false;
  int Level = 0;  // indentation of the formatted text, set when a parent renders it
  std::vector<TCustomImageSearchItem *> Items;  // owned

 private:
  QByteArray WriteText(bool formatted);

  std::unique_ptr<TFileFormatGroups> FFileFormatGroups;
};

}  // namespace quorvel
