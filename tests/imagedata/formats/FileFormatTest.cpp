/*
 * Checks the table that sorts file extensions into format groups, and the ten on/off options kept
 * per group. A group's index equals the number of its type, so a lookup by index and one by type
 * reach the same group. A set of groups can be linked to a master, which passes custom extensions
 * on when they are added or removed. Options start from defaults that depend on the group, match
 * files by extension, and go to and from an INI file as a string of zeros and ones.
 */
#include "imagedata/formats/FileFormat.h"

#include "common/base/Errors.h"
#include "common/storage/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Type = TFileFormatGroupType;
using Option = TFileFormatOption;

TEST(FileFormatGroups, GroupsAreInTypeOrderWithTheirExtensions) {
  TFileFormatList formats;
  TFileFormatGroups groups(&formats);
  ASSERT_EQ(groups.GetCount(), 18);
  for (int i = 0; i < groups.GetCount(); ++i) {
    EXPECT_EQ(static_cast<int>(groups.GetGroup(i)->GroupType()), i);
  }
  EXPECT_EQ(groups.GetGroup(18), nullptr);
  EXPECT_EQ(groups.GroupByType(Type::Jpeg)->GetCaption(), "JPEG (*.jpg, *.jpe, *.jpeg, *.thm, *.heic)");
  EXPECT_EQ(groups.GroupByType(Type::Custom)->GetCaption(), "Custom ()");
  EXPECT_EQ(groups.GroupByType(Type::All)->GetCaption(), "All File Types");
  // Lookups ignore case: the caption shows heic and HEIC finds it. The extension is in the JPEG
  // group and in All, yet not in NonRaw.
  EXPECT_TRUE(groups.GroupByType(Type::All)->ContainsExtension("HEIC"));
  EXPECT_FALSE(groups.GroupByType(Type::NonRaw)->ContainsExtension("heic"));
  EXPECT_TRUE(groups.GroupByType(Type::RawNikon)->IsRaw());
  // The masks are separated by a NUL character. It is joined in as a QChar because a NUL inside a
  // plain C string would end the text there.
  EXPECT_EQ(groups.GroupByType(Type::Tiff)->GetFileMasks(), QStringLiteral(u"*.tif") + QChar(0) + "*.tiff");
  // 25 + 6 + 18 + 5 + 2 + 17 makers' extensions, group by group, duplicates included.
  EXPECT_EQ(formats.size(), 25u + 6 + 18 + 5 + 2 + 18);
  // The format list holds 74 entries because an extension counts once per group; here duplicates
  // are dropped, which leaves 25. Index 25 is one past the end and gives an empty string.
  EXPECT_EQ(groups.GetExtensionCount(), 25);
  EXPECT_EQ(groups.GetExtension(0), "arw");
  EXPECT_EQ(groups.GetExtension(25), "");
}

TEST(FileFormatGroups, ActiveGroupLimitsTheSearch) {
  TFileFormatGroups groups;
  // The second argument sets the scope: false looks in the active group alone, true looks beyond
  // it. Without a chosen group, JPG is still found.
  EXPECT_TRUE(groups.ContainsExtension("JPG", false));
  groups.SetActiveGroup(Type::RawNikon);
  EXPECT_FALSE(groups.ContainsExtension("JPG", false));
  EXPECT_TRUE(groups.ContainsExtension("nrw", false));
  EXPECT_TRUE(groups.ContainsExtension("JPG", true));
}

