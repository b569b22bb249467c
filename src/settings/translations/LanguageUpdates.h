#pragma once

#include "settings/translations/Languages.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quorvel {

// Appends the translations the update server offers that are not installed or newer than the
// installed ones, with their flags. False with the reason in `failure` when there is no update server
// or the list could not be fetched or read (the entries appended so far stay).
bool GetUpdatedLanguagesList(const TLanguages &installed, std::vector<std::unique_ptr<TLanguage>> &list,
                             QString &failure);

// A language code the server may name: two or three letters, optionally a region ("pt_BR").
bool IsValidLanguageCode(const QString &code);

// Extracts a translation package into localeFolder/code. Only info.txt, flag.bmp and the two
// catalogues of LC_MESSAGES are taken; a package holding a link, an absolute name, "..", or more than
// the size limits is refused whole. Throws Error with the reason; nothing is written then.
void ExtractTranslationPackage(const QString &zipFile, const QString &localeFolder, const QString &code);

// Downloads and installs the packages of the codes; returns the codes that could not be installed.
// Every download goes to a private temporary file.
QStringList InstallTranslations(const QStringList &codes, const QString &localeFolder);

}  // namespace quorvel
