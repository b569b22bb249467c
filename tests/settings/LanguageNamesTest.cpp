/*
 * Checks that language names follow the interface language while a native name comes from that
 * language's own catalogue. The fixture compiles small gettext catalogues into a temporary folder
 * and binds it for translation, then goes back to English and an empty folder name. The test loads
 * its language list from the same folder and calls UpdateNames after each change of the interface
 * language, before it compares.
 */
#include "../support/ChildRun.h"
#include "common/text/Translation.h"
#include "settings/translations/Languages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace quorvel {
namespace {

// Compiles the translations into <root>/<language>/LC_MESSAGES/default.mo, as an installed one lies.
void Install(const QString &root, const QString &language, const QList<std::pair<const char *, const char *>> &texts) {
  const QString folder = root + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES");
  // A failed ASSERT leaves Install alone, so SetUp goes on to its next call; gtest then leaves out
  // the test body.
  ASSERT_TRUE(QDir().mkpath(folder));
  // The entry with the empty msgid is the catalogue's header. Its charset declares the bytes below
  // as UTF-8, which the accented and Cyrillic names need.
  QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (const auto &[english, translated] : texts)
    po += "msgid \"" + QByteArray(english) + "\"\nmsgstr \"" + QByteArray(translated) + "\"\n\n";
  QFile file(folder + QStringLiteral("/default.po"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(po);
  file.close();
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("msgfmt"), {QStringLiteral("-o"), folder + QStringLiteral("/default.mo"), file.fileName()}));
}

class LanguageNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    Install(FLocale.path(), QStringLiteral("de"), {{"German", "Deutsch"}, {"French", "Französisch"}, {"Russian", "Russisch"}});
    Install(FLocale.path(), QStringLiteral("fr"), {{"German", "Allemand"}, {"French", "Français"}, {"Russian", "Russe"}});
    // Russian has the code "rs"; its catalogue names it in Cyrillic.
    Install(FLocale.path(), QStringLiteral("rs"), {{"Russian", "Русский"}, {"German", "Немецкий"}});
    // A folder without a catalogue still counts as a language, but is named "unknown".
    QDir().mkpath(FLocale.filePath(QStringLiteral("xx")));
    BindTranslationFolder(FLocale.path());
  }
  void TearDown() override {
    // gtest runs this after a skipped SetUp too.
    UseLanguage(QStringLiteral("en"));
    BindTranslationFolder(QString());
  }

  QTemporaryDir FLocale;
};

TEST_F(LanguageNamesTest, NativeNamesComeFromEachLanguagesOwnCatalogue) {
  TLanguages languages;
  languages.LoadFromFolder(FLocale.path());
  ASSERT_EQ(languages.Count(), 4);
  const struct {
    const char *Interface;
    QStringList Names;  // de, fr, rs, xx in the interface language
  } cases[] = {{"en", {"German", "French", "Russian", "unknown"}},
               {"de", {"Deutsch", "Französisch", "Russisch", "unknown"}},
               {"fr", {"Allemand", "Français", "Russe", "unknown"}},
               // A language without a catalogue shows the English names.
               {"it", {"German", "French", "Russian", "unknown"}}};
  const QStringList native = {"Deutsch", "Français", "Русский", "unknown"};
  for (const auto &c : cases) {
    UseLanguage(QString::fromLatin1(c.Interface));
    languages.UpdateNames();
    for (int i = 0; i < languages.Count(); ++i) {
      const TLanguage *language = languages.GetItem(i);
      EXPECT_EQ(language->GetName(), c.Names[i]) << c.Interface << " " << language->Code().toStdString();
      // The native name neither depends on nor changes the interface language.
      EXPECT_EQ(language->GetNativeName(), native[i]) << c.Interface << " " << language->Code().toStdString();
    }
    EXPECT_EQ(GetCurrentLanguage(), QString::fromLatin1(c.Interface));
    // Reading the native names must not leave another catalogue in use for ordinary texts.
    EXPECT_EQ(TranslateText(QStringLiteral("German")), c.Names[0]);
  }
}

}  // namespace
}  // namespace quorvel
