/*
 * Exercises the list of named search conditions, from storing and renaming to XML files on disk. A
 * condition is parsed into Current, and StoreTemplate files it under a name; ApplyTemplate goes
 * the other way. Names are trimmed, compared without case and kept sorted, while conditions are
 * compared exactly. Loading tolerates missing or broken files, but saving reports its errors by
 * exception.
 */
#include "../support/ChildRun.h"
#include "search/ImageSearchTemplates.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

class ImageSearchTemplatesTest : public ::testing::Test {
 protected:
  // Current keeps the parsed condition afterwards, even when StoreTemplate refuses the name. A
  // test that looks at Current therefore sees the condition of the last Store call.
  void Store(TImageSearch &search, const QString &name, const QByteArray &condition) {
    search.Current->ParseText(condition);
    search.StoreTemplate(name);
  }
  QString Write(const QByteArray &content) {
    return test::WrittenFile(dir.filePath(QStringLiteral("search.xml")), content);
  }
  QStringList Names(const TImageSearch &search) {
    QStringList names;
    for (int i = 0; i < search.GetTemplateCount(); ++i) names << search.GetTemplateName(i);
    return names;
  }

  QTemporaryDir dir;
  // The searches hold a pointer to this object, so it lives in the fixture and outlasts the ones
  // local to a test.
  TFileFormatGroups formats;
};

TEST_F(ImageSearchTemplatesTest, StoreRenameDeleteKeepTheListSorted) {
  TImageSearch search(&formats);
  Store(search, QStringLiteral("  beach "), "(City = 'Nice')");
  Store(search, QStringLiteral("BEACH"), "(City = 'Rome')");  // overwrites, keeps the first case
  Store(search, QStringLiteral("a"), "(Rating = 1)");
  Store(search, QStringLiteral("   "), "(Rating = 2)");
  // The blank name was not stored, and "  beach " lost its spaces, so "BEACH" found it and
  // replaced only its condition.
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("a"), QStringLiteral("beach")}));
  EXPECT_EQ(search.GetTemplate(1)->GetText(), "(City = 'Rome')");
  EXPECT_EQ(search.GetTemplateNameOfCurrent(), QString());  // "(Rating = 2)" is stored nowhere
  EXPECT_EQ(search.GetTemplateNameOfCondition("(City = 'Rome')"), QStringLiteral("beach"));
  EXPECT_EQ(search.GetTemplateNameOfCondition("(city = 'Rome')"), QString());  // exact comparison

  Store(search, QStringLiteral("b"), "(Rating = 3)");
  search.RenameTemplate(QStringLiteral("b"), QStringLiteral("A"));  // replaces "a"
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("A"), QStringLiteral("beach")}));
  EXPECT_EQ(search.GetTemplate(0)->GetText(), "(Rating = 3)");
  // A new name that differs only in case is not a clash with the entry itself. Renaming a name
  // that does not exist, as in the next call, changes nothing, so "A" stays.
  search.RenameTemplate(QStringLiteral("beach"), QStringLiteral("Beach"));
  search.RenameTemplate(QStringLiteral("missing"), QStringLiteral("A"));
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("A"), QStringLiteral("Beach")}));

  // The lookup ignores case, yet the name reported afterwards is the stored spelling.
  search.ApplyTemplate(QStringLiteral("beach"));
  EXPECT_EQ(search.GetTemplateNameOfCurrent(), QStringLiteral("Beach"));
  search.DeleteTemplate(QStringLiteral("a"));
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("Beach")}));

  TImageSearch copy(&formats);
  // Assign takes over the current condition as well as the templates.
  copy.Assign(search);
  EXPECT_EQ(Names(copy), Names(search));
  EXPECT_EQ(copy.Current->GetText(), "(City = 'Rome')");
}

