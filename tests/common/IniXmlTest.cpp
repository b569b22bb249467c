/*
 * Exercises TINIXML, which keeps ini-like stores as elements of one XML file. SelectInternalFile
 * picks or creates the element that the following calls work in, so it has to come first; after
 * EraseInternalFile the calls fail until there is a new selection. Below that element each section
 * is an element, and a key is an attribute or a child element of it. Edits are held in memory
 * until UpdateFile, which keeps the old file as .bak before writing. The tests check values
 * through a second store as well as the raw text of the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../support/ChildRun.h"
#include "common/base/Errors.h"
#include "common/storage/IniXml.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

using namespace quorvel;

namespace {

using test::ReadFile;

class IniXmlTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("favorites.xml"));
};

}  // namespace

TEST_F(IniXmlTest, NewStoreWritesNormalisedNamesAndTheCodePage) {
  {
    TINIXML store(path);
    store.SelectInternalFile(QStringLiteral("Quorvel Positions"));
    store.WriteString(QStringLiteral("Item1"), QStringLiteral("Name"), "Home");
    store.UpdateFile();
  }
  const QByteArray text = ReadFile(path);
  EXPECT_TRUE(text.contains("<Configuration>")) << text.constData();
  // Names are lowercased and lose their blanks before they become element names, so "Quorvel
  // Positions" turns into quorvelpositions.
  EXPECT_TRUE(text.contains("<quorvelpositions>")) << text.constData();
  EXPECT_TRUE(text.contains("<item1 name=\"Home\" />")) << text.constData();
  EXPECT_TRUE(text.contains("<version_info cp=\"1252\" />")) << text.constData();
  EXPECT_LT(text.indexOf("<item1"), text.indexOf("<version_info"));
  // There was no earlier file, so there is nothing to back up.
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));

  TINIXML reread(path);
  reread.SelectInternalFile(QStringLiteral("QUORVELPOSITIONS"));
  // Lookups normalise names in the same way: "item 1" and "NAME" find item1 and name.
  EXPECT_EQ(reread.ReadString(QStringLiteral("item 1"), QStringLiteral("NAME"), "x"), QByteArray("Home"));
  // The version_info element sits beside the sections and is listed as one, so code that walks the
  // sections will meet it.
  EXPECT_EQ(reread.ReadSections(), (QStringList{"item1", "version_info"}));
}

TEST_F(IniXmlTest, UnchangedStoreNeitherWritesNorBacksUp) {
  ASSERT_TRUE(test::WriteFile(path, "<Configuration><a><s k=\"v\"/></a></Configuration>"));
  {
    TINIXML store(path);
    store.SelectInternalFile(QStringLiteral("b"));  // creates the element only in memory
    store.SelectInternalFile(QStringLiteral("a"));
    // Writing the value that is already there must not count as a change.
    store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
    EXPECT_FALSE(store.Changed());
  }
  // The store is destroyed by now, so a write during destruction would show here too. The text is
  // compared whole because a rewrite could alter its layout.
  EXPECT_EQ(ReadFile(path), QByteArray("<Configuration><a><s k=\"v\"/></a></Configuration>"));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
}

TEST_F(IniXmlTest, SaveBacksUpTheOldFileFirst) {
  const QByteArray old = "<Root><a><s k=\"old\"/></a></Root>";
  ASSERT_TRUE(test::WriteFile(path, old));
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "new");
  store.UpdateFile();
  // The backup holds the bytes from before the save, not the new content.
  EXPECT_EQ(ReadFile(path + QStringLiteral(".bak")), old);
  EXPECT_TRUE(ReadFile(path).contains("<Root>"));  // a loaded document element keeps its name
  EXPECT_TRUE(ReadFile(path).contains("k=\"new\""));
}

TEST_F(IniXmlTest, AttributeWinsOnReadAndElementTakesTheWrite) {
  ASSERT_TRUE(test::WriteFile(path, "<Configuration><a><s k=\"attr\"><k>elem</k></s></a></Configuration>"));
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("k"), ""), QByteArray("attr"));
  // The key exists in both forms here. The write goes to the child element and leaves the
  // attribute as it was.
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "new");
  store.UpdateFile();
  const QByteArray text = ReadFile(path);
  EXPECT_TRUE(text.contains("k=\"attr\"")) << text.constData();
  EXPECT_TRUE(text.contains("<k>new</k>")) << text.constData();
}

TEST_F(IniXmlTest, TypedValues) {
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  store.WriteInteger(QStringLiteral("s"), QStringLiteral("i"), -12);
  store.WriteBool(QStringLiteral("s"), QStringLiteral("b"), true);
  store.WriteFloat(QStringLiteral("s"), QStringLiteral("f"), 48.5);
  store.WriteFloat(QStringLiteral("s"), QStringLiteral("g"), 1000);
  store.WriteString(QStringLiteral("s"), QStringLiteral("bad int"), "12abc");
  store.WriteString(QStringLiteral("s"), QStringLiteral("comma"), "48,5");
  // A whole number is stored without decimals or an exponent.
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("g"), ""), QByteArray("1000"));
  EXPECT_EQ(store.ReadInteger(QStringLiteral("s"), QStringLiteral("i"), 0), -12);
  EXPECT_TRUE(store.ReadBool(QStringLiteral("s"), QStringLiteral("b"), false));
  EXPECT_EQ(store.ReadFloat(QStringLiteral("s"), QStringLiteral("f"), 0), 48.5);
  // The key was written as "bad int" and is found as "badint". Its text "12abc" is no whole
  // number, so the default 7 comes back instead of 12.
  EXPECT_EQ(store.ReadInteger(QStringLiteral("s"), QStringLiteral("badint"), 7), 7);
  EXPECT_EQ(store.ReadFloat(QStringLiteral("s"), QStringLiteral("comma"), 1.25), 1.25);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("s"), QStringLiteral("missing"), 3), 3);
  // A missing section gives the default just like a missing key, not an error.
  EXPECT_FALSE(store.ReadBool(QStringLiteral("missing section"), QStringLiteral("b"), false));
}

TEST_F(IniXmlTest, ListsAndDeletion) {
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  store.WriteString(QStringLiteral("s"), QStringLiteral("entry"), "attr");
  store.WriteList(QStringLiteral("s"), QStringLiteral("Entry"), {"1", "2", "3"});
  // WriteList has removed the attribute of the same name. Had it stayed, it would win on reading
  // and this would return "attr".
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("entry"), "none"), QByteArray("1"));
  store.WriteList(QStringLiteral("s"), QStringLiteral("entry"), {"x", "y"});
  QByteArrayList list{"kept"};
  // The second WriteList replaced the three old entries. ReadList appends to the list it is given
  // and returns how many it added, here 2, so "kept" stays in front.
  EXPECT_EQ(store.ReadList(QStringLiteral("s"), QStringLiteral("entry"), list), 2);
  EXPECT_EQ(list, (QByteArrayList{"kept", "x", "y"}));
  EXPECT_EQ(store.ReadList(QStringLiteral("none"), QStringLiteral("entry"), list), 0);

  EXPECT_TRUE(store.DeleteKey(QStringLiteral("s"), QStringLiteral("entry")));  // the first element
  list.clear();
  store.ReadList(QStringLiteral("s"), QStringLiteral("entry"), list);
  EXPECT_EQ(list, (QByteArrayList{"y"}));
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
  EXPECT_TRUE(store.DeleteKey(QStringLiteral("s"), QStringLiteral("k")));
  // The first call removed the key, so there is nothing left to delete and the result is false.
  EXPECT_FALSE(store.DeleteKey(QStringLiteral("s"), QStringLiteral("k")));
  EXPECT_FALSE(store.DeleteKey(QStringLiteral("none"), QStringLiteral("k")));
}

TEST_F(IniXmlTest, EveryByteValueReadsBackAfterSaving) {
  QByteArray all;
  // The value runs through all bytes from 0 to 255, including control characters that XML 1.0
  // cannot hold even as character references.
  for (int i = 0; i < 256; ++i) all += char(i);
  const QByteArray utf8 = QStringLiteral("Zürich – 東京").toUtf8();
  {
    TINIXML store(path);
    store.SelectInternalFile(QStringLiteral("a"));
    store.WriteString(QStringLiteral("s"), QStringLiteral("all"), all);
    store.WriteString(QStringLiteral("s"), QStringLiteral("utf8"), utf8);
    // XML parsers turn a CR LF in plain text into a single LF, so "a\r\nb" comes back whole only
    // if the store protects it. The blanks around "padded" must not be trimmed either.
    store.WriteList(QStringLiteral("s"), QStringLiteral("list"), {all, "a\r\nb", " padded "});
    store.UpdateFile();
  }
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  // Compared as hex, so that a failure prints readable text instead of control characters.
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("all"), "").toHex(), all.toHex());
  EXPECT_EQ(QString::fromUtf8(store.ReadString(QStringLiteral("s"), QStringLiteral("utf8"), "")),
            QStringLiteral("Zürich – 東京"));
  QByteArrayList list;
  store.ReadList(QStringLiteral("s"), QStringLiteral("list"), list);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].toHex(), all.toHex());
  EXPECT_EQ(list[1], QByteArray("a\r\nb"));
  EXPECT_EQ(list[2], QByteArray(" padded "));

  // Other XML tools take the file as it is.
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}));
}

TEST_F(IniXmlTest, OlderFilesWithCharacterReferencesStillRead) {
  // A strict XML 1.0 parser rejects the reference &#1;, yet files that contain it must still load.
  // The input covers an attribute and a child element.
  ASSERT_TRUE(test::WriteFile(path, "<?xml version=\"1.0\"?>\n<Configuration><a><s v=\"x&#1;y&#9;z\"><w>p&#10;q</w></s></a>"
                                    "</Configuration>\n"));
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("v"), ""), QByteArray("x\x01y\tz"));
  EXPECT_EQ(store.ReadString(QStringLiteral("s"), QStringLiteral("w"), ""), QByteArray("p\nq"));
}

TEST_F(IniXmlTest, OperationsWithoutAnInternalFileFail) {
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
  // Erasing also drops the selection, which is what makes the calls below fail.
  EXPECT_TRUE(store.EraseInternalFile());
  // Runs one call and demands an Error with exactly this message. ADD_FAILURE is reached only if
  // the call returned without throwing.
  const auto expectEmptyError = [](const std::function<void()> &operation) {
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const Error &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Error: Empty Internal INI file!"));
    }
  };
  expectEmptyError([&] { store.ReadString(QStringLiteral("s"), QStringLiteral("k"), ""); });
  expectEmptyError([&] { store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v"); });
  expectEmptyError([&] { store.ReadSections(); });
  expectEmptyError([&] { store.EraseInternalFile(); });
  expectEmptyError([&] { store.DeleteKey(QStringLiteral("s"), QStringLiteral("k")); });
  expectEmptyError([&] { QByteArrayList l; store.ReadList(QStringLiteral("s"), QStringLiteral("k"), l); });

  // A fresh selection after erasing starts empty.
  store.SelectInternalFile(QStringLiteral("a"));
  // Selecting the same name again must not bring back the section written before the erase.
  EXPECT_TRUE(store.ReadSections().isEmpty());
}

TEST_F(IniXmlTest, BadFilesAndNamesRaiseAndLoseNothing) {
  ASSERT_TRUE(test::WriteFile(path, "<Configuration><a>"));
  // The elements are never closed, so loading fails in the constructor, and the file must be left
  // as it was.
  EXPECT_THROW(TINIXML store(path), Error);
  EXPECT_EQ(ReadFile(path), QByteArray("<Configuration><a>"));

  const QString good = dir.filePath(QStringLiteral("good.xml"));
  TINIXML store(good);
  store.SelectInternalFile(QStringLiteral("a"));
  // An XML name cannot start with a digit or contain "<". Both names must be refused at the write,
  // since a saved file holding them could not be loaded again.
  EXPECT_THROW(store.WriteString(QStringLiteral("1st"), QStringLiteral("k"), "v"), Error);
  EXPECT_THROW(store.WriteString(QStringLiteral("s"), QStringLiteral("a<b"), "v"), Error);
  // The refused calls must leave no pending change, not even from a half-made section.
  EXPECT_FALSE(store.Changed());
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
  store.UpdateFile();
  TINIXML reread(good);  // what was written loads again
  reread.SelectInternalFile(QStringLiteral("a"));
  EXPECT_EQ(reread.ReadString(QStringLiteral("s"), QStringLiteral("k"), ""), QByteArray("v"));
}

TEST_F(IniXmlTest, FailedSaveRaisesAndKeepsTheChanges) {
  TINIXML store(path);
  store.SelectInternalFile(QStringLiteral("a"));
  store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
  ASSERT_TRUE(QDir().mkpath(path));  // something that is no file now stands in the way
  EXPECT_THROW(store.UpdateFile(), Error);
  EXPECT_TRUE(store.Changed());
  ASSERT_TRUE(QDir(path).removeRecursively());
  // The store still holds the value from before the failed save, so a second UpdateFile is enough
  // once the folder is gone.
  store.UpdateFile();
  EXPECT_TRUE(ReadFile(path).contains("k=\"v\""));
}
