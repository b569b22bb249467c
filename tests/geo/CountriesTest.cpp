/*
 * Exercises the country table through its lookups by name and by two- and three-letter code, then
 * through country names in another language. The first test needs no translation setup. The second
 * compiles a small German catalogue with msgfmt, binds its folder and builds several tables while
 * switching the interface language. That language and the bound folder are shared state, so the
 * order bind, choose language, construct table matters.
 */
#include "../support/ChildRun.h"
#include "geo/Countries.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/text/Translation.h"

namespace quorvel {
namespace {

TEST(Countries, TableAndLookups) {
  const TCountries countries;
  ASSERT_EQ(countries.Count(), 256);
  // Valid indexes run from 0 to 255; the positions just outside give a null row instead of a wrong
  // one.
  EXPECT_EQ(countries.GetItem(-1), nullptr);
  EXPECT_EQ(countries.GetItem(256), nullptr);
  EXPECT_EQ(countries.GetItem(0)->Alpha3, QStringLiteral("AND"));
  EXPECT_EQ(countries.GetItem(0)->Language, QStringLiteral("CA"));

  const int germany = countries.IndexOfAlpha2(QStringLiteral("de"));
  // Stops the test here on a miss: a negative index gives a null row, which the next lines would
  // dereference.
  ASSERT_GE(germany, 0);
  EXPECT_EQ(countries.GetItem(germany)->Name, QStringLiteral("Germany"));
  EXPECT_EQ(countries.GetItem(germany)->Language, QStringLiteral("DE"));
  EXPECT_EQ(countries.IndexOfName(QStringLiteral("GERMANY")), germany);
  EXPECT_EQ(countries.Alpha2ToAlpha3(QStringLiteral("gb")), QStringLiteral("GBR"));
  EXPECT_EQ(countries.Alpha2ToAlpha3(QStringLiteral("XX")), QString());

  // the empty code matches the first row without alpha-2: Gaza, between GY and HK
  const int gaza = countries.IndexOfAlpha2(QString());
  EXPECT_EQ(countries.GetItem(gaza)->Name, QStringLiteral("Gaza"));
  EXPECT_EQ(countries.GetItem(gaza - 1)->Alpha2, QStringLiteral("GY"));
  EXPECT_EQ(countries.Alpha2ToAlpha3(QString()), QStringLiteral("GZA"));

  const int space = countries.IndexOfAlpha3(QStringLiteral("xsp"));
  EXPECT_EQ(countries.GetItem(space)->Name, QStringLiteral("In Space"));
  EXPECT_EQ(countries.GetItem(countries.IndexOfAlpha3(QStringLiteral("XEN")))->Language, QStringLiteral("EN"));
  EXPECT_EQ(countries.GetItem(countries.IndexOfAlpha2(QStringLiteral("AN")))->Name,
            QStringLiteral("Netherlands Antilles"));
  EXPECT_EQ(countries.GetItem(countries.IndexOfAlpha2(QStringLiteral("CI")))->Name,
            QString::fromUtf8("C\xc3\xb4te d'Ivoire"));

  // alphabetical by alpha-2 apart from the extension rows
  QString previous;
  // Strict less-than also catches a code listed twice. Rows without alpha-2 are skipped because
  // they stand in the middle: after GY, Gaza's empty code would compare as smaller and fail.
  for (int i = 0; i < countries.Count(); ++i) {
    const QString code = countries.GetItem(i)->Alpha2;
    if (code.isEmpty()) continue;
    EXPECT_LT(previous, code);
    previous = code;
  }
}

TEST(Countries, NamesInAnotherLanguageLeaveTheInterfaceLanguageAlone) {
  const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
  if (msgfmt.isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
  QTemporaryDir locale;
  // gettext looks for a catalogue at language/LC_MESSAGES/domain.mo, so this folder must exist
  // before msgfmt writes default.mo into it.
  ASSERT_TRUE(QDir(locale.path()).mkpath(QStringLiteral("de/LC_MESSAGES")));
  const QString po = locale.filePath(QStringLiteral("de.po"));
  QFile file(po);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "msgid \"Germany\"\nmsgstr \"Deutschland\"\n\nmsgid \"In Space\"\nmsgstr \"Im Weltraum\"\n");
  // Closing flushes the text to disk before msgfmt, a separate process, reads it.
  file.close();
  ASSERT_CHILD_OK(test::RunChild(msgfmt, {QStringLiteral("-o"), locale.filePath(QStringLiteral("de/LC_MESSAGES/default.mo")), po}));

  BindTranslationFolder(locale.path());
  UseLanguage(QStringLiteral("en"));
  const TCountries german(QStringLiteral("de"));
  EXPECT_EQ(german.GetItem(german.IndexOfAlpha2(QStringLiteral("DE")))->Name, QStringLiteral("Deutschland"));
  EXPECT_EQ(german.GetItem(german.IndexOfAlpha3(QStringLiteral("XSP")))->Name, QStringLiteral("Im Weltraum"));
  // The catalogue has no entry for France, so the untranslated name comes back.
  EXPECT_EQ(german.GetItem(german.IndexOfAlpha2(QStringLiteral("FR")))->Name, QStringLiteral("France"));
  EXPECT_EQ(GetCurrentLanguage(), QStringLiteral("en"));
  const TCountries current;
  EXPECT_EQ(current.GetItem(current.IndexOfAlpha2(QStringLiteral("DE")))->Name, QStringLiteral("Germany"));

  // The constructor without a language gave "Germany" under "en" above; under "de" it must now
  // give the German name.
  UseLanguage(QStringLiteral("de"));
  const TCountries followsInterface;
  EXPECT_EQ(followsInterface.GetItem(followsInterface.IndexOfAlpha2(QStringLiteral("DE")))->Name,
            QStringLiteral("Deutschland"));
  // Runs before the temporary folder is deleted at the end of the test, so the binding does not
  // outlast it.
  UseLanguage(QString());
  BindTranslationFolder(QString());
}

}  // namespace
}  // namespace quorvel
