/*
 * Keeps the ordered list of metadata fields for an info display, with each field's visibility,
 * group start, width and caption. The constructor creates one object per field type; after that
 * the methods here only reorder the list and change its entries, so list order is display order.
 * Lookups by type go through IndexOf and GetField, and reordering goes through MoveField. The
 * settings are stored as a versioned byte stream, which the ini methods wrap in a buffer.
 */
#include "imagedata/templates/ImageInfoFields.h"

#include "common/storage/IniEncoding.h"
#include "common/storage/StreamEncoding.h"

#include <QBuffer>
#include <algorithm>

namespace quorvel {

namespace {

// Written in place of a field number that is negative or above 254; LoadFromStream skips such an
// entry.
constexpr uint8_t kNoFieldNumber = 255;

}  // namespace

// A custom caption wins over the looked-up one. A type with neither shows a space and its ordinal,
// such as " 7".
QString TImageInfoField::GetCaption() const {
  if (!CustomCaption.isEmpty()) return CustomCaption;
  QString caption = GetImageDataItemCaption(FieldType, true);
  if (caption.isEmpty()) caption = u' ' + QString::number(Ord(FieldType));
  return caption;
}

void TImageInfoField::StoreCaption(bool freeze) {
  // Clearing comes first because GetCaption would otherwise return the old custom caption and
  // freeze that again. Without freeze, the caption is looked up anew at each call.
  CustomCaption.clear();
  if (freeze) CustomCaption = GetCaption();
}

TImageInfoFields::TImageInfoFields() {
  for (int i = 1; i <= kFieldCount; ++i) FFields.push_back(std::make_unique<TImageInfoField>(ItemTypeFromOrd(i)));
  SetDefaults();
}

void TImageInfoFields::SetDefaults() {
  // Sorting first gives the fields outside the default list a fixed order, whatever moves came
  // before.
  std::stable_sort(FFields.begin(), FFields.end(),
                   [](const auto &a, const auto &b) { return Ord(a->FieldType) < Ord(b->FieldType); });
  for (auto &field : FFields) field->Visible = false;
  const TField defaults[] = {TField::ExifTakenDate,    TField::GpsCoordinates,  TField::IptcCity,
                             TField::IptcSublocation,  TField::ExifModel,       TField::ExifExposureTime,
                             TField::ExifFocalLength,  TField::ExifAperture,    TField::ExifISO,
                             TField::Rating};
  int position = 0;
  // Positions are filled from the front, so a later move never displaces a field already placed.
  // The fields stay hidden; SetVisibleCount can then show the first ones.
  for (TField type : defaults) MoveField(type, position++);
}

// Takes over order, visibility, group starts and the two show flags; widths and captions stay
// those of this object. Going upwards from 0 keeps the positions already settled in place.
void TImageInfoFields::Assign(const TImageInfoFields &other) {
  for (int i = 0; i < other.GetCount(); ++i) {
    const TImageInfoField *source = other.FFields[i].get();
    MoveField(source->FieldType, i);
    if (TImageInfoField *field = FieldByType(source->FieldType)) {
      field->Visible = source->Visible;
      field->GroupStart = source->GroupStart;
    }
  }
  ShowFileName = other.ShowFileName;
  ShowThumbnail = other.ShowThumbnail;
}

TImageInfoField *TImageInfoFields::GetField(int position) const {
  // FieldByType relies on this check: IndexOf gives -1 for an unknown type, which becomes null
  // here.
  if (position < 0 || position >= GetCount()) return nullptr;
  return FFields[position].get();
}

int TImageInfoFields::IndexOf(TImageDataItemType type) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (FFields[i]->FieldType == type) return i;
  }
  return -1;
}

TImageInfoField *TImageInfoFields::FieldByType(TImageDataItemType type) const { return GetField(IndexOf(type)); }

int TImageInfoFields::GetVisibleCount() const {
  return static_cast<int>(std::count_if(FFields.begin(), FFields.end(), [](const auto &f) { return f->Visible; }));
}

TImageInfoField *TImageInfoFields::GetVisibleField(int n) const {
  if (n < 0) return nullptr;
  for (const auto &field : FFields) {
    // The countdown runs only on visible fields. With hidden, visible, visible and n = 1, the
    // second field lowers n to 0 and the third is returned.
    if (field->Visible && n-- == 0) return field.get();
  }
  return nullptr;
}

int TImageInfoFields::IndexOfVisible(TImageDataItemType type) const {
  int index = 0;
  for (const auto &field : FFields) {
    if (!field->Visible) continue;
    if (field->FieldType == type) return index;
    ++index;
  }
  return -1;
}

// The position is the field's index after the move: A B C D with A moved to 2 becomes B C A D. An
// unknown type or a position outside the list changes nothing.
void TImageInfoFields::MoveField(TImageDataItemType type, int position) {
  const int from = IndexOf(type);
  if (from < 0 || position < 0 || position >= GetCount() || from == position) return;
  auto field = std::move(FFields[from]);
  FFields.erase(FFields.begin() + from);
  FFields.insert(FFields.begin() + position, std::move(field));
}

