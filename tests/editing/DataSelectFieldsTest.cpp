/*
 * Checks which field boxes and options TDataSelectFields offers for a mode, a record and a stored
 * choice. The tests put the choice into an INI object as a binary list of field numbers, build the
 * selection from it and read back the checked fields. The record then narrows that choice: empty
 * fields are disabled when pasting or making a template, and keywords count only if they were
 * changed. The fixture's INI object carries the state between Store, SaveSelection and a second
 * selection.
 */
#include "editing/DataSelectFields.h"

#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using S = TDataSelectFields;

// Builds the stored form of a choice: a little-endian 32-bit count followed by that many 32-bit
// numbers. Two numbers take 4 + 4 * 2 = 12 bytes.
QByteArray Numbers(const QList<qint32> &numbers) {
  QByteArray out(4 + 4 * numbers.size(), '\0');
  qToLittleEndian<qint32>(static_cast<qint32>(numbers.size()), out.data());
  for (qsizetype i = 0; i < numbers.size(); ++i) qToLittleEndian<qint32>(numbers[i], out.data() + 4 + 4 * i);
  return out;
}

// A loaded record whose city is set and whose keywords were changed.
std::shared_ptr<TImageData> RecordWithCityAndKeywords() {
  auto record = TImageData::CreateEmpty();
  // Reading /dev/null yields a loaded record without values, so the two SetValue calls below are
  // its only changes.
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("sea")));
  return record;
}

class DataSelectFieldsTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  // Members are initialized in the order of declaration, so folder has to stay above ini, whose
  // path is made from it.
  TIniFile ini{folder.filePath(QStringLiteral("config.ini"))};
  const QString section = QStringLiteral("Data\\Edit\\Paste");

  // Writes only into the ini object, without UpdateFile; the selections are built from the same
  // object and see the values at once.
  void Store(const QList<T> &fields, bool onlyChangedKeywords = true) {
    QList<qint32> numbers;
    for (const T field : fields) numbers.append(GetImageDataItemFieldNumber(field));
    ini.WriteBinary(section, QStringLiteral("Selection"), Numbers(numbers));
    ini.WriteBool(section, QStringLiteral("OnlyChangedKeywords"), onlyChangedKeywords);
  }
};

TEST_F(DataSelectFieldsTest, FirstUseChecksNothingAndOkIsDisabled) {
  const S selection(esmSetForAll, nullptr, &ini, section);
  EXPECT_TRUE(selection.GetSelectedFieldIds().empty());
  EXPECT_FALSE(selection.OkEnabled());
  EXPECT_FALSE(selection.GetOption(S::KeywordsChangedOnly).Checked);
  EXPECT_FALSE(selection.GetOption(S::SuppCategoriesChangedOnly).Checked);
  EXPECT_FALSE(selection.GetOption(S::IncludeEmpty).Visible);
}

TEST_F(DataSelectFieldsTest, StoredChoiceSelectsItsBoxesAndSkipsUnknownNumbers) {
  // 99999 belongs to no field and is dropped, while the number after it is still read.
  QList<qint32> numbers{GetImageDataItemFieldNumber(T::IptcCity), 99999, GetImageDataItemFieldNumber(T::ExifTakenDate)};
  ini.WriteBinary(section, QStringLiteral("Selection"), Numbers(numbers));
  S selection(esmSetForAll, nullptr, &ini, section);
  EXPECT_EQ(selection.GetSelectedFieldIds(), (TImageDataItemTypeDynArray{T::IptcCity, T::ExifTakenDate}));
  // A date checked by the stored choice comes with its "time zone only" box.
  EXPECT_TRUE(selection.GetOption(S::TakenZoneOnly).Checked);
  EXPECT_TRUE(selection.OkEnabled());
  // A short stream gives the numbers it holds.
  ini.WriteBinary(section, QStringLiteral("Selection"), Numbers(numbers).left(8 + 2));
  // The 10 bytes left hold the count 3, the whole first number and half of the second. Reading
  // must stop at the end of the data and not trust the count, so only the city remains.
  const S cut(esmSetForAll, nullptr, &ini, section);
  EXPECT_EQ(cut.GetSelectedFieldIds(), TImageDataItemTypeDynArray{T::IptcCity});
}

