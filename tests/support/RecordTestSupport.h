// Records for tests: blank ones and their dates.
#pragma once

#include "SharedFixtures.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <QDate>

#include <memory>

namespace quorvel::test {

// The record of a file, loaded as the program loads it.
inline std::shared_ptr<TImageData> ReadRecord(const QString &fileName) {
  auto record = TImageData::CreateEmpty(fileName);
  record->EnsureLoaded();
  return record;
}

// The record of an image of the shared fixtures.
inline std::shared_ptr<TImageData> ReadFixtureRecord(const QString &name) { return ReadRecord(Fixture(name)); }

// A record of a file that does not exist: it loads with no values.
inline std::shared_ptr<TImageData> EmptyRecord(const QString &fileName = QStringLiteral("/nonexistent/image.jpg")) {
  return ReadRecord(fileName);
}

// The field's value as a number; `missing` when it holds none.
inline double NumberIn(TImageData &record, TImageDataItemType type, double missing = 0) {
  double value = missing;
  VariantToDouble(record.GetValue(type), value);
  return value;
}

// A second in a date-time value.
inline constexpr double kSecond = 1.0 / 86400.0;

// A date-time value (days since 1899-12-30).
inline double Days(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace quorvel::test
