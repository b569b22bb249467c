/*
 * Builds the two tabs of the map settings, one for the map file and the layers, one for tracks and
 * history, and moves the plain values between widgets and TSettingsValues through Fill and Apply.
 * Layers take another path: they are assigned to FMapLayers in the constructor and edited there,
 * and Fill only shows them. The track cache and the map history arrive through
 * SetImmediateObjects, and their buttons act at once instead of waiting for Apply. UpdateControls
 * derives all enabled states and is called after nearly every change.
 */
#include "preferences/ui/MapSettingsPage.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/ui/ColorButton.h"
#include "geo/LocationHistory.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"
#include "settings/Settings.h"
#include "tracks/collection/GpsTrackCache.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace quorvel {

TMapSettingsPage::TMapSettingsPage(int tag, TSettings &settings) : TSettingsPage(tag), FSettings(settings) {
  using namespace SettingsPageParts;
  // Fill takes no layers from its values; the lists show what is assigned here.
  FMapLayers.Assign(settings.MapLayers());
  auto *outer = new QVBoxLayout(this);
  pcMap = new QTabWidget(this);
  outer->addWidget(pcMap);

  auto *address = new QWidget();
  auto *addressLayout = Column(address);
  edMapFile = new QLineEdit(address);
  addressLayout->addWidget(new QLabel(Tr("Map File:")));
  addressLayout->addWidget(WithBrowseButton(edMapFile, [this] { BrowseMapFile(); }));
  btnMapFileSetToDefault = new QPushButton(Tr("Set to Default"), address);
  addressLayout->addWidget(btnMapFileSetToDefault, 0, Qt::AlignLeft);
  connect(btnMapFileSetToDefault, &QPushButton::clicked, this,
          [this] { edMapFile->setText(FSettings.GetDefaultMapFile()); });
  // Follows each change of the text, so the missing mark and the default button stay current while
  // typing. UpdateControls also uses widgets made further down, so the text must not be changed
  // before they exist.
  connect(edMapFile, &QLineEdit::textChanged, this, &TMapSettingsPage::UpdateControls);
  addressLayout->addWidget(BuildMapLayerGroups(), 1);
  pcMap->addTab(Tagged(address, 9), Tr("Map Address and Layers"));

  auto *misc = new QWidget();
  auto *miscLayout = Column(misc);
  QVBoxLayout *tracks = nullptr;
  miscLayout->addWidget(Group(Tr("Tracks"), tracks));
  cbtnLoadDirTracks = new QCheckBox(Tr("Show track(s) of directory automatically (if available)"));
  tracks->addWidget(cbtnLoadDirTracks);
  auto *form = new QFormLayout();
  lblTracksMaxAutoLoadDirTracksCount = new QLabel(Colon("Maximum Number of Track Files to Load Automatically"));
  edTracksMaxAutoLoadDirTracksCount = Spin(kMaxLoadDirTracksRange);
  form->addRow(lblTracksMaxAutoLoadDirTracksCount, edTracksMaxAutoLoadDirTracksCount);
  cbtnTracksAutoZoomDirTracks = new QCheckBox(Tr("Zoom to Loaded Tracks"));
  form->addRow(cbtnTracksAutoZoomDirTracks);
  edTrackWidth = Spin(kTrackWidthRange);
  form->addRow(Tr("Track Width:"), edTrackWidth);
  edTracksOpacity = Spin(kTracksOpacityRange);
  form->addRow(Tr("Opacity:"), edTracksOpacity);
  edTracksMaxVisiblePoints = Spin(kTracksMaxVisiblePointsRange);
  form->addRow(Tr("Max. visible Points per Track on Map:"), edTracksMaxVisiblePoints);
  lblTracksMaxVisiblePointsNote =
      new QLabel(Tr("Many visible objects slow down the map. Choose this value to suit the number of tracks "
                    "you show at the same time. If the map gets very slow with tracks, lower this value."));
  lblTracksMaxVisiblePointsNote->setWordWrap(true);
  form->addRow(lblTracksMaxVisiblePointsNote);
  tracks->addLayout(form);
  QVBoxLayout *colors = nullptr;
  tracks->addWidget(Group(Tr("Default Colors"), colors));
  btnTracksDefaultColor = new TQelColorButton();
  btnTracksCurrDirDefaultColor = new TQelColorButton();
  for (TQelColorButton *button : {btnTracksDefaultColor, btnTracksCurrDirDefaultColor}) {
    button->SetIniFile(FSettings.SettingsFile());
    button->SetIniSection(QStringLiteral("TracksCustomColors"));
  }
  auto *colorForm = new QFormLayout();
  colorForm->addRow(Tr("All Other Tracks"), btnTracksDefaultColor);
  colorForm->addRow(Tr("Tracks in Current Directory"), btnTracksCurrDirDefaultColor);
  colors->addLayout(colorForm);
  QVBoxLayout *split = nullptr;
  tracks->addWidget(Group(Tr("Split Options"), split));
  cbtnTracksUseSplitting = new QCheckBox(
      Colon("Tracks can be split up into several segments after a specified distance or time between two coordinates"));
  split->addWidget(cbtnTracksUseSplitting);
  auto *splitForm = new QFormLayout();
  lblTracksSplitSeconds = new QLabel(Tr("Offset Seconds for Splitting:"));
  edTracksSplitSeconds = Spin(kSplitSecondsRange);
  // Left without text: ShowSplitDistanceUnit writes it together with the unit.
  lblTracksSplitMeters = new QLabel();
  edTracksSplitMeters = Spin(kSplitDistanceRange);
  splitForm->addRow(lblTracksSplitSeconds, edTracksSplitSeconds);
  splitForm->addRow(lblTracksSplitMeters, edTracksSplitMeters);
  split->addLayout(splitForm);
  btnTracksClearCache = new QPushButton(Tr("Empty Track Cache..."));
  tracks->addWidget(btnTracksClearCache, 0, Qt::AlignLeft);
  // Clears the cache on confirmation, whether or not the settings are stored afterwards. The null
  // check comes first, so without a cache no question is asked.
  connect(btnTracksClearCache, &QPushButton::clicked, this, [this] {
    if (FTrackCache == nullptr || MessageDlgCentered(window(), Tr("Empty track cache?"), mtConfirmation, mbYes | mbNo) == mrNo)
      return;
    FTrackCache->Clear();
  });
  cbtnAutoShowFilesOnMap = new QCheckBox(Tr("Show images on map after changing directory"));
  miscLayout->addWidget(cbtnAutoShowFilesOnMap);
  btnMapClearHistory = new QPushButton(Tr("Clear Map History..."));
  miscLayout->addWidget(btnMapClearHistory, 0, Qt::AlignLeft);
  connect(btnMapClearHistory, &QPushButton::clicked, this, [this] {
    if (FMapHistory == nullptr ||
        MessageDlgCentered(window(), Tr("This will clear the history of your movements on the map.\r\n\r\nDo you want to continue?"),
                           mtConfirmation, mbYes | mbNo) == mrNo)
      return;
    FMapHistory->Clear();
    // The history does not tell the page that it was cleared, so the button's state is worked out
    // anew from its count.
    UpdateControls();
    MessageDlgCentered(window(), Tr("The history of your map movements has been cleared."), mtInformation, mbOK);
  });
  // Reacts to toggled, which setChecked emits too, so the dependent fields also follow when Fill
  // changes the box.
  connect(cbtnLoadDirTracks, &QCheckBox::toggled, this, &TMapSettingsPage::UpdateControls);
  connect(cbtnTracksUseSplitting, &QCheckBox::toggled, this, &TMapSettingsPage::UpdateControls);
  pcMap->addTab(Tagged(misc, 10), Tr("Markers and Tracks"));
}

