#include "preferences/ui/Settings.h"

#include "common/Prompt.h"
#include "common/Translation.h"
#include "common/ui/ColorButton.h"
#include "geo/LocationHistory.h"
#include "geo/OlsonTZData.h"
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"
#include "locations/LocationFavorites.h"
#include "locations/TimeZoneList.h"
#include "preferences/CustomFileTypes.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"
#include "tracks/collection/GpsTrackCache.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QTreeWidget>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxyFactory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QString T(const char *english) { return TranslateText(QString::fromLatin1(english)); }
QString Colon(const char *english) { return T(english) + T(":"); }

constexpr const char *kPageTag = "pageTag";
constexpr const char *kOptionCaptions[kFileFormatOptionCount] = {
    "Save data in XMP sidecar files",
    "Update existing data in images",
    "Always update EXIF data (GPS and taken date) in image",
    "Don't Create Internal XMP Data if it Doesn't Exist Already",
    "Save IPTC Data as Unicode (Instead of Local Character Coding)",
    "If IPTC Data Exists Already, Use It As Is (Unicode or Local Character Coding)",
    "Overwrite Original File when Saving Changes",
    "Preserve File Date and Time when Saving Changes",
    "Set File Date from Taken Date (if available)",
    "Ignore Minor Errors",
};

QWidget *Tagged(QWidget *page, int tag) {
  page->setProperty(kPageTag, tag);
  return page;
}

int TagOf(const QWidget *page) { return page != nullptr ? page->property(kPageTag).toInt() : -1; }

QSpinBox *Spin(int minimum, int maximum) {
  auto *spin = new QSpinBox();
  spin->setRange(minimum, maximum);
  return spin;
}

QVBoxLayout *Column(QWidget *page) {
  auto *layout = new QVBoxLayout(page);
  layout->setAlignment(Qt::AlignTop);
  return layout;
}

QGroupBox *Group(const QString &caption, QVBoxLayout *&layout) {
  auto *group = new QGroupBox(caption);
  layout = new QVBoxLayout(group);
  return group;
}

QWidget *WithBrowseButton(QLineEdit *edit, const std::function<void()> &browse) {
  auto *line = new QWidget();
  auto *layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  auto *button = new QToolButton(line);
  button->setText(QStringLiteral("..."));
  QObject::connect(button, &QToolButton::clicked, line, browse);
  layout->addWidget(button);
  return line;
}

void MarkMissing(QLineEdit *edit, bool missing) {
  edit->setStyleSheet(missing ? QStringLiteral("color: rgb(192, 0, 75);") : QString());
}

// The camera rows as a two-column table; the factor column is edited through the crop-factor editor.
class TCameraCropFactorModel : public QAbstractTableModel {
 public:
  TCameraCropFactorModel(TCameraCropFactorRows &rows, QObject *parent) : QAbstractTableModel(parent), FRows(rows) {}
  int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : FRows.RowCount(); }
  int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? T("Make and Model") : T("Crop Factor");
  }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 1 ? flags | Qt::ItemIsEditable : flags;
  }
  QVariant data(const QModelIndex &index, int role) const override {
    const int row = index.row();
    switch (role) {
      case Qt::DisplayRole: return index.column() == 0 ? FRows.Name(row).trimmed() : FRows.FactorText(row);
      case Qt::EditRole: return FRows.EditValue(row);
      case TCameraCropFactorEditLink::kLearnedFactorRole: return FRows.EditValue(row);
      case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (index.column() == 1 ? Qt::AlignRight : Qt::AlignLeft));
      case Qt::FontRole: {
        if (!FRows.IsBold(row)) return {};
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      case Qt::ForegroundRole:
        return FRows.IsGrey(row) && !FRows.IsBold(row) ? QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text))
                                                        : QVariant();
      default: return {};
    }
  }
  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    if (role != Qt::EditRole || index.column() != 1) return false;
    FRows.SetFactor(index.row(), value.toDouble());
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
    return true;
  }
  void Refill(TCameraCropFactorRows::TMode mode, const QString &filter) {
    beginResetModel();
    FRows.Fill(mode, filter);
    endResetModel();
  }
  void RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, 1)); }

 private:
  TCameraCropFactorRows &FRows;
};

}  // namespace

TfrmSettings::TfrmSettings(QWidget *owner, TSettings *settings, const QString &browseFolder, const TOlsonTZData *zones,
                           const QList<QPair<QString, double>> &cameras)
    : TfrmQuorvelCustomForm(owner), FSettings(settings), FBrowseFolder(browseFolder) {
  btnHelp->hide();
  setWindowTitle(T("Settings"));
  FOpened = TSettingsValues::FromSettings(*settings);
  std::vector<const TFileFormatOptions *> records;
  for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) records.push_back(settings->GetFileFormatOptions(i));
  FFileOptions = std::make_unique<TFileOptionsEditor>(records);
  FOpenedCustomTypes = CustomFileTypesText(*settings);
  FCropFactors.Assign(GCropFactors());
  AddSelectedCameras(FCropFactors, cameras);
  QStringList cameraNames;
  for (const auto &camera : cameras) cameraNames.append(camera.first.trimmed());
  FCameraRows = std::make_unique<TCameraCropFactorRows>(FCropFactors, GCropFactors(), cameraNames);
  FMapLayers.Assign(settings->MapLayers());

  pcMain = new QTabWidget(pnlBack);
  pcMain->addTab(Tagged(BuildFileOptionsPage(), 0), T("File Options"));
  pcMain->addTab(Tagged(BuildStartupPage(), 1), T("Startup"));
  pcMain->addTab(Tagged(BuildDataPage(), 2), T("Data Preferences"));
  pcMain->addTab(Tagged(BuildMapPage(), 3), T("Map"));
  pcMain->addTab(Tagged(BuildMiscPage(), 4), T("Misc"));
  pcMain->addTab(Tagged(BuildCamerasPage(), 5), T("Cameras"));
  pcMain->addTab(Tagged(BuildMenuPage(), 6), T("Shortcuts/Toolbar"));
  pcMain->addTab(Tagged(BuildNetworkPage(), 7), T("Internet"));
  pcMain->addTab(Tagged(BuildExifToolPage(), 8), QStringLiteral("ExifTool"));
  ContentLayout->addWidget(pcMain);
  AddLinkLabels();

  coDefaultTimezoneID->addItem(QString(), QString());
  if (zones != nullptr) {
    const double today = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    for (const TTimeZoneListEntry &entry : FillTimeZoneList(*zones, false, today))
      coDefaultTimezoneID->addItem(entry.Text, entry.Zone);
  } else if (!FOpened.DefaultTimeZoneID.isEmpty()) {
    coDefaultTimezoneID->addItem(FOpened.DefaultTimeZoneID, FOpened.DefaultTimeZoneID);
  }
  for (int i = 0; i < settings->ImageSearch().GetTemplateCount(); ++i)
    coStartupFilterTemplate->addItem(settings->ImageSearch().GetTemplateName(i));
  // The favourites by name, after an empty entry for none.
  coInitialMapPositionFavorite->addItem(QString());
  const TLocationFavorites &favorites = settings->LocationFavorites();
  for (int i = 0; i < favorites.GetCount(); ++i) coInitialMapPositionFavorite->addItem(favorites.GetItem(i)->Name);

  FillControls();
  FillMapLayerLists();
  UpdateControls();
  SetCamerasFilterMode(FCameraRows->InitialMode());
  if (FCameraRows->RowCount() > 0) vtCameras->setCurrentIndex(FCameraModel->index(0, 0));
  pcMain->setCurrentIndex(0);
}

TfrmSettings::~TfrmSettings() = default;

// --- pages ---

