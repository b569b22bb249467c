#include "common/files/TempFiles.h"

#include "common/base/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// A folder we may use: a real folder (no symbolic link), owned by us, with no access for anyone else.
bool IsOwnPrivateFolder(const QByteArray &path) {
  struct stat st {};
  if (lstat(path.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 0077) != 0 && chmod(path.constData(), 0700) != 0) return false;
  return true;
}

QString MakePrivateTempFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (base.isEmpty()) base = QStringLiteral("/tmp");
  const QString name = QStringLiteral("quorvel-%1").arg(geteuid());
  const QByteArray path = QFile::encodeName(QDir(base).filePath(name));
  if (mkdir(path.constData(), 0700) == 0 || (errno == EEXIST && IsOwnPrivateFolder(path)))
    return QFile::decodeName(path) + QLatin1Char('/');
  // Someone else holds the name: fall back to a fresh folder of our own for this run.
  QByteArray pattern = path + "-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) return QFile::decodeName(pattern) + QLatin1Char('/');
  throw Error(QStringLiteral("The temporary folder \"%1\" cannot be created.").arg(QFile::decodeName(path)));
}

}  // namespace

QString GetTempFolder() {
  // Checked on every use: a cleaner of old temporary files may have removed the folder meanwhile.
  static std::mutex lock;
  static QString folder;
  std::lock_guard guard(lock);
  if (folder.isEmpty() || !IsOwnPrivateFolder(QFile::encodeName(folder.chopped(1)))) folder = MakePrivateTempFolder();
  return folder;
}

std::unique_ptr<QTemporaryDir> CreateRunFolder(const QString &what) {
  auto folder = std::make_unique<QTemporaryDir>(
      GetTempFolder() + QStringLiteral("run-%1-%2-XXXXXX").arg(QCoreApplication::applicationPid()).arg(what));
  if (!folder->isValid()) throw Error(QStringLiteral("A temporary folder cannot be created: %1").arg(folder->errorString()));
  return folder;
}

void RemoveDeadRunFolders() {
  const QDir temp(GetTempFolder());
  for (const QString &name : temp.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    bool ok = false;
    const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
    // A number that names no process: its run is over. A process of that number keeps the folder, even
    // when the number came to another program meanwhile.
    if (!ok || pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    QDir(temp.filePath(name)).removeRecursively();
  }
}

QString CreateUniqueTempFile(const QString &mask) {
  QString pattern = mask.contains(QLatin1Char('/')) ? mask : GetTempFolder() + mask;
  if (!pattern.contains(QLatin1Char('*'))) {
    const qsizetype nameStart = pattern.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    if (dot >= nameStart)
      pattern.insert(dot, QLatin1Char('*'));
    else
      pattern += QStringLiteral("*.");
  }
  const qsizetype star = pattern.indexOf(QLatin1Char('*'));

  // Start at the system's millisecond tick, so separate processes rarely try the same names.
  const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const quint32 first = static_cast<quint32>(tick.count());
  for (quint32 n = first; n - first <= 10000; ++n) {
    QString name = pattern;
    name.replace(star, 1, QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')).toUpper());
    const int fd = open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) break;  // another name would fail the same way
  }
  QString shown = pattern;
  shown.replace(star, 1, QStringLiteral("{UniqueID}"));
  throw Error(QStringLiteral("Temporäre Datei \"%1\" konnte nicht erstellt werden.").arg(shown));
}

}  // namespace quorvel
