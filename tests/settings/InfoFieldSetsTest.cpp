#include "common/storage/IniFile.h"
#include "settings/InfoFieldSets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace quorvel {
namespace {

const TCustomField kTag1{QStringLiteral("EXIF:Make"), false};
const TCustomField kGroup{QStringLiteral("XMP-dc"), true};
const TCustomField kTag2{QStringLiteral("IPTC:City"), false};

TEST(FieldListStream, GroupsComeFirstThenTagsInStoredOrder) {
  const QByteArray stream = WriteFieldList({kTag1, kGroup, kTag2});
  EXPECT_EQ(ReadFieldList(stream), (TCustomFieldList{kGroup, kTag1, kTag2}));
  EXPECT_TRUE(ReadFieldList(QByteArray()).isEmpty());
  // A stream cut short keeps what it holds.
  EXPECT_EQ(ReadFieldList(stream.left(stream.size() - 3)), (TCustomFieldList{kGroup, kTag1}));
  // A count larger than the entries stops at the stream's end.
  QByteArray lying = WriteFieldList({kGroup});
  lying[4] = '\x7f';
  const TCustomFieldList read = ReadFieldList(lying);
  ASSERT_FALSE(read.isEmpty());
  EXPECT_EQ(read.first(), kGroup);
  EXPECT_LT(read.size(), 3);
}

TEST(InfoFieldSets, NamedSetsAndTheCurrentName) {
  QTemporaryDir folder;
  const QString iniFile = folder.filePath(QStringLiteral("ImageInfo.ini"));
  QByteArray custom;
  TInfoFieldSets sets(custom, iniFile);
  sets.Refresh();
  EXPECT_EQ(sets.InfoFieldSetCount(), 0);
  sets.WriteInfoFieldSet(QStringLiteral(u"Straße"), {kGroup, kTag1});
  sets.WriteInfoFieldSet(QStringLiteral("Alpha"), {kTag2});
  EXPECT_EQ(sets.InfoFieldSetCount(), 2);
  EXPECT_EQ(sets.GetInfoFieldSetName(0), QStringLiteral("Alpha"));
  EXPECT_EQ(sets.GetInfoFieldSetName(1), QStringLiteral(u"Straße"));
  EXPECT_EQ(sets.GetInfoFieldSetName(2), QString());
  QFile file(iniFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(QStringLiteral(u"[Straße]").toUtf8()));

  // Equal names in equal order select the set; the group flags play no part.
  sets.SetCurrentInfoFields({{kGroup.Name, false}, kTag1});
  EXPECT_EQ(sets.CurrentName(), QStringLiteral(u"Straße"));
  sets.SetCurrentInfoFields({kTag1, kGroup});
  EXPECT_EQ(sets.CurrentName(), QString());
  sets.SelectInfoFieldSet(QStringLiteral("Alpha"));
  EXPECT_EQ(sets.CustomFields(), TCustomFieldList{kTag2});
  EXPECT_EQ(ReadFieldList(custom), TCustomFieldList{kTag2});
  EXPECT_EQ(sets.CurrentName(), QStringLiteral("Alpha"));

  // A list equal to a saved set finds its name when the settings are read again.
  QByteArray reloaded = WriteFieldList({kGroup, kTag1});
  TInfoFieldSets again(reloaded, iniFile);
  again.Refresh();
  EXPECT_EQ(again.CurrentName(), QStringLiteral(u"Straße"));
  again.DeleteInfoFieldSet(QStringLiteral(u"Straße"));
  EXPECT_EQ(again.InfoFieldSetCount(), 1);
  EXPECT_EQ(again.CurrentName(), QString());
  EXPECT_TRUE(again.ReadInfoFieldSet(QStringLiteral("missing")).isEmpty());
}

}  // namespace
}  // namespace quorvel