void TImageInfoFields::SetVisible(TImageDataItemType type, bool visible) {
  if (TImageInfoField *field = FieldByType(type)) field->Visible = visible;
}

void TImageInfoFields::SetGroupStart(TImageDataItemType type, bool groupStart) {
  if (TImageInfoField *field = FieldByType(type)) field->GroupStart = groupStart;
}

void TImageInfoFields::SetWidth(TImageDataItemType type, int32_t width) {
  // Dummy stands for the file name column, which has no entry in the list.
  if (type == TField::Dummy) {
    FileNameWidth = width;
  } else if (TImageInfoField *field = FieldByType(type)) {
    field->Width = width;
  }
}

void TImageInfoFields::ShowAll() {
  for (auto &field : FFields) field->Visible = true;
}

void TImageInfoFields::StoreCaptions(bool freeze) {
  for (auto &field : FFields) field->StoreCaption(freeze);
}

// Only ever shows more fields, never hides one. It starts at the last visible field and wraps
// round: with five fields, only index 3 visible and n = 3, indexes 4 and 0 are shown next.
void TImageInfoFields::SetVisibleCount(int n) {
  int visible = GetVisibleCount();
  if (n < visible) return;
  n = std::min(n, GetCount());
  int position = 0;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (FFields[i]->Visible) {
      position = i;
      break;
    }
  }
  for (int step = 0; step < GetCount() && visible < n; ++step) {
    TImageInfoField *field = FFields[(position + step) % GetCount()].get();
    if (!field->Visible) {
      field->Visible = true;
      ++visible;
    }
  }
}

// Counts the lines taken by the first n visible fields. The first field's group start adds none,
// so group starts on visible fields 0 and 2 give two lines for n = 4, and the result is at least
// 1.
int TImageInfoFields::GetLineCount(int n) const {
  const int m = std::min(n, GetVisibleCount());
  int lines = 1;
  for (int i = 1; i < m; ++i) {
    if (GetVisibleField(i)->GroupStart) ++lines;
  }
  return lines;
}

// The order and size of these writes are the stored format, so a change here needs a new version
// and a matching branch in LoadFromStream.
void TImageInfoFields::SaveToStream(QIODevice &stream) const {
  StreamWriteByte(stream, kFormatVersion);
  StreamWriteByte(stream, static_cast<quint8>(GetCount()));
  for (const auto &field : FFields) {
    const int number = GetImageDataItemFieldNumber(field->FieldType);
    StreamWriteByte(stream, number < 0 || number > 254 ? kNoFieldNumber : static_cast<quint8>(number));
    StreamWriteBool(stream, field->Visible);
    StreamWriteBool(stream, field->GroupStart);
    StreamWriteInt(stream, field->Width);
  }
  StreamWriteInt(stream, FileNameWidth);
  StreamWriteBool(stream, ShowFileName);
  StreamWriteBool(stream, ShowThumbnail);
}

void TImageInfoFields::LoadFromStream(QIODevice &stream, bool defaultShowThumbnail) {
  try {
    const quint8 version = StreamReadByte(stream);
    const quint8 count = StreamReadByte(stream);
    for (int k = 0; k < count; ++k) {
      const quint8 number = StreamReadByte(stream);
      const TField type = number == kNoFieldNumber ? TField::Dummy : FindImageDataItemTypeByFieldNumber(number);
      if (type == TField::Dummy) {
        // The rest of the entry, two one-byte flags and a four-byte width, must still be consumed
        // or the following entries would be read out of step.
        StreamReadBytes(stream, 6);
        continue;
      }
      MoveField(type, k);
      TImageInfoField *field = FieldByType(type);
      field->Visible = StreamReadBool(stream);
      field->GroupStart = StreamReadBool(stream);
      field->Width = StreamReadInt(stream);
    }
    // Version 1 streams hold no file name width, and the two show flags exist only from version 3
    // on.
    FileNameWidth = version <= 1 ? -1 : StreamReadInt(stream);
    if (version >= 3) {
      ShowFileName = StreamReadBool(stream);
      ShowThumbnail = StreamReadBool(stream);
    } else {
      ShowFileName = true;
      ShowThumbnail = defaultShowThumbnail;
    }
  } catch (const StreamError &) {
    // A short value keeps what was read so far.
  }
}

void TImageInfoFields::SaveToIni(TIniFile &ini, const QString &section, const QString &name) const {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  SaveToStream(buffer);
  // Writing leaves the buffer at its end, so it is rewound before it is handed on.
  buffer.seek(0);
  IniWriteStream(ini, section, name, buffer);
}

void TImageInfoFields::LoadFromIni(const TIniFile &ini, const QString &section, const QString &name) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  IniReadStream(ini, section, name, buffer);
  buffer.seek(0);
  // For streams older than version 3 the thumbnail is switched off.
  LoadFromStream(buffer, false);
}

}  // namespace quorvel
