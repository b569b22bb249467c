// Small helpers the record tests share.
#pragma once

#include "imagedata/record/ImageData.h"

#include <QCoreApplication>
#include <QDate>

#include <memory>

namespace quorvel::test {

// A record of a file that does not exist: it loads with no values.
inline std::shared_ptr<TImageData> EmptyRecord() {
  auto record = TImageData::CreateEmpty(QStringLiteral("/nonexistent/image.jpg"));
  record->EnsureLoaded();
  return record;
}

// A date-time value (days since 1899-12-30).
inline double Days(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// The refresh thread reports through queued calls, which need an application object.
inline void EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

}  // namespace quorvel::test
