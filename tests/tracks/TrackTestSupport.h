#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>

#include <cmath>

#include "support/WriteFile.h"

namespace quorvel::test {

// A UTC date-time as the program stores it.
inline double Utc(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// A GPX walk of points a fixed time apart from a UTC start, north-east from a place, swaying and
// climbing from 500 m.
inline QByteArray WalkGpx(const QDateTime &start, int points, int stepSeconds, double latitude, double longitude) {
  QByteArray gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>\n";
  for (int i = 0; i < points; ++i) {
    gpx += "<trkpt lat=\"" + QByteArray::number(latitude + i * 0.0007 + std::sin(i / 5.0) * 0.0003, 'f', 7) +
           "\" lon=\"" + QByteArray::number(longitude + i * 0.0011, 'f', 7) + "\"><ele>" +
           QByteArray::number(500 + i * 1.5, 'f', 1) + "</ele><time>" +
           start.addSecs(qint64(i) * stepSeconds).toString(Qt::ISODate).toUtf8() + "</time></trkpt>\n";
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

// Five points a minute apart from 10:10 UTC on 1 May 2010, the n-th at 48.10n / 11.5n, 50n m high.
inline QByteArray SyncWalkGpx() {
  QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>";
  for (int i = 0; i < 5; ++i)
    gpx += "<trkpt lat=\"48.10" + QByteArray::number(i) + "\" lon=\"11.5" + QByteArray::number(i) + "\"><ele>50" +
           QByteArray::number(i) + "</ele><time>2010-05-01T10:1" + QByteArray::number(i) + ":00Z</time></trkpt>";
  return gpx + "</trkseg></trk></gpx>";
}

}  // namespace quorvel::test