// Safe to call again to reload the page, as every field is overwritten; only the layers are shown
// from FMapLayers.
void TMapSettingsPage::Fill(const TSettingsValues &v) {
  // The flag tells ShowSplitDistanceUnit that the distance comes fresh from the values and must
  // not be converted.
  FFilling = true;
  edMapFile->setText(v.MapFile);
  cbtnLoadDirTracks->setChecked(v.LoadDirTracks);
  edTracksMaxAutoLoadDirTracksCount->setValue(v.MaxLoadDirTracksCount);
  cbtnTracksAutoZoomDirTracks->setChecked(v.AutoZoomDirTracks);
  edTrackWidth->setValue(v.TrackWidth);
  edTracksOpacity->setValue(v.TracksOpacity);
  edTracksMaxVisiblePoints->setValue(v.TracksMaxVisiblePoints);
  btnTracksDefaultColor->SetSelectedColor(quint32(v.TracksDefaultColor));
  btnTracksCurrDirDefaultColor->SetSelectedColor(quint32(v.TracksCurrDirDefaultColor));
  cbtnTracksUseSplitting->setChecked(v.TracksUseSplitting);
  edTracksSplitSeconds->setValue(v.TracksSplitSeconds);
  // The unit is kept beside the number, since the spin box holds only the number; Apply writes
  // both back together.
  FSplitInFeet = v.SplitDistanceInFeet;
  edTracksSplitMeters->setValue(v.TracksSplitDistance);
  ShowSplitDistanceUnit(v.Imperial);
  cbtnAutoShowFilesOnMap->setChecked(v.AutoShowOnMapAfterDirChange);
  FFilling = false;
  // Ends by calling UpdateControls, so Fill needs no call of its own.
  FillMapLayerLists();
}

