#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// The applications the desktop registers for file types (its desktop entries and MIME associations,
// read through GIO as the file managers read them), and their start on files.

// An application as its desktop entry names it.
struct TDesktopApplication {
  QString Id;        // the desktop entry's id, e.g. "org.gnome.eog.desktop"
  QString Name;      // as the desktop shows it
  QString IconName;  // a theme icon's name or an icon file's path; empty without one

  bool operator==(const TDesktopApplication &) const = default;
};

// The MIME type the desktop gives the file: a folder's is inode/directory; a file that cannot be read
// is typed by its name.
QString DesktopContentType(const QString &path);

// The file type's default application; an empty Id without one.
TDesktopApplication DefaultApplicationForFile(const QString &path);

// The applications registered for every one of the files' types, in the desktop's order for the first
// file's type with that type's default first. None for no files.
std::vector<TDesktopApplication> ApplicationsForFiles(const QStringList &paths);

// Starts the application with the files as its arguments, as its desktop entry's Exec line places
// them; no shell reads the names. Throws std::runtime_error when the application is unknown or does
// not start.
void LaunchApplication(const QString &applicationId, const QStringList &paths);

// Opens every file with its type's default application: one start for each application with its files,
// in the files' order. Files without a default application are left out and named in the
// std::runtime_error thrown after the others were started, as is a start that failed.
void OpenWithDefaultApplications(const QStringList &paths);

}  // namespace quorvel
