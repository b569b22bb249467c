#pragma once

#include <QByteArray>

namespace quorvel {

// Cuts the next token off an 8-bit text: a quoted string ('it''s'), a number (1,5.2, -12), an
// identifier, a date (2012-05-17, with time and zone or Z), a time (12:30:00) or a run of
// operator characters (>=). The token is empty when the text holds none.
//   keepLeadingBlanks   do not skip characters up to code 32 first
//   removeToken         replace the text by what follows the token
//   minusNeverSigns     "-" before a digit is an operator, not a sign
//   oneCharOperators    every token that is no number or identifier is one character long
//   minusInIdentifiers  "-" may continue an identifier
void NextSearchToken(QByteArray &text, bool keepLeadingBlanks, bool removeToken, bool minusNeverSigns,
                     bool oneCharOperators, bool minusInIdentifiers, QByteArray &token);

}  // namespace quorvel
