/*
 * Lets a test make a gettext catalogue at run time by writing the text to a .po file and running
 * the msgfmt program, which has to be on the path.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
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
  // The entry with the empty msgid is the catalogue's header, and its charset tells msgfmt to read
  // the text as UTF-8. The caller's text must not bring a header too, as msgfmt refuses duplicate
  // entries.
  file.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + po);
  file.close();
  QProcess msgfmt;
  msgfmt.start(QStringLiteral("msgfmt"),
               {QStringLiteral("-o"), folder + QLatin1Char('/') + domain + QStringLiteral(".mo"), poPath});
  if (!msgfmt.waitForFinished(30000)) return QStringLiteral("msgfmt did not end");
  if (msgfmt.exitCode() != 0) return QString::fromUtf8(msgfmt.readAllStandardError());
  return {};
}

}  // namespace quorvel::test
