// qvinfo settings-backup and backup-contents: write a settings backup, and look into one as a
// restore would extract it.
#include "Registry.h"

#include "mainwindow/commands/SettingsBackup.h"

#include <QDir>
#include <QJsonArray>

namespace {

// Returns 2 for a wrong number of arguments, 1 when the backup throws and 0 after printing the
// archive's name.
int RunBackup(const QStringList &args) {
  if (args.size() != 2) {
    qvinfo::PrintError(QStringLiteral("settings-backup"), QStringLiteral("usage: settings-backup CONFIGFILE OUT.zip"));
    return 2;
  }
  try {
    quorvel::BackupToZip(args[0], args[1]);
  } catch (const std::exception &error) {
    qvinfo::PrintError(args[1], QString::fromUtf8(error.what()));
    return 1;
  }
  qvinfo::PrintJson(QJsonObject{{QStringLiteral("zip"), args[1]}});
  return 0;
}

// Extracts into a folder, lists that folder and removes it, so that only the list remains.
int RunContents(const QStringList &args) {
  if (args.size() != 1) {
    qvinfo::PrintError(QStringLiteral("backup-contents"), QStringLiteral("usage: backup-contents ZIP"));
    return 2;
  }
  QString folder;
  try {
    // The folder name is needed after the try block, hence its declaration outside. When
    // extraction throws, there is no name to list or remove and the command ends with 1.
    folder = quorvel::ExtractBackup(args[0]);
  } catch (const std::exception &error) {
    qvinfo::PrintError(args[0], QString::fromUtf8(error.what()));
    return 1;
  }
  // The list must be taken before the folder is removed; the names are held in memory and printed
  // afterwards.
  const QStringList files = quorvel::ListExtractedFiles(folder);
  QDir(folder).removeRecursively();
  qvinfo::PrintJson(QJsonObject{{QStringLiteral("zip"), args[0]}, {QStringLiteral("files"), QJsonArray::fromStringList(files)}});
  return 0;
}

// The object is there for its constructor, which receives the name, the help texts and the
// handler.
const qvinfo::Register backup(QStringLiteral("settings-backup"),
                              {QStringLiteral("CONFIGFILE OUT.zip"),
                               QStringLiteral("writes the settings backup of the configuration file's folder: zip"),
                               RunBackup});
const qvinfo::Register contents(QStringLiteral("backup-contents"),
                                {QStringLiteral("ZIP"),
                                 QStringLiteral("extracts a settings backup as a restore would, lists it, removes it: zip, files"),
                                 RunContents});

}  // namespace
