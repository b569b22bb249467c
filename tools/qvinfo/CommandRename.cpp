// qvinfo rename: renames files by a text template as the file list's rename command does.
#include "Registry.h"

#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "mainwindow/commands/FileRename.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Files are renamed by a template in two stages: first a record is made for each file, then the
// new names are computed for all of them together and the renaming is done in one call. One JSON
// line per result follows.
int RunRename(const QStringList &args) {
  if (args.size() < 2) {
    qvinfo::PrintError(QStringLiteral("rename"), QStringLiteral("usage: rename TEMPLATE FILE..."));
    return 2;
  }
  const QString &renameTemplate = args[0];
  // Metadata is read just when the template has placeholders for it, which spares opening each
  // photo for a plain template.
  const bool load = quorvel::HasImageDataPlaceholders(renameTemplate);
  std::vector<std::shared_ptr<quorvel::TImageData>> records;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString path = QFileInfo(args[i]).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
      qvinfo::PrintError(args[i], QStringLiteral("no such file"));
      // A missing file ends the command here, before any file has been renamed.
      return 1;
    }
    auto record = quorvel::TImageData::CreateEmpty(path);
    if (load) record->EnsureLoaded();
    records.push_back(record);
  }
  QStringList intermediate;
  QStringList newNames;
  // Fills both name lists from the records, so it has to run before RenameRecordFiles, which takes
  // them along with the same records.
  quorvel::ComputeNewFileNames(records, intermediate, newNames, 0, renameTemplate);
  // The photos whose sidecars a rename leaves alone: those of the program's own file types.
  const quorvel::TFileFormatGroups photos;
  const std::vector<quorvel::TRenameResult> results = quorvel::RenameRecordFiles(records, intermediate, newNames, photos);
  int code = 0;
  for (const quorvel::TRenameResult &result : results) {
    qvinfo::PrintJson(QJsonObject{{QStringLiteral("from"), result.From},
                                  {QStringLiteral("to"), result.To},
                                  {QStringLiteral("done"), result.Done}});
    // One rename not done is enough for exit code 1; the other results are still printed.
    if (!result.Done) code = 1;
  }
  return code;
}

const qvinfo::Register renameCommand(QStringLiteral("rename"),
                           {QStringLiteral("TEMPLATE FILE..."),
                            QStringLiteral("renames the files (with sidecars and .thm) by the template: from, to, done"),
                            RunRename});

}  // namespace
