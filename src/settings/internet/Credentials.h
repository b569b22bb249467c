#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The settings file's form of a credential: Blowfish in CFB mode under a key derived from the
// passphrase, a random 8-byte IV first, all written as upper-case hexadecimal text. `encipher` false
// reads such a text back; a text this program did not write gives an empty value.
QString CipherValue(const QString &value, bool encipher, const QString &passphrase);

// The passphrase the settings use unless [Internet] CredentialKey names another.
inline constexpr const char *kDefaultCredentialKey = "Tebrac";

}  // namespace quorvel
