#pragma once

#include "editing/EditDateForm.h"
#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace quorvel {

class TImageData;
struct TFavoriteMatchValues;

// How the edit form shows numbers.
struct TEditDataOptions {
  QString language;                 // interface language, for the sexagesimal reference letters
  bool sexagesimalSeconds = true;   // sexagesimal texts with seconds
  bool feet = false;                // altitude in feet instead of metres
  TEditDateOptions dates;           // the zone boxes of the date page
};

enum class TCoordinateEdit { LatitudeDecimal, LongitudeDecimal, LatitudeSexagesimal, LongitudeSexagesimal };

// One entry of a keyword or category list; a removed entry was part of the original value and stays
// visible until the list is stored without it.
struct TEditListEntry {
  QString text;
  bool removed = false;
};

// Why a store was refused, and which edit should get the focus.
struct TEditDataCheckFailure {
  QString message;
  int slot = 0;  // 0 position, 1 destination
  TCoordinateEdit edit = TCoordinateEdit::LatitudeDecimal;
  bool direction = false;  // the direction edit, not a coordinate edit
  bool altitude = false;   // the altitude edit
};

// The data side of the edit dialog: the texts of its controls for one record, the typing rules of
// coordinates, direction, altitude and lists, and the checked store back into the record. The dialog
// mirrors these texts in its widgets; tests and the command line drive it without a display.
class TEditDataForm {
 public:
  explicit TEditDataForm(TEditDataOptions options);

  // The fields shown in a combo box, edit or memo, and those shown as a list.
  static bool IsTextField(TImageDataItemType field);
  static bool IsListField(TImageDataItemType field);
  static const std::vector<TImageDataItemType> &TextFields();

  void Load(TImageData &record);
  // Checks the texts as leaving their edits does and writes them into the record; on a failed check
  // nothing is written. A typed coordinate off the globe or one that does not read is always refused:
  // only emptied boxes remove a point. Without the position check the position as loaded passes, a
  // direction out of range is stored as none and an altitude that is no number is left as it is. Only
  // what changed since the last load or store is written, so storing twice writes nothing new.
  std::optional<TEditDataCheckFailure> Store(TImageData &record, bool checkPosition);

  // The position, altitude, place texts and keywords as a store would give them to the record, which
  // keeps its own values meanwhile: what a favourite is matched against while the user types.
  TFavoriteMatchValues PlaceToStore(TImageData &record) const;

  QString Text(TImageDataItemType field) const;
  void SetText(TImageDataItemType field, const QString &text);

  QString CoordinateText(int slot, TCoordinateEdit edit) const;
  // Typing into a coordinate edit: the partner edit follows, empty when the text cannot be read.
  void TypeCoordinate(int slot, TCoordinateEdit edit, const QString &text);
  // Leaving a coordinate edit rewrites it from its value (a text that does not read stays as typed);
  // leaving a destination edit turns the direction towards the destination.
  void LeaveCoordinate(int slot, TCoordinateEdit edit);
  // The coordinate read from the decimal edit; 1000 when empty or unreadable.
  double Coordinate(int slot, bool latitude) const;
  bool HasValidPosition(int slot) const;

  QString DirectionText() const { return FDirection; }
  void TypeDirection(const QString &text) { FDirection = text; }
  int DirectionReference() const { return FDirectionRef; }
  void SetDirectionReference(int reference) { FDirectionRef = reference; }
  // Leaving the direction edit: the message when a typed text lies outside [0, 359.999].
  std::optional<QString> LeaveDirection();
  // The direction read from the edit; a direction the form wrote there itself (the record's, or the
  // bearing to a typed destination) at full precision while the edit shows it. 1000 when unreadable.
  double Direction() const;

  QString AltitudeText() const { return FAltitude; }
  void TypeAltitude(const QString &text) { FAltitude = text; }
  // The altitude in metres; -10000 when empty or unreadable.
  double Altitude() const;
  // The message when the typed altitude is no number; an empty edit removes the altitude instead.
  std::optional<QString> AltitudeFault() const;

  const std::vector<TEditListEntry> &Entries(TImageDataItemType field) const;
  // Enter in the input box of a list: an entry equal ignoring case takes the text and is revived,
  // else the text is added.
  void EnterListEntry(TImageDataItemType field, const QString &text);
  // Del on the given entries: those of the original value are marked removed, the others deleted.
  void RemoveListEntries(TImageDataItemType field, std::vector<int> indexes);
  // Whether the text is part of the list's value in the file, ignoring case.
  bool IsOriginalEntry(TImageDataItemType field, const QString &text) const;
  // The keyword list after a position or a keyword field changed: the geo tags of the shown position
  // when asked for, then the record's keywords updated from the given fields, read back into the list.
  void UpdateKeywordsFromFields(TImageData &record, bool geoTags, TImageDataItemTypeSet fields);

  void RemoveLocationData();

  // Whether the field as shown differs from the value the file has: coordinates within 1e-8,
  // altitude and direction within 0.05, the direction's reference exactly, texts and lists as text.
  bool Differs(TImageDataItemType field) const;

 private:
  struct TCoordinateTexts {
    std::array<QString, 4> texts;
  };
  struct TLoaded {
    std::array<TCoordinateTexts, 2> coordinates;
    std::array<double, 2> latitude{1000, 1000};
    std::array<double, 2> longitude{1000, 1000};
    QString direction;
    double directionValue = 1000;
    int directionRef = 0;
    QString altitude;
    double altitudeValue = -10000;
  };

  QString DecimalText(double value) const;
  QString SexagesimalText(bool latitude, double value) const;
  void SetCoordinate(int slot, bool latitude, double value);
  void UpdateDestinationFromDirection();
  // Whether the direction edit shows what the form wrote there, not what was typed.
  bool DirectionWritten() const;
  // The message when the typed direction lies outside [0, 359.999].
  std::optional<QString> DirectionFault() const;
  // A typed valid direction without a reference gets the geographic one; no direction has none.
  void TakeDirectionReference();
  std::vector<TEditListEntry> &ListOf(TImageDataItemType field);
  bool CoordinatesUnchanged(int slot) const;
  // The value a coordinate store writes: the loaded value while the texts are unchanged, so
  // confirming without edits keeps full precision.
  double StoredCoordinate(int slot, bool latitude) const;

  TEditDataOptions FOptions;
  std::array<QString, kImageDataItemTypeCount> FTexts;
  std::array<QString, kImageDataItemTypeCount> FLoadedTexts;
  std::array<TCoordinateTexts, 2> FCoordinates;
  QString FDirection;
  int FDirectionRef = 0;
  // The last direction the form wrote into the edit, as text and as the value it stands for.
  struct TWrittenDirection {
    QString text;
    double value = 1000;
  } FWrittenDirection;
  QString FAltitude;
  std::vector<TEditListEntry> FKeywords;
  std::vector<TEditListEntry> FSuppCategories;
  QStringList FOriginalKeywords;
  QStringList FOriginalSuppCategories;
  QStringList FLoadedKeywords;
  QStringList FLoadedSuppCategories;
  TLoaded FLoaded;
  // What the file has, for the change marks.
  struct TFileValues {
    std::array<double, 2> latitude{1000, 1000};
    std::array<double, 2> longitude{1000, 1000};
    double altitude = -10000;
    double direction = 1000;
    int directionRef = 0;
    std::array<QString, kImageDataItemTypeCount> texts;
  } FFile;
};

// A number typed into an edit (ReadUserNumber); false when the text is empty or no number.
bool ReadEditNumber(const QString &text, double &value);

}  // namespace quorvel