QWidget *TfrmSettings::BuildFileOptionsPage() {
  auto *page = new QWidget();
  auto *layout = new QHBoxLayout(page);
  auto *left = new QVBoxLayout();
  lbFileOptions = new QListWidget(page);
  lbFileOptions->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < FFileOptions->Count(); ++i) lbFileOptions->addItem(FFileOptions->Entry(i).GetCaption());
  left->addWidget(lbFileOptions, 1);
  btnFileOptionsSelectAll = new QPushButton(T("Select All"), page);
  btnFileOptionsSetDefaults = new QPushButton(T("Reset to Defaults"), page);
  left->addWidget(btnFileOptionsSelectAll);
  left->addWidget(btnFileOptionsSetDefaults);
  layout->addLayout(left, 1);
  auto *right = new QVBoxLayout();
  BuildCustomTypeControls(left, right);
  auto *note = new QLabel(T("The following options will be set to the selected file types shown in the list to the "
                            "left. To set an option for more than one file type in one go, you can use multi "
                            "selection in the list box."),
                          page);
  note->setWordWrap(true);
  right->addWidget(note);
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    cbtnFileOptions[size_t(i)] = new QCheckBox(T(kOptionCaptions[i]), page);
    right->addWidget(cbtnFileOptions[size_t(i)]);
    connect(cbtnFileOptions[size_t(i)], &QCheckBox::clicked, this, [this, i] {
      QCheckBox *box = cbtnFileOptions[size_t(i)];
      const auto option = TFileFormatOption(i);
      if (!FFilling && box->checkState() == Qt::Unchecked &&
          (option == TFileFormatOption::UpdateExistingDataWhenSidecar ||
           option == TFileFormatOption::AlwaysUpdateExifWhenSidecar)) {
        const bool exifAlways =
            cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->checkState() == Qt::Checked;
        const QString note =
            QStringLiteral("\r\n\r\nPlease note: If your image doesn't contain the changed data\r\nfield already, "
                           "it won't be written at all in the image itself,\r\nit will only be written into the "
                           "sidecar file then. So it's\r\nrecommended to leaving this option enabled.\r\n\r\nDo you "
                           "really want to disable this option?");
        const QString question =
            option == TFileFormatOption::AlwaysUpdateExifWhenSidecar
                ? T("By disabling this option, changed GPS data and EXIF taken date\r\nwill only be written to the "
                    "sidecar file. The EXIF data won't be\r\nupdated in the image itself and the changes may not be "
                    "recognized\r\nby other software. It's recommended to leaving this option\r\nenabled.\r\n\r\nDo "
                    "you really want to disable this option?")
            : exifAlways
                ? TranslateText(QStringLiteral("By disabling this option, changed data (except GPS data\r\nand taken "
                                               "date) will only be written to the sidecar file.\r\nIf an image already "
                                               "contains internal data, it won't be\r\nupdated and the changes may not "
                                               "be recognized by other\r\nsoftware.") + note)
                : TranslateText(QStringLiteral("By disabling this option, changed data will only be written to\r\nthe "
                                               "sidecar file. If an image already contains internal data,\r\nit won't "
                                               "be updated and the changes may not be recognized\r\nby other "
                                               "software.") + note);
        if (MessageDlgCentered(this, question, mtConfirmation, mbYes | mbNo) != mrYes) {
          const bool mixed = FFileOptions->GetFileFormatOptionState(option) == TFileOptionsEditor::osMixed;
          box->setCheckState(mixed ? Qt::PartiallyChecked : Qt::Checked);
        }
      }
      // Committed at once: a box left grey changes nothing.
      FFileOptions->CommitOption(option, TFileOptionsEditor::TOptionState(box->checkState() == Qt::Checked
                                                                               ? 1
                                                                               : box->checkState() == Qt::Unchecked ? 0 : 2));
      UpdateControls();
    });
  }
  right->addStretch();
  layout->addLayout(right, 2);
  connect(lbFileOptions, &QListWidget::itemSelectionChanged, this, [this] {
    for (int i = 0; i < lbFileOptions->count(); ++i) FFileOptions->SetSelected(i, lbFileOptions->item(i)->isSelected());
    FFileOptions->Current = lbFileOptions->currentRow();
    ShowFileFormatOptions();
    UpdateControls();
  });
  connect(btnFileOptionsSelectAll, &QPushButton::clicked, lbFileOptions, &QListWidget::selectAll);
  connect(btnFileOptionsSetDefaults, &QPushButton::clicked, this, [this] {
    FFileOptions->SetDefaultsOfSelected();
    ShowFileFormatOptions();
  });
  return page;
}

QWidget *TfrmSettings::BuildStartupPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  auto *form = new QFormLayout();
  edFilesInitialDir = new QLineEdit(page);
  form->addRow(T("Initial Image Folder:"), WithBrowseButton(edFilesInitialDir, [this] {
                 const QString start = edFilesInitialDir->text().isEmpty() ? FBrowseFolder : edFilesInitialDir->text();
                 const QString folder = QFileDialog::getExistingDirectory(this, T("Select Directory"), start);
                 if (!folder.isEmpty()) edFilesInitialDir->setText(folder);
               }));
  layout->addLayout(form);
  QVBoxLayout *sorting = nullptr;
  layout->addWidget(Group(T("Sorting and Filter"), sorting));
  cbtnUseLastSortingOnStartup = new QCheckBox(T("Set Last Used Sorting"));
  rbtnStartupNoFilter = new QRadioButton(T("No Filter"));
  rbtnStartupLastFilter = new QRadioButton(T("Last Used Filter"));
  rbtnStartupFilterTemplate = new QRadioButton(T("Filter Template:"));
  coStartupFilterTemplate = new QComboBox();
  for (QWidget *widget : std::initializer_list<QWidget *>{cbtnUseLastSortingOnStartup, rbtnStartupNoFilter,
                                                          rbtnStartupLastFilter, rbtnStartupFilterTemplate,
                                                          coStartupFilterTemplate})
    sorting->addWidget(widget);
  auto *note = new QLabel(T("Please note: For sorting and filtering, normally all data of all images has to be read "
                            "(except when sorting by filename/filedate/filesize or filtering by filetype). This may "
                            "increase the time until the startup folder is ready to work with."));
  note->setWordWrap(true);
  sorting->addWidget(note);
  QVBoxLayout *position = nullptr;
  layout->addWidget(Group(T("Initial Map Position"), position));
  cbtnInitialMapPositionUseLast = new QCheckBox(T("Use Last Position"));
  coInitialMapPositionFavorite = new QComboBox();
  position->addWidget(cbtnInitialMapPositionUseLast);
  position->addWidget(new QLabel(T("Use Favorite:")));
  position->addWidget(coInitialMapPositionFavorite);
  for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
           rbtnStartupNoFilter, rbtnStartupLastFilter, rbtnStartupFilterTemplate, cbtnInitialMapPositionUseLast})
    connect(button, &QAbstractButton::toggled, this, &TfrmSettings::UpdateControls);
  connect(edFilesInitialDir, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  return page;
}

