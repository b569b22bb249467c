/*
 * Builds the controls of one settings page, loads them from a settings record and writes their
 * state back into such a record, without touching the settings store itself. Several controls are
 * wired to UpdateControls, which renews the sample texts, the mark on the GPSBabel path and the
 * state of the beta box. The theme and the length unit are also announced by signal as soon as the
 * user picks them, while FFilling keeps Fill from announcing the values it loads. Fill must run
 * before Apply and RevertTheme, since it sets both the shown values and the theme to return to.
 */
#include "preferences/ui/MiscPage.h"

#include "common/text/Translation.h"
#include "geo/CoordinateText.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The coordinate the format samples show.
constexpr double kSampleLatitude = 52.552089;

// Replaces every period in the text, so the text passed in may hold no period other than the
// decimal one. With a German default locale "33.5000" becomes "33,5000".
QString WithDecimalSeparator(QString text) { return text.replace(u'.', QLocale().decimalPoint()); }

}  // namespace

// The controls are created once here and stay without stored values until Fill runs.
TMiscPage::TMiscPage(int tag) : TSettingsPage(tag) {
  using namespace SettingsPageParts;
  auto *layout = Column(this);
  auto *themeLine = new QFormLayout();
  coTheme = new QComboBox();
  coTheme->addItems({Tr("Light"), Tr("Dark")});
  themeLine->addRow(Tr("Theme:"), coTheme);
  layout->addLayout(themeLine);
  // Connected after addItems, because the first item added to an empty box becomes the current one
  // and would be reported as a choice. The signal also fires for changes made by code, hence the
  // test of FFilling.
  connect(coTheme, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!FFilling) Q_EMIT ThemeChosen(index);
  });

  QVBoxLayout *format = nullptr;
  layout->addWidget(Group(Tr("Display Format of Coordinates"), format));
  // Radio buttons exclude each other among those with the same parent widget. A widget of its own
  // for each set keeps this choice independent of the seconds, the units and the elevation
  // service.
  auto *formatButtons = new QWidget();
  auto *formatLayout = new QVBoxLayout(formatButtons);
  formatLayout->setContentsMargins(0, 0, 0, 0);
  // Their samples follow the seconds choice (UpdateControls).
  rbtnCoordinateFormatHexagesimal = new QRadioButton();
  rbtnCoordinateFormatDecimal = new QRadioButton();
  formatLayout->addWidget(rbtnCoordinateFormatHexagesimal);
  formatLayout->addWidget(rbtnCoordinateFormatDecimal);
  format->addWidget(formatButtons);
  QVBoxLayout *seconds = nullptr;
  layout->addWidget(Group(Tr("Display Format for Sexagesimal Values"), seconds));
  auto *secondsButtons = new QWidget();
  auto *secondsLayout = new QVBoxLayout(secondsButtons);
  secondsLayout->setContentsMargins(0, 0, 0, 0);
  rbtnSexagesimalWithSeconds = new QRadioButton(WithDecimalSeparator(QStringLiteral("N52\u00b033'30,00\"")));
  rbtnSexagesimalWithoutSeconds = new QRadioButton(WithDecimalSeparator(QStringLiteral("N52\u00b033.5000'")));
  // One connection serves the pair: checking the other button unchecks this one, which also emits
  // toggled.
  connect(rbtnSexagesimalWithSeconds, &QRadioButton::toggled, this, &TMiscPage::UpdateControls);
  secondsLayout->addWidget(rbtnSexagesimalWithSeconds);
  secondsLayout->addWidget(rbtnSexagesimalWithoutSeconds);
  seconds->addWidget(secondsButtons);
  QVBoxLayout *units = nullptr;
  layout->addWidget(Group(Tr("Units of Measurement"), units));
  auto *unitButtons = new QWidget();
  auto *unitLayout = new QVBoxLayout(unitButtons);
  unitLayout->setContentsMargins(0, 0, 0, 0);
  rbtnLengthUnitMetric = new QRadioButton(Tr("Metric (meters, kilometers, km/h)"));
  rbtnLengthUnitImperial = new QRadioButton(Tr("Imperial (feet, miles, mph)"));
  unitLayout->addWidget(rbtnLengthUnitMetric);
  unitLayout->addWidget(rbtnLengthUnitImperial);
  units->addWidget(unitButtons);
  // Fires in both directions, with true when Imperial is checked and false when Metric takes over.
  connect(rbtnLengthUnitImperial, &QRadioButton::toggled, this, [this](bool imperial) {
    if (!FFilling) Q_EMIT LengthUnitChosen(imperial);
  });

  cbtnAutoCheckForUpdate = new QCheckBox(Tr("Auto Check for Updates (once a day)"));
  cbtnAutoCheckForBetaUpdate = new QCheckBox(Tr("Check also for New Beta Versions"));
  cbtnUseCurrentDirectoryForExport = new QCheckBox(Tr("Use Current Directory for Export"));
  for (QCheckBox *box : {cbtnAutoCheckForUpdate, cbtnAutoCheckForBetaUpdate, cbtnUseCurrentDirectoryForExport})
    layout->addWidget(box);
  connect(cbtnAutoCheckForUpdate, &QCheckBox::toggled, this, &TMiscPage::UpdateControls);
  QVBoxLayout *elevation = nullptr;
  layout->addWidget(Group(Tr("Elevation Service"), elevation));
  auto *elevationButtons = new QWidget();
  auto *elevationLayout = new QVBoxLayout(elevationButtons);
  elevationLayout->setContentsMargins(0, 0, 0, 0);
  rbtnElevationServiceSRTM = new QRadioButton(QStringLiteral("SRTM"));
  rbtnElevationServiceGTOPO30 = new QRadioButton(QStringLiteral("GTOPO30"));
  // The placeholder is replaced after translation, so a translator can move it within the
  // sentence. The English text becomes "SRTM, if not available use GTOPO30".
  rbtnElevationServiceSRTM_GTOPO30 =
      new QRadioButton(Tr("SRTM, %s GTOPO30").replace(QStringLiteral("%s"), Tr("if not available use")));
  for (QRadioButton *button : {rbtnElevationServiceSRTM, rbtnElevationServiceGTOPO30, rbtnElevationServiceSRTM_GTOPO30})
    elevationLayout->addWidget(button);
  lblElevationNasa = LinkLabel(QStringLiteral("(NASA)"), QStringLiteral("https://www2.jpl.nasa.gov/srtm/"), "lblElevationNasa");
  lblElevationGtopo30 = LinkLabel(
      TranslateText(QStringLiteral("(USGS GTOPO30 Readme)")),
      QStringLiteral("https://www.usgs.gov/centers/eros/science/usgs-eros-archive-digital-elevation-global-30-arc-second-elevation-gtopo30"),
      "lblElevationGtopo30");
  auto *links = new QHBoxLayout;
  links->addWidget(lblElevationNasa);
  links->addWidget(lblElevationGtopo30);
  links->addStretch(1);
  elevationLayout->addLayout(links);
  elevation->addWidget(elevationButtons);
  cbtnPreviewUseTransition = new QCheckBox(Tr("Use Transition Effect for Preview Images"));
  layout->addWidget(cbtnPreviewUseTransition);
  QVBoxLayout *babel = nullptr;
  layout->addWidget(Group(QStringLiteral("GPSBabel"), babel));
  auto *babelNote = new QLabel(Tr("For using or showing some types of track files, the free software GPSBabel needs "
                                  "to be used. Please set up the path to GPSBabel below:"));
  babelNote->setWordWrap(true);
  babel->addWidget(babelNote);
  edGpsBabelPath = new QLineEdit();
  babel->addWidget(WithBrowseButton(edGpsBabelPath, [this] {
    // The file dialog starts at the path entered so far, or at the usual place of the program when
    // the field is empty.
    const QString start = edGpsBabelPath->text().isEmpty() ? QStringLiteral("/usr/bin/gpsbabel") : edGpsBabelPath->text();
    const QString file = QFileDialog::getOpenFileName(window(), QString(), start, QStringLiteral("GPSBabel (gpsbabel)"));
    // A cancelled file dialog returns an empty string, and the path entered before then stays. A
    // new path set here emits textChanged, so its mark is renewed as if it had been typed.
    if (!file.isEmpty()) edGpsBabelPath->setText(file);
  }));
  lblGpsBabelLink = LinkLabel(TranslateText(QStringLiteral("Get GPSBabel here...")),
                              QStringLiteral("https://www.gpsbabel.org/download.html"), "lblGpsBabelLink");
  babel->addWidget(lblGpsBabelLink);
  connect(edGpsBabelPath, &QLineEdit::textChanged, this, &TMiscPage::UpdateControls);
}

