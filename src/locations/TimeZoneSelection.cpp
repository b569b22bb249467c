/*
 * Holds the state behind the time-zone question, apart from any window. The constructors word the
 * texts and call Fill, which builds the zone list and preselects from the settings; the setters
 * then change only this object, and Accept writes the choice back. Settings and zone data are kept
 * as references, so both must outlive the object.
 */
#include "locations/TimeZoneSelection.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"

#include <QFileInfo>

#include <cmath>

namespace quorvel {

namespace {

QString MandatoryText() {
  return TranslateText(QStringLiteral("Date time values are stored with their time zone, so a time zone is mandatory. "
                                      "Please select the time zone to use below."));
}

}  // namespace

TTimeZoneSelection::TTimeZoneSelection(TTimeZoneSelectionSettings &settings, const TOlsonTZData &data,
                                       const QStringList &fileNames, const QList<double> &imageDates, double now)
    : FSettings(settings), FData(data), FForImages(true) {
  QList<double> dates;
  // A date within a millisecond of zero (1/86400000 of a day) counts as unset; it would otherwise
  // add the system offset of day zero to the description.
  for (const double date : imageDates)
    if (std::fabs(date) > 1.0 / 86400000.0) dates << date;
  FSystemDescription = DescribeSystemTimeZone(dates, settings.TimeZoneConsiderDst);
  // An empty list of names also gets the plural text.
  if (fileNames.size() == 1)
    FInfoText = SafeWideFormat(TranslateText(QStringLiteral("The image \"%s\" contains date time values without a time zone.")),
                               {QFileInfo(fileNames.first()).fileName()});
  else
    FInfoText = TranslateText(QStringLiteral("Some of your images contain date time values without a time zone."));
  FInfoText += QStringLiteral("\r\n\r\n") + MandatoryText();
  Fill(now);
}

TTimeZoneSelection::TTimeZoneSelection(TTimeZoneSelectionSettings &settings, const TOlsonTZData &data, double date,
                                       double now)
    : FSettings(settings), FData(data), FForImages(false) {
  FSystemDescription = DescribeSystemTimeZone({date}, settings.TimeZoneConsiderDst);
  Fill(now);
}

void TTimeZoneSelection::Fill(double now) {
  // The rows show standard offsets as of now, not as of the image dates.
  FZones = FillTimeZoneList(FData, false, now);
  FUseSystem = FSettings.TimeZoneSelectionUseSystem;
  const QString wanted =
      FSettings.TimeZoneSelectionID.isEmpty() ? FSettings.DefaultTimeZoneID : FSettings.TimeZoneSelectionID;
  // Falls back to the first zone when the wanted one is not in the list; -1 is left for an empty
  // list, and OkEnabled then allows only the system setting.
  FSelected = FZones.empty() ? -1 : 0;
  for (size_t i = 0; i < FZones.size(); ++i) {
    if (FZones[i].Zone.compare(wanted, Qt::CaseInsensitive) == 0) {
      FSelected = static_cast<int>(i);
      break;
    }
  }
}

QString TTimeZoneSelection::SystemCaption() const {
  return SafeWideFormat(QStringLiteral("%s (%s)"),
                        {TranslateText(QStringLiteral("Use System Setting")), FSystemDescription});
}

QString TTimeZoneSelection::GetZoneId() const {
  return FSelected < 0 ? QString() : FZones[static_cast<size_t>(FSelected)].Zone;
}

double TTimeZoneSelection::GetOffset(double date) const {
  if (FUseSystem) return GetSystemTimeZoneOffset(FSettings.TimeZoneConsiderDst, date);
  // Offsets are fractions of a day, so 1000 cannot be a real one. It is returned when the zone is
  // not found, and callers have to test for it.
  double offset = 1000;  // unset
  GetTimeZoneOffset(FData, GetZoneId(), FSettings.TimeZoneConsiderDst, offset, date);
  return offset;
}

void TTimeZoneSelection::Accept() {
  FSettings.TimeZoneSelectionUseSystem = FUseSystem;
  // Stored even when the system setting is used, so the zone is preselected again next time. With
  // no selection the id is empty, and the next Fill turns to DefaultTimeZoneID.
  FSettings.TimeZoneSelectionID = GetZoneId();
}

}  // namespace quorvel
