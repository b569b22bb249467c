/*
 * Builds gettext catalogues for tests: the text is written as a .po file, and a bounded msgfmt run
 * turns it into the .mo beside it.
 */
#pragma once

#include "ChildRun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace quorvel::test {

// Compiles a .po text with msgfmt into <root>/<language>/LC_MESSAGES/<domain>.mo; the reason when it
// could not, else empty.
inline QString CompileCatalogue(const QString &root, const QString &language, const QString &domain,
                                const QByteArray &po) {
  const QString folder = root + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES");
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create ") + folder;
  const QString poPath = folder + QLatin1Char('/') + domain + QStringLiteral(".po");
  QFile file(poPath);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + poPath;
  // The header entry declares UTF-8 for non-ASCII text; `po` must not bring its own, since msgfmt
  // rejects a duplicate empty msgid.
  file.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + po);
  // Closing flushes Qt's buffer, so msgfmt reads the whole text.
  file.close();
  const TChildRun msgfmt =
      RunChild(QStringLiteral("msgfmt"), {QStringLiteral("-o"), folder + QLatin1Char('/') + domain + QStringLiteral(".mo"), poPath});
  return msgfmt.Ok() ? QString() : QString::fromStdString(msgfmt.Failure());
}

}  // namespace quorvel::test
