#include "common/text/Translation.h"

#include <QLocale>
#include <QRegularExpression>
#include <boost/locale/generator.hpp>
#include <boost/locale/message.hpp>
#include <locale>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel {

namespace {

// The message catalogues of one language. Lookups from any thread share the current one;
// switching builds a new one and swaps the pointer, so a running lookup keeps its own.
struct Catalogues {
  std::locale locale;
  bool loaded = false;
};

// Boost names a domain after its file: "Default" is kept in default.mo.
constexpr const char *kDefaultDomain = "default";
constexpr const char *kTzDomain = "tzdata";

std::mutex gMutex;  // guards the three below
QString gFolder;
QString gLanguage;
std::shared_ptr<const Catalogues> gCurrent;

QString SystemLanguage() { return QLocale::system().name(); }

// The code becomes a folder name: only language tags such as "de", "pt_BR" or "sr@latin".
bool IsLanguageCode(const QString &code) {
  static const QRegularExpression kCode(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{1,8})*(@[A-Za-z0-9]{1,8})?$"));
  return kCode.match(code).hasMatch();
}

std::shared_ptr<const Catalogues> Load(const QString &folder, const QString &code) {
  auto result = std::make_shared<Catalogues>();
  if (folder.isEmpty() || !IsLanguageCode(code)) return result;
  try {
    boost::locale::generator generator;
    generator.add_messages_path(folder.toStdString());
    generator.add_messages_domain(kDefaultDomain);
    generator.add_messages_domain(kTzDomain);
    result->locale = generator.generate(code.toStdString() + ".UTF-8");
    result->loaded = std::has_facet<boost::locale::message_format<char>>(result->locale);
  } catch (const std::exception &) {
    // A broken catalogue must not stop the program: the texts stay English.
    result->loaded = false;
  }
  return result;
}

std::shared_ptr<const Catalogues> Current() {
  std::lock_guard lock(gMutex);
  return gCurrent;
}

QString TranslateWith(const std::shared_ptr<const Catalogues> &catalogues, const char *domain,
                      const QString &english) {
  if (english.isEmpty()) return english;
  if (!catalogues || !catalogues->loaded) return english;
  const std::string key = english.toStdString();
  const std::string translated = boost::locale::translate(key).str(catalogues->locale, domain);
  // An empty translation would lose the text: keep the English one.
  if (translated.empty()) return english;
  return QString::fromStdString(translated);
}

QString Translate(const char *domain, const QString &english) { return TranslateWith(Current(), domain, english); }

void Reload() {
  const QString code = gLanguage.isEmpty() ? SystemLanguage() : gLanguage;
  gCurrent = Load(gFolder, code);
}

}  // namespace

void BindTranslationFolder(const QString &localeFolder) {
  std::lock_guard lock(gMutex);
  gFolder = localeFolder;
  Reload();
}

void UseLanguage(const QString &code) {
  std::lock_guard lock(gMutex);
  gLanguage = code;
  Reload();
}

QString GetCurrentLanguage() {
  std::lock_guard lock(gMutex);
  return gLanguage.isEmpty() ? SystemLanguage() : gLanguage;
}

QString TranslateText(const QString &english) { return Translate(kDefaultDomain, english); }

QString TranslateCountedText(const QString &text, const QString &englishOne, int count) {
  const QString translated = TranslateText(text);
  return count == 1 && translated == text ? englishOne : translated;
}

QString Tr(const char *english) { return TranslateText(QString::fromUtf8(english)); }

QString TrColon(const char *english) { return Tr(english) + QLatin1Char(':'); }

QString TranslateTzText(const QString &english) { return Translate(kTzDomain, english); }

std::function<QString(const QString &english)> TextTranslatorFor(const QString &language) {
  std::shared_ptr<const Catalogues> catalogues;
  QString folder;
  {
    std::lock_guard lock(gMutex);
    const QString current = gLanguage.isEmpty() ? SystemLanguage() : gLanguage;
    if (language.isEmpty() || language == current) catalogues = gCurrent;
    folder = gFolder;
  }
  if (!catalogues) catalogues = Load(folder, language);
  return [catalogues](const QString &english) { return TranslateWith(catalogues, kDefaultDomain, english); };
}

}  // namespace quorvel
