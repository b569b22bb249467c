/*
 * Packs a settings file and the files that belong to it into one zip archive, and unpacks such an
 * archive into a temporary folder. The two directions share one list of plain file names, and
 * reading also passes each entry through a name filter. Writing works from a stripped copy of the
 * settings, so the user's own file stays as it is. Reading makes two passes: the entries' names,
 * types and stated sizes are checked first, and only then is a folder created and filled. Errors
 * thrown by the helpers for folders, budgets and unpacking are turned into TBackupError with their
 * message kept.
 */
#include "mainwindow/commands/SettingsBackup.h"

#include "common/files/ArchiveBudget.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/TempFiles.h"
#include "common/storage/IniFile.h"
#include "mapobjects/ZipArchive.h"
#include "settings/internet/StoredToken.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

namespace quorvel {

namespace {

// Far above any settings file; an entry beyond it is taken for an attack, not a backup.
constexpr zip_uint64_t kMaxEntrySize = 64ull * 1024 * 1024;

// Used for both writing and reading: a name added here is packed and also accepted on extraction.
// "config.ini" is not listed because it is packed from the stripped copy instead of the settings
// folder.
const QStringList &PlainBackupFiles() {
  static const QStringList names = {QStringLiteral("favorites.xml"), QStringLiteral("layouts.dat"),
                                    QStringLiteral("search.xml"), QStringLiteral("map_layers.xml")};
  return names;
}

// Owns an open archive. zip_discard drops pending changes, so an exception during packing leaves
// an existing target file as it was.
struct TArchive {
  zip_t *Handle = nullptr;
  ~TArchive() {
    if (Handle) zip_discard(Handle);
  }
};

QString ZipErrorText(zip_t *archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// The reason an entry makes the archive unsafe; empty when it is not.
QString UnsafeReason(const QString &name, zip_t *archive, zip_uint64_t index, const zip_stat_t &stat) {
  // With "\" turned into "/", a name such as "templates\..\x" splits into "templates", ".." and
  // "x" and is caught below.
  const QString path = QString(name).replace(u'\\', u'/');
  if (path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':')) return QStringLiteral("absolute name");
  for (const QString &part : path.split(u'/')) {
    // Whole parts are compared, so "templates/a..b.xmp" passes while "templates/../a.xmp" does
    // not.
    if (part == QLatin1String("..")) return QStringLiteral("\"..\" in the name");
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // For entries made on Unix the upper 16 bits of the external attributes hold the file mode,
  // hence the shift by 16.
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX &&
      S_ISLNK(attributes >> 16)) {
    return QStringLiteral("symbolic link");
  }
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxEntrySize) return QStringLiteral("entry too large");
  return {};
}

}  // namespace

// Expects "/" as the separator, so ExtractBackup converts names first. Fixed names must match in
// case; only the ".xmp" ending may differ.
bool IsBackupFileName(const QString &entryName) {
  if (entryName == QLatin1String("config.ini") || PlainBackupFiles().contains(entryName)) return true;
  static const QString templates = QStringLiteral("templates/");
  if (!entryName.startsWith(templates)) return false;
  const QString name = entryName.mid(templates.size());
  // The length test rejects a bare ".xmp" (4 characters), while "a.xmp" (5) passes. A further "/"
  // is rejected, so templates lie directly in their folder.
  return name.size() > 4 && !name.contains(u'/') && name.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive);
}

bool BackupToZip(const QString &settingsFile, const QString &zipFile) {
  const QDir folder = QFileInfo(settingsFile).absoluteDir();
  if (!QFileInfo(settingsFile).isFile()) throw TBackupError(QStringLiteral("No settings file ") + settingsFile);
  // The archive takes a copy of the settings without the token; libzip reads it when the archive closes.
  std::unique_ptr<QTemporaryDir> work;
  try {
    work = CreateRunFolder(QStringLiteral("backup"));
  } catch (const Error &error) {
    throw TBackupError(error.Message());
  }
  const QString shared = QDir(work->path()).filePath(QStringLiteral("config.ini"));
  if (!QFile::copy(settingsFile, shared)) throw TBackupError(QStringLiteral("Cannot read ") + settingsFile);
  TIniFile sharedIni(shared);
  const bool tokenLeftOut = LeaveOutStoredToken(sharedIni);
  try {
    // The stripped copy has to be on disk before zip_close reads it.
    sharedIni.UpdateFile();
  } catch (const Error &error) {
    throw TBackupError(error.Message());
  }
  // The entry is called "config.ini" whatever the settings file's own name is.
  QList<std::pair<QString, QString>> files{{QStringLiteral("config.ini"), shared}};  // entry name, file
  for (const QString &name : PlainBackupFiles()) {
    if (QFileInfo(folder.filePath(name)).isFile()) files.append({name, folder.filePath(name)});
  }
  const QDir templates(folder.filePath(QStringLiteral("templates")));
  for (const QString &name : templates.entryList({QStringLiteral("*.xmp")}, QDir::Files, QDir::Name))
    files.append({QStringLiteral("templates/") + name, templates.filePath(name)});

  // libzip writes a temporary file beside the target and renames it on close.
  int error = 0;
  // ZIP_TRUNCATE ignores the entries of an existing archive, so files from an earlier backup are
  // not carried over.
  TArchive archive{zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error)};
  if (!archive.Handle) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, error);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    throw TBackupError(QStringLiteral("Cannot create ") + zipFile + QStringLiteral(": ") + text);
  }
  for (const auto &[entry, path] : files) {
    zip_source_t *source = zip_source_file(archive.Handle, QFile::encodeName(path).constData(), 0, -1);
    if (!source || zip_file_add(archive.Handle, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
      // to free.
      if (source) zip_source_free(source);
      throw TBackupError(QStringLiteral("Cannot add ") + path + QStringLiteral(": ") + ZipErrorText(archive.Handle));
    }
  }
  // The files are read and compressed here, so a file that became unreadable shows up now. A
  // failed close leaves the handle open for TArchive to discard.
  if (zip_close(archive.Handle) != 0)
    throw TBackupError(QStringLiteral("Cannot write ") + zipFile + QStringLiteral(": ") + ZipErrorText(archive.Handle));
  // A successful close has freed the handle; without this reset the destructor would release it a
  // second time.
  archive.Handle = nullptr;
  return tokenLeftOut;
}

