#pragma once

#include <QString>

#include <functional>

namespace quorvel {

// Where the catalogues of the languages lie: <folder>/<code>/LC_MESSAGES/default.mo for the
// program's texts and tzdata.mo beside it for the time-zone names. Reloads the current language.
void BindTranslationFolder(const QString &localeFolder);

// Switches the translation to a language code ("de", "pt_BR"); empty means the system language.
// A language without a catalogue leaves every text in English.
void UseLanguage(const QString &code);

// The language code in use: the one given to UseLanguage, or the system's when that was empty.
QString GetCurrentLanguage();

// The translation of an English text of the program (domain "Default"), else the text unchanged.
QString TranslateText(const QString &english);

// A counted text: the catalogues know it by its one wording for any number (the plural), and
// untranslated, a count of one reads as englishOne has it.
QString TranslateCountedText(const QString &text, const QString &englishOne, int count);

// TranslateText of an English literal of the code, and the same followed by a colon (a field's caption).
QString Tr(const char *english);
QString TrColon(const char *english);

// The translation of a time-zone name (domain "tzdata"), else the text unchanged.
QString TranslateTzText(const QString &english);

// Translates the program's English texts (domain "Default") into one language, empty meaning the
// current one, without switching the current language; it keeps that language's catalogue while it
// lives.
std::function<QString(const QString &english)> TextTranslatorFor(const QString &language);

}  // namespace quorvel
