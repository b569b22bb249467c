/*
 * Holds the field sets of the list and the map and moves them between built-in defaults, settings
 * blobs and column tags. Load and Store pair each set with one settings key. Elsewhere a field is
 * known by its tag, the ordinal of its type: ReportColumnTags and CaptionFieldTags give tags out,
 * and StoreColumnOrder takes them back after the columns were moved.
 */
#include "mainwindow/filelist/FileListLayouts.h"

#include "mainwindow/filelist/FileListModel.h"
#include "settings/SettingsFiles.h"

#include <QBuffer>

namespace quorvel {

namespace {

// Gives the named types the positions 0, 1, 2 and so on in the order written. The other fields
// keep the visibility they had, so the caller sets the defaults first.
void ShowInOrder(TImageInfoFields &fields, std::initializer_list<TField> types) {
  int position = 0;
  for (TField type : types) {
    fields.MoveField(type, position++);
    fields.SetVisible(type, true);
  }
}

// Reads a blob; false when there is none, so the caller keeps its defaults.
bool ReadBlob(TImageInfoFields &fields, const QByteArray &blob, bool defaultShowThumbnail) {
  if (blob.isEmpty()) return false;
  // QBuffer wants an array it could write to, and the blob is const; the copy shares its data and
  // costs little.
  QByteArray copy = blob;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  fields.LoadFromStream(buffer, defaultShowThumbnail);
  return true;
}

QByteArray WriteBlob(const TImageInfoFields &fields) {
  QByteArray blob;
  QBuffer buffer(&blob);
  buffer.open(QIODevice::WriteOnly);
  fields.SaveToStream(buffer);
  return blob;
}

}  // namespace

TFileListLayouts::TFileListLayouts() { SetDefaults(); }

void TFileListLayouts::SetDefaults() {
  SetColumnDefaults();
  SetCaptionDefaults();
  SetHintDefaults(Hints, true);
  SetHintDefaults(HintsThumbs, false);
  SetMapHintDefaults();
}

void TFileListLayouts::SetColumnDefaults() {
  Columns.SetDefaults();
  Columns.ShowAll();
}

void TFileListLayouts::SetCaptionDefaults() {
  Captions.SetDefaults();
  // Everything is hidden first, so that exactly the types named below are captions. They are made
  // visible without being moved: their order is the one SetDefaults gave.
  for (int i = 0; i < Captions.GetCount(); ++i) Captions.GetField(i)->Visible = false;
  for (TField type : {TField::GpsCoordinates, TField::IptcCountry, TField::IptcState, TField::IptcCity,
                      TField::IptcSublocation, TField::ExifTakenDate, TField::Rating})
    Captions.SetVisible(type, true);
}

void TFileListLayouts::SetHintDefaults(TImageInfoFields &fields, bool showThumbnail) {
  fields.SetDefaults();
  ShowInOrder(fields, {TField::ExifTakenDate, TField::ExifAperture, TField::ExifFocalLength, TField::ExifExposureTime,
                       TField::ExifISO, TField::ImageResolution, TField::FileSize, TField::FileDate, TField::ImageMPixels,
                       TField::ExifMake, TField::ExifModel});
  fields.ShowFileName = true;
  fields.ShowThumbnail = showThumbnail;
}

void TFileListLayouts::SetMapHintDefaults() {
  MapHints.SetDefaults();
  ShowInOrder(MapHints, {TField::ExifTakenDate, TField::IptcSublocation, TField::ExifAperture, TField::ExifFocalLength,
                         TField::ExifExposureTime, TField::ExifISO});
  MapHints.ShowFileName = true;
  MapHints.ShowThumbnail = false;
}

void TFileListLayouts::Load(const TFilesKeys &keys) {
  // Each set is put to its defaults, the blob is read over them, and the defaults are set again
  // when there was nothing to read. The steps are the same for all the sets.
  SetColumnDefaults();
  if (!ReadBlob(Columns, keys.ListviewData, false)) SetColumnDefaults();
  SetCaptionDefaults();
  if (!ReadBlob(Captions, keys.ThumbnailsData, false)) SetCaptionDefaults();
  SetHintDefaults(Hints, true);
  if (!ReadBlob(Hints, keys.HintsData, true)) SetHintDefaults(Hints, true);
  SetHintDefaults(HintsThumbs, false);
  // Without a blob of its own the thumbnail hints take the report hints.
  const QByteArray &thumbs = keys.HintsDataThumbs.isEmpty() ? keys.HintsData : keys.HintsDataThumbs;
  // With both blobs empty the set falls back to its own defaults, without the picture, and not to
  // those of the report hints.
  if (!ReadBlob(HintsThumbs, thumbs, true)) SetHintDefaults(HintsThumbs, false);
  SetMapHintDefaults();
  if (!ReadBlob(MapHints, keys.MapHintsData, false)) SetMapHintDefaults();
}

void TFileListLayouts::Store(TFilesKeys &keys) const {
  keys.ListviewData = WriteBlob(Columns);
  keys.ThumbnailsData = WriteBlob(Captions);
  keys.HintsData = WriteBlob(Hints);
  keys.HintsDataThumbs = WriteBlob(HintsThumbs);
  keys.MapHintsData = WriteBlob(MapHints);
}

QVector<int> TFileListLayouts::ReportColumnTags(bool withFolderColumn) const {
  QVector<int> tags;
  // The folder column is no field of the Columns set, so it is put in here by its own tag.
  if (withFolderColumn) tags.append(kFolderColumnTag);
  for (int i = 0; i < Columns.GetVisibleCount(); ++i) {
    const TField type = Columns.GetVisibleField(i)->FieldType;
    // The name column is always the first.
    if (type != TField::Filename) tags.append(Ord(type));
  }
  return tags;
}

QVector<int> TFileListLayouts::CaptionFieldTags(int lines) const {
  QVector<int> tags;
  // The visible fields beyond the number of lines are dropped: seven visible fields and three
  // lines give the first three tags. Zero lines give none.
  for (int i = 0; i < Captions.GetVisibleCount() && i < lines; ++i) tags.append(Ord(Captions.GetVisibleField(i)->FieldType));
  return tags;
}

void TFileListLayouts::StoreColumnOrder(const QVector<int> &tags) {
  // The tags leave the name out, so it is pinned to position 0 and the others count from 1.
  Columns.MoveField(TField::Filename, 0);
  int position = 1;
  for (int tag : tags) {
    const TField type = FieldTypeOfTag(tag);
    // A tag that stands for no field uses up no position: a field, such a tag and another field
    // put the two fields at 1 and 2.
    if (type == TField::Dummy) continue;
    Columns.MoveField(type, position++);
  }
}

bool TFileListLayouts::IsFieldShown(int field, int viewMode, int lines) const {
  // For the thumbnails a field that is visible in its set but lies beyond the lines does not show.
  // The report columns have no such limit, and there the number of lines is not looked at.
  if (viewMode == 1) return CaptionFieldTags(lines).contains(field);
  const TField type = FieldTypeOfTag(field);
  return type != TField::Dummy && Columns.IndexOfVisible(type) >= 0;
}

}  // namespace quorvel
