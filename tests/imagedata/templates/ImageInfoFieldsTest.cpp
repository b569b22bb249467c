/*
 * Checks the layout of image info fields: an ordered list of 61 fields with visibility, group
 * starts and widths, plus settings for file name and thumbnail. The helpers turn a layout into its
 * order or its bytes and feed bytes back, so tests can build old, odd or cut-off data by hand. The
 * bytes are a version, an entry count, 7 bytes per entry, then a 4-byte file-name width and two
 * flags, which makes 2 + 7 * 61 + 4 + 2 = 435.
 */
#include "imagedata/templates/ImageInfoFields.h"

#include "common/storage/IniFile.h"
#include "common/storage/StreamEncoding.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

std::vector<T> Order(const TImageInfoFields &layout) {
  std::vector<T> order;
  for (int i = 0; i < layout.GetCount(); ++i) order.push_back(layout.GetField(i)->FieldType);
  return order;
}

QByteArray Saved(const TImageInfoFields &layout) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  layout.SaveToStream(buffer);
  return buffer.data();
}

// The data is set before opening, because QBuffer ignores setData while it is open. The last
// argument is the thumbnail setting for versions that do not store one.
void Load(TImageInfoFields &layout, const QByteArray &bytes, bool defaultShowThumbnail) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  layout.LoadFromStream(buffer, defaultShowThumbnail);
}

// One stored entry: a byte for the field number, a byte for each flag and 4 bytes for the width, 7
// in all.
QByteArray Entry(int fieldNumber, bool visible, bool groupStart, qint32 width) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  StreamWriteByte(buffer, static_cast<quint8>(fieldNumber));
  StreamWriteBool(buffer, visible);
  StreamWriteBool(buffer, groupStart);
  StreamWriteInt(buffer, width);
  return buffer.data();
}

TEST(ImageInfoFieldsTest, NewLayoutPutsTheTenDefaultFieldsFirstAndShowsNothing) {
  TImageInfoFields layout;
  ASSERT_EQ(layout.GetCount(), 61);
  EXPECT_EQ(layout.GetVisibleCount(), 0);
  const std::vector<T> order = Order(layout);
  const std::vector<T> first(order.begin(), order.begin() + 10);
  EXPECT_EQ(first, (std::vector<T>{T::ExifTakenDate, T::GpsCoordinates, T::IptcCity, T::IptcSublocation, T::ExifModel,
                                   T::ExifExposureTime, T::ExifFocalLength, T::ExifAperture, T::ExifISO, T::Rating}));
  EXPECT_EQ(layout.GetField(10)->FieldType, T::Filename);  // the rest in field order

  // Fields are shown from the front of the list, so five visible ones end with ExifModel. Rating
  // stands tenth and stays hidden, hence the -1 below.
  layout.SetVisibleCount(5);
  EXPECT_EQ(layout.GetVisibleCount(), 5);
  EXPECT_EQ(layout.GetVisibleField(4)->FieldType, T::ExifModel);
  EXPECT_EQ(layout.IndexOfVisible(T::IptcCity), 2);
  EXPECT_EQ(layout.IndexOfVisible(T::Rating), -1);
}

// The one visible field is at position 60, so the search for two more wraps to positions 0 and 1.
// Visible fields are numbered in list order, whatever order they were shown in. A count above 61
// shows all fields.
TEST(ImageInfoFieldsTest, SetVisibleCountGoesOnFromTheLastVisibleFieldAndWraps) {
  TImageInfoFields layout;
  layout.SetVisible(T::QuorvelForeignKeys, true);  // the last position
  layout.SetVisibleCount(3);
  EXPECT_EQ(layout.GetVisibleField(0)->FieldType, T::ExifTakenDate);
  EXPECT_EQ(layout.GetVisibleField(1)->FieldType, T::GpsCoordinates);
  layout.SetVisibleCount(1);  // never hides
  EXPECT_EQ(layout.GetVisibleCount(), 3);
  layout.SetVisibleCount(500);
  EXPECT_EQ(layout.GetVisibleCount(), 61);
}

// Four visible fields with group starts on the second and third give 1 + 2 = 3 lines. A start on
// the first visible field opens no further line, so the other layout stays at one.
TEST(ImageInfoFieldsTest, LineCountCountsGroupStartsAfterTheFirstVisibleField) {
  TImageInfoFields layout;
  layout.SetVisibleCount(4);
  layout.SetGroupStart(T::GpsCoordinates, true);
  layout.SetGroupStart(T::IptcCity, true);
  EXPECT_EQ(layout.GetLineCount(3), 3);
  EXPECT_EQ(layout.GetLineCount(100), 3);

  TImageInfoFields firstOnly;
  firstOnly.SetVisibleCount(4);
  firstOnly.SetGroupStart(T::ExifTakenDate, true);
  EXPECT_EQ(firstOnly.GetLineCount(3), 1);
}

