// Lists through a save with the real ExifTool, read back from every copy the files hold: each holds the
// user's list, in its order, whatever the copy into a new sidecar brought along.
#include "../ExifToolJson.h"
#include "SaveFixture.h"
#include "TagComparison.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ChangedFile.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// Each copy of the keywords a file holds: "group:tag" -> its entries in file order, one a line.
std::map<QString, QString> KeywordCopies(const QString &file) {
  std::map<QString, QString> copies;
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-a", "-G1", "-Keywords", "-Subject"});
  for (auto it = tags.begin(); it != tags.end(); ++it) {
    if (it.key() != QLatin1String("SourceFile")) copies[it.key()] = test::Tag(tags, it.key().toLatin1().constData());
  }
  return copies;
}

class SaveListsTest : public test::SaveFixture {
 protected:
  void UseSidecars(TFileFormatGroupType type, bool on) {
    Options(type).SetOption(TFileFormatOption::UseSidecarFile, on);
  }
};

// A raw's first save in sidecar mode makes the sidecar a copy of the raw's tags: the keywords the user
// removed leave that copy as well as the raw, also when the raw got them from a save into the file.
TEST_F(SaveListsTest, EveryCopyOfTheKeywordsHoldsTheUsersList) {
  struct Case {
    const char *fixture;
    TFileFormatGroupType type;
    bool savedIntoFileFirst;  // the keywords come from a save into the file, before sidecars were switched on
  } cases[] = {
      {"images/CanonRaw.cr2", TFileFormatGroupType::RawCanon, false},
      {"images/Nikon.nef", TFileFormatGroupType::RawNikon, false},
      {"images/CanonRaw.cr2", TFileFormatGroupType::RawCanon, true},
  };
  for (const Case &c : cases) {
    const QString name = QStringLiteral("raw %1").arg(&c - cases);
    SCOPED_TRACE(name.toStdString() + " " + c.fixture);
    const QString extension = QFileInfo(QString::fromLatin1(c.fixture)).suffix();
    const QString file = Fixture(QString::fromLatin1(c.fixture), name + u'.' + extension);
    const QString sidecar = folder.Path(name + QStringLiteral(".xmp"));
    // The fixtures' image data is cut short, which ExifTool reports as a minor error.
    Options(c.type).SetOption(TFileFormatOption::IgnoreMinorErrors, true);
    if (c.savedIntoFileFirst) {
      UseSidecars(c.type, false);
      TImageDataPtr first = Load(file);
      first->SetValue(T::IptcKeywords, Variant(QStringLiteral("kw2\nkw3")));
      ASSERT_EQ(Save(*first), "");
      UseSidecars(c.type, true);
    } else {
      ASSERT_TRUE(test::ExifToolRewrites({"-m", "-IPTC:Keywords=kw2", "-IPTC:Keywords=kw3", file}));
    }
    ASSERT_FALSE(QFile::exists(sidecar));

    TImageDataPtr record = Load(file);
    ASSERT_EQ(VariantText(record->GetValue(T::IptcKeywords)), "kw2\nkw3");
    record->SetValue(T::IptcKeywords, Variant(QStringLiteral("kw9")));
    ASSERT_EQ(Save(*record), "");

    ASSERT_TRUE(QFile::exists(sidecar));
    for (const QString &copy : {file, sidecar}) {
      const std::map<QString, QString> copies = KeywordCopies(copy);
      EXPECT_FALSE(copies.empty()) << copy.toStdString();
      for (const auto &[key, entries] : copies)
        EXPECT_EQ(entries, "kw9") << copy.toStdString() << " " << key.toStdString();
    }
    EXPECT_EQ(VariantText(Load(file)->GetValue(T::IptcKeywords)), "kw9");
  }
}