// Loads the record into the controls. FFilling holds back the theme and unit signals only; the
// handlers tied directly to UpdateControls still run while the values go in.
void TMiscPage::Fill(const TSettingsValues &v) {
  FFilling = true;
  coTheme->setCurrentIndex(v.ThemeIndex);
  // The theme to go back to, which a further Fill would replace.
  FOpenedThemeIndex = v.ThemeIndex;
  // Both buttons of a pair are set, because Qt refuses to uncheck the checked button of an
  // exclusive set. If the first is checked and v.Sexagesimal is false, this line has no effect and
  // the next one makes the switch.
  rbtnCoordinateFormatHexagesimal->setChecked(v.Sexagesimal);
  rbtnCoordinateFormatDecimal->setChecked(!v.Sexagesimal);
  rbtnSexagesimalWithSeconds->setChecked(v.DisplaySexagesimalSeconds);
  rbtnSexagesimalWithoutSeconds->setChecked(!v.DisplaySexagesimalSeconds);
  rbtnLengthUnitImperial->setChecked(v.Imperial);
  rbtnLengthUnitMetric->setChecked(!v.Imperial);
  cbtnAutoCheckForUpdate->setChecked(v.AutocheckForUpdate);
  cbtnAutoCheckForBetaUpdate->setChecked(v.AutocheckForBetaUpdate);
  cbtnUseCurrentDirectoryForExport->setChecked(v.ExportUseCurrentDir);
  rbtnElevationServiceSRTM->setChecked(v.ElevationService == 0);
  rbtnElevationServiceGTOPO30->setChecked(v.ElevationService == 1);
  // Takes every value other than 0 and 1, so that one of the three buttons is checked even for an
  // unexpected number. A stored 7 shows as the combined service, and Apply then writes 2.
  rbtnElevationServiceSRTM_GTOPO30->setChecked(v.ElevationService != 0 && v.ElevationService != 1);
  cbtnPreviewUseTransition->setChecked(v.PreviewUseTransition);
  edGpsBabelPath->setText(v.GpsBabelPath);
  FFilling = false;
}

