/*
 * Takes the commercial token out of one settings file or carries it over into another. Both
 * functions ask NamesToken, which counts a stored token text as well as a true keyring flag.
 */
#include "settings/internet/StoredToken.h"

#include "common/storage/IniFile.h"

namespace quorvel {

namespace {

const QString kTokenSection = QStringLiteral("GeoNames");
const QString kTokenKey = QStringLiteral("CommercialToken");
const QString kInKeyringKey = QStringLiteral("CommercialTokenInKeyring");

bool NamesToken(const TIniFile &ini) {
  return !ini.ReadString(kTokenSection, kTokenKey).isEmpty() || ini.ReadBool(kTokenSection, kInKeyringKey, false);
}

// Gives the key the value it has in the source, or removes it when the source has none.
void CopyKey(const TIniFile &source, TIniFile &target, const QString &section, const QString &key) {
  if (source.ValueExists(section, key))
    target.WriteString(section, key, source.ReadString(section, key));
  else
    target.DeleteKey(section, key);
}

}  // namespace

bool LeaveOutStoredToken(TIniFile &ini) {
  // Asked before the keys are deleted, or the result would be false.
  const bool named = NamesToken(ini);
  ini.DeleteKey(kTokenSection, kTokenKey);
  ini.DeleteKey(kTokenSection, kInKeyringKey);
  return named;
}

void KeepCurrentStoredToken(const TIniFile &current, TIniFile &replacement) {
  if (!NamesToken(current)) return;
  // The three keys go together, removals included: when the current token is only in the keyring,
  // a token text in the replacement is deleted and not paired with the current passphrase.
  CopyKey(current, replacement, kTokenSection, kTokenKey);
  CopyKey(current, replacement, kTokenSection, kInKeyringKey);
  CopyKey(current, replacement, QStringLiteral("Internet"), QStringLiteral("CredentialKey"));
}

}  // namespace quorvel