QWidget *TfrmSettings::BuildDataPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  QVBoxLayout *assign = nullptr;
  layout->addWidget(Group(T("Update Data Automatically when Assigning Map Position"), assign));
  cbtnFilesAutoAddLocationInfo = new QCheckBox(T("Add Location Info Automatically when Assigning Map Position"));
  cbtnFilesAutoAddLocationInfoAskForOverwrite = new QCheckBox(T("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddLocationInfoShowSelection = new QCheckBox(T("Show Selection Instead Of Using Nearest"));
  cbtnFilesAutoAddAltitude = new QCheckBox(T("Add Altitude Automatically when Assigning Map Position"));
  cbtnFilesAutoAddAltitudeAskForOverwrite = new QCheckBox(T("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddTimezone = new QCheckBox(T("Add Time Zone Automatically to Taken Date when Assigning Map Position"));
  assign->addWidget(cbtnFilesAutoAddLocationInfo);
  for (QCheckBox *box : {cbtnFilesAutoAddLocationInfoAskForOverwrite, cbtnFilesAutoAddLocationInfoShowSelection}) {
    box->setContentsMargins(20, 0, 0, 0);
    assign->addWidget(box);
  }
  assign->addWidget(cbtnFilesAutoAddAltitude);
  cbtnFilesAutoAddAltitudeAskForOverwrite->setContentsMargins(20, 0, 0, 0);
  assign->addWidget(cbtnFilesAutoAddAltitudeAskForOverwrite);
  assign->addWidget(cbtnFilesAutoAddTimezone);

  QVBoxLayout *automatic = nullptr;
  layout->addWidget(Group(T("Add/Copy Data Automatically when Editing or Reading"), automatic));
  QVBoxLayout *keywords = nullptr;
  automatic->addWidget(Group(T("Keywords"), keywords));
  cbtnAutoAddCountryIsoToKeywords = new QCheckBox(T("Country Code"));
  cbtnAutoAddCountryToKeywords = new QCheckBox(T("Country"));
  cbtnAutoAddStateToKeywords = new QCheckBox(T("State/Province"));
  cbtnAutoAddCityToKeywords = new QCheckBox(T("City"));
  cbtnAutoAddSublocationToKeywords = new QCheckBox(T("Sublocation"));
  cbtnAutoInsertFlickrKeywords = new QCheckBox(T("Flickr Geo Tags"));
  cbtnSetCreatedDateByTakenDateByDefault =
      new QCheckBox(T("Set IPTC Creation Date from Taken Date (can be changed individually for each image)"));
  cbtnGetImageDirectionFromTrackDirectionIfEmpty =
      new QCheckBox(T("Get Image Direction from Exif Track Direction if Empty"));
  cbtnSetAutoFieldsAfterFileRead = new QCheckBox(
      T("Set Auto Fields Immediately After Reading Image Data (this may result in images shown with changed status)"));
  for (QCheckBox *box : {cbtnAutoAddCountryIsoToKeywords, cbtnAutoAddCountryToKeywords, cbtnAutoAddStateToKeywords,
                         cbtnAutoAddCityToKeywords, cbtnAutoAddSublocationToKeywords, cbtnAutoInsertFlickrKeywords})
    keywords->addWidget(box);
  for (QCheckBox *box : {cbtnSetCreatedDateByTakenDateByDefault, cbtnGetImageDirectionFromTrackDirectionIfEmpty,
                         cbtnSetAutoFieldsAfterFileRead})
    automatic->addWidget(box);

  QVBoxLayout *dates = nullptr;
  layout->addWidget(Group(T("Date and Time"), dates));
  coDefaultTimezoneID = new QComboBox();
  dates->addWidget(new QLabel(T("Default Time Zone:")));
  dates->addWidget(coDefaultTimezoneID);
  cbtnCopyTakenDateToAllExifDates = new QCheckBox(T("Set Taken Date to all EXIF Dates"));
  cbtnTimezoneConsiderDst = new QCheckBox(T("Consider Daylight Saving Time in Time Zone"));
  cbtnTimeZoneSaveToExif = new QCheckBox(T("Save Time Zone to Exif Data"));
  for (QCheckBox *box : {cbtnCopyTakenDateToAllExifDates, cbtnTimezoneConsiderDst, cbtnTimeZoneSaveToExif})
    dates->addWidget(box);
  cbtnSaveGPSDestCoordinates = new QCheckBox(T("Save GPS Destination Coordinates"));
  cbtnUseCurrentLanguageForCountries = new QCheckBox(T("Use Current Language for Countries (instead of English)"));
  layout->addWidget(cbtnSaveGPSDestCoordinates);
  layout->addWidget(cbtnUseCurrentLanguageForCountries);

  for (QCheckBox *box : {cbtnFilesAutoAddLocationInfo, cbtnFilesAutoAddAltitude, cbtnAutoAddCountryIsoToKeywords,
                         cbtnAutoAddCountryToKeywords, cbtnAutoAddStateToKeywords, cbtnAutoAddCityToKeywords,
                         cbtnAutoAddSublocationToKeywords, cbtnAutoInsertFlickrKeywords,
                         cbtnSetCreatedDateByTakenDateByDefault, cbtnGetImageDirectionFromTrackDirectionIfEmpty})
    connect(box, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  connect(cbtnTimezoneConsiderDst, &QCheckBox::clicked, this, [this](bool checked) {
    if (FFilling || checked) return;
    const QString question =
        T("You should disable this option only if you don't consider\r\ndaylight saving time in you camera's date "
          "settings. If you\r\nadjust your date time settings on your camera always to\r\nlocal time, this option "
          "has to be enabled.\r\n\r\nDo you really want to disable this option?");
    if (MessageDlgCentered(this, question, mtConfirmation, mbYes | mbNo) != mrYes)
      cbtnTimezoneConsiderDst->setChecked(true);
  });
  return page;
}

QWidget *TfrmSettings::BuildMapPage() {
  auto *page = new QWidget();
  auto *outer = new QVBoxLayout(page);
  pcMap = new QTabWidget(page);
  outer->addWidget(pcMap);

  auto *address = new QWidget();
  auto *addressLayout = Column(address);
  edMapFile = new QLineEdit(address);
  addressLayout->addWidget(new QLabel(T("Map File:")));
  addressLayout->addWidget(WithBrowseButton(edMapFile, [this] { BrowseMapFile(); }));
  btnMapFileSetToDefault = new QPushButton(T("Set to Default"), address);
  addressLayout->addWidget(btnMapFileSetToDefault, 0, Qt::AlignLeft);
  connect(btnMapFileSetToDefault, &QPushButton::clicked, this,
          [this] { edMapFile->setText(FSettings->GetDefaultMapFile()); });
  connect(edMapFile, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  addressLayout->addWidget(BuildMapLayerGroups(), 1);
  pcMap->addTab(Tagged(address, 9), T("Map Address and Layers"));

  auto *misc = new QWidget();
  auto *miscLayout = Column(misc);
  QVBoxLayout *tracks = nullptr;
  miscLayout->addWidget(Group(T("Tracks"), tracks));
  cbtnLoadDirTracks = new QCheckBox(T("Show track(s) of directory automatically (if available)"));
  tracks->addWidget(cbtnLoadDirTracks);
  auto *form = new QFormLayout();
  edTracksMaxAutoLoadDirTracksCount = Spin(0, 999);
  form->addRow(Colon("Maximum Number of Track Files to Load Automatically"), edTracksMaxAutoLoadDirTracksCount);
  cbtnTracksAutoZoomDirTracks = new QCheckBox(T("Zoom to Loaded Tracks"));
  form->addRow(cbtnTracksAutoZoomDirTracks);
  edTrackWidth = Spin(1, 30);
  form->addRow(T("Track Width:"), edTrackWidth);
  edTracksOpacity = Spin(1, 100);
  form->addRow(T("Opacity:"), edTracksOpacity);
  edTracksMaxVisiblePoints = Spin(500, 9999);
  form->addRow(T("Max. visible Points per Track on Map:"), edTracksMaxVisiblePoints);
  tracks->addLayout(form);
  QVBoxLayout *colors = nullptr;
  tracks->addWidget(Group(T("Default Colors"), colors));
  btnTracksDefaultColor = new TQelColorButton();
  btnTracksCurrDirDefaultColor = new TQelColorButton();
  for (TQelColorButton *button : {btnTracksDefaultColor, btnTracksCurrDirDefaultColor}) {
    button->SetIniFile(FSettings->SettingsFile());
    button->SetIniSection(QStringLiteral("TracksCustomColors"));
  }
  auto *colorForm = new QFormLayout();
  colorForm->addRow(T("All Other Tracks"), btnTracksDefaultColor);
  colorForm->addRow(T("Tracks in Current Directory"), btnTracksCurrDirDefaultColor);
  colors->addLayout(colorForm);
  QVBoxLayout *split = nullptr;
  tracks->addWidget(Group(T("Split Options"), split));
  cbtnTracksUseSplitting = new QCheckBox(
      Colon("Tracks can be split up into several segments after a specified distance or time between two coordinates"));
  split->addWidget(cbtnTracksUseSplitting);
  auto *splitForm = new QFormLayout();
  edTracksSplitSeconds = Spin(0, 999999);
  lblTracksSplitMeters = new QLabel();
  edTracksSplitMeters = Spin(0, 999999);
  splitForm->addRow(T("Offset Seconds for Splitting:"), edTracksSplitSeconds);
  splitForm->addRow(lblTracksSplitMeters, edTracksSplitMeters);
  split->addLayout(splitForm);
  btnTracksClearCache = new QPushButton(T("Empty Track Cache..."));
  tracks->addWidget(btnTracksClearCache, 0, Qt::AlignLeft);
  connect(btnTracksClearCache, &QPushButton::clicked, this, [this] {
    if (FTrackCache == nullptr || MessageDlgCentered(this, T("Empty track cache?"), mtConfirmation, mbYes | mbNo) == mrNo)
      return;
    FTrackCache->Clear();
  });
  cbtnAutoShowFilesOnMap = new QCheckBox(T("Show images on map after changing directory"));
  miscLayout->addWidget(cbtnAutoShowFilesOnMap);
  btnMapClearHistory = new QPushButton(T("Clear Map History..."));
  miscLayout->addWidget(btnMapClearHistory, 0, Qt::AlignLeft);
  connect(btnMapClearHistory, &QPushButton::clicked, this, [this] {
    if (FMapHistory == nullptr ||
        MessageDlgCentered(this, T("This will clear the history of your movements on the map.\r\n\r\nDo you want to continue?"),
                           mtConfirmation, mbYes | mbNo) == mrNo)
      return;
    FMapHistory->Clear();
    UpdateControls();
    MessageDlgCentered(this, T("The history of your map movements has been cleared."), mtInformation, mbOK);
  });
  connect(cbtnLoadDirTracks, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  connect(cbtnTracksUseSplitting, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  pcMap->addTab(Tagged(misc, 10), T("Markers and Tracks"));
  return page;
}

QWidget *TfrmSettings::BuildMiscPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  auto *themeLine = new QFormLayout();
  coTheme = new QComboBox();
  coTheme->addItems({T("Light"), T("Dark")});
  themeLine->addRow(T("Theme:"), coTheme);
  layout->addLayout(themeLine);
  connect(coTheme, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!FFilling && OnThemeChange) OnThemeChange(index);
  });

  QVBoxLayout *format = nullptr;
  layout->addWidget(Group(T("Display Format of Coordinates"), format));
  auto *formatButtons = new QWidget();
  auto *formatLayout = new QVBoxLayout(formatButtons);
  formatLayout->setContentsMargins(0, 0, 0, 0);
  rbtnCoordinateFormatHexagesimal = new QRadioButton(T("Sexagesimal") + QStringLiteral(" (N52\u00b033'07,52\")"));
  rbtnCoordinateFormatDecimal = new QRadioButton(T("Decimal") + QStringLiteral(" (52.552089)"));
  formatLayout->addWidget(rbtnCoordinateFormatHexagesimal);
  formatLayout->addWidget(rbtnCoordinateFormatDecimal);
  format->addWidget(formatButtons);
  QVBoxLayout *seconds = nullptr;
  layout->addWidget(Group(T("Display Format for Sexagesimal Values"), seconds));
  auto *secondsButtons = new QWidget();
  auto *secondsLayout = new QVBoxLayout(secondsButtons);
  secondsLayout->setContentsMargins(0, 0, 0, 0);
  rbtnSexagesimalWithSeconds = new QRadioButton(QStringLiteral("N52\u00b033'30,00\""));
  rbtnSexagesimalWithoutSeconds = new QRadioButton(QStringLiteral("N52\u00b033,5000'"));
  secondsLayout->addWidget(rbtnSexagesimalWithSeconds);
  secondsLayout->addWidget(rbtnSexagesimalWithoutSeconds);
  seconds->addWidget(secondsButtons);
  QVBoxLayout *units = nullptr;
  layout->addWidget(Group(T("Units of Measurement"), units));
  auto *unitButtons = new QWidget();
  auto *unitLayout = new QVBoxLayout(unitButtons);
  unitLayout->setContentsMargins(0, 0, 0, 0);
  rbtnLengthUnitMetric = new QRadioButton(T("Metric (meters, kilometers, km/h)"));
  rbtnLengthUnitImperial = new QRadioButton(T("Imperial (feet, miles, mph)"));
  unitLayout->addWidget(rbtnLengthUnitMetric);
  unitLayout->addWidget(rbtnLengthUnitImperial);
  units->addWidget(unitButtons);
  connect(rbtnLengthUnitImperial, &QRadioButton::toggled, this, &TfrmSettings::ShowSplitDistanceUnit);
  connect(rbtnSexagesimalWithSeconds, &QRadioButton::toggled, this, &TfrmSettings::UpdateControls);

  cbtnAutoCheckForUpdate = new QCheckBox(T("Auto Check for Updates (once a day)"));
  cbtnAutoCheckForBetaUpdate = new QCheckBox(T("Check also for New Beta Versions"));
  cbtnUseCurrentDirectoryForExport = new QCheckBox(T("Use Current Directory for Export"));
  for (QCheckBox *box : {cbtnAutoCheckForUpdate, cbtnAutoCheckForBetaUpdate, cbtnUseCurrentDirectoryForExport})
    layout->addWidget(box);
  connect(cbtnAutoCheckForUpdate, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  QVBoxLayout *elevation = nullptr;
  layout->addWidget(Group(T("Elevation Service"), elevation));
  auto *elevationButtons = new QWidget();
  auto *elevationLayout = new QVBoxLayout(elevationButtons);
  elevationLayout->setContentsMargins(0, 0, 0, 0);
  rbtnElevationServiceSRTM = new QRadioButton(QStringLiteral("SRTM"));
  rbtnElevationServiceGTOPO30 = new QRadioButton(QStringLiteral("GTOPO30"));
  rbtnElevationServiceSRTM_GTOPO30 =
      new QRadioButton(T("SRTM, %s GTOPO30").replace(QStringLiteral("%s"), T("if not available use")));
  for (QRadioButton *button : {rbtnElevationServiceSRTM, rbtnElevationServiceGTOPO30, rbtnElevationServiceSRTM_GTOPO30})
    elevationLayout->addWidget(button);
  elevation->addWidget(elevationButtons);
  cbtnPreviewUseTransition = new QCheckBox(T("Use Transition Effect for Preview Images"));
  layout->addWidget(cbtnPreviewUseTransition);
  QVBoxLayout *babel = nullptr;
  layout->addWidget(Group(QStringLiteral("GPSBabel"), babel));
  auto *babelNote = new QLabel(T("For using or showing some types of track files, the free software GPSBabel needs "
                                 "to be used. Please set up the path to GPSBabel below:"));
  babelNote->setWordWrap(true);
  babel->addWidget(babelNote);
  edGpsBabelPath = new QLineEdit();
  babel->addWidget(WithBrowseButton(edGpsBabelPath, [this] {
    const QString start = edGpsBabelPath->text().isEmpty() ? QStringLiteral("/usr/bin/gpsbabel") : edGpsBabelPath->text();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("GPSBabel (gpsbabel)"));
    if (!file.isEmpty()) edGpsBabelPath->setText(file);
  }));
  connect(edGpsBabelPath, &QLineEdit::textChanged, this, &TfrmSettings::UpdateControls);
  return page;
}

QWidget *TfrmSettings::BuildCamerasPage() {
  auto *page = new QWidget();
  auto *layout = new QVBoxLayout(page);
  acCamerasCopy2Clipboard = new QAction(T("Copy to Clipboard"), page);
  acCamerasCopy2Clipboard->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_C));
  acCamerasCopy2Clipboard->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  page->addAction(acCamerasCopy2Clipboard);
  auto *info = new QLabel(T("The crop factor (focal length multiplier) of a camera gives the 35 mm equivalent focal "
                            "length, from which the view angle on the map is drawn. Press %s to copy the list.")
                              .replace(QStringLiteral("%s"), acCamerasCopy2Clipboard->shortcut().toString(QKeySequence::NativeText)));
  info->setWordWrap(true);
  layout->addWidget(info);
  vtCameras = new QTableView(page);
  FCameraModel = new TCameraCropFactorModel(*FCameraRows, vtCameras);
  vtCameras->setModel(FCameraModel);
  vtCameras->setItemDelegateForColumn(1, new TCameraCropFactorEditLink(vtCameras));
  vtCameras->setSelectionBehavior(QAbstractItemView::SelectRows);
  vtCameras->setSelectionMode(QAbstractItemView::SingleSelection);
  vtCameras->verticalHeader()->hide();
  vtCameras->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  vtCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtCameras->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(vtCameras, 1);
  acCamerasResetToDefault = new QAction(T("Reset to Default"), page);
  connect(vtCameras, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    acCamerasResetToDefault->setEnabled(FCameraRows->CanReset(vtCameras->currentIndex().row()));
    QMenu menu(vtCameras);
    menu.addAction(acCamerasResetToDefault);
    menu.exec(vtCameras->viewport()->mapToGlobal(at));
  });
  connect(acCamerasResetToDefault, &QAction::triggered, this, [this] {
    const int row = vtCameras->currentIndex().row();
    FCameraRows->Reset(row);
    static_cast<TCameraCropFactorModel *>(FCameraModel)->RowChanged(row);
  });
  connect(acCamerasCopy2Clipboard, &QAction::triggered, this, [this] {
    const QByteArray text = FCameraRows->CopyText();
    if (text.isEmpty()) return;
    auto *mime = new QMimeData();
    mime->setText(QString::fromUtf8(text));
    QApplication::clipboard()->setMimeData(mime);
    MessageDlgCentered(this, T("Copied Cameras to clipboard..."), mtInformation, mbOK);
  });
  // Moving to a row puts its factor into edit mode, as a click does; queued so the move completes first.
  connect(vtCameras->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
    if (!current.isValid() || pcMain->currentWidget() != vtCameras->parentWidget()) return;
    QMetaObject::invokeMethod(this, [this, row = current.row()] {
      if (row < FCameraRows->RowCount()) vtCameras->edit(FCameraModel->index(row, 1));
    }, Qt::QueuedConnection);
  });
  auto *bar = new QHBoxLayout();
  btnCamerasShowAll = new QRadioButton(T("Show All"));
  btnCamerasShowAll->setToolTip(T("Show all available camera models"));
  btnCamerasShowCustom = new QRadioButton(T("Show Custom"));
  btnCamerasShowCustom->setToolTip(T("Show all camera models customized by youself"));
  btnCamerasShowSelection = new QRadioButton(T("Show Selection"));
  btnCamerasShowSelection->setToolTip(T("Show all camera models identified for selected images in main window"));
  edCamerasFilter = new QLineEdit();
  for (QWidget *widget : std::initializer_list<QWidget *>{btnCamerasShowAll, btnCamerasShowCustom, btnCamerasShowSelection})
    bar->addWidget(widget);
  bar->addWidget(new QLabel(T("Filter:")));
  bar->addWidget(edCamerasFilter, 1);
  layout->addLayout(bar);
  connect(btnCamerasShowAll, &QRadioButton::clicked, this, [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmAll); });
  connect(btnCamerasShowCustom, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmCustom); });
  connect(btnCamerasShowSelection, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmSelection); });
  timCameraFilter = new QTimer(this);
  timCameraFilter->setSingleShot(true);
  timCameraFilter->setInterval(300);
  connect(edCamerasFilter, &QLineEdit::textChanged, timCameraFilter, qOverload<>(&QTimer::start));
  connect(timCameraFilter, &QTimer::timeout, this, &TfrmSettings::FillCameraList);
  return page;
}

