// The Misc page.
#include "common/text/Translation.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

// Builds the page from top to bottom, keeping the controls that other methods need in members.
// Each set of radio buttons gets a holder widget of its own: radio buttons exclude each other
// among children of the same parent, so the sets stay independent. The page is returned without a
// parent.
QWidget *TfrmSettings::BuildMiscPage() {
  using namespace SettingsPageParts;
  auto *page = new QWidget();
  auto *layout = Column(page);
  auto *themeLine = new QFormLayout();
  coTheme = new QComboBox();
  // The order matters: the row index is passed to OnThemeChange unchanged, 0 for light and 1 for
  // dark.
  coTheme->addItems({Tr("Light"), Tr("Dark")});
  themeLine->addRow(Tr("Theme:"), coTheme);
  layout->addLayout(themeLine);
  connect(coTheme, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Setting the combo box from code emits this signal too. FFilling keeps that from being passed
    // on as a theme choice by the user.
    if (!FFilling && OnThemeChange) OnThemeChange(index);
  });

  QVBoxLayout *format = nullptr;
  // Group creates the layout and stores it in format through a reference, so the pointer can be
  // used only after this call.
  layout->addWidget(Group(Tr("Display Format of Coordinates"), format));
  auto *formatButtons = new QWidget();
  auto *formatLayout = new QVBoxLayout(formatButtons);
  // Without this the holder's own margins would add to those of the group box and indent the
  // buttons.
  formatLayout->setContentsMargins(0, 0, 0, 0);
  // Both samples show the same place: 0.552089 degrees times 60 is 33.12534 minutes, and 0.12534
  // minutes times 60 is 7.52 seconds.
  rbtnCoordinateFormatHexagesimal = new QRadioButton(Tr("Sexagesimal") + QStringLiteral(" (N52\u00b033'07,52\")"));
  rbtnCoordinateFormatDecimal = new QRadioButton(Tr("Decimal") + QStringLiteral(" (52.552089)"));
  formatLayout->addWidget(rbtnCoordinateFormatHexagesimal);
  formatLayout->addWidget(rbtnCoordinateFormatDecimal);
  format->addWidget(formatButtons);
  QVBoxLayout *seconds = nullptr;
  layout->addWidget(Group(Tr("Display Format for Sexagesimal Values"), seconds));
  auto *secondsButtons = new QWidget();
  auto *secondsLayout = new QVBoxLayout(secondsButtons);
  secondsLayout->setContentsMargins(0, 0, 0, 0);
  // The two samples again agree, as 30 seconds are 0.5 minutes.
  rbtnSexagesimalWithSeconds = new QRadioButton(QStringLiteral("N52\u00b033'30,00\""));
  rbtnSexagesimalWithoutSeconds = new QRadioButton(QStringLiteral("N52\u00b033,5000'"));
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
  // One connection serves both buttons of the pair: choosing metric switches imperial off, which
  // emits toggled as well. The seconds pair below works the same way.
  connect(rbtnLengthUnitImperial, &QRadioButton::toggled, this, &TfrmSettings::ShowSplitDistanceUnit);
  connect(rbtnSexagesimalWithSeconds, &QRadioButton::toggled, this, &TfrmSettings::UpdateControls);

  cbtnAutoCheckForUpdate = new QCheckBox(Tr("Auto Check for Updates (once a day)"));
  cbtnAutoCheckForBetaUpdate = new QCheckBox(Tr("Check also for New Beta Versions"));
  cbtnUseCurrentDirectoryForExport = new QCheckBox(Tr("Use Current Directory for Export"));
  for (QCheckBox *box : {cbtnAutoCheckForUpdate, cbtnAutoCheckForBetaUpdate, cbtnUseCurrentDirectoryForExport})
    layout->addWidget(box);
  connect(cbtnAutoCheckForUpdate, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  QVBoxLayout *elevation = nullptr;
  layout->addWidget(Group(Tr("Elevation Service"), elevation));
  auto *elevationButtons = new QWidget();
  auto *elevationLayout = new QVBoxLayout(elevationButtons);
  elevationLayout->setContentsMargins(0, 0, 0, 0);
  rbtnElevationServiceSRTM = new QRadioButton(QStringLiteral("SRTM"));
  rbtnElevationServiceGTOPO30 = new QRadioButton(QStringLiteral("GTOPO30"));
  rbtnElevationServiceSRTM_GTOPO30 =
      new QRadioButton(Tr("SRTM, %s GTOPO30").replace(QStringLiteral("%s"), Tr("if not available use")));
  for (QRadioButton *button : {rbtnElevationServiceSRTM, rbtnElevationServiceGTOPO30, rbtnElevationServiceSRTM_GTOPO30})
    elevationLayout->addWidget(button);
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
    // An empty field starts the file dialog at the usual install path; otherwise it starts at the
    // present entry.
    const QString start = edGpsBabelPath->text().isEmpty() ? QStringLiteral("/usr/bin/gpsbabel") : edGpsBabelPath->text();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("GPSBabel (gpsbabel)"));
    // A cancelled file dialog returns an empty string, and the earlier path must survive that.
    if (!file.isEmpty()) edGpsBabelPath->setText(file);
  }));
  // textChanged fires on each keystroke and also on the setText of the browse button, so the
  // controls follow the path without waiting for the field to lose the focus.
  connect(edGpsBabelPath, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  return page;
}

}  // namespace quorvel
