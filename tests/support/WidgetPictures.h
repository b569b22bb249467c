#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QPalette>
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

// A dark theme's colours, for pictures of a window in both themes.
inline QPalette DarkPicturePalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 48));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(60, 60, 64));
  dark.setColor(QPalette::ButtonText, Qt::white);
  return dark;
}

}  // namespace quorvel
