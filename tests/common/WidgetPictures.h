#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace quorvel {

// Renders a widget to screenshots/<name>.png beside the test program, for a person to look at.
inline QString SaveWidgetPicture(QWidget *widget, const QString &name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  widget->grab().save(path, "PNG");
  return path;
}

}  // namespace quorvel
