#pragma once

#include <QChar>
#include <QString>

namespace quorvel {

// The one serializer of texts for everything that crosses to the map page as script text. A text
// becomes a string literal in the quotes the call uses: JSON escapes (backslash, the quote, control
// characters, U+2028/U+2029 and lone surrogates as \uXXXX); inside single quotes both quote
// characters are escaped with a backslash. A text that needs no escaping comes out unchanged between
// the quotes.
QString JsonString(const QString &text, QChar quote = QLatin1Char('"'));

}  // namespace quorvel