void TfrmSettings::SetCamerasFilterMode(TCameraCropFactorRows::TMode mode) {
  btnCamerasShowAll->setChecked(mode == TCameraCropFactorRows::cmAll);
  btnCamerasShowCustom->setChecked(mode == TCameraCropFactorRows::cmCustom);
  btnCamerasShowSelection->setChecked(mode == TCameraCropFactorRows::cmSelection);
  {
    const QSignalBlocker blocker(edCamerasFilter);
    edCamerasFilter->clear();
  }
  timCameraFilter->stop();
  FillCameraList();
}

void TfrmSettings::FillCameraList() {
  const QModelIndex current = vtCameras->currentIndex();
  const QString focused = current.isValid() ? FCameraRows->Name(current.row()) : QString();
  const auto mode = btnCamerasShowCustom->isChecked()      ? TCameraCropFactorRows::cmCustom
                    : btnCamerasShowSelection->isChecked() ? TCameraCropFactorRows::cmSelection
                                                           : TCameraCropFactorRows::cmAll;
  const QSignalBlocker blocker(vtCameras->selectionModel());
  static_cast<TCameraCropFactorModel *>(FCameraModel)->Refill(mode, edCamerasFilter->text());
  const int row = FCameraRows->RowOf(focused);
  if (row >= 0) {
    vtCameras->setCurrentIndex(FCameraModel->index(row, 0));
    vtCameras->scrollTo(FCameraModel->index(row, 0));
  }
}

