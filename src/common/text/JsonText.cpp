#include "common/text/JsonText.h"

namespace quorvel {

namespace {

void AppendUnicodeEscape(QString &out, char16_t c) {
  out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
}

}  // namespace

QString JsonString(const QString &text, QChar quote) {
  const bool single = quote == QLatin1Char('\'');
  QString out;
  out.reserve(text.size() + 2);
  out += quote;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    switch (c) {
      case u'"': out += QStringLiteral("\\\""); continue;
      case u'\\': out += QStringLiteral("\\\\"); continue;
      case u'\b': out += QStringLiteral("\\b"); continue;
      case u'\f': out += QStringLiteral("\\f"); continue;
      case u'\n': out += QStringLiteral("\\n"); continue;
      case u'\r': out += QStringLiteral("\\r"); continue;
      case u'\t': out += QStringLiteral("\\t"); continue;
      case u'\'':
        out += single ? QStringLiteral("\\'") : QStringLiteral("'");
        continue;
      default: break;
    }
    if (c < 0x20 || c == 0x2028 || c == 0x2029) {
      AppendUnicodeEscape(out, c);
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      // A valid pair is copied whole; the ++i consumes its low half, which the next round would
      // otherwise take for a lone surrogate and escape.
      out += text.at(i);
      out += text.at(++i);
    } else if (QChar::isSurrogate(c)) {
      AppendUnicodeEscape(out, c);
    } else {
      out += QChar(c);
    }
  }
  out += quote;
  return out;
}

}  // namespace quorvel