// Copies the state of the controls into the record, whether they are enabled or not. The beta
// choice is therefore kept while the update check is off.
void TMiscPage::Apply(TSettingsValues &v) const {
  v.ThemeIndex = coTheme->currentIndex();
  v.Sexagesimal = rbtnCoordinateFormatHexagesimal->isChecked();
  v.DisplaySexagesimalSeconds = rbtnSexagesimalWithSeconds->isChecked();
  v.Imperial = rbtnLengthUnitImperial->isChecked();
  v.AutocheckForUpdate = cbtnAutoCheckForUpdate->isChecked();
  v.AutocheckForBetaUpdate = cbtnAutoCheckForBetaUpdate->isChecked();
  v.ExportUseCurrentDir = cbtnUseCurrentDirectoryForExport->isChecked();
  // The reverse of the mapping in Fill: 0 for SRTM, 1 for GTOPO30 and 2 when neither of these is
  // checked.
  v.ElevationService = rbtnElevationServiceSRTM->isChecked() ? 0 : rbtnElevationServiceGTOPO30->isChecked() ? 1 : 2;
  v.PreviewUseTransition = cbtnPreviewUseTransition->isChecked();
  v.GpsBabelPath = edGpsBabelPath->text();
}

// Works from the current state of the controls alone, so it can be repeated after any change. The
// two format buttons get their texts here, as they were created without one.
void TMiscPage::UpdateControls() {
  rbtnCoordinateFormatHexagesimal->setText(
      Tr("Sexagesimal") + QStringLiteral(" (") +
      LatitudeToSexagesimal(GetCurrentLanguage(), rbtnSexagesimalWithSeconds->isChecked(), kSampleLatitude) + u')');
  // QString::number writes a period whatever the locale, and the helper then changes it:
  // "(52.552089)" reads "(52,552089)" where the comma is the decimal sign.
  rbtnCoordinateFormatDecimal->setText(
      Tr("Decimal") + WithDecimalSeparator(QStringLiteral(" (%1)").arg(QString::number(kSampleLatitude, 'f', 6))));
  // An empty path and a path to a folder count as missing too, since neither is a file.
  SettingsPageParts::MarkMissing(edGpsBabelPath, !QFileInfo(edGpsBabelPath->text()).isFile());
  cbtnAutoCheckForBetaUpdate->setEnabled(cbtnAutoCheckForUpdate->isChecked());
}

// Signals the theme given to Fill when the box shows another one. Opened with 0 and changed to 1,
// it emits 0; with the choice unchanged it emits nothing, which spares the program a needless
// switch.
void TMiscPage::RevertTheme() {
  if (coTheme->currentIndex() != FOpenedThemeIndex) Q_EMIT ThemeChosen(FOpenedThemeIndex);
}

}  // namespace quorvel