QWidget *TfrmSettings::BuildNetworkPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  cbtnProxyFromInternetExplorer = new QCheckBox(T("Use the System's Proxy Settings"));
  layout->addWidget(cbtnProxyFromInternetExplorer);
  auto *proxy = new QFormLayout();
  edProxyServer = new QLineEdit();
  edProxyPort = new QLineEdit();
  proxy->addRow(T("Proxy Server:"), edProxyServer);
  proxy->addRow(T("Port:"), edProxyPort);
  edTimeout = Spin(0, 99999);
  proxy->addRow(Colon("Timeout for Webservices"), edTimeout);
  layout->addLayout(proxy);
  connect(cbtnProxyFromInternetExplorer, &QCheckBox::clicked, this, [this] {
    SetProxyControls();
    UpdateControls();
  });
  connect(edProxyServer, &QLineEdit::editingFinished, this, [this] {
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyServer = edProxyServer->text().trimmed();
  });
  connect(edProxyPort, &QLineEdit::editingFinished, this, [this] {
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyPort = edProxyPort->text().trimmed().toInt();
  });

  QVBoxLayout *geonames = nullptr;
  layout->addWidget(Group(QStringLiteral("GeoNames"), geonames));
  rbtnGeonamesUseFree = new QRadioButton(Colon("Address of GeoNames Free Webservices"));
  edGeonamesUrl = new QLineEdit();
  edGeonamesFreeUser = new QLineEdit();
  rbtnGeonamesUseCommercial = new QRadioButton(T("Use Commercial Web Services"));
  edGeonamesCommercialUser = new QLineEdit();
  edGeonamesCommercialToken = new QLineEdit();
  edGeonamesCommercialToken->setEchoMode(QLineEdit::Password);
  edGeonamesCommercialUrl = new QLineEdit();
  btnGeoNamesCommercialTest = new QPushButton(T("Get Account Information..."));
  geonames->addWidget(rbtnGeonamesUseFree);
  geonames->addWidget(edGeonamesUrl);
  auto *freeForm = new QFormLayout();
  freeForm->addRow(T("User:"), edGeonamesFreeUser);
  geonames->addLayout(freeForm);
  geonames->addWidget(rbtnGeonamesUseCommercial);
  auto *commercialForm = new QFormLayout();
  commercialForm->addRow(T("User:"), edGeonamesCommercialUser);
  commercialForm->addRow(T("Token:"), edGeonamesCommercialToken);
  commercialForm->addRow(T("Address:"), edGeonamesCommercialUrl);
  geonames->addLayout(commercialForm);
  geonames->addWidget(btnGeoNamesCommercialTest, 0, Qt::AlignLeft);
  connect(btnGeoNamesCommercialTest, &QPushButton::clicked, this, &TfrmSettings::QueryAccount);
  connect(rbtnGeonamesUseFree, &QRadioButton::toggled, this, &TfrmSettings::UpdateControls);
  return page;
}