QString ExtractBackup(const QString &zipFile) {
  int error = 0;
  TArchive archive{zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error)};
  if (!archive.Handle) throw TBackupError(QStringLiteral("Cannot open the backup ") + zipFile);

  const zip_int64_t count = zip_get_num_entries(archive.Handle, 0);
  // The budget of any archive from outside: with a cap per entry alone, any number of templates could
  // fill the disk. What the entries state is checked before anything is written.
  TArchiveBudget declared;
  QList<std::pair<zip_uint64_t, QString>> wanted;
  const auto refuse = [](const Error &error) {
    return TBackupError(QStringLiteral("The backup is refused: %1").arg(error.Message()));
  };
  try {
    TArchiveBudget::CheckEntryCount(count);
  } catch (const Error &error) {
    throw refuse(error);
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive.Handle, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
      throw TBackupError(QStringLiteral("Cannot read the backup ") + zipFile);
    const QString name = QString::fromUtf8(stat.name);
    // Runs before the name filter, so even an entry that would be ignored can refuse the whole
    // archive.
    const QString reason = UnsafeReason(name, archive.Handle, index, stat);
    if (!reason.isEmpty())
      throw TBackupError(QStringLiteral("The backup is refused: entry \"%1\" (%2)").arg(name, reason));
    const QString path = QString(name).replace(u'\\', u'/');
    if (!IsBackupFileName(path)) continue;
    try {
      // Ignored entries spend nothing. An entry that states no size is not counted in this pass.
      if (stat.valid & ZIP_STAT_SIZE) declared.Spend(stat.size);
    } catch (const Error &error) {
      throw refuse(error);
    }
    wanted.append({index, path});
  }

  std::unique_ptr<QTemporaryDir> temp;
  try {
    temp = CreateRunFolder(QStringLiteral("backup"));
  } catch (const Error &error) {
    throw TBackupError(error.Message());
  }
  const QDir folder(temp->path());
  // A fresh budget, since the first has already been charged with the stated sizes and would count
  // the same entries twice.
  TArchiveBudget budget;
  for (const auto &[index, path] : wanted) {
    // "templates/a.xmp" needs the folder "templates"; mkpath also succeeds when an earlier
    // template has created it.
    if (path.contains(u'/') && !folder.mkpath(QFileInfo(path).path()))
      throw TBackupError(QStringLiteral("Cannot create a folder for ") + path);
    // The stated sizes are not trusted: reading stops past either cap.
    try {
      UnpackZipEntry(archive.Handle, index, folder.filePath(path), kMaxEntrySize, budget);
    } catch (const Error &error) {
      throw TBackupError(QStringLiteral("The backup is refused: entry \"%1\" (%2)").arg(path, error.Message()));
    }
  }
  // Until this point an exception deletes the folder along with its contents. It must stay after
  // the last step that can throw.
  temp->setAutoRemove(false);
  return folder.absolutePath() + u'/';
}

QStringList ListExtractedFiles(const QString &folder) {
  QStringList files;
  const QDir root(folder);
  // Hidden files are included because a template such as ".a.xmp" passes the name filter and
  // counts as hidden on Unix.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(root.relativeFilePath(it.next()));
  files.sort();
  return files;
}

bool ReplaceFileAtomically(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  // readAll can return part of a file on an error, so the error is checked first and the target
  // stays untouched then. An empty source is no error.
  return in.error() == QFileDevice::NoError && TryWriteFileSafely(target, bytes);
}

}  // namespace quorvel