TEST_F(DataSelectFieldsTest, KeywordsArePreselectedOnlyWhenTheRecordChangedThem) {
  // Supplemental categories are stored too, but neither record changes them, so they stay out of
  // both results below.
  Store({T::IptcKeywords, T::IptcSuppCategories});
  auto unchanged = TImageData::CreateEmpty();
  unchanged->LoadFromXmpFile(QStringLiteral("/dev/null"));
  const S notChanged(esmSetForAll, unchanged.get(), &ini, section);
  EXPECT_TRUE(notChanged.GetSelectedFieldIds().empty());

  auto record = RecordWithCityAndKeywords();
  S changed(esmSetForAll, record.get(), &ini, section);
  EXPECT_EQ(changed.GetSelectedFieldIds(), TImageDataItemTypeDynArray{T::IptcKeywords});
  EXPECT_TRUE(changed.GetOption(S::KeywordsChangedOnly).Checked);
  // Replacing all keywords and taking only the changed ones exclude each other, so this box is
  // enabled only after the other is cleared.
  EXPECT_FALSE(changed.GetOption(S::KeywordsReplaceAll).Enabled);
  changed.SetOption(S::KeywordsChangedOnly, false);
  EXPECT_TRUE(changed.GetOption(S::KeywordsReplaceAll).Enabled);
}

TEST_F(DataSelectFieldsTest, EmptyFieldsAreDisabledInTemplateAndPasteButKeepTheirStoredChoice) {
  // The record has a city but no country, so one stored field can be pasted and the other cannot.
  Store({T::IptcCity, T::IptcCountry});
  auto record = RecordWithCityAndKeywords();
  S selection(esmPaste, record.get(), &ini, section);
  const int country = selection.IndexOf(T::IptcCountry);
  EXPECT_FALSE(selection.Box(country).Enabled);
  EXPECT_FALSE(selection.Box(country).Checked);
  EXPECT_EQ(selection.GetSelectedFieldIds(), TImageDataItemTypeDynArray{T::IptcCity});
  EXPECT_FALSE(selection.ChangedButtonVisible());
  // "All" clears the disabled boxes and checks the others.
  selection.SelectAll();
  EXPECT_FALSE(selection.Box(country).Checked);
  EXPECT_TRUE(selection.Box(selection.IndexOf(T::IptcKeywords)).Checked);
  selection.SelectNone();
  selection.SetChecked(selection.IndexOf(T::IptcCity), true);
  // Country was unchecked on screen only because its box was disabled. Saving has to keep its
  // stored choice, or pasting from one record without a country would lose it for later records.
  selection.SaveSelection(ini);
  // Without a record no field counts as empty, so the stored country shows up as checked again.
  const S again(esmSetForAll, nullptr, &ini, section);
  EXPECT_EQ(again.GetSelectedFieldIds(), (TImageDataItemTypeDynArray{T::IptcCountry, T::IptcCity}));

  // Including empty values enables the box again.
  selection.SetOption(S::IncludeEmpty, true);
  EXPECT_TRUE(selection.Box(country).Enabled);
}

TEST_F(DataSelectFieldsTest, TemplateOfAnEmptyRecordAllowsNothing) {
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  Store({T::IptcCity});
  // The stored city cannot be selected because the record has no value for it; with no box
  // enabled, the group buttons and OK are off too.
  const S selection(esmTemplate, record.get(), &ini, section);
  for (int i = 0; i < selection.BoxCount(); ++i) EXPECT_FALSE(selection.Box(i).Enabled) << i;
  for (int group = 0; group < DataSelectGroups().size(); ++group) EXPECT_FALSE(selection.GroupButtonsEnabled(group));
  EXPECT_FALSE(selection.OkEnabled());
  EXPECT_TRUE(selection.GetOption(S::TakenZoneOnly).Checked);
  EXPECT_FALSE(selection.GetOption(S::TakenZoneOnly).Enabled);
}

TEST_F(DataSelectFieldsTest, ChangedSelectsTheChangedFieldsAndGroupsSelectTheirOwn) {
  auto record = RecordWithCityAndKeywords();
  S selection(esmSetForAll, record.get(), &ini, section);
  EXPECT_TRUE(selection.ChangedButtonEnabled());
  selection.SelectChanged();
  // Both values were set after loading, so both count as changed, although no choice was stored.
  EXPECT_EQ(selection.GetSelectedFieldIds(), (TImageDataItemTypeDynArray{T::IptcCity, T::IptcKeywords}));
  selection.SelectNone();
  selection.SelectGroup(4, true);  // the dates
  EXPECT_EQ(selection.GetSelectedFieldIds(),
            (TImageDataItemTypeDynArray{T::ExifTakenDate, T::IptcCreatedDate, T::IptcReleaseDate}));
  // Hiding the option also unchecks it, so it cannot stay on where the user no longer sees it.
  selection.HideZoneOnly(S::CreatedZoneOnly);
  EXPECT_FALSE(selection.GetOption(S::CreatedZoneOnly).Checked);
  EXPECT_FALSE(selection.GetOption(S::CreatedZoneOnly).Visible);
}

}  // namespace
}  // namespace quorvel