// The window shows the keywords of the raw's IPTC and of its sidecar together; a sidecar another program
// wrote takes those of the raw it lacks, as it takes a text the raw holds alone. The raw takes none of the
// sidecar's, as it takes no text that only the sidecar holds.
TEST_F(SaveListsTest, ASidecarOfAnotherProgramTakesTheRawsKeywords) {
  const QString file = Fixture(QStringLiteral("images/CanonRaw.cr2"), QStringLiteral("shared.cr2"));
  ASSERT_TRUE(test::ExifToolRewrites({"-IPTC:Keywords=rk1", "-IPTC:City=Kingston", file}));
  const QString sidecar = folder.Path(QStringLiteral("shared.xmp"));
  ASSERT_TRUE(test::WriteFile(
      sidecar, "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
               "<dc:subject><rdf:Bag><rdf:li>sk1</rdf:li></rdf:Bag></dc:subject>"
               "</rdf:Description></rdf:RDF></x:xmpmeta>"));

  TImageDataPtr record = Load(file);
  ASSERT_EQ(VariantText(record->GetValue(T::IptcKeywords)), "rk1\nsk1");
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("Harbour")));
  ASSERT_EQ(Save(*record), "");

  const std::map<QString, QString> side = KeywordCopies(sidecar);
  ASSERT_EQ(side.count("XMP-dc:Subject"), 1u);
  QStringList entries = side.at("XMP-dc:Subject").split(u'\n');
  entries.sort();
  EXPECT_EQ(entries, (QStringList{"rk1", "sk1"}));
  std::map<QString, QString> texts = test::TagLines(sidecar);
  EXPECT_EQ(texts["XMP-photoshop:City"], "Kingston");  // the texts' rule, for comparison
  EXPECT_EQ(KeywordCopies(file), (std::map<QString, QString>{{"IPTC:Keywords", "rk1"}}));
}

// A list merged into another, by a paste or by setting changes for all, is sorted as every list is: the
// file holds its entries in that order, not the added ones behind those it had.
TEST_F(SaveListsTest, AMergedListIsSavedInItsOrder) {
  struct Case {
    const char *name;
    const char *held;   // the target's keywords
    const char *added;  // the source's
    bool changesOnly;
    const char *saved;
  } cases[] = {
      {"merged", "Alpha\nDelta", "Beta", false, "Alpha\nBeta\nDelta"},
      {"changed items only", "Gamma\nZeta", "Beta", true, "Beta\nGamma\nZeta"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Fixture(QStringLiteral("images/Canon.jpg"), QStringLiteral("merged %1.jpg").arg(&c - cases));
    QStringList held;
    for (const QString &keyword : QString::fromLatin1(c.held).split(u'\n'))
      held << QStringLiteral("-IPTC:Keywords=") + keyword;
    ASSERT_TRUE(test::ExifToolRewrites(held + QStringList{file}));
    TImageDataPtr target = Load(file);
    TImageDataPtr source = TImageData::CreateEmpty(folder.Path(QStringLiteral("source.jpg")));
    source->SetValue(T::IptcKeywords, Variant(QString::fromLatin1(c.added)));
    source->ApplyToRecord(*target, {T::IptcKeywords}, c.changesOnly, false, false, false, false, false, false, 0);
    ASSERT_EQ(Save(*target), "");
    const std::map<QString, QString> copies = KeywordCopies(file);
    ASSERT_FALSE(copies.empty());
    for (const auto &[key, entries] : copies) EXPECT_EQ(entries, c.saved) << key.toStdString();
  }
}

// The keywords changed again while the save of a copy ran: read again after that save, the record keeps
// only what the user did since the copy, a keyword added or one taken back, over what the save wrote.
TEST_F(SaveListsTest, AListChangedWhileItsSaveRanKeepsOnlyTheLaterChanges) {
  struct Case {
    const char *name;
    const char *later;  // the record's keywords when the save is done
    bool changed;
  } cases[] = {
      {"unchanged since", "a\nb", false},
      {"one added", "a\nb\nc", true},
      {"the saved one taken back", "a", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Fixture(QStringLiteral("images/Canon.jpg"), QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
    TImageDataPtr first = Load(file);
    first->SetValue(T::IptcKeywords, Variant(QStringLiteral("a")));
    ASSERT_EQ(Save(*first), "");
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcKeywords, Variant(QStringLiteral("a\nb")));
    const TImageDataPtr copy = TImageData::CreateCopy(*record, false);
    ASSERT_EQ(Save(*TImageData::CreateCopy(*copy, false)), "");
    record->SetValue(T::IptcKeywords, Variant(QString::fromLatin1(c.later)));
    EXPECT_EQ(ChangedSince(*record, *copy), c.changed);

    QString error;
    ASSERT_TRUE(ReadAgainKeepingChanges(*record, error, copy.get())) << error.toStdString();
    EXPECT_EQ(VariantText(record->GetValue(T::IptcKeywords)), QString::fromLatin1(c.later));
    EXPECT_EQ(record->HasChanges(), c.changed);
    EXPECT_EQ(VariantText(record->GetOriginalValue(T::IptcKeywords)), QStringLiteral("a\nb"));
  }
}

}  // namespace
}  // namespace quorvel