TEST_F(ImageSearchTemplatesTest, SaveAndLoadKeepConditionBytes) {
  TImageSearch search(&formats);
  // A name beyond Windows-1252 and a UTF-8 condition value both survive.
  Store(search, QStringLiteral("\u0416 photos"), "(City = '\xc3\x9c\xe2\x82\xac')");
  // These characters are XML markup, so the name comes back intact only if saving escapes it.
  Store(search, QStringLiteral("<&>"), "(Rating >= 3)");
  const QString path = dir.filePath(QStringLiteral("search.xml"));
  search.SaveToFile(path);

  TImageSearch loaded(&formats);
  loaded.LoadFromFile(path);
  // This stops the test on a mismatch, because the loop below indexes the loaded list by the size
  // of the saved one.
  ASSERT_EQ(Names(loaded), Names(search));
  for (int i = 0; i < search.GetTemplateCount(); ++i)
    EXPECT_EQ(loaded.GetTemplate(i)->GetText(), search.GetTemplate(i)->GetText());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray xml = file.readAll();
  // The file starts with its root element and has no XML declaration, so an XML parser takes it as
  // UTF-8.
  EXPECT_TRUE(xml.startsWith("<searchitems>"));
  EXPECT_TRUE(xml.contains("<name>&lt;&amp;&gt;</name>"));

  // With "--noout" xmllint only parses the file, and it fails if the XML is not well formed.
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}));
}

TEST_F(ImageSearchTemplatesTest, MalformedItemsAreSkippedAndClashesMerge) {
  const QString path = Write(
      "<searchitems>"
      "<item><name>Beach</name><condition>(City = 'Nice')</condition></item>"
      "<item><name>NoCondition</name></item>"
      "<item><name>beach</name><condition>(City = 'Rome')</condition></item>"
      "<item><name>Sea</name><condition>(Keywords HAS '\xd0\x96')</condition></item>"
      "</searchitems>");
  TImageSearch search(&formats);
  search.LoadFromFile(path);
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("Beach"), QStringLiteral("Sea")}));
  EXPECT_EQ(search.GetTemplate(0)->GetText(), "(City = 'Nice')");  // the first of a name wins
  // A character outside Windows-1252 in a hand-edited file is taken as UTF-8.
  EXPECT_EQ(search.GetTemplate(1)->GetText(), "(Keywords HAS '\xd0\x96')");

  // Beach and Sea equal their stored conditions and are skipped. The file's "beach" holds Rome
  // while the stored "Beach" holds Nice, so it is added as "beach_1".
  search.MergeFromFile(path);  // equal conditions are skipped, others numbered
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("Beach"), QStringLiteral("beach_1"), QStringLiteral("Sea")}));
  search.MergeFromFile(path);  // "beach" still clashes with "Beach" and takes the next free number
  EXPECT_EQ(Names(search), QStringList({QStringLiteral("Beach"), QStringLiteral("beach_1"), QStringLiteral("beach_2"),
                                        QStringLiteral("Sea")}));
}

TEST_F(ImageSearchTemplatesTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
  const QByteArray broken = "<searchitems><item><name>Beach";
  const QString path = Write(broken);
  TImageSearch search(&formats);
  search.LoadFromFile(path);
  EXPECT_EQ(search.GetTemplateCount(), 0);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".unreadable")));  // loading alone changes nothing
  // A missing file raises nothing, and loading it does not stop the save below from keeping the
  // broken one.
  search.LoadFromFile(dir.filePath(QStringLiteral("missing.xml")));

  Store(search, QStringLiteral("New"), "(Rating = 5)");
  // The save moves the old bytes to the ".unreadable" name and puts a readable file at the path.
  search.SaveToFile(path);
  QFile aside(path + QStringLiteral(".unreadable"));
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), broken);
  TImageSearch reloaded(&formats);
  reloaded.LoadFromFile(path);
  EXPECT_EQ(Names(reloaded), QStringList({QStringLiteral("New")}));
}

TEST_F(ImageSearchTemplatesTest, SaveErrorsReachTheCaller) {
  TImageSearch search(&formats);
  EXPECT_THROW(search.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/search.xml"))), std::exception);
}

}  // namespace
}  // namespace quorvel
