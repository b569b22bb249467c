#include "common/files/ShownFileName.h"

#include <QStringDecoder>

#include <algorithm>

namespace quorvel {

namespace {

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

QString Escaped(uchar byte) {
  return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The length of the UTF-8 sequence the byte begins; 0 for a byte that begins none.
int SequenceLength(uchar lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

QString ShownFileName(const QString &name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return name;
  QString shown;
  for (const QChar c : name) {
    if (!IsControl(c)) shown += c;
    else if (c == u'\n') shown += QStringLiteral("\\n");
    else if (c == u'\r') shown += QStringLiteral("\\r");
    else if (c == u'\t') shown += QStringLiteral("\\t");
    else shown += Escaped(static_cast<uchar>(c.unicode()));
  }
  return shown;
}

QString ShownFileName(const QByteArray &bytes) {
  QString shown;
  for (qsizetype at = 0; at < bytes.size();) {
    const auto lead = static_cast<uchar>(bytes[at]);
    const int length = SequenceLength(lead);
    if (length > 0 && at + length <= bytes.size()) {
      // Stateless: a sequence cut short, an overlong form or a surrogate is an error, not a character.
      QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
      const QString character = utf8(QByteArrayView(bytes).sliced(at, length));
      if (!utf8.hasError()) {
        shown += ShownFileName(character);
        at += length;
        continue;
      }
    }
    shown += Escaped(lead);
    ++at;
  }
  return shown;
}

}  // namespace quorvel