// Valid positions are 0 to 60. 61 equals the count and is already one past the end, so it changes
// nothing, just like -1.
TEST(ImageInfoFieldsTest, MoveFieldIgnoresPositionsOutsideTheList) {
  TImageInfoFields layout;
  const std::vector<T> before = Order(layout);
  layout.MoveField(T::Rating, 61);
  layout.MoveField(T::Rating, -1);
  EXPECT_EQ(Order(layout), before);
  layout.MoveField(T::Rating, 0);
  EXPECT_EQ(layout.GetField(0)->FieldType, T::Rating);
  EXPECT_EQ(layout.GetField(1)->FieldType, T::ExifTakenDate);
}

TEST(ImageInfoFieldsTest, SaveThenLoadRestoresTheLayoutButNeverMovesTheFileNameField) {
  TImageInfoFields saved;
  saved.MoveField(T::IptcKeywords, 0);
  saved.MoveField(T::Filename, 3);
  saved.SetVisible(T::IptcKeywords, true);
  saved.SetGroupStart(T::IptcCity, true);
  saved.SetWidth(T::IptcKeywords, 120);
  // The width of the Dummy type is the file-name width; it comes back as FileNameWidth after
  // loading.
  saved.SetWidth(T::Dummy, 333);
  saved.ShowFileName = true;
  saved.ShowThumbnail = true;
  const QByteArray bytes = Saved(saved);
  // Pins the stored size, so a changed format cannot go unnoticed: 61 entries and the trailing
  // settings.
  ASSERT_EQ(bytes.size(), 435);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(static_cast<quint8>(bytes[2 + 7 * 3]), 255);  // the file-name field has no number

  TImageInfoFields loaded;
  Load(loaded, bytes, false);
  // The file-name entry cannot be matched to a field on loading, so its position may differ. It is
  // taken out of both lists and only the order of the others is compared.
  std::vector<T> expected = Order(saved);
  std::erase(expected, T::Filename);
  std::vector<T> actual = Order(loaded);
  std::erase(actual, T::Filename);
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(loaded.GetField(0)->FieldType, T::IptcKeywords);
  EXPECT_TRUE(loaded.FieldByType(T::IptcKeywords)->Visible);
  EXPECT_EQ(loaded.FieldByType(T::IptcKeywords)->Width, 120);
  EXPECT_TRUE(loaded.FieldByType(T::IptcCity)->GroupStart);
  EXPECT_EQ(loaded.FileNameWidth, 333);
  EXPECT_TRUE(loaded.ShowFileName);
  EXPECT_TRUE(loaded.ShowThumbnail);
}

// Version 1 ends after the entries, so the file-name width falls back to -1 even though it was 99
// before. Version 2 adds the width, here 0x10 = 16 with the low byte first. Neither stores the two
// flags: the file name is then shown, and the thumbnail follows the argument.
TEST(ImageInfoFieldsTest, OlderVersionsGetTheirDefaults) {
  const int ratingNumber = GetImageDataItemFieldNumber(T::Rating);
  for (quint8 version : {1, 2}) {
    QByteArray bytes;
    bytes.append(char(version)).append(char(1)).append(Entry(ratingNumber, true, false, 40));
    if (version == 2) bytes.append(QByteArray("\x10\x00\x00\x00", 4));
    TImageInfoFields layout;
    layout.FileNameWidth = 99;
    Load(layout, bytes, true);
    EXPECT_EQ(layout.GetField(0)->FieldType, T::Rating) << int(version);
    EXPECT_EQ(layout.FileNameWidth, version == 1 ? -1 : 16) << int(version);
    EXPECT_TRUE(layout.ShowFileName) << int(version);
    EXPECT_TRUE(layout.ShowThumbnail) << int(version);
  }
}

// Number 250 matches no field, so its flags are dropped and one field is visible. The next entry
// still goes to position 1 and does not move up to 0.
TEST(ImageInfoFieldsTest, AnUnknownEntryStillTakesUpItsPosition) {
  QByteArray bytes;
  bytes.append(char(3)).append(char(2));
  bytes.append(Entry(250, true, true, 7));
  bytes.append(Entry(GetImageDataItemFieldNumber(T::IptcCountry), true, false, 9));
  TImageInfoFields layout;
  Load(layout, bytes, false);
  EXPECT_EQ(layout.GetField(1)->FieldType, T::IptcCountry);
  EXPECT_EQ(layout.GetVisibleCount(), 1);
}