QWidget *TfrmSettings::BuildExifToolPage() {
  auto *page = new QWidget();
  auto *layout = Column(page);
  cbtnUseAdditionalExifToolCommandsBefore = new QCheckBox(T("Use Additional ExifTool Commands before Quorvel Commands:"));
  edAdditionalExifToolCommandsBefore = new QPlainTextEdit();
  cbtnUseAdditionalExifToolCommandsAfter = new QCheckBox(T("Use Additional ExifTool Commands after Quorvel Commands:"));
  edAdditionalExifToolCommandsAfter = new QPlainTextEdit();
  layout->addWidget(cbtnUseAdditionalExifToolCommandsBefore);
  layout->addWidget(edAdditionalExifToolCommandsBefore);
  layout->addWidget(cbtnUseAdditionalExifToolCommandsAfter);
  layout->addWidget(edAdditionalExifToolCommandsAfter);
  connect(cbtnUseAdditionalExifToolCommandsBefore, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  connect(cbtnUseAdditionalExifToolCommandsAfter, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  return page;
}

// --- values ---

void TfrmSettings::FillControls() {
  FFilling = true;
  const TSettingsValues &v = FOpened;
  edFilesInitialDir->setText(v.InitialDir);
  cbtnUseLastSortingOnStartup->setChecked(v.UseLastSortingOnStartup);
  rbtnStartupNoFilter->setChecked(v.StartupFilter == 0);
  rbtnStartupLastFilter->setChecked(v.StartupFilter == 1);
  rbtnStartupFilterTemplate->setChecked(v.StartupFilter == 2);
  coStartupFilterTemplate->setCurrentIndex(coStartupFilterTemplate->findText(v.StartupFilterTemplate));
  cbtnInitialMapPositionUseLast->setChecked(v.MapShowLastPositionOnStartup);
  coInitialMapPositionFavorite->setCurrentIndex(FSettings->LocationFavorites().IndexOfName(v.InitialPosition) + 1);

  cbtnFilesAutoAddLocationInfo->setChecked(v.AutoAddLocationInfo);
  cbtnFilesAutoAddLocationInfoAskForOverwrite->setChecked(v.AutoAddLocationInfoAskForOverwrite);
  cbtnFilesAutoAddLocationInfoShowSelection->setChecked(v.AutoAddLocationInfoShowSelection);
  cbtnFilesAutoAddAltitude->setChecked(v.AutoAddAltitude);
  cbtnFilesAutoAddAltitudeAskForOverwrite->setChecked(v.AutoAddAltitudeAskForOverwrite);
  cbtnFilesAutoAddTimezone->setChecked(v.AutoAddTimezone);
  cbtnAutoAddCountryIsoToKeywords->setChecked(v.AutoAddCountryCode2Keywords);
  cbtnAutoAddCountryToKeywords->setChecked(v.AutoAddCountry2Keywords);
  cbtnAutoAddStateToKeywords->setChecked(v.AutoAddState2Keywords);
  cbtnAutoAddCityToKeywords->setChecked(v.AutoAddCity2Keywords);
  cbtnAutoAddSublocationToKeywords->setChecked(v.AutoAddSublocation2Keywords);
  cbtnAutoInsertFlickrKeywords->setChecked(v.AutoAddFlickrKeywords);
  cbtnSetCreatedDateByTakenDateByDefault->setChecked(v.AutoSetCreateddateFromTakenDate);
  cbtnGetImageDirectionFromTrackDirectionIfEmpty->setChecked(v.GetImageDirectionFromTrackDirectionIfEmpty);
  cbtnSetAutoFieldsAfterFileRead->setChecked(v.SetAutoFieldsAfterReading);
  int zone = 0;
  for (int i = 1; i < coDefaultTimezoneID->count(); ++i)
    if (coDefaultTimezoneID->itemData(i).toString().compare(v.DefaultTimeZoneID, Qt::CaseInsensitive) == 0) zone = i;
  coDefaultTimezoneID->setCurrentIndex(zone);
  cbtnCopyTakenDateToAllExifDates->setChecked(v.CopyTakenDateToAllExifDates);
  cbtnTimezoneConsiderDst->setChecked(v.TimeZoneConsiderDst);
  cbtnTimeZoneSaveToExif->setChecked(v.TimeZoneSaveToExif);
  cbtnSaveGPSDestCoordinates->setChecked(v.SaveLookAtPos);
  cbtnUseCurrentLanguageForCountries->setChecked(v.UseCurrentLanguageForCountries);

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
  FSplitInFeet = v.SplitDistanceInFeet;
  edTracksSplitMeters->setValue(v.TracksSplitDistance);
  cbtnAutoShowFilesOnMap->setChecked(v.AutoShowOnMapAfterDirChange);

  coTheme->setCurrentIndex(v.ThemeIndex);
  FOpenedThemeIndex = v.ThemeIndex;
  rbtnCoordinateFormatHexagesimal->setChecked(v.Sexagesimal);
  rbtnCoordinateFormatDecimal->setChecked(!v.Sexagesimal);
  rbtnSexagesimalWithSeconds->setChecked(v.DisplaySexagesimalSeconds);
  rbtnSexagesimalWithoutSeconds->setChecked(!v.DisplaySexagesimalSeconds);
  rbtnLengthUnitImperial->setChecked(v.Imperial);
  rbtnLengthUnitMetric->setChecked(!v.Imperial);
  ShowSplitDistanceUnit();
  cbtnAutoCheckForUpdate->setChecked(v.AutocheckForUpdate);
  cbtnAutoCheckForBetaUpdate->setChecked(v.AutocheckForBetaUpdate);
  cbtnUseCurrentDirectoryForExport->setChecked(v.ExportUseCurrentDir);
  rbtnElevationServiceSRTM->setChecked(v.ElevationService == 0);
  rbtnElevationServiceGTOPO30->setChecked(v.ElevationService == 1);
  rbtnElevationServiceSRTM_GTOPO30->setChecked(v.ElevationService != 0 && v.ElevationService != 1);
  cbtnPreviewUseTransition->setChecked(v.PreviewUseTransition);
  edGpsBabelPath->setText(v.GpsBabelPath);
  cbtnToolbarLargeIcons->setChecked(v.LargeToolbarIcons);
  FOpenedLargeIcons = v.LargeToolbarIcons;

  cbtnProxyFromInternetExplorer->setChecked(v.ProxyFromIE);
  FProxyServer = v.ProxyServer;
  FProxyPort = v.ProxyPort;
  SetProxyControls();
  edTimeout->setValue(v.TimeoutSeconds);
  rbtnGeonamesUseCommercial->setChecked(v.GeoNamesUseCommercial);
  rbtnGeonamesUseFree->setChecked(!v.GeoNamesUseCommercial);
  edGeonamesUrl->setText(v.GeoNamesFreeUrl);
  edGeonamesFreeUser->setText(v.GeoNamesFreeUser);
  edGeonamesCommercialUser->setText(v.GeoNamesCommercialUser);
  edGeonamesCommercialToken->setText(v.GeoNamesCommercialToken);
  edGeonamesCommercialUrl->setText(v.GeoNamesCommercialUrl);

  cbtnUseAdditionalExifToolCommandsBefore->setChecked(v.UseAdditionalCommandsBefore);
  edAdditionalExifToolCommandsBefore->setPlainText(QString::fromUtf8(v.AdditionalCommandsBefore));
  cbtnUseAdditionalExifToolCommandsAfter->setChecked(v.UseAdditionalCommandsAfter);
  edAdditionalExifToolCommandsAfter->setPlainText(QString::fromUtf8(v.AdditionalCommandsAfter));

  if (FFileOptions->Count() > 0) {
    lbFileOptions->setCurrentRow(0);
    lbFileOptions->item(0)->setSelected(true);
  }
  ShowFileFormatOptions();
  FFilling = false;
}

TSettingsValues TfrmSettings::GetValues() const {
  TSettingsValues v = FOpened;
  v.InitialDir = edFilesInitialDir->text();
  v.UseLastSortingOnStartup = cbtnUseLastSortingOnStartup->isChecked();
  if (rbtnStartupNoFilter->isChecked()) v.StartupFilter = 0;
  if (rbtnStartupLastFilter->isChecked()) v.StartupFilter = 1;
  if (rbtnStartupFilterTemplate->isChecked()) v.StartupFilter = 2;
  // A stored template that is gone shows no selection; untouched, it stays as stored.
  if (coStartupFilterTemplate->currentIndex() >= 0) v.StartupFilterTemplate = coStartupFilterTemplate->currentText();
  v.MapShowLastPositionOnStartup = cbtnInitialMapPositionUseLast->isChecked();
  // A stored favourite that is gone shows the empty entry; untouched, it stays as stored.
  if (coInitialMapPositionFavorite->currentIndex() > 0 || FSettings->LocationFavorites().IndexOfName(FOpened.InitialPosition) >= 0)
    v.InitialPosition = coInitialMapPositionFavorite->currentText();
  v.AutoAddLocationInfo = cbtnFilesAutoAddLocationInfo->isChecked();
  v.AutoAddLocationInfoAskForOverwrite = cbtnFilesAutoAddLocationInfoAskForOverwrite->isChecked();
  v.AutoAddLocationInfoShowSelection = cbtnFilesAutoAddLocationInfoShowSelection->isChecked();
  v.AutoAddAltitude = cbtnFilesAutoAddAltitude->isChecked();
  v.AutoAddAltitudeAskForOverwrite = cbtnFilesAutoAddAltitudeAskForOverwrite->isChecked();
  v.AutoAddTimezone = cbtnFilesAutoAddTimezone->isChecked();
  v.AutoAddCountryCode2Keywords = cbtnAutoAddCountryIsoToKeywords->isChecked();
  v.AutoAddCountry2Keywords = cbtnAutoAddCountryToKeywords->isChecked();
  v.AutoAddState2Keywords = cbtnAutoAddStateToKeywords->isChecked();
  v.AutoAddCity2Keywords = cbtnAutoAddCityToKeywords->isChecked();
  v.AutoAddSublocation2Keywords = cbtnAutoAddSublocationToKeywords->isChecked();
  v.AutoAddFlickrKeywords = cbtnAutoInsertFlickrKeywords->isChecked();
  v.AutoSetCreateddateFromTakenDate = cbtnSetCreatedDateByTakenDateByDefault->isChecked();
  v.GetImageDirectionFromTrackDirectionIfEmpty = cbtnGetImageDirectionFromTrackDirectionIfEmpty->isChecked();
  v.SetAutoFieldsAfterReading = cbtnSetAutoFieldsAfterFileRead->isChecked();
  // A stored zone the list lacks shows the empty entry; untouched, it stays as stored.
  const QString zone = coDefaultTimezoneID->currentData().toString();
  if (!(zone.isEmpty() && coDefaultTimezoneID->currentIndex() == 0 &&
        coDefaultTimezoneID->findData(FOpened.DefaultTimeZoneID) < 0))
    v.DefaultTimeZoneID = zone;
  v.CopyTakenDateToAllExifDates = cbtnCopyTakenDateToAllExifDates->isChecked();
  v.TimeZoneConsiderDst = cbtnTimezoneConsiderDst->isChecked();
  v.TimeZoneSaveToExif = cbtnTimeZoneSaveToExif->isChecked();
  v.SaveLookAtPos = cbtnSaveGPSDestCoordinates->isChecked();
  v.UseCurrentLanguageForCountries = cbtnUseCurrentLanguageForCountries->isChecked();
  v.MapFile = edMapFile->text();
  v.LoadDirTracks = cbtnLoadDirTracks->isChecked();
  v.MaxLoadDirTracksCount = edTracksMaxAutoLoadDirTracksCount->value();
  v.AutoZoomDirTracks = cbtnTracksAutoZoomDirTracks->isChecked();
  v.TrackWidth = edTrackWidth->value();
  v.TracksOpacity = edTracksOpacity->value();
  v.TracksMaxVisiblePoints = edTracksMaxVisiblePoints->value();
  v.TracksDefaultColor = int(btnTracksDefaultColor->SelectedColor());
  v.TracksCurrDirDefaultColor = int(btnTracksCurrDirDefaultColor->SelectedColor());
  v.TracksUseSplitting = cbtnTracksUseSplitting->isChecked();
  v.TracksSplitSeconds = edTracksSplitSeconds->value();
  v.TracksSplitDistance = edTracksSplitMeters->value();
  v.SplitDistanceInFeet = FSplitInFeet;
  v.AutoShowOnMapAfterDirChange = cbtnAutoShowFilesOnMap->isChecked();
  v.ThemeIndex = coTheme->currentIndex();
  v.Sexagesimal = rbtnCoordinateFormatHexagesimal->isChecked();
  v.DisplaySexagesimalSeconds = rbtnSexagesimalWithSeconds->isChecked();
  v.Imperial = rbtnLengthUnitImperial->isChecked();
  v.AutocheckForUpdate = cbtnAutoCheckForUpdate->isChecked();
  v.AutocheckForBetaUpdate = cbtnAutoCheckForBetaUpdate->isChecked();
  v.ExportUseCurrentDir = cbtnUseCurrentDirectoryForExport->isChecked();
  v.ElevationService = rbtnElevationServiceSRTM->isChecked() ? 0 : rbtnElevationServiceGTOPO30->isChecked() ? 1 : 2;
  v.PreviewUseTransition = cbtnPreviewUseTransition->isChecked();
  v.GpsBabelPath = edGpsBabelPath->text();
  v.LargeToolbarIcons = cbtnToolbarLargeIcons->isChecked();
  v.ProxyFromIE = cbtnProxyFromInternetExplorer->isChecked();
  v.ProxyServer = FProxyServer;
  v.ProxyPort = FProxyPort;
  v.TimeoutSeconds = edTimeout->value();
  v.GeoNamesUseCommercial = rbtnGeonamesUseCommercial->isChecked();
  v.GeoNamesFreeUrl = edGeonamesUrl->text();
  v.GeoNamesFreeUser = edGeonamesFreeUser->text();
  v.GeoNamesCommercialUser = edGeonamesCommercialUser->text();
  v.GeoNamesCommercialToken = edGeonamesCommercialToken->text();
  v.GeoNamesCommercialUrl = edGeonamesCommercialUrl->text();
  v.UseAdditionalCommandsBefore = cbtnUseAdditionalExifToolCommandsBefore->isChecked();
  v.AdditionalCommandsBefore = edAdditionalExifToolCommandsBefore->toPlainText().toUtf8();
  v.UseAdditionalCommandsAfter = cbtnUseAdditionalExifToolCommandsAfter->isChecked();
  v.AdditionalCommandsAfter = edAdditionalExifToolCommandsAfter->toPlainText().toUtf8();
  return v;
}

void TfrmSettings::ShowSplitDistanceUnit() {
  const bool imperial = rbtnLengthUnitImperial->isChecked();
  if (!FFilling && imperial != FSplitInFeet) {
    TSettingsValues shown;
    shown.SplitDistanceInFeet = FSplitInFeet;
    shown.TracksSplitDistance = edTracksSplitMeters->value();
    shown.SetImperial(imperial);
    edTracksSplitMeters->setValue(shown.TracksSplitDistance);
    FSplitInFeet = imperial;
  }
  lblTracksSplitMeters->setText(T("Offset Distance for Splitting") +
                                (imperial ? QStringLiteral(" [ft]") : QStringLiteral(" [m]")) + T(":"));
}

void TfrmSettings::SetProxyControls() {
  if (cbtnProxyFromInternetExplorer->isChecked()) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.org/"))));
    const QNetworkProxy proxy = proxies.isEmpty() ? QNetworkProxy() : proxies.first();
    const bool none = proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy;
    edProxyServer->setText(none ? QString() : proxy.hostName());
    edProxyPort->setText(QString::number(none ? 0 : proxy.port()));
  } else {
    edProxyServer->setText(FProxyServer);
    edProxyPort->setText(QString::number(FProxyPort));
  }
}

void TfrmSettings::ShowFileFormatOptions() {
  const bool filling = FFilling;
  FFilling = true;
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    QCheckBox *box = cbtnFileOptions[size_t(i)];
    const auto state = FFileOptions->GetFileFormatOptionState(TFileFormatOption(i));
    box->setTristate(state == TFileOptionsEditor::osMixed);
    box->setCheckState(state == TFileOptionsEditor::osChecked  ? Qt::Checked
                       : state == TFileOptionsEditor::osMixed ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
    box->setVisible(FFileOptions->IsFileFormatOptionEditable(TFileFormatOption(i)));
  }
  FFilling = filling;
}

void TfrmSettings::SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory) {
  FTrackCache = trackCache;
  FMapHistory = mapHistory;
  UpdateControls();
}

