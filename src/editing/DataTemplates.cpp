/*
 * Keeps data templates as XMP files in one folder, the cleaned template name being the file's base
 * name. Lookups go through ExistingFile, which ignores case, while new files are addressed by
 * FileOf in the exact spelling; Write and Rename compare the two paths to get rid of a file that
 * differs only in case. No list of templates is cached, so lookups read the folder afresh.
 */
#include "editing/DataTemplates.h"

#include "common/files/PrivateFiles.h"
#include "common/text/TextTools.h"
#include "imagedata/record/ImageData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace quorvel {

TDataTemplates::TDataTemplates(QString folder) : FFolder(std::move(folder)) {}

QString TDataTemplates::FolderOf(const QString &dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("templates"));
}

// Only the last suffix is dropped, so "a.b.xmp" is listed as "a.b", the same form ExistingFile
// compares with.
QStringList TDataTemplates::Names() const {
  QStringList names;
  const QDir folder(FFolder);
  for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.xmp")}, QDir::Files))
    names.append(file.completeBaseName());
  // Names equal but for case fall back to the exact comparison, which keeps their order definite:
  // "Trip" comes before "trip".
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

QString TDataTemplates::CleanName(const QString &name) { return ReplaceInvalidFileNameChars(name.trimmed()); }

QString TDataTemplates::FileOf(const QString &name) const {
  return QDir(FFolder).filePath(CleanName(name) + QStringLiteral(".xmp"));
}

QString TDataTemplates::ExistingFile(const QString &name) const {
  const QString wanted = CleanName(name);
  const QDir folder(FFolder);
  // The exact spelling first, so of two files differing in case the named one is found.
  if (QFileInfo(FileOf(wanted)).isFile()) return FileOf(wanted);
  // Reached when no file has the exact spelling; the first match in the folder's listing order
  // wins.
  for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.xmp")}, QDir::Files)) {
    if (file.completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0) return file.filePath();
  }
  return {};
}

// With "trip" and "Trip_2" in the list, the base "Trip" gives "Trip_3".
QString TDataTemplates::ProposeName(const QStringList &names, const QString &base) {
  const auto taken = [&names](const QString &name) { return names.contains(name, Qt::CaseInsensitive); };
  if (!taken(base)) return base;
  for (int number = 2;; ++number) {
    const QString name = QStringLiteral("%1_%2").arg(base).arg(number);
    if (!taken(name)) return name;
  }
}

bool TDataTemplates::Write(TImageData &record, const QString &name, const QString &exifToolPath,
                           TImageDataItemTypeSet fields, QByteArray &messages) const {
  if (!ForcePrivateDirectories(FFolder)) {
    messages = QStringLiteral("Cannot create the folder \"%1\".").arg(FFolder).toUtf8();
    return false;
  }
  // Looked up before the write: afterwards the new file would be found first and the one in
  // another case missed.
  const QString other = ExistingFile(name);
  const QString target = FileOf(name);
  // The writer replaces the target only once the new file is whole.
  if (!record.SaveToXmpFile(target, exifToolPath, messages, fields)) return false;
  // When both paths are equal the writer has already replaced the old file, and removing it would
  // delete the new template.
  if (!other.isEmpty() && other != target) QFile::remove(other);
  return true;
}

bool TDataTemplates::Read(TImageData &record, const QString &name) const {
  const QString file = ExistingFile(name);
  // Opened only to learn whether the file can be read, as the load below reports no result here.
  QFile probe(file);
  if (file.isEmpty() || !probe.open(QIODevice::ReadOnly)) return false;
  probe.close();
  record.LoadFromXmpFile(file);
  return true;
}

TDataTemplates::TRenameResult TDataTemplates::Rename(const QString &oldName, const QString &newName) const {
  const QString source = ExistingFile(oldName);
  if (source.isEmpty() || CleanName(newName).isEmpty()) return TRenameResult::Failed;
  const QString target = FileOf(newName);
  if (source == target) return TRenameResult::Renamed;
  QString other = ExistingFile(newName);
  // For a change of case only, such as "trip" to "Trip", the lookup finds the source itself, which
  // is no second template to delete.
  if (other == source) other.clear();
  // A rename replaces a file of the exact new name in one step; one differing in case goes afterwards.
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(source).toStdString()),
                          std::filesystem::path(QFile::encodeName(target).toStdString()),
                          error);
  if (error) return TRenameResult::Failed;
  // If the other file was the target, the rename has already replaced it.
  if (!other.isEmpty() && other != target && !QFile::remove(other)) return TRenameResult::OtherKept;
  return TRenameResult::Renamed;
}

bool TDataTemplates::Remove(const QString &name) const {
  const QString file = ExistingFile(name);
  return !file.isEmpty() && QFile::remove(file);
}

TImageDataItemTypeSet TemplateFieldSet(const TImageDataItemTypeDynArray &fields) {
  TImageDataItemTypeSet set = 0;
  for (TImageDataItemType field : fields) {
    // The set has one bit for each ordinal, so higher ordinals have no place in it.
    if (Ord(field) < 64) set |= ItemTypeBit(field);
  }
  if (set & ItemTypeBit(TImageDataItemType::IptcCountry)) set |= ItemTypeBit(TImageDataItemType::IptcCountryCode);
  return set;
}

}  // namespace quorvel
