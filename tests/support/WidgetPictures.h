#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace quorvel {

// Every test's pictures go to one folder, build/screenshots/, for a person to look at.
inline QString ScreenshotFolder() { return QDir::cleanPath(QStringLiteral(QUORVEL_BIN_DIR "/../screenshots")); }

// Renders a widget to the screenshot folder as <name>.png.
inline QString SaveWidgetPicture(QWidget *widget, const QString &name) {
  const QString folder = ScreenshotFolder();
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  widget->grab().save(path, "PNG");
  return path;
}

}  // namespace quorvel