void TfrmSettings::UpdateControls() {
  btnTracksClearCache->setEnabled(FTrackCache != nullptr);
  btnMapClearHistory->setEnabled(FMapHistory != nullptr && FMapHistory->Count() > 1);
  btnMapFileSetToDefault->setEnabled(edMapFile->text().trimmed() != FSettings->GetDefaultMapFile());
  const QString map = edMapFile->text();
  MarkMissing(edMapFile, !map.contains(QStringLiteral("http"), Qt::CaseInsensitive) &&
                             !QFileInfo(map.trimmed()).isFile());
  MarkMissing(edFilesInitialDir, !QFileInfo(edFilesInitialDir->text()).isDir());
  MarkMissing(edGpsBabelPath, !QFileInfo(edGpsBabelPath->text()).isFile());
  UpdateCustomTypeControls();
  UpdateLinkLabels();
  coInitialMapPositionFavorite->setEnabled(!cbtnInitialMapPositionUseLast->isChecked());
  edAdditionalExifToolCommandsBefore->setEnabled(cbtnUseAdditionalExifToolCommandsBefore->isChecked());
  edAdditionalExifToolCommandsAfter->setEnabled(cbtnUseAdditionalExifToolCommandsAfter->isChecked());
  const Qt::CheckState sidecar = cbtnFileOptions[size_t(TFileFormatOption::UseSidecarFile)]->checkState();
  cbtnFileOptions[size_t(TFileFormatOption::UpdateExistingDataWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::UpdateXMPWhenExistsOnly)]->setEnabled(sidecar != Qt::Checked);
  cbtnFilesAutoAddLocationInfoAskForOverwrite->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddLocationInfoShowSelection->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddAltitudeAskForOverwrite->setEnabled(cbtnFilesAutoAddAltitude->isChecked());
  edTracksMaxAutoLoadDirTracksCount->setEnabled(cbtnLoadDirTracks->isChecked());
  cbtnTracksAutoZoomDirTracks->setEnabled(cbtnLoadDirTracks->isChecked());
  edTracksSplitSeconds->setEnabled(cbtnTracksUseSplitting->isChecked());
  edTracksSplitMeters->setEnabled(cbtnTracksUseSplitting->isChecked());
  lblTracksSplitMeters->setEnabled(cbtnTracksUseSplitting->isChecked());
  TSettingsValues automatic;
  automatic.AutoAddCountryCode2Keywords = cbtnAutoAddCountryIsoToKeywords->isChecked();
  automatic.AutoAddCountry2Keywords = cbtnAutoAddCountryToKeywords->isChecked();
  automatic.AutoAddState2Keywords = cbtnAutoAddStateToKeywords->isChecked();
  automatic.AutoAddCity2Keywords = cbtnAutoAddCityToKeywords->isChecked();
  automatic.AutoAddSublocation2Keywords = cbtnAutoAddSublocationToKeywords->isChecked();
  automatic.AutoSetCreateddateFromTakenDate = cbtnSetCreatedDateByTakenDateByDefault->isChecked();
  automatic.GetImageDirectionFromTrackDirectionIfEmpty = cbtnGetImageDirectionFromTrackDirectionIfEmpty->isChecked();
  const bool autoFields = automatic.AutoFieldsAfterReadingAvailable();
  cbtnSetAutoFieldsAfterFileRead->setEnabled(autoFields);
  if (!autoFields) cbtnSetAutoFieldsAfterFileRead->setChecked(false);
  const bool ownProxy = !cbtnProxyFromInternetExplorer->isChecked();
  edProxyServer->setEnabled(ownProxy);
  edProxyPort->setEnabled(ownProxy);
  const bool free = rbtnGeonamesUseFree->isChecked();
  edGeonamesUrl->setEnabled(free);
  edGeonamesFreeUser->setEnabled(free);
  edGeonamesCommercialUser->setEnabled(!free);
  edGeonamesCommercialToken->setEnabled(!free);
  edGeonamesCommercialUrl->setEnabled(!free);
  btnGeoNamesCommercialTest->setEnabled(!free);
  coStartupFilterTemplate->setEnabled(rbtnStartupFilterTemplate->isChecked());
  cbtnAutoCheckForBetaUpdate->setEnabled(cbtnAutoCheckForUpdate->isChecked());
  UpdateShortcutControls();
  UpdateToolbarControls();
  UpdateMapLayerControls();
}

