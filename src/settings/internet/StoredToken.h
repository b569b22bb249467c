#pragma once

namespace quorvel {

class TIniFile;

// The keys of a settings file that hold the web service's commercial token: the token, enciphered, and
// whether the keyring holds it. A settings backup gets shared, so it carries neither.

// Takes the token's keys out of a settings file; whether the file named a token (stored there or in the
// keyring).
bool LeaveOutStoredToken(TIniFile &ini);

// Gives a settings file that replaces the current one the current token's keys and the passphrase the
// token is enciphered with, when the current file names a token; otherwise the new file keeps its own.
void KeepCurrentStoredToken(const TIniFile &current, TIniFile &replacement);

}  // namespace quorvel
