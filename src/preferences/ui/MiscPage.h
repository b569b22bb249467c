#pragma once

#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvel {

// The Misc page: the theme, the display formats and units, updates, the elevation service and GPSBabel.
class TMiscPage : public TSettingsPage {
  Q_OBJECT

 public:
  explicit TMiscPage(int tag);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;
  // Shows the theme the page was filled with again when another was chosen.
  void RevertTheme();

  QComboBox *coTheme;
  QRadioButton *rbtnCoordinateFormatHexagesimal;
  QRadioButton *rbtnCoordinateFormatDecimal;
  QRadioButton *rbtnSexagesimalWithSeconds;
  QRadioButton *rbtnSexagesimalWithoutSeconds;
  QRadioButton *rbtnLengthUnitMetric;
  QRadioButton *rbtnLengthUnitImperial;
  QCheckBox *cbtnAutoCheckForUpdate;
  QCheckBox *cbtnAutoCheckForBetaUpdate;
  QCheckBox *cbtnUseCurrentDirectoryForExport;
  QRadioButton *rbtnElevationServiceSRTM;
  QRadioButton *rbtnElevationServiceGTOPO30;
  QRadioButton *rbtnElevationServiceSRTM_GTOPO30;
  QCheckBox *cbtnPreviewUseTransition;
  QLineEdit *edGpsBabelPath;
  QLabel *lblElevationNasa;
  QLabel *lblElevationGtopo30;
  QLabel *lblGpsBabelLink;

 Q_SIGNALS:
  // The user chose a theme (0 light, 1 dark); the program shows it at once.
  void ThemeChosen(int dark);
  // The user chose the unit of lengths.
  void LengthUnitChosen(bool imperial);

 private:
  int FOpenedThemeIndex = 0;
};

}  // namespace quorvel
