/*
 * Gathers the distribution, kernel and architecture once, at construction, and keeps them as plain
 * strings. Both constructors set the kernel and architecture members first and then call Compose,
 * which reads those members to build the description. Compose gets the distribution fields through
 * ParseOsRelease, which unquotes each value. Missing data is not an error: it leaves fields empty
 * and shortens the description.
 */
#include "platform/SystemVersionInfo.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

namespace quorvel {

namespace {

constexpr qint64 kMaxOsReleaseBytes = 64 * 1024;

QByteArray ReadOsRelease() {
  for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
    QFile file(QString::fromLatin1(path));
    // The first file that opens wins, even if it is empty; the second is tried only when the first
    // cannot be opened.
    if (file.open(QIODevice::ReadOnly)) return file.read(kMaxOsReleaseBytes);
  }
  return {};
}

// A value as the shell would read it: single quotes literal, double quotes with backslash escapes.
QString UnquoteValue(const QString &raw) {
  QString result;
  // Null while outside quotes, else the character that closes the current run. Runs are joined, so
  // "a\"b"'c d' gives a"bc d; an unclosed quote runs to the end of the value.
  QChar quote;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (quote.isNull()) {
      if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'\\' && i + 1 < raw.size()) {
        // A backslash at the very end has nothing to escape and falls through to be kept as it is.
        result += raw.at(++i);
      } else {
        result += c;
      }
    } else if (c == quote) {
      quote = QChar();
    } else if (quote == u'"' && c == u'\\' && i + 1 < raw.size()) {
      result += raw.at(++i);
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

TSystemVersionInfo::TSystemVersionInfo()
    : FKernelType(QSysInfo::kernelType()),
      FKernelVersion(QSysInfo::kernelVersion()),
      FArchitecture(QSysInfo::currentCpuArchitecture()) {
  Compose(ReadOsRelease());
}

TSystemVersionInfo::TSystemVersionInfo(const QByteArray &osRelease, const QString &kernelType,
                                       const QString &kernelVersion, const QString &architecture)
    : FKernelType(kernelType), FKernelVersion(kernelVersion), FArchitecture(architecture) {
  Compose(osRelease);
}

QMap<QString, QString> TSystemVersionInfo::ParseOsRelease(const QByteArray &text) {
  QMap<QString, QString> values;
  for (const QByteArray &rawLine : text.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without '=' (-1) and lines with nothing before it (0).
    if (eq <= 0) continue;
    // Splitting at the first '=' lets the value contain more of them. Trimming comes before
    // unquoting, so spaces inside quotes survive. A repeated key keeps its last value.
    values.insert(line.left(eq).trimmed(), UnquoteValue(line.mid(eq + 1).trimmed()));
  }
  return values;
}

void TSystemVersionInfo::Compose(const QByteArray &osRelease) {
  const QMap<QString, QString> values = ParseOsRelease(osRelease);
  FDistributionName = values.value(QStringLiteral("NAME"));
  FDistributionId = values.value(QStringLiteral("ID"));
  // VERSION_ID stands in only when VERSION is absent; a VERSION that is present but empty stays
  // empty.
  FDistributionVersion = values.value(QStringLiteral("VERSION"), values.value(QStringLiteral("VERSION_ID")));

  QString distribution = values.value(QStringLiteral("PRETTY_NAME"));
  if (distribution.isEmpty()) {
    distribution = QStringList{FDistributionName, FDistributionVersion}.join(u' ').trimmed();
  }
  // Only the description gets this placeholder; FDistributionName stays empty.
  if (distribution.isEmpty()) distribution = QStringLiteral("Unknown distribution");

  QStringList parts{distribution};
  const QString kernel = QStringList{FKernelType, FKernelVersion}.join(u' ').trimmed();
  if (!kernel.isEmpty()) parts << kernel;
  if (!FArchitecture.isEmpty()) parts << FArchitecture;
  FDescription = parts.join(QStringLiteral(", "));
}

}  // namespace quorvel
