#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

class TIniFile;

// One field of a layout: shown or hidden, its column width, whether a new line starts at it, and
// the user's own caption.
class TImageInfoField {
 public:
  explicit TImageInfoField(TImageDataItemType type) : FieldType(type) {}

  // The custom caption, else the field's caption, else " " and the field's number.
  QString GetCaption() const;
  // Drops the custom caption; with freeze the current caption becomes the custom one, so it no
  // longer follows the interface language.
  void StoreCaption(bool freeze);

  QString CustomCaption;
  TImageDataItemType FieldType;
  bool Visible = false;
  bool GroupStart = false;
  int32_t Width = 0;
};

// An ordered choice of all fields for one place that shows image data (list columns, thumbnail
// captions, hints, metadata panel sets).
class TImageInfoFields {
 public:
  static constexpr int kFieldCount = kImageDataItemTypeCount - 1;
  static constexpr uint8_t kFormatVersion = 3;

  TImageInfoFields();
  TImageInfoFields(const TImageInfoFields &) = delete;
  TImageInfoFields &operator=(const TImageInfoFields &) = delete;

  void SetDefaults();
  // Order, visible and group-start flags and the two show flags; widths and captions stay.
  void Assign(const TImageInfoFields &other);

  int GetCount() const { return static_cast<int>(FFields.size()); }
  TImageInfoField *GetField(int position) const;
  TImageInfoField *FieldByType(TImageDataItemType type) const;
  TImageInfoField *FindField(TImageDataItemType type) const { return FieldByType(type); }
  int IndexOf(TImageDataItemType type) const;

  int GetVisibleCount() const;
  TImageInfoField *GetVisibleField(int n) const;
  int IndexOfVisible(TImageDataItemType type) const;

  void MoveField(TImageDataItemType type, int position);
  void SetVisible(TImageDataItemType type, bool visible);
  void SetGroupStart(TImageDataItemType type, bool groupStart);
  // Dummy sets the file-name column width.
  void SetWidth(TImageDataItemType type, int32_t width);
  void ShowAll();
  void StoreCaptions(bool freeze);
  // Shows more fields, from the last visible one on (wrapping), until n are visible; never hides.
  void SetVisibleCount(int n);
  int GetLineCount(int n) const;

  void SaveToStream(QIODevice &stream) const;
  // A damaged or short value is read as far as it goes.
  void LoadFromStream(QIODevice &stream, bool defaultShowThumbnail);
  void SaveToIni(TIniFile &ini, const QString &section, const QString &name) const;
  void LoadFromIni(const TIniFile &ini, const QString &section, const QString &name);

  int32_t FileNameWidth = -1;
  bool ShowFileName = false;
  bool ShowThumbnail = false;

 private:
  std::vector<std::unique_ptr<TImageInfoField>> FFields;
};

}  // namespace quorvel