TEST(FileFormatGroups, CustomExtensionsReachLinkedCopies) {
  TFileFormatList formats;
  TFileFormatGroups master(&formats);
  const size_t builtIn = formats.size();
  {
    // The copy is given no format list, so the count checked below grows by one for xyz although
    // two sets of groups take it in.
    auto copy = std::make_unique<TFileFormatGroups>(nullptr, &master);
    EXPECT_TRUE(master.AddCustomExtension("XYZ"));
    // An extension is refused if it is already known, whether as a custom one in another case or
    // as a built-in one such as cr2.
    EXPECT_FALSE(master.AddCustomExtension("xyz"));
    EXPECT_FALSE(master.AddCustomExtension("cr2"));
    for (TFileFormatGroups *groups : {&master, copy.get()}) {
      for (Type type : {Type::Custom, Type::All, Type::NonRaw}) {
        EXPECT_TRUE(groups->GroupByType(type)->ContainsExtension("xyz"));
      }
      EXPECT_EQ(groups->GroupByType(Type::Custom)->GetFormat(0)->Extension(), "xyz");
    }
    EXPECT_EQ(formats.size(), builtIn + 1);
    EXPECT_TRUE(master.AddCustomExtension("abc"));
    // Captions do not follow the order of adding: abc came second and is listed first.
    EXPECT_EQ(copy->GroupByType(Type::Custom)->GetOptionsCaption(), "*.abc, *.xyz");

    // A copy made later takes over what the master knows.
    TFileFormatGroups late(nullptr, &master);
    EXPECT_TRUE(late.GroupByType(Type::Custom)->ContainsExtension("abc"));

    EXPECT_FALSE(master.RemoveCustomExtension("jpg"));
    EXPECT_TRUE(master.RemoveCustomExtension("XYZ"));
    EXPECT_FALSE(copy->GroupByType(Type::All)->ContainsExtension("xyz"));
    EXPECT_FALSE(master.ContainsExtension("xyz", true));
    // Two custom extensions were added and one removed, so one more than the built-in number
    // remains.
    EXPECT_EQ(formats.size(), builtIn + 1);
  }
  // The copies are gone: the master must not reach them any more.
  EXPECT_TRUE(master.AddCustomExtension("qqq"));
}

TEST(FileFormatGroupType, KeysReadBackToTheirTypes) {
  for (int i = 0; i < kFileFormatGroupTypeCount; ++i) {
    EXPECT_EQ(static_cast<int>(FindFileFormatGroupType(GetFileFormatGroupKey(static_cast<Type>(i)))), i);
  }
  EXPECT_EQ(FindFileFormatGroupType("rawleica"), Type::RawLeica);
  // An unknown key falls back to All, so a caller cannot tell it from the key of All itself.
  EXPECT_EQ(FindFileFormatGroupType("foo"), Type::All);
  // A type outside the range gives an empty key, while building a group from it is an assertion.
  EXPECT_EQ(GetFileFormatGroupKey(static_cast<Type>(18)), "");
  EXPECT_THROW(TFileFormatGroup(static_cast<Type>(18)), AssertionError);
}

TEST(FileFormatOptions, DefaultsPerGroup) {
  // Three patterns occur: options 1, 2 and 5 for JPEG, TIFF and DNG; 0, 1, 3 and 5 for the two
  // camera makers and Custom; 1, 3 and 5 for the collective groups All and Raw.
  struct Case {
    Type type;
    uint16_t bits;
  };
  // Bit n = option n; SetFileDateFromTakenDate (bit 8) is never set by the defaults.
  const Case cases[] = {
      {Type::Jpeg, 0b0000100110},   {Type::Tiff, 0b0000100110},  {Type::RawDng, 0b0000100110},
      {Type::RawNikon, 0b0000101011}, {Type::RawPhaseOne, 0b0000101011}, {Type::Custom, 0b0000101011},
      {Type::All, 0b0000101010},    {Type::Raw, 0b0000101010},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TFileFormatOptions(c.type).GetOptionBits(), c.bits) << GetFileFormatGroupKey(c.type).toStdString();
  }
}

TEST(FileFormatOptions, CustomOptionsOnlyEditFileHandling) {
  auto custom = TFileFormatOptions::CreateCustom("xyz");
  EXPECT_EQ(custom->GetKey(), "Custom-xyz");
  EXPECT_EQ(custom->GetCaption(), "*.xyz");
  EXPECT_EQ(custom->GetExtension(0), "xyz");
  EXPECT_EQ(custom->GetExtension(1), "");
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    const auto option = static_cast<Option>(i);
    const bool editable = option == Option::OverwriteOriginal || option == Option::PreserveDateTime ||
                          option == Option::SetFileDateFromTakenDate || option == Option::IgnoreMinorErrors;
    EXPECT_EQ(custom->IsOptionEditable(option), editable) << i;
    EXPECT_TRUE(TFileFormatOptions(Type::Jpeg).IsOptionEditable(option));
  }
  auto copy = TFileFormatOptions::CreateCopy(*custom);
  EXPECT_EQ(copy->GetKey(), "Custom-xyz");
  EXPECT_EQ(copy->GetOptionBits(), custom->GetOptionBits());
}

