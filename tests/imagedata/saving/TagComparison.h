// A file's tags before and after a save, as exiftool -a -G1 -s lists them: what a save may change, and
// what it changed besides.
#pragma once

#include "../../support/ChildRun.h"
#include "common/files/Process.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace quorvel::test {

// Every tag of a file as "group:name" -> its values (several, one a line, when blocks repeat it); the
// options are ExifTool's (as "-n").
inline std::map<QString, QString> TagLines(const QString &file, const QStringList &options = {}) {
  const TRunResult run = RunAndCapture(QStringLiteral("exiftool"),
                                       QStringList{"-a", "-G1", "-s"} + options + QStringList{file},
                                       quorvel::test::kChildWaitMs);
  std::map<QString, QString> tags;
  for (const QString &line : QString::fromUtf8(run.Output).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype bracket = line.indexOf(u']');
    const qsizetype colon = line.indexOf(u':', bracket);
    if (bracket < 0 || colon < 0) continue;
    const QString key = line.mid(1, bracket - 1).trimmed() + u':' + line.mid(bracket + 1, colon - bracket - 1).trimmed();
    QString &value = tags[key];
    value += (value.isEmpty() ? QString() : QStringLiteral("\n")) + line.mid(colon + 1).trimmed();
  }
  return tags;
}

// Tags that every rewrite changes: the file's own data, offsets inside it, the writing toolkit.
// ExifTool's own bookkeeping; HasExtendedXMP goes when the rewritten XMP fits one segment again.
inline bool ChangesWithEveryWrite(const QString &key) {
  return key.startsWith("System:") || key.startsWith("File:") || key.endsWith("Offset") || key.endsWith("Offsets") ||
         key.endsWith("Start") || key == "XMP-x:XMPToolkit" || key == "XMP-xmpNote:HasExtendedXMP" ||
         key == "QuickTime:MediaDataSize";
}

// "key: before -> after" for every tag that a save changed or added although it may not. A key matches
// an allowed pattern ("XMP-dc:Description", "XMP-*:*") as a wildcard; values derived from others
// (Composite) and those of ChangesWithEveryWrite are not compared. A tag added with a value the file
// held already is a copy of it into a group the save fills by design.
inline QStringList UnexpectedChanges(const std::map<QString, QString> &before, const std::map<QString, QString> &after,
                                     const QStringList &allowed) {
  const auto isAllowed = [&](const QString &key) {
    if (ChangesWithEveryWrite(key) || key.startsWith("Composite:") || key.startsWith("ExifTool:")) return true;
    for (const QString &pattern : allowed) {
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(key).hasMatch()) return true;
    }
    return false;
  };
  QStringList problems;
  for (const auto &[key, value] : before) {
    if (isAllowed(key)) continue;
    const auto found = after.find(key);
    if (found == after.end() || found->second != value)
      problems << key + ": " + value + " -> " + (found == after.end() ? QStringLiteral("(gone)") : found->second);
  }
  const auto isCopy = [&](const QString &value) {
    for (const auto &[held, heldValue] : before) {
      if (heldValue == value) return true;
    }
    return false;
  };
  for (const auto &[key, value] : after) {
    if (!before.count(key) && !isAllowed(key) && !isCopy(value)) problems << key + ": (none) -> " + value;
  }
  return problems;
}

}  // namespace quorvel::test
