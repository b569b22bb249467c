/*
 * Looks up catalogue texts by number and checks them in English, in German from catalogues
 * compiled during the test, and in English again where a catalogue is missing, broken or out of
 * reach. The tests bind the translation folder first, then choose the language, then look texts
 * up. Both settings outlive a test, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../support/Catalogues.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"

using namespace quorvel;

namespace {

const QString kNotDefined = QString::fromLatin1(kCatalogTextNotDefined);

// Any result but an empty string fails the test. The assertion leaves only this function, so the
// calling test still runs on after a failure.
void CompileCatalogue(const QString &root, const QString &language, const QString &domain, const QByteArray &po) {
  ASSERT_EQ(test::CompileCatalogue(root, language, domain, po), QString());
}

class TextCatalogTest : public ::testing::Test {
 protected:
  // Runs even when an assertion has ended the test early, so a German setting cannot spill into
  // the next test.
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    BindTranslationFolder(QString());
  }
};

}  // namespace

TEST_F(TextCatalogTest, EnglishTextsWithoutACatalogue) {
  BindTranslationFolder(QString());
  UseLanguage(QString());
  EXPECT_EQ(GetCatalogText(8), QStringLiteral("Ok"));
  EXPECT_EQ(GetCatalogText(916), QStringLiteral(":"));
  EXPECT_EQ(GetCatalogText2(287), QStringLiteral("miles"));
  EXPECT_EQ(GetCatalogText(765).left(20), QStringLiteral("This problem can als"));
  // The line breaks and the %s come back as they are stored; filling in the placeholder is left to
  // the caller.
  EXPECT_EQ(GetCatalogText2(742), QStringLiteral("No locations have been found for \r\n\r\n%s"));
  EXPECT_EQ(GetCatalogText2(677), QStringLiteral("Sexagesimal (with seconds)"));
  EXPECT_EQ(GetCatalogText2(678), QStringLiteral("Sexagesimal (without seconds)"));
}

TEST_F(TextCatalogTest, CountryNumbersGiveTheCountryNames) {
  BindTranslationFolder(QString());
  UseLanguage(QString());
  const struct {
    quint16 number;
    const char *name;
  } cases[] = {{463, "Andorra"}, {518, "Germany"}, {707, "Zimbabwe"}, {1177, "United Nations"}};
  for (const auto &c : cases) EXPECT_EQ(GetCatalogText(c.number), QString::fromUtf8(c.name)) << c.number;
  // The second catalogue has its own texts at those numbers.
  EXPECT_NE(GetCatalogText2(518), QStringLiteral("Germany"));
}

TEST_F(TextCatalogTest, NumbersWithoutTextAreNotDefined) {
  // 65535 is the highest number the type can hold, and 50 and 51 lie between numbers that do have
  // texts, so a gap gives the same marker as a number past the end.
  for (quint16 n : {quint16(1249), quint16(50), quint16(51), quint16(65535)})
    EXPECT_EQ(GetCatalogText(n), kNotDefined) << n;
  for (quint16 n : {quint16(746), quint16(242)}) EXPECT_EQ(GetCatalogText2(n), kNotDefined) << n;
}

TEST_F(TextCatalogTest, CompiledCatalogueSwitchesTextsAtRunTimeAndBack) {
  QTemporaryDir locale;
  ASSERT_TRUE(locale.isValid());
  // The doubled backslashes leave \r and \n as escapes for the catalogue compiler, which turns
  // them into the real line breaks that the English text contains.
  CompileCatalogue(locale.path(), QStringLiteral("de"), QStringLiteral("default"),
                   "msgid \"Name\"\nmsgstr \"Bezeichnung\"\n\n"
                   "msgid \"with seconds\"\nmsgstr \"mit Sekunden\"\n\n"
                   "msgid \"Sexagesimal\"\nmsgstr \"Sexagesimal-DE\"\n\n"
                   "msgid \"No locations have been found for \\r\\n\\r\\n%s\"\n"
                   "msgstr \"Keine Orte gefunden für \\r\\n\\r\\n%s\"\n\n"
                   "msgid \"Cancel\"\nmsgstr \"\"\n");
  CompileCatalogue(locale.path(), QStringLiteral("de"), QStringLiteral("tzdata"),
                   "msgid \"Europe/Vienna\"\nmsgstr \"Europa/Wien\"\n");
  BindTranslationFolder(locale.path());

  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("de"));
  // The English text is the key, not the number, so one entry for Name translates all three
  // numbers.
  for (quint16 n : {quint16(27), quint16(141), quint16(295)}) EXPECT_EQ(GetCatalogText(n), QStringLiteral("Bezeichnung"));
  // The catalogue has no entry for the whole text: Sexagesimal and with seconds are translated
  // separately and then joined with the brackets.
  EXPECT_EQ(GetCatalogText2(677), QStringLiteral("Sexagesimal-DE (mit Sekunden)"));
  EXPECT_EQ(GetCatalogText2(742), QString::fromUtf8("Keine Orte gefunden für \r\n\r\n%s"));
  EXPECT_EQ(GetCatalogText(9), QStringLiteral("Cancel"));  // an empty translation keeps the English text
  EXPECT_EQ(GetCatalogText(8), QStringLiteral("Ok"));      // missing in the catalogue
  EXPECT_EQ(GetCatalogText(50), kNotDefined);
  EXPECT_EQ(TranslateTzText(QStringLiteral("Europe/Vienna")), QStringLiteral("Europa/Wien"));
  EXPECT_EQ(TranslateText(QStringLiteral("Europe/Vienna")), QStringLiteral("Europe/Vienna"));  // other domain

  UseLanguage(QStringLiteral("fr"));  // no catalogue for this language
  EXPECT_EQ(GetCatalogText(27), QStringLiteral("Name"));
  EXPECT_EQ(TranslateTzText(QStringLiteral("Europe/Vienna")), QStringLiteral("Europe/Vienna"));

  // The folder is not bound again, so it must survive the change to French and back, and the
  // lookup must not hold on to the English text it gave in between.
  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(GetCatalogText(27), QStringLiteral("Bezeichnung"));
}

TEST_F(TextCatalogTest, BrokenCatalogueLeavesTextsInEnglish) {
  QTemporaryDir locale;
  ASSERT_TRUE(locale.isValid());
  const QString folder = locale.path() + QStringLiteral("/de/LC_MESSAGES");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile mo(folder + QStringLiteral("/default.mo"));
  ASSERT_TRUE(mo.open(QIODevice::WriteOnly));
  // The first four bytes are the magic number of a little-endian MO file, so a check of the magic
  // alone would accept this file; the reader has to notice that the rest is no catalogue.
  mo.write("\xde\x12\x04\x95 this is not a catalogue");
  // Closing writes out the buffered bytes before the lookup opens the file.
  mo.close();
  BindTranslationFolder(locale.path());
  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(GetCatalogText(27), QStringLiteral("Name"));
}

TEST_F(TextCatalogTest, LanguageCodeCannotReachOutsideTheLocaleFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  CompileCatalogue(root.path(), QStringLiteral("de"), QStringLiteral("default"), "msgid \"Name\"\nmsgstr \"Bezeichnung\"\n");
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("locale"))));
  BindTranslationFolder(root.filePath(QStringLiteral("locale")));
  // The catalogue lies in de beside the bound folder locale, so this code would lead straight to
  // it if it were joined to the path as it is.
  UseLanguage(QStringLiteral("../de"));
  EXPECT_EQ(GetCatalogText(27), QStringLiteral("Name"));
  // The same catalogue works when its own folder is bound, which shows that the English text above
  // was due to the language code and not to a bad catalogue.
  BindTranslationFolder(root.path());
  UseLanguage(QStringLiteral("de"));
  EXPECT_EQ(GetCatalogText(27), QStringLiteral("Bezeichnung"));
}
