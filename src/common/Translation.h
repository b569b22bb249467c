#pragma once

#include <QString>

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

// The translation of a time-zone name (domain "tzdata"), else the text unchanged.
QString TranslateTzText(const QString &english);

}  // namespace quorvel
