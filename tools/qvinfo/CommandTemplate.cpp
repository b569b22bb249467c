/*
 * Expands a text template for one image file: the file's record is created and loaded, the
 * template given as the second argument is expanded on it, and the result is printed as one JSON
 * line.
 */
#include "Registry.h"

#include "imagedata/record/ImageData.h"

#include <QFileInfo>

namespace {

// Returns 2 for a wrong number of arguments and 1 for a missing file.
int RunTemplate(const QStringList &args) {
  if (args.size() != 2) {
    qvinfo::PrintError(QStringLiteral("template"), QStringLiteral("usage: template FILE TEMPLATE"));
    return 2;
  }
  const QString &file = args[0];
  if (!QFileInfo(file).isFile()) {
    qvinfo::PrintError(file, QStringLiteral("no such file"));
    return 1;
  }
  auto record = quorvel::TImageData::CreateEmpty(file);
  // The record is loaded before the expansion, which reads from it.
  record->EnsureLoaded();
  quorvel::IntArray pool;
  QString text;
  record->ExpandTextTemplate(args[1], pool, 0, 1, 0, text);
  QJsonObject line;
  line.insert(QStringLiteral("file"), file);
  line.insert(QStringLiteral("text"), text);
  qvinfo::PrintJson(line);
  return 0;
}

const qvinfo::Register templateCommand(QStringLiteral("template"),
                           {QStringLiteral("FILE TEMPLATE"),
                            QStringLiteral("the text template expanded for the file's record: file, text"),
                            RunTemplate});

}  // namespace
