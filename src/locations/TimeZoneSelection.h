#pragma once

#include "locations/TimeZoneList.h"
#include "settings/SettingsData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

class TOlsonTZData;

// The question reads and stores its choice in the settings' [Data] keys: TimeZoneSelectionUseSystem,
// TimeZoneSelectionID (empty: DefaultTimeZoneID) and TimeZoneConsiderDst.
using TTimeZoneSelectionSettings = TDataKeys;

// The rules of the time-zone question: its texts, its zone list and the offset it gives for a date.
class TTimeZoneSelection {
 public:
  // For images: their file names and the set dates among their taken, created and release dates.
  TTimeZoneSelection(TTimeZoneSelectionSettings &settings, const TOlsonTZData &data, const QStringList &fileNames,
                     const QList<double> &imageDates, double now);
  // For one date.
  TTimeZoneSelection(TTimeZoneSelectionSettings &settings, const TOlsonTZData &data, double date, double now);

  bool ForImages() const { return FForImages; }
  QString InfoText() const { return FInfoText; }
  QString SystemCaption() const;
  const std::vector<TTimeZoneListEntry> &Zones() const { return FZones; }

  bool UseSystem() const { return FUseSystem; }
  void SetUseSystem(bool useSystem) { FUseSystem = useSystem; }
  int SelectedIndex() const { return FSelected; }
  void SetSelectedIndex(int index) { FSelected = index >= 0 && index < static_cast<int>(FZones.size()) ? index : -1; }

  bool ZoneListEnabled() const { return !FUseSystem; }
  bool OkEnabled() const { return FUseSystem || FSelected >= 0; }

  // The selected zone whatever the radio buttons say; empty when none.
  QString GetZoneId() const;
  double GetOffset(double date) const;
  // Stores the choice in the settings.
  void Accept();

 private:
  void Fill(double now);

  TTimeZoneSelectionSettings &FSettings;
  const TOlsonTZData &FData;
  bool FForImages;
  QString FInfoText;
  QString FSystemDescription;
  std::vector<TTimeZoneListEntry> FZones;
  bool FUseSystem = true;
  int FSelected = -1;
};

}  // namespace quorvel