TEST(ImageInfoFieldsTest, AShortValueKeepsWhatWasRead) {
  TImageInfoFields saved;
  saved.MoveField(T::IptcState, 0);
  saved.SetVisible(T::IptcState, true);
  saved.ShowThumbnail = true;
  const QByteArray bytes = Saved(saved);
  // The first entry covers bytes 2 to 8, so 3 bytes are enough to read its field number and move
  // IptcState to the front; a cut at 5 breaks off inside its width. 432 ends inside the file-name
  // width, and 434 lacks only the last byte, the thumbnail flag.
  for (qsizetype cut : {0, 1, 2, 5, 9, 100, 432, 434}) {
    TImageInfoFields layout;
    EXPECT_NO_THROW(Load(layout, bytes.left(cut), true)) << cut;
    EXPECT_EQ(layout.GetField(0)->FieldType, cut >= 3 ? T::IptcState : T::ExifTakenDate) << cut;
    EXPECT_FALSE(layout.ShowThumbnail) << cut;  // no defaults applied after an early end
  }
}

// People moves ahead of the file-name field in both layouts and shifts it alike, so the whole
// order can be compared here.
TEST(ImageInfoFieldsTest, IniValueRoundTrips) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("config.ini")));
  TImageInfoFields saved;
  saved.MoveField(T::People, 2);
  saved.SetVisible(T::People, true);
  saved.ShowThumbnail = true;
  saved.SaveToIni(ini, QStringLiteral("Layouts"), QStringLiteral("Columns"));

  TImageInfoFields loaded;
  loaded.LoadFromIni(ini, QStringLiteral("Layouts"), QStringLiteral("Columns"));
  EXPECT_EQ(Order(loaded), Order(saved));
  EXPECT_TRUE(loaded.ShowThumbnail);
  EXPECT_EQ(loaded.IndexOfVisible(T::People), 0);
}

// The width of 0, the file-name width of -1 and the caption "Mine" are the target's own values,
// left as they were before the call.
TEST(ImageInfoFieldsTest, AssignCopiesOrderAndFlagsButNotWidthsOrCaptions) {
  TImageInfoFields source;
  source.MoveField(T::IptcHeadline, 0);
  source.SetVisible(T::IptcHeadline, true);
  source.SetGroupStart(T::IptcHeadline, true);
  source.SetWidth(T::IptcHeadline, 500);
  source.SetWidth(T::Dummy, 77);
  source.ShowFileName = true;
  TImageInfoFields target;
  target.FieldByType(T::IptcHeadline)->CustomCaption = QStringLiteral("Mine");
  target.Assign(source);
  EXPECT_EQ(Order(target), Order(source));
  EXPECT_TRUE(target.FieldByType(T::IptcHeadline)->Visible);
  EXPECT_TRUE(target.FieldByType(T::IptcHeadline)->GroupStart);
  EXPECT_EQ(target.FieldByType(T::IptcHeadline)->Width, 0);
  EXPECT_EQ(target.FieldByType(T::IptcHeadline)->CustomCaption, QStringLiteral("Mine"));
  EXPECT_EQ(target.FileNameWidth, -1);
  EXPECT_TRUE(target.ShowFileName);
}

// Storing with false clears the custom caption, so the field's own name shows again. Storing with
// true writes that name into the custom caption as if it had been typed.
TEST(ImageInfoFieldsTest, CaptionsFollowTheCustomCaptionOrTheField) {
  TImageInfoField field(T::IptcCity);
  field.CustomCaption = QStringLiteral("Place");
  EXPECT_EQ(field.GetCaption(), QStringLiteral("Place"));
  field.StoreCaption(false);
  EXPECT_TRUE(field.CustomCaption.isEmpty());
  EXPECT_EQ(field.GetCaption(), GetImageDataItemCaption(T::IptcCity, true));
  field.StoreCaption(true);
  EXPECT_EQ(field.CustomCaption, GetImageDataItemCaption(T::IptcCity, true));

  // A contact field is named as a contact's, not as the place it shares its caption with.
  EXPECT_EQ(TImageInfoField(T::IptcContactCity).GetCaption(), QStringLiteral("Contact City"));
}

}  // namespace
}  // namespace quorvel
