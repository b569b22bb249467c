/*
 * Turns what is typed into number boxes into values, and judges whole-number text while it is
 * typed and when its box is left. The typing check sorts text by two patterns, and
 * IsRefusedWholeNumber joins it with DropZeroFraction: "60," shrinks to "60" and passes, while
 * ",5" stays as it was and is refused.
 */
#include "common/text/UserNumber.h"

#include "common/text/Translation.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvel {

TUserNumber ReadUserNumber(const QString &text) {
  QString plain = text.trimmed();
  if (plain.isEmpty()) return {};
  plain.replace(u',', u'.');
  bool ok = false;
  const double value = plain.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return {TUserNumberState::Unreadable, 0};
  return {TUserNumberState::Number, value};
}

QString UnreadableNumberMessage() { return Tr("Please put in a valid number."); }

TWholeNumberTyping ClassifyWholeNumberTyping(const QString &text) {
  static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]*$"));
  static const QRegularExpression fraction(QStringLiteral("^[+-]?[0-9]*[.,][0-9]*$"));
  const QString plain = text.trimmed();
  if (digits.match(plain).hasMatch()) return TWholeNumberTyping::Digits;
  if (fraction.match(plain).hasMatch()) return TWholeNumberTyping::Fraction;
  return TWholeNumberTyping::Refused;
}

QString DropZeroFraction(const QString &text) {
  // A digit must stand before the mark, so ",0" is left unchanged.
  static const QRegularExpression zeroFraction(QStringLiteral("^\\s*([+-]?[0-9]+)[.,]0*\\s*$"));
  const QRegularExpressionMatch match = zeroFraction.match(text);
  return match.hasMatch() ? match.captured(1) : text;
}

bool IsRefusedWholeNumber(const QString &text) {
  return ClassifyWholeNumberTyping(text) == TWholeNumberTyping::Fraction && DropZeroFraction(text) == text;
}

}  // namespace quorvel
