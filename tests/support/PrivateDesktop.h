// A desktop of the test's own: the MIME types, applications and associations GIO reads, written into
// private XDG folders, so what the desktop offers for a file does not depend on the machine. Each
// application stands in for a real one and notes the arguments it was started with.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include "WriteFile.h"

namespace quorvel::test {

// Types by name: *.jpg image/jpeg, *.tif image/tiff, *.nef image/x-nikon-nef (a kind of image/tiff);
// nothing else has a type. Folders are inode/directory. Applications, in the order the desktop lists
// them for a type:
//   "viewer.desktop" (Viewer): image/jpeg, image/tiff, inode/directory
//   "editor.desktop" (Editor): image/jpeg, its default
//   "rawdev.desktop" (Raw Developer): image/jpeg, image/x-nikon-nef
//   "files.desktop" (Files): inode/directory, its default
//   "hexview.desktop" (Hex Viewer): application/octet-stream, the type of anything unknown
class TPrivateDesktop {
 public:
  // The one desktop of the process: GIO reads the XDG folders once, at its first use, so they are
  // written and set before it.
  static TPrivateDesktop &Get() {
    static TPrivateDesktop desktop;
    return desktop;
  }

  // False when the folders could not be written.
  bool IsValid() const { return FValid; }
  // A folder for the test's files, below a path with a blank.
  QString FilesFolder() const { return FRoot.filePath(QStringLiteral("files")); }
  // Writes one of the test's files: a line of text, as GIO types an empty file as text whatever its name.
  static bool WriteDesktopFile(const QString &path) { return WriteFile(path, "notes\n"); }

  // Forgets the applications' earlier starts.
  void ForgetStarts() const {
    for (const char *tag : {"viewer", "editor", "rawdev", "files", "hexview"})
      QFile::remove(StartsFile(QString::fromLatin1(tag)));
  }
  // The arguments the application (by its tag: "viewer", "editor", ...) was started with, waited for up to
  // the time; none when it was not started by then.
  std::optional<QStringList> WaitForStart(const QString &tag, int waitMs = 30000) const {
    const QDeadlineTimer deadline(waitMs);
    QFile file(StartsFile(tag));
    while (!file.exists()) {
      if (deadline.hasExpired()) return std::nullopt;
      QThread::msleep(20);
    }
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList arguments;
    for (const QByteArray &argument : file.readAll().split('\0')) arguments.append(QFile::decodeName(argument));
    arguments.removeLast();  // after the last zero
    return arguments;
  }

 private:
  TPrivateDesktop() : FRoot(QDir::tempPath() + QStringLiteral("/desk top XXXXXX")) {
    const QString data = FRoot.filePath(QStringLiteral("data"));
    const QString config = FRoot.filePath(QStringLiteral("config"));
    FValid = FRoot.isValid() && QDir().mkpath(FilesFolder()) && QDir().mkpath(FRoot.filePath(QStringLiteral("home"))) &&
             WriteFile(data + QStringLiteral("/mime/globs2"),
                   "50:image/jpeg:*.jpg\n50:image/tiff:*.tif\n50:image/x-nikon-nef:*.nef\n") &&
             WriteFile(data + QStringLiteral("/mime/subclasses"), "image/x-nikon-nef image/tiff\n") &&
             WriteFile(RecorderPath(), kRecorder) &&
             App(data, "viewer", "Viewer", "image/jpeg;image/tiff;inode/directory;") &&
             App(data, "editor", "Editor", "image/jpeg;") &&
             App(data, "rawdev", "Raw Developer", "image/jpeg;image/x-nikon-nef;") &&
             App(data, "files", "Files", "inode/directory;") &&
             App(data, "hexview", "Hex Viewer", "application/octet-stream;") &&
             WriteFile(data + QStringLiteral("/applications/mimeinfo.cache"),
                   "[MIME Cache]\nimage/jpeg=viewer.desktop;editor.desktop;rawdev.desktop;\n"
                   "image/tiff=viewer.desktop;\n"
                   "image/x-nikon-nef=rawdev.desktop;\n"
                   "inode/directory=files.desktop;viewer.desktop;\n"
                   "application/octet-stream=hexview.desktop;\n") &&
             WriteFile(config + QStringLiteral("/mimeapps.list"),
                   "[Default Applications]\nimage/jpeg=editor.desktop\ninode/directory=files.desktop\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config));
    // Desktop-specific association lists (gnome-mimeapps.list, ...) stay out.
    qunsetenv("XDG_CURRENT_DESKTOP");
  }

  // Notes its arguments after the first (the application's tag), each ended by a zero byte.
  static constexpr const char *kRecorder =
      "#!/bin/sh\n"
      "dir=$(dirname \"$0\")\n"
      "tag=$1\n"
      "shift\n"
      "printf '%s\\0' \"$@\" > \"$dir/$tag.tmp\" && mv \"$dir/$tag.tmp\" \"$dir/$tag.args\"\n";

  QString RecorderPath() const { return FRoot.filePath(QStringLiteral("record")); }
  QString StartsFile(const QString &tag) const { return FRoot.filePath(tag + QStringLiteral(".args")); }

  // One argument of an Exec line: quoted, with the characters the desktop entry format escapes.
  static QString ExecArgument(const QString &text) {
    QString quoted;
    for (const QChar c : text) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        quoted += QLatin1Char('\\');
      if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
      quoted += c;
    }
    // The key file's own escape doubles every backslash once more.
    return QLatin1Char('"') + quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char('"');
  }

  // The recorder is started through sh: GLib refuses a program path that holds "%", which a
  // temporary folder may.
  bool App(const QString &data, const char *tag, const char *name, const char *types) const {
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=sh %2 %3 %F\nMimeType=%4\n")
                              .arg(QString::fromLatin1(name), ExecArgument(RecorderPath()), QString::fromLatin1(tag),
                                   QString::fromLatin1(types));
    return WriteFile(data + QStringLiteral("/applications/%1.desktop").arg(QString::fromLatin1(tag)), entry.toUtf8());
  }

  QTemporaryDir FRoot;
  bool FValid = false;
};

}  // namespace quorvel::test