void TMapSettingsPage::Apply(TSettingsValues &v) const {
  v.MapFile = edMapFile->text();
  v.LoadDirTracks = cbtnLoadDirTracks->isChecked();
  v.MaxLoadDirTracksCount = edTracksMaxAutoLoadDirTracksCount->value();
  v.AutoZoomDirTracks = cbtnTracksAutoZoomDirTracks->isChecked();
  v.TrackWidth = edTrackWidth->value();
  v.TracksOpacity = edTracksOpacity->value();
  v.TracksMaxVisiblePoints = edTracksMaxVisiblePoints->value();
  // Undoes the cast to quint32 in Fill: the values hold colors as int, the buttons take them
  // unsigned.
  v.TracksDefaultColor = int(btnTracksDefaultColor->SelectedColor());
  v.TracksCurrDirDefaultColor = int(btnTracksCurrDirDefaultColor->SelectedColor());
  v.TracksUseSplitting = cbtnTracksUseSplitting->isChecked();
  v.TracksSplitSeconds = edTracksSplitSeconds->value();
  v.TracksSplitDistance = edTracksSplitMeters->value();
  // The distance is written in the unit it is shown in, so this flag has to go with it; without it
  // the number could be read in the wrong unit.
  v.SplitDistanceInFeet = FSplitInFeet;
  v.AutoShowOnMapAfterDirChange = cbtnAutoShowFilesOnMap->isChecked();
}

// Works only from the present state of widgets, layers and the two immediate objects, so it may
// run at any time once the page is built, even in the middle of Fill.
void TMapSettingsPage::UpdateControls() {
  using SettingsPageParts::MarkMissing;
  btnTracksClearCache->setEnabled(FTrackCache != nullptr);
  // Needs more than one entry: with a count of 1 the button stays grey, with 2 it is enabled.
  btnMapClearHistory->setEnabled(FMapHistory != nullptr && FMapHistory->Count() > 1);
  btnMapFileSetToDefault->setEnabled(edMapFile->text().trimmed() != FSettings.GetDefaultMapFile());
  const QString map = edMapFile->text();
  // A text with "http" in it, in any case, is taken for a web address and not looked up on disk.
  // Anything else is marked unless it names an existing file, so an empty field is marked as well.
  MarkMissing(edMapFile, !map.contains(QStringLiteral("http"), Qt::CaseInsensitive) &&
                             !QFileInfo(map.trimmed()).isFile());
  // A label greys with its field.
  using TControls = std::initializer_list<QWidget *>;
  for (QWidget *control : TControls{lblTracksMaxAutoLoadDirTracksCount, edTracksMaxAutoLoadDirTracksCount,
                                    cbtnTracksAutoZoomDirTracks})
    control->setEnabled(cbtnLoadDirTracks->isChecked());
  for (QWidget *control :
       TControls{lblTracksSplitSeconds, edTracksSplitSeconds, lblTracksSplitMeters, edTracksSplitMeters})
    control->setEnabled(cbtnTracksUseSplitting->isChecked());
  UpdateMapLayerControls();
}

// Either pointer may be null; the matching button is then disabled. The objects are kept for later
// clicks, so the controls are refreshed here.
void TMapSettingsPage::SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory) {
  FTrackCache = trackCache;
  FMapHistory = mapHistory;
  UpdateControls();
}

void TMapSettingsPage::BrowseMapFile() {
  const QString current = QFileInfo(edMapFile->text().trimmed()).absolutePath();
  // Starts in the folder of the entered file if that folder exists, otherwise in that of the
  // default map. A web address gives no existing folder and so leads to the default one, as does
  // an empty field.
  const QString start =
      QFileInfo(current).isDir() && !edMapFile->text().trimmed().isEmpty() ? current
                                                                           : QFileInfo(FSettings.GetDefaultMapFile()).absolutePath();
  const QString filter = Tr("HTML Files") + QStringLiteral(" (*.html *.htm);;") + Tr("All files") + QStringLiteral(" (*)");
  const QString file = QFileDialog::getOpenFileName(window(), Tr("Open Map File"), start, filter);
  // An empty name means the dialog was cancelled; the entry stays as it was.
  if (file.isEmpty()) return;
  edMapFile->setText(file);
  // setText emits textChanged only for a different text, so this call covers choosing the same
  // file again.
  UpdateControls();
}

// Shows the distance in the given unit and converts the number if it is held in the other one.
// FSplitInFeet names the unit of the number now in the field, so a repeated call with the same
// unit converts nothing.
void TMapSettingsPage::ShowSplitDistanceUnit(bool imperial) {
  if (!FFilling && imperial != FSplitInFeet) {
    // The conversion is left to TSettingsValues: a temporary one gets the number with its present
    // unit, SetImperial switches it, and the result is read back. The spin box limits that result
    // to its range.
    TSettingsValues shown;
    shown.SplitDistanceInFeet = FSplitInFeet;
    shown.TracksSplitDistance = edTracksSplitMeters->value();
    shown.SetImperial(imperial);
    edTracksSplitMeters->setValue(shown.TracksSplitDistance);
    FSplitInFeet = imperial;
  }
  // The label is set even when nothing was converted, as during Fill, where it gets its first
  // text.
  lblTracksSplitMeters->setText(Tr("Offset Distance for Splitting") +
                                (imperial ? QStringLiteral(" [ft]") : QStringLiteral(" [m]")) + Tr(":"));
}

}  // namespace quorvel
