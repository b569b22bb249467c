// What the real exiftool reports for files, as its JSON objects: the reference the record and the
// reader are compared with.
#pragma once

#include "common/files/Process.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace quorvel::test {

// One exiftool run over the files (absolute paths); its objects keyed by file name without folder.
inline std::map<QString, QJsonObject> ExifToolJson(const QStringList &options, const QStringList &files) {
  const TRunResult run = RunAndCapture(QStringLiteral("exiftool"), options + files, 120000);
  std::map<QString, QJsonObject> result;
  for (const QJsonValue &value : QJsonDocument::fromJson(run.Output).array()) {
    const QJsonObject object = value.toObject();
    result[QFileInfo(object.value(QStringLiteral("SourceFile")).toString()).fileName()] = object;
  }
  return result;
}

// The tags of one file; an empty object when exiftool could not read it.
inline QJsonObject ExifToolTags(const QString &file, const QStringList &options = {"-j", "-n", "-G1"}) {
  const auto objects = ExifToolJson(options, {file});
  const auto found = objects.find(QFileInfo(file).fileName());
  return found == objects.end() ? QJsonObject() : found->second;
}

}  // namespace quorvel::test
