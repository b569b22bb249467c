#pragma once

#include <QRegularExpression>
#include <QStringList>

namespace quorvel {

// The command texts a map popup's links send.
inline QStringList LinkCommands(const QString &html) {
  QStringList commands;
  static const QRegularExpression call(QStringLiteral("QVM\\.toolCommand\\('([^']*)'\\)"));
  for (const auto &match : call.globalMatch(html)) commands.append(match.captured(1));
  return commands;
}

}  // namespace quorvel
