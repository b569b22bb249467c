#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTime>

namespace quorvel::test {

// A UTC date-time as the program stores it.
inline double Utc(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

inline QString WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

}  // namespace quorvel::test
