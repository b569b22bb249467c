// Data templates written by the real ExifTool: naming, replacing and applying them.
#include "editing/DataTemplates.h"
#include "../support/SharedFixtures.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

using test::kImages;

// Works on a copy so that the shared fixture is never changed. QFile::copy carries the permissions
// over, so a read-only fixture would give a read-only copy without the explicit setting.
std::shared_ptr<TImageData> ReadImage(QTemporaryDir &dir, const char *fixture) {
  const QString file = dir.filePath(QString::fromLatin1(fixture));
  QFile::copy(kImages + QString::fromLatin1(fixture), file);
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  auto record = TImageData::CreateEmpty(file);
  record->Refresh(false);
  return record;
}

using test::ReadFile;

TEST(DataTemplates, SavedFromAnImageAndPastedGivesTheChosenFields) {
  QTemporaryDir dir;
  auto image = ReadImage(dir, "IPTC.jpg");
  ASSERT_EQ(VariantText(image->GetValue(T::IptcCity)), QStringLiteral("Kingston"));
  // Changes the record in memory only. Finding "CAN" in the template later shows that Write takes
  // the record's current values and not those in the image file.
  image->SetValue(T::IptcCountryCode, Variant(QStringLiteral("CAN")));
  const TDataTemplates templates(TDataTemplates::FolderOf(dir.filePath(QStringLiteral("data"))));
  EXPECT_TRUE(templates.Names().isEmpty());  // no folder yet

  // The country brings its code along; the keywords are not chosen.
  const TImageDataItemTypeSet fields = TemplateFieldSet({T::IptcCity, T::IptcCountry});
  QByteArray messages;
  ASSERT_TRUE(templates.Write(*image, QStringLiteral("Kingston Trip"), QStringLiteral("exiftool"), fields, messages))
      << messages.toStdString();
  EXPECT_EQ(templates.Names(), QStringList{QStringLiteral("Kingston Trip")});

  auto loaded = TImageData::CreateEmpty();
  // The template was saved as "Kingston Trip"; reading finds it in lower case as well.
  ASSERT_TRUE(templates.Read(*loaded, QStringLiteral("kingston trip")));
  EXPECT_EQ(VariantText(loaded->GetValue(T::IptcCountryCode)), QStringLiteral("CAN"));
  EXPECT_TRUE(VariantText(loaded->GetValue(T::IptcKeywords)).isEmpty());

  auto target = ReadImage(dir, "MWG.jpg");
  // Remembers the target's own keywords. They are not among the applied fields and must be the
  // same after ApplyToRecord.
  const QString keywordsBefore = VariantText(target->GetValue(T::IptcKeywords));
  loaded->ApplyToRecord(*target, {T::IptcCity, T::IptcCountry, T::IptcCountryCode}, false, false, false, false, false,
                        false, false, 0);
  EXPECT_EQ(VariantText(target->GetValue(T::IptcCity)), QStringLiteral("Kingston"));
  EXPECT_EQ(VariantText(target->GetValue(T::IptcCountry)), QStringLiteral("Canada"));
  EXPECT_EQ(VariantText(target->GetValue(T::IptcCountryCode)), QStringLiteral("CAN"));
  EXPECT_EQ(VariantText(target->GetValue(T::IptcKeywords)), keywordsBefore);
}

TEST(DataTemplates, AFailingWriteLeavesTheOldTemplateByteForByte) {
  QTemporaryDir dir;
  const TDataTemplates templates(dir.filePath(QStringLiteral("templates")));
  // The folder has to exist before the old template is put into it directly, without going through
  // Write.
  QDir().mkpath(templates.Folder());
  const QByteArray old("<x:xmpmeta>old template</x:xmpmeta>\n");
  ASSERT_TRUE(test::WriteFile(templates.FileOf(QStringLiteral("Trip")), old));
  // A writer that fails, once after writing a broken result, once not starting at all.
  const QString failing = dir.filePath(QStringLiteral("failing-exiftool"));
  // The script overwrites each argument ending in .xmp with "broken", prints an error and exits
  // with 1. If Write handed it the path of the existing template, the old content would be lost,
  // so the result has to go to another file first.
  ASSERT_TRUE(test::WriteExecutable(failing,
                                    "#!/bin/sh\nfor a; do case \"$a\" in *.xmp) printf broken > \"$a\";; esac; done\n"
                                    "echo 'Error: disk full' >&2\nexit 1\n"));
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lyon")));
  for (const QString &writer : {failing, dir.filePath(QStringLiteral("missing-exiftool"))}) {
    // "TRIP" names the same template as "Trip", so a failed write may neither touch the old file
    // nor leave a second spelling beside it.
    for (const QString &name : {QStringLiteral("Trip"), QStringLiteral("TRIP")}) {
      QByteArray messages;
      EXPECT_FALSE(templates.Write(*record, name, writer, ItemTypeBit(T::IptcCity), messages)) << writer.toStdString();
      EXPECT_FALSE(messages.isEmpty());
      EXPECT_EQ(ReadFile(templates.FileOf(QStringLiteral("Trip"))), old);
      // The exact listing also shows that no partial output of the failed writer stays in the
      // folder.
      EXPECT_EQ(QDir(templates.Folder()).entryList(QDir::Files), QStringList{QStringLiteral("Trip.xmp")});
    }
  }
}

