/*
 * Checks that value histories, kept under a number per field, survive the trip through an INI
 * file. Each history is a section "Search\<number>" whose keys count from 1. SetValues changes the
 * lists in memory, and Save or the destructor writes them; only Save lets a write error reach the
 * caller.
 */
#include "search/ImageSearchItemsMRU.h"

#include "common/storage/IniFile.h"
#include "imagedata/record/ImageDataFields.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

const int kCity = Ord(TImageDataItemType::IptcCity);

TEST(ImageSearchItemsMRUTest, ReadsKeysInFileOrderAndWritesThemBack) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("config.ini"));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Key 3 is empty and gets dropped, and key 2 follows in file order. The literal is split after
  // \x9c because "be" would otherwise be read as more hex digits.
  file.write("[Search\\" + QByteArray::number(kCity) +
             "]\n1=Bonn\n3=\n2=\xc3\x9c""berlingen \xd0\x96\n[Search\\1000]\n1=IMG*\n[Other]\nx=1\n");
  file.close();
  {
    // The inner scope ends the object's life, so its destructor has written the file before it is
    // read again.
    TImageSearchItemsMRU histories(ini, QStringLiteral("Search"));
    EXPECT_EQ(histories.GetValues(kCity),
              QStringList({QStringLiteral("Bonn"), QStringLiteral("\u00dcberlingen \u0416")}));
    EXPECT_EQ(histories.GetValues(TImageSearchItemsMRU::kFileNameNumber), QStringList({QStringLiteral("IMG*")}));
    EXPECT_TRUE(histories.GetValues(TImageSearchItemsMRU::kAllTextFieldsNumber).isEmpty());
    histories.SetValues(kCity, {QStringLiteral("Rome"), QStringLiteral("Bonn")});
    histories.SetValues(TImageSearchItemsMRU::kFileNameNumber, {});
  }
  const TIniFile written(ini);
  EXPECT_EQ(written.ReadSection(QStringLiteral("Search\\%1").arg(kCity)), QStringList({"1", "2"}));
  EXPECT_EQ(written.ReadUtf8String(QStringLiteral("Search\\%1").arg(kCity), QStringLiteral("1")), QStringLiteral("Rome"));
  EXPECT_FALSE(written.SectionExists(QStringLiteral("Search\\1000")));  // an empty list leaves no section
  // Sections outside "Search" must survive the rewrite.
  EXPECT_EQ(written.ReadString(QStringLiteral("Other"), QStringLiteral("x")), "1");
}

TEST(ImageSearchItemsMRUTest, AWriteErrorNeverEscapesTheDestructor) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("missing/config.ini"));
  // The histories object dies inside the checked block. Destructors are noexcept by default, so an
  // escaping exception would end the process.
  EXPECT_NO_THROW({
    TImageSearchItemsMRU histories(ini, QStringLiteral("Search"));
    histories.SetValues(kCity, {QStringLiteral("Bonn")});
  });
  TImageSearchItemsMRU histories(ini, QStringLiteral("Search"));
  histories.SetValues(kCity, {QStringLiteral("Bonn")});
  EXPECT_THROW(histories.Save(), std::exception);
}

}  // namespace
}  // namespace quorvel
