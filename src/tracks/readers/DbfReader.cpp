// dBASE tables of GPS loggers: one point per record.
#include "common/base/Errors.h"
#include "tracks/GPSTrack.h"
#include "tracks/readers/ReaderSupport.h"
#include "tracks/readers/TrackFileBounds.h"

#include <QFile>
#include <QtEndian>
#include <shapefil.h>

namespace quorvel {

namespace {

// Days from the Julian day number of 1899-12-30.
constexpr double kJulianDayOfDateZero = 2415019;

// Closes the table on every way out, a thrown Error included. It is made only after the handle was
// checked for null.
struct TDbfClose {
  DBFHandle handle;
  ~TDbfClose() { DBFClose(handle); }
};

// Where a field's bytes start in a record (after the deletion flag).
int FieldOffset(DBFHandle dbf, int field) {
  int offset = 1;
  // Fields lie one after another without gaps: after widths of 10 and 11, field 2 starts at 1 + 10
  // + 11 = 22.
  for (int i = 0; i < field; ++i) {
    int width = 0;
    DBFGetFieldInfo(dbf, i, nullptr, &width, nullptr);
    offset += width;
  }
  return offset;
}

double DateFromText(const QString &text) {
  // Takes the digits by position, year, month, day: "20240315" gives 2024, 3 and 15. Parts that
  // are no number are passed on as 0.
  return EncodeDateTime(ToInt(text.mid(0, 4), 0), ToInt(text.mid(4, 2), 0), ToInt(text.mid(6, 2), 0), 0, 0, 0, 0);
}

// A date-time field: dBASE's binary timestamp (Julian day and milliseconds), a date, or a text.
double ReadDateTime(DBFHandle dbf, int record, int field) {
  const char type = DBFGetNativeFieldType(dbf, field);
  int width = 0;
  DBFGetFieldInfo(dbf, field, nullptr, &width, nullptr);
  // Only a field of 8 bytes holds the two binary numbers; one of another width is read as text
  // below.
  if ((type == 'T' || type == '@') && width == 8) {
    const char *tuple = DBFReadTuple(dbf, record);
    if (!tuple) return 0;
    const char *bytes = tuple + FieldOffset(dbf, field);
    // Read from the raw record, because the bytes are numbers and not characters. The byte order
    // is that of the file, whatever the computer's.
    const qint32 day = qFromLittleEndian<qint32>(bytes);
    const qint32 milliseconds = qFromLittleEndian<qint32>(bytes + 4);
    if (day <= 0) return 0;
    // Day 2451545 less 2415019 is 36526, which is 2000-01-01; 43200000 milliseconds add 0.5, noon.
    return day - kJulianDayOfDateZero + milliseconds / 86400000.0;
  }
  const QString text = QString::fromLatin1(DBFReadStringAttribute(dbf, record, field)).trimmed();
  if (type == 'D') return DateFromText(text);
  // The XML form is tried first, and 0 means that it did not fit. The text is then taken as bare
  // digits: in "20240315123045" the clock 12:30:45 is 45045 seconds, about 0.521 of a day.
  const double xml = XmlTimeToDateTime(text);
  if (xml != 0) return xml;
  return DateFromText(text) + (ToInt(text.mid(8, 2), 0) * 3600 + ToInt(text.mid(10, 2), 0) * 60 + ToInt(text.mid(12, 2), 0)) / 86400.0;
}

}  // namespace

void TGpsTrack::LoadFromDbfFile(const QString &fileName) {
  // Emptied first: reading a table again must not add its points twice.
  Clear(true);
  FileName = fileName;
  try {
    DBFHandle dbf = DBFOpen(QFile::encodeName(fileName).constData(), "rb");
    if (!dbf) throw Error(QStringLiteral("Cannot open the table \"%1\".").arg(fileName));
    TDbfClose close{dbf};
    // A missing field gives -1. Only the two coordinates are required; the others are tested
    // before use.
    const int latitudeField = DBFGetFieldIndex(dbf, "latitude");
    const int longitudeField = DBFGetFieldIndex(dbf, "longitude");
    const int altitudeField = DBFGetFieldIndex(dbf, "altitude");
    const int dateTimeField = DBFGetFieldIndex(dbf, "date_time");
    const int dateField = DBFGetFieldIndex(dbf, "utcdate");
    const int timeField = DBFGetFieldIndex(dbf, "utctime");
    if (latitudeField < 0 || longitudeField < 0)
      throw Error(QStringLiteral("The table \"%1\" has no latitude and longitude fields.").arg(fileName));
    const int count = DBFGetRecordCount(dbf);
    TTrackFileBounds bounds;
    for (int record = 0; record < count; ++record) {
      double time = 0;
      // A combined field wins over the separate date and time, which are then not read.
      if (dateTimeField >= 0) {
        time = ReadDateTime(dbf, record, dateTimeField);
      } else if (dateField >= 0) {
        time = DateFromText(QString::fromLatin1(DBFReadStringAttribute(dbf, record, dateField)).trimmed());
        if (timeField >= 0) {
          const QString clock = QString::fromLatin1(DBFReadStringAttribute(dbf, record, timeField)).trimmed();
          // A clock without a date is dropped: alone it would give a time on day zero instead of
          // no time.
          if (time != 0)
            time += (ToInt(clock.mid(0, 2), 0) * 3600 + ToInt(clock.mid(2, 2), 0) * 60 + ToInt(clock.mid(4, 2), 0)) / 86400.0;
        }
      }
      // -10000 stands for "no altitude", as in the GPX reader.
      const double altitude = altitudeField >= 0 ? DBFReadDoubleAttribute(dbf, record, altitudeField) : -10000;
      TGpsTrackItem *point = bounds.AddPoint(*this, time, DBFReadDoubleAttribute(dbf, record, latitudeField),
                                             DBFReadDoubleAttribute(dbf, record, longitudeField));
      // No point comes back for a record that was left out either, so only a null together with
      // full bounds ends the loop.
      if (bounds.Full() && !point) break;
      if (point) point->Elevation = altitude;
    }
    bounds.Report(*this);
    PointsLoaded = 1;
  } catch (const Error &error) {
    // Points read before the error are dropped too. The message is set after Clear so that it
    // remains.
    Clear(true);
    LastError = error.Message();
  }
}

}  // namespace quorvel