TEST(DataTemplates, NamesAreOneIgnoringCase) {
  QTemporaryDir dir;
  const TDataTemplates templates(dir.filePath(QStringLiteral("templates")));
  QDir().mkpath(templates.Folder());
  // Each file holds its own name as content, so a later look inside tells which template a file
  // came from.
  for (const char *name : {"beach.xmp", "Trip.xmp", "alps.xmp", "notes.txt"})
    ASSERT_TRUE(test::WriteFile(QDir(templates.Folder()).filePath(QString::fromLatin1(name)), name));
  // Sorting ignores case: by plain character codes "Trip" would come before "alps". The .txt file
  // is no template and is left out.
  EXPECT_EQ(templates.Names(), (QStringList{"alps", "beach", "Trip"}));
  // The name is trimmed and matched without case, and the path returned has the spelling found on
  // disk.
  EXPECT_EQ(templates.ExistingFile(QStringLiteral(" trip ")), templates.FileOf(QStringLiteral("Trip")));
  EXPECT_FALSE(templates.Exists(QStringLiteral("notes")));
  // The outer blanks go, and the colon, slash and question mark each become an underscore.
  EXPECT_EQ(TDataTemplates::CleanName(QStringLiteral("  a:b/c?  ")), QStringLiteral("a_b_c_"));

  // Saving "trip" replaces "Trip": one template of that name stays, in the new spelling.
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lyon")));
  QByteArray messages;
  // The old "Trip" has to go once the new file is in place; on a case-sensitive file system both
  // spellings could otherwise remain side by side.
  ASSERT_TRUE(templates.Write(*record, QStringLiteral("trip"), QStringLiteral("exiftool"), ItemTypeBit(T::IptcCity),
                              messages));
  EXPECT_EQ(templates.Names(), (QStringList{"alps", "beach", "trip"}));

  using R = TDataTemplates::TRenameResult;
  // A change of case only is a plain rename.
  EXPECT_EQ(templates.Rename(QStringLiteral("trip"), QStringLiteral("Trip")), R::Renamed);
  // The content has to survive the change of case; deleting the target name first could remove the
  // template itself where the file system ignores case.
  EXPECT_EQ(ReadFile(templates.FileOf(QStringLiteral("Trip"))).contains("Lyon"), true);
  // Onto another template's name (in another case): that one is replaced.
  EXPECT_EQ(templates.Rename(QStringLiteral("Trip"), QStringLiteral("ALPS")), R::Renamed);
  EXPECT_EQ(templates.Names(), (QStringList{"ALPS", "beach"}));
  EXPECT_TRUE(ReadFile(templates.FileOf(QStringLiteral("ALPS"))).contains("Lyon"));
  // There is no template to rename, which is reported as a failure and creates nothing.
  EXPECT_EQ(templates.Rename(QStringLiteral("gone"), QStringLiteral("x")), R::Failed);
  EXPECT_TRUE(templates.Remove(QStringLiteral("Beach")));
  // The first call removed the file despite the different case, so the second finds nothing and
  // returns false.
  EXPECT_FALSE(templates.Remove(QStringLiteral("beach")));
  EXPECT_EQ(templates.Names(), QStringList{QStringLiteral("ALPS")});
}

TEST(DataTemplates, ProposedNamesSkipTakenOnesIgnoringCase) {
  struct Case {
    QStringList names;
    QString expected;
  } cases[] = {
      {{}, "Noname"},
      {{"Noname", "noname_2"}, "Noname_3"},
      {{"NONAME", "Noname_3"}, "Noname_2"},
  };
  // The plain name is tried first, then numbers from 2 upwards. In the last case "NONAME" blocks
  // the plain name, but 2 is free although 3 is taken, so the gap is filled with "Noname_2".
  for (const Case &c : cases) EXPECT_EQ(TDataTemplates::ProposeName(c.names, QStringLiteral("Noname")), c.expected);
}

TEST(DataTemplates, TheCountryBringsItsCode) {
  // Only the country adds a second field; the city comes back as the single bit that was asked
  // for.
  EXPECT_EQ(TemplateFieldSet({T::IptcCountry}), ItemTypeBit(T::IptcCountry) | ItemTypeBit(T::IptcCountryCode));
  EXPECT_EQ(TemplateFieldSet({T::IptcCity}), ItemTypeBit(T::IptcCity));
}

}  // namespace