// --- pages by tag ---

int TfrmSettings::GetActivePageTag() const {
  QWidget *page = pcMain->currentWidget();
  if (page == nullptr) return -1;
  if (TagOf(page) == 3) return pcMap->currentWidget() != nullptr ? TagOf(pcMap->currentWidget()) : -1;
  return TagOf(page);
}

void TfrmSettings::ShowPageByTag(int tag) {
  for (QTabWidget *tabs : {pcMain, pcMap}) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (TagOf(tabs->widget(i)) != tag) continue;
      tabs->setCurrentIndex(i);
      if (tabs == pcMap) pcMain->setCurrentIndex(pcMain->indexOf(pcMap->parentWidget()));
      return;
    }
  }
}

void TfrmSettings::SelectFileFormatOfFile(const QString &fileName) {
  for (int i = 0; i < FFileOptions->Count(); ++i) {
    if (!FFileOptions->Entry(i).MatchesFile(fileName)) continue;
    lbFileOptions->clearSelection();
    lbFileOptions->setCurrentRow(i);
    lbFileOptions->item(i)->setSelected(true);
    break;
  }
  UpdateControls();
}

void TfrmSettings::FocusGpsBabelPath() {
  ShowPageByTag(4);
  edGpsBabelPath->setFocus();
}

void TfrmSettings::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // Until the user has once confirmed the dialog, the write options are explained right after showing.
  if (FSettings->ShowOptionsInitially && !FOptionsMessageShown) {
    FOptionsMessageShown = true;
    QTimer::singleShot(1, this, [this] {
      MessageDlgCentered(
          this,
          T("By now you didn't accept some options for saving data changes to\r\nyour image files.\r\n\r\nFor all "
            "available file types, you can set different options. You\r\ncan enable for example saving the data "
            "internally into your JPEG,\r\nTIFF and DNG files. For your camera specific RAW files you\r\nperhaps "
            "would like to save data only to sidecar files without changing\r\nthe original image file.\r\n\r\n"
            "For each file type, you can use each combination of available options."),
          mtInformation, mbOK);
    });
  }
}

// --- closing ---

void TfrmSettings::accept() {
  // A running factor edit ends keeping its value.
  if (QWidget *editor = vtCameras->indexWidget(vtCameras->currentIndex().siblingAtColumn(1))) {
    QAbstractItemDelegate *delegate = vtCameras->itemDelegateForColumn(1);
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor);
  }
  CropFactorsChanged = ApplyCropFactors(GCropFactors(), FCropFactors);
  {
    // A field left by OK itself takes its text first.
    // A field that still has the focus (OK by key) takes its text first.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget())) Q_EMIT edit->editingFinished();
    {
      const auto guard = FSettings->Lock();
      FSettings->MapLayers().Assign(FMapLayers);
      // The map always needs a layer it can show as its base.
      if (FSettings->MapLayers().GetFirstBaseLayer() == nullptr) FSettings->MapLayers().AddDefaultLayers(false, false);
    }
    const TSettingsValues values = GetValues();
    values.ApplyTo(*FSettings, FOpened);
    FSettings->LocationFavorites().SelectedName = FSettings->InitialPosition;
    QStringList refused;
    {
      const auto guard = FSettings->Lock();
      refused = ApplyFileOptionsToStore(*FSettings, *FFileOptions);
    }
    if (!refused.isEmpty()) MessageDlgCentered(this, RefusedCustomTypesText(refused), mtWarning, mbOK);
  }
  if (FShortcuts) FShortcuts->ApplyTo(FWindow->Actions);
  TfrmQuorvelCustomForm::accept();
}

void TfrmSettings::reject() {
  if (coTheme->currentIndex() != FOpenedThemeIndex && OnThemeChange) OnThemeChange(FOpenedThemeIndex);
  if (cbtnToolbarLargeIcons->isChecked() != FOpenedLargeIcons && OnToolbarIconSizeChange)
    OnToolbarIconSizeChange(FOpenedLargeIcons ? 1 : 0);
  if (FWindow) {
    FWindow->Toolbar = FToolbarOpened;
    if (FWindow->ApplyToolbar) FWindow->ApplyToolbar(FToolbarOpened);
  }
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