TEST(FileFormatOptions, MatchesFileByTheFirstTenExtensionCharacters) {
  struct Case {
    const char *fileName;
    bool jpeg;
    bool custom10;
    bool custom11;
  };
  // Only the last path part counts, so the dot in the folder a.b gives no extension. The file's
  // extension is cut to ten characters before the comparison: abcdefghijk becomes abcdefghij,
  // which matches the ten-character option but can never equal the eleven-character one.
  const Case cases[] = {
      {"/tmp/a.b/photo", false, false, false},
      {"IMG.JPEG", true, false, false},
      {"/x/y.Jpg", true, false, false},
      {"/x/y.", false, false, false},
      {"/x/y.abcdefghij", false, true, false},
      {"/x/y.abcdefghijk", false, true, false},
  };
  TFileFormatOptions jpeg(Type::Jpeg);
  auto custom10 = TFileFormatOptions::CreateCustom("abcdefghij");
  auto custom11 = TFileFormatOptions::CreateCustom("abcdefghijk");
  for (const Case &c : cases) {
    EXPECT_EQ(jpeg.MatchesFile(c.fileName), c.jpeg) << c.fileName;
    EXPECT_EQ(custom10->MatchesFile(c.fileName), c.custom10) << c.fileName;
    EXPECT_EQ(custom11->MatchesFile(c.fileName), c.custom11) << c.fileName;
  }

  TFileFormatOptionsList list;
  list.push_back(std::make_unique<TFileFormatOptions>(Type::Jpeg));
  list.push_back(std::make_unique<TFileFormatOptions>(Type::RawCanon));
  EXPECT_EQ(FindFileFormatOptions(list, "/p/IMG_1.CR2"), list[1].get());
  EXPECT_EQ(FindFileFormatOptions(list, "/p/IMG_1.png"), nullptr);
}

TEST(FileFormatOptions, StoredTextPutsOptionNineBeforeEight) {
  QTemporaryDir folder;
  TIniFile ini(folder.filePath("config.ini"));
  TFileFormatOptions raw(Type::RawNikon);
  raw.SaveToIni(ini, "FileOptions");
  TFileFormatOptions jpeg(Type::Jpeg);
  jpeg.SaveToIni(ini, "FileOptions");
  EXPECT_EQ(ini.ReadString("FileOptions", "RawNikon"), "1101010000");
  EXPECT_EQ(ini.ReadString("FileOptions", "Jpeg"), "0110010000");

  // Character n stands for option n up to 7; then character 8 is option 9 and character 9 is
  // option 8. Options beyond the end of a short text keep their value, so "10" sets option 0,
  // clears option 1 and leaves the other eight.
  struct Case {
    QByteArray stored;
    unsigned before;
    unsigned after;
  };
  const unsigned jpegDefaults = TFileFormatOptions(Type::Jpeg).GetOptionBits();
  const Case cases[] = {
      // SetFileDateFromTakenDate on, IgnoreMinorErrors off.
      {"0110010001", jpegDefaults | (1u << 9), jpegDefaults | (1u << 8)},
      // Only options 0 and 1 change.
      {"10", 0b1111111111, 0b1111111101},
      {"", 0b1010, 0b1010},
  };
  for (const Case &c : cases) {
    ini.WriteString("FileOptions", "Jpeg", c.stored);
    TFileFormatOptions options(Type::Jpeg);
    for (int i = 0; i < kFileFormatOptionCount; ++i) {
      options.SetOption(static_cast<Option>(i), (c.before >> i) & 1u);
    }
    options.LoadFromIni(ini, "FileOptions");
    EXPECT_EQ(options.GetOptionBits(), c.after) << c.stored.toStdString();
  }

  auto custom = TFileFormatOptions::CreateCustom("xyz");
  // Ones are stored for all ten options, but a custom extension takes over just the four editable
  // ones, 6 to 9; the others end up off.
  ini.WriteString("FileOptions", "Custom-xyz", "1111111111");
  custom->LoadFromIni(ini, "FileOptions");
  EXPECT_EQ(custom->GetOptionBits(), (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9));
}

}  // namespace
}  // namespace quorvel
