// The edit dialog's commands for one or all images: values for all images, data templates, another
// image's values, web look-ups and favourites.
#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"
#include "common/values/DateTimeValue.h"
#include "editing/DataTemplates.h"
#include "editing/ui/EditDataSelectFields.h"
#include "editing/ui/EditLocation.h"
#include "editing/ui/ImageDataTemplateTools.h"
#include "editing/ui/TemplateNameDialogs.h"
#include "geo/Countries.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ui/EditFieldControls.h"
#include "locations/GeoNames.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationFavorites.h"
#include "locations/LocationInfoForImages.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Strips trailing slashes in a loop, so an address ending in two of them loses both. An empty
// setting comes back empty, because endsWith is then false. ReportLookup puts the result at the
// head of its error message.
QString BaseUrlText() {
  QString url = GetGeoNamesSettings().GetBaseUrl();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

// The options every copy into another record takes from the field selection and the settings.
void ApplyChoice(TImageData &source, const std::vector<std::shared_ptr<TImageData>> *targets, TImageData *target,
                 const TfrmEditDataSelectFields &choice, const TSettings &settings) {
  const TImageDataItemTypeDynArray fields = choice.GetSelectedFieldIds();
  // A given list wins and target is then ignored; with targets null, target is dereferenced and
  // must point to a record. The "set for all" command passes the dialog's whole image list, so the
  // source record is itself among the targets.
  if (targets) {
    source.ApplyToRecords(*targets, fields, choice.KeywordsChangedItemsOnly(), choice.KeywordsReplaceAll(),
                          choice.SuppCategoriesChangedItemsOnly(), choice.GetTakenDateTimeZoneOnly(),
                          choice.GetCreatedDateTimeZoneOnly(), choice.GetReleaseDateTimeZoneOnly(),
                          settings.AutoAddFlickrKeywords, settings.AutoKeywordFields());
  } else {
    source.ApplyToRecord(*target, fields, choice.KeywordsChangedItemsOnly(), choice.KeywordsReplaceAll(),
                         choice.SuppCategoriesChangedItemsOnly(), choice.GetTakenDateTimeZoneOnly(),
                         choice.GetCreatedDateTimeZoneOnly(), choice.GetReleaseDateTimeZoneOnly(),
                         settings.AutoAddFlickrKeywords, settings.AutoKeywordFields());
  }
}

// Builds the filter string in the form QFileDialog expects: a caption, its masks in brackets, and
// ";;" between entries. A group captioned "Photos" with the extensions jpg and jpeg becomes
// "Photos (*.jpg *.jpeg)". The "*." is added here, so the extensions have to come without a dot. A
// group without formats is left out, as its brackets would be empty.
QString ImageFileFilter(TFileFormatGroups &groups) {
  QStringList filters;
  for (int i = 0; i < groups.GetCount(); ++i) {
    const TFileFormatGroup *group = groups.GetGroup(i);
    QStringList masks;
    for (int f = 0; f < group->GetFormatCount(); ++f) masks << QStringLiteral("*.") + group->GetFormat(f)->Extension();
    if (!masks.isEmpty()) filters << group->GetCaption() + QStringLiteral(" (") + masks.join(u' ') + QStringLiteral(")");
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

// Builds the favourites row and three look-up rows, and fills the replaceable sources with their
// defaults. It runs before the settings are known, so the box starts hidden and the sources read
// FSettings when they are called, not here.
QWidget *TfrmEditLocation::CreateWebBox() {
  grpWeb = new QGroupBox;
  auto *grid = new QGridLayout(grpWeb);
  lblFavorites = new QLabel(grpWeb);
  coFavorites = new QComboBox(grpWeb);
  coFavorites->setObjectName(QStringLiteral("coFavorites"));
  grid->addWidget(lblFavorites, 0, 0);
  grid->addWidget(coFavorites, 0, 1, 1, 2);
  btnFavoritesEdit = new QPushButton(grpWeb);
  btnFavoritesEdit->setObjectName(QStringLiteral("btnFavoritesEdit"));
  grid->addWidget(btnFavoritesEdit, 0, 3);
  // The buttons and the bar are taken as references to the member pointers, so one lambda can
  // create and assign all three members of a row. The object names carry meaning: RunLookup picks
  // a row's buttons by a part of their name, and SetCommandCaptions finds the labels by theirs.
  // Renaming one here means changing those methods too.
  const auto row = [this, grid](int line, const char *name, QPushButton *&one, QPushButton *&all, QProgressBar *&bar) {
    one = new QPushButton(grpWeb);
    one->setObjectName(QStringLiteral("btnGet%1").arg(QString::fromLatin1(name)));
    all = new QPushButton(grpWeb);
    all->setObjectName(QStringLiteral("btnGet%1ForAll").arg(QString::fromLatin1(name)));
    bar = new QProgressBar(grpWeb);
    bar->hide();
    auto *label = new QLabel(grpWeb);
    label->setObjectName(QStringLiteral("lblGet%1").arg(QString::fromLatin1(name)));
    grid->addWidget(label, line, 0);
    grid->addWidget(one, line, 1);
    grid->addWidget(all, line, 2);
    // The bar shares columns 1 and 2 with the two buttons. This works because one side is hidden
    // while the other shows: the bar from the start, the buttons during a run for all images.
    grid->addWidget(bar, line, 1, 1, 2);
  };
  row(1, "LocationInfo", btnGetLocationInfo, btnGetLocationInfoForAll, pbGetLocationInfos);
  row(2, "Altitude", btnGetAltitude, btnGetAltitudeForAll, pbGetAltitude);
  row(3, "Timezone", btnGetTimezone, btnGetTimezoneForAll, pbGetTimezone);
  connect(btnGetLocationInfo, &QPushButton::clicked, this, [this] { GetLocationInfo(false); });
  connect(btnGetLocationInfoForAll, &QPushButton::clicked, this, [this] { GetLocationInfo(true); });
  connect(btnGetAltitude, &QPushButton::clicked, this, [this] { GetAltitude(false); });
  connect(btnGetAltitudeForAll, &QPushButton::clicked, this, [this] { GetAltitude(true); });
  connect(btnGetTimezone, &QPushButton::clicked, this, [this] { GetTimeZone(false); });
  connect(btnGetTimezoneForAll, &QPushButton::clicked, this, [this] { GetTimeZone(true); });
  // Qt emits activated when the user picks an entry, not when code sets the index. FillFavorites
  // can therefore select the matching favourite without applying it to the record.
  connect(coFavorites, &QComboBox::activated, this, [this](int index) { ApplyFavorite(index); });
  connect(btnFavoritesEdit, &QPushButton::clicked, this, [this] { btnFavoritesEditClick(); });
  grpWeb->hide();

  // Works without settings too, falling back to service number 2. The height is an output
  // parameter, which the web function takes as its first argument.
  AltitudeSource = [this](double latitude, double longitude, double &height) {
    const TWaitCursorScope wait;
    return GetAltitudeFromWeb(height, FSettings ? FSettings->ElevationService : 2, latitude, longitude);
  };
  // The order of arguments differs between the source and the web function, which takes its two
  // outputs before the date and position. Without settings, daylight saving time is not
  // considered.
  TimeZoneSource = [this](double date, double latitude, double longitude, QString &zoneId, double &offset) {
    const TWaitCursorScope wait;
    return GetTimeZoneFromWeb(FSettings && FSettings->TimeZoneConsiderDst, zoneId, offset, date, latitude, longitude);
  };
  // Reads FSettings without a check, so it may run only once UseSettings was given settings;
  // btnLoadFromImageClick makes sure of that. Storing the chosen folder for the next time is left
  // to that caller, so a replacement set by a test need not do it.
  ChooseImageFile = [this](QWidget *owner) {
    QString folder = FSettings->TemplateFromImagePath;
    const QString file = QFileDialog::getOpenFileName(owner, TranslateText(QStringLiteral("Load Template from Image")),
                                                      folder, ImageFileFilter(FSettings->FileFormatGroups()));
    return file;
  };
  return grpWeb;
}

// Creates the row of command buttons in hidden state. UseSettings later shows those that fit the
// number of images and the kind of record.
void TfrmEditLocation::CreateCommandRow() {
  btnSetForAll = new QPushButton(pnlBack);
  btnSetForAll->setObjectName(QStringLiteral("btnSetForAll"));
  btnLoadFromTemplate = new QPushButton(pnlBack);
  btnLoadFromTemplate->setObjectName(QStringLiteral("btnLoadFromTemplate"));
  btnLoadFromImage = new QPushButton(pnlBack);
  btnLoadFromImage->setObjectName(QStringLiteral("btnLoadFromImage"));
  btnSaveToTemplate = new QPushButton(pnlBack);
  btnSaveToTemplate->setObjectName(QStringLiteral("btnSaveToTemplate"));
  auto *row = new QHBoxLayout;
  for (QPushButton *button : {btnSetForAll, btnLoadFromTemplate, btnLoadFromImage, btnSaveToTemplate}) {
    row->addWidget(button);
    button->hide();
  }
  row->addStretch(1);
  ContentLayout->addLayout(row);
  connect(btnSetForAll, &QPushButton::clicked, this, [this] { btnSetForAllClick(); });
  connect(btnLoadFromTemplate, &QPushButton::clicked, this, [this] { btnLoadFromTemplateClick(); });
  connect(btnLoadFromImage, &QPushButton::clicked, this, [this] { btnLoadFromImageClick(); });
  connect(btnSaveToTemplate, &QPushButton::clicked, this, [this] { btnSaveToTemplateClick(); });
}

void TfrmEditLocation::SetCommandCaptions() {
  btnSetForAll->setText(TranslateText(QStringLiteral("Set Current Values For All Selected Images")) +
                        QStringLiteral("..."));
  btnLoadFromTemplate->setText(TranslateText(QStringLiteral("Load from Template")) + QStringLiteral("..."));
  btnLoadFromImage->setText(TranslateText(QStringLiteral("Load from Image")) + QStringLiteral("..."));
  btnSaveToTemplate->setText(TranslateText(QStringLiteral("Save as Template")) + QStringLiteral("..."));
  grpWeb->setTitle(TranslateText(QStringLiteral("Favorites and Web Services")));
  lblFavorites->setText(TranslateText(QStringLiteral("Favorites")) + QStringLiteral(":"));
  btnFavoritesEdit->setText(TranslateText(QStringLiteral("Edit")));
  const char *labels[] = {"Location", "Altitude", "Time Zone"};
  const char *names[] = {"lblGetLocationInfo", "lblGetAltitude", "lblGetTimezone"};
  for (int i = 0; i < 3; ++i) {
    // The labels have no member of their own and are looked up by the object names CreateWebBox
    // gave them. A name that finds nothing leaves that label without text.
    if (auto *label = grpWeb->findChild<QLabel *>(QString::fromLatin1(names[i])))
      label->setText(TranslateText(QString::fromLatin1(labels[i])) + QStringLiteral(":"));
  }
  for (QPushButton *button : {btnGetLocationInfo, btnGetAltitude, btnGetTimezone})
    button->setText(TranslateText(QStringLiteral("Get from Web")));
  for (QPushButton *button : {btnGetLocationInfoForAll, btnGetAltitudeForAll, btnGetTimezoneForAll})
    button->setText(TranslateText(QStringLiteral("Get All from Web")));
  // QProgressBar replaces %p with the percentage, and the last % stays as a plain sign. With 3 of
  // 4 images done the bar ends in "75%".
  pbGetLocationInfos->setFormat(TranslateText(QStringLiteral("Getting Location Infos (press ESC to cancel)")) +
                                QStringLiteral("... %p%"));
  pbGetAltitude->setFormat(TranslateText(QStringLiteral("Getting Altitude (press ESC to cancel)")) +
                           QStringLiteral("... %p%"));
  pbGetTimezone->setFormat(TranslateText(QStringLiteral("Getting Time Zone (press ESC to cancel)")) +
                           QStringLiteral("... %p%"));
}

// Switches on whatever depends on the settings. A null pointer is allowed: the commands are hidden
// and the favourites become an empty list. The pointer is kept, not owned, and the commands go on
// reading it later, so the settings must outlive their use by the dialog.
void TfrmEditLocation::UseSettings(TSettings *settings) {
  FSettings = settings;
  const bool several = FImages.size() > 1;
  grpWeb->setVisible(settings != nullptr);
  btnSetForAll->setVisible(settings && several);
  btnLoadFromTemplate->setVisible(settings != nullptr);
  btnLoadFromImage->setVisible(settings != nullptr);
  // A dialog that already edits a named template does not offer to save it as another one.
  btnSaveToTemplate->setVisible(settings && FTemplateName.isEmpty());
  for (QPushButton *button : {btnGetLocationInfoForAll, btnGetAltitudeForAll, btnGetTimezoneForAll})
    button->setVisible(several);
  // The dialog works on its own copy, so edits to the favourites stay out of the settings until
  // the opener's OK path hands them over. From here on FFavorites is not null, even without
  // settings.
  FFavorites = std::make_unique<TLocationFavorites>();
  if (settings) FFavorites->CopyFrom(settings->LocationFavorites(), true);
  FillFavorites();
  if (settings) {
    FCountries = std::make_unique<TCountries>(settings->GetCountryNamesLanguage());
    FillCountries();
  }
  UpdateControls();
  if (settings) {
    const bool wasLoading = FLoading;
    // Filling the histories changes combo boxes from code. The flag marks this as loading, so that
    // handlers which test it do not take it for user input. The earlier value is put back instead
    // of false, as the call may come during another load.
    FLoading = true;
    LoadEditHistory(this, settings->SettingsFile());
    FLoading = wasLoading;
    LoadCustomViewSettings(*settings);
  }
  LoadFrameSettings();
}

// Rebuilds the box from FFavorites and selects the entry that matches the shown values. It has to
// be called after a change to either of the two.
void TfrmEditLocation::FillFavorites() {
  const bool wasLoading = FLoading;
  FLoading = true;
  coFavorites->clear();
  // Entries are added in list order without gaps, so a box index is also the index in FFavorites.
  // ApplyFavorite and btnFavoritesEditClick rely on this; sorting or filtering the box would make
  // them pick the wrong favourite.
  for (int i = 0; FFavorites && i < FFavorites->GetCount(); ++i)
    coFavorites->addItem(FFavorites->GetItem(i)->GetName());
  // MatchingFavorite returns -1 when nothing matches, which leaves the box without a selection.
  coFavorites->setCurrentIndex(MatchingFavorite());
  FLoading = wasLoading;
}

void TfrmEditLocation::btnFavoritesEditClick() {
  if (!FSettings || !FFavorites || !SaveToImage(false)) return;
  double latitude = kUnsetCoordinate;
  double longitude = kUnsetCoordinate;
  // When the text cannot be read as a number, the variable is set again to the unset mark,
  // whatever the failed call left in it. The dialog then gets a missing coordinate and not a
  // half-read one.
  if (!ReadEditNumber(edLatitudeDecimal->text(), latitude)) latitude = kUnsetCoordinate;
  if (!ReadEditNumber(edLongitudeDecimal->text(), longitude)) longitude = kUnsetCoordinate;
  // The box may have no selection, with index -1. The lines below handle a null favourite by
  // passing an empty name.
  const TLocationFavorite *chosen = FFavorites->GetItem(coFavorites->currentIndex());
  TfrmLocationFavorites dialog(this, *FFavorites, chosen, chosen ? coFavorites->currentText() : QString(), latitude,
                               longitude, kUnsetAltitude, *FSettings);
  if (OnShowInMap) dialog.SetOnShowInMap(OnShowInMap);
  if (dialog.exec() != QDialog::Accepted) return;
  FFavoritesChanged = true;
  // Names, order and number of the favourites may have changed, so the box is refilled and its
  // selection worked out again.
  FillFavorites();
}

// Brings the controls in line with the record after a command changed it. Loading overwrites what
// the controls show, so callers run SaveToImage before they change the record; otherwise text
// typed but not yet stored would be lost.
void TfrmEditLocation::ShowCurrentAgain() {
  if (TImageData *record = CurrentImage()) LoadFromImage(*record);
  if (FFavorites) FillFavorites();
}

void TfrmEditLocation::btnSetForAllClick() {
  // Storing comes first because the values are copied from the record, not from the controls. This
  // command asks for the position check as well, since its values go to more than one image.
  if (!FSettings || !SaveToImage(true)) return;
  TImageData *record = CurrentImage();
  QWidget *focus = focusWidget();
  TfrmEditDataSelectFields choice(this, QStringLiteral("Data\\Edit\\Copy"), FSettings, esmSetForAll, record);
  choice.HighlightChangedFields();
  // Only a date the record has can lend its zone; a pending shift or a synchronised created date
  // changes the date itself.
  const auto hasDate = [record](TField field) {
    double value = 0;
    return VariantToDouble(record->GetValue(field), value) && value > 0;
  };
  // A shift within 1e-7 of zero is treated as none, which absorbs rounding in the floating-point
  // value. The same limit decides further down whether a shift is pending.
  choice.ShowTakenDateTimeZoneOnly(hasDate(TField::ExifTakenDate) && std::fabs(FDateForm.Shift()) <= 1e-7);
  choice.ShowCreatedDateTimeZoneOnly(hasDate(TField::IptcCreatedDate) && !FDateForm.SyncCreatedDate());
  choice.ShowReleaseDateTimeZoneOnly(hasDate(TField::IptcReleaseDate));
  // Answering No to the question below runs the same selection dialog again, so the user can take
  // the date out of the selection. Cancelling the selection leaves without copying anything.
  for (;;) {
    if (choice.exec() != QDialog::Accepted) return;
    const TImageDataItemTypeDynArray fields = choice.GetSelectedFieldIds();
    double taken = 0;
    const bool takenChosen = std::find(fields.begin(), fields.end(), TField::ExifTakenDate) != fields.end();
    const bool shiftPending = std::fabs(FDateForm.Shift()) > 1e-7;
    // The question is asked only when one fixed date would replace the taken date of all images. A
    // copy of the zone alone, a pending shift or a record without a taken date goes through
    // without it.
    if (takenChosen && !choice.GetTakenDateTimeZoneOnly() && VariantToDouble(record->GetValue(TField::ExifTakenDate), taken) &&
        taken > 0 && !shiftPending) {
      const QString text = QLocale().toString(FromDateTimeValue(taken), QLocale::ShortFormat);
      if (MessageDlgCentered(this,
                             SafeWideFormat(TranslateText(QStringLiteral(
                                                "Do you really want to overwrite the taken date\r\nfor all images with \"%s\"?")),
                                            text),
                             mtConfirmation, mbYes | mbNo) != mrYes)
        continue;
    }
    break;
  }
  ApplyChoice(*record, &FImages, nullptr, choice, *FSettings);
  ShowCurrentAgain();
  // The reload can disable the control that had the focus, and a disabled widget cannot take it
  // back. The pages get the focus in that case.
  if (focus && focus->isEnabled()) focus->setFocus();
  else pc->setFocus();
}

void TfrmEditLocation::btnLoadFromTemplateClick() {
  if (!FSettings) return;
  const TDataTemplates templates(TDataTemplates::FolderOf(FSettings->DataFolder()));
  // The name is declared outside the block so that it outlives the picker, which is destroyed
  // before the next dialog opens.
  QString name;
  {
    TfrmLoadTemplate pick(this);
    pick.ListTemplates(templates.Folder());
    if (pick.exec() != QDialog::Accepted) return;
    name = pick.GetTemplateName();
  }
  // Typed values are stored before anything is applied. Fields the user does not select from the
  // template thus keep what was typed when the record is shown again.
  if (name.isEmpty() || !SaveToImage(false)) return;
  // The template is read into a record of its own. If reading fails, or the field selection is
  // cancelled, nothing from it has reached the current image.
  auto templ = TImageData::CreateEmpty();
  if (!templates.Read(*templ, name)) {
    MessageDlgCentered(this,
                       TranslateText(QStringLiteral("An error occured while opening the template file")) +
                           QStringLiteral("\r\n\r\n") + name,
                       mtError, mbOK);
    return;
  }
  TfrmEditDataSelectFields choice(this, QStringLiteral("Data\\Edit\\Paste"), FSettings, esmPaste, templ.get());
  choice.setWindowTitle(QStringLiteral("%1 (%2)").arg(TranslateText(QStringLiteral("Assign from Template")), name));
  if (choice.exec() != QDialog::Accepted) return;
  // With no list given, the chosen fields go to the shown image alone.
  ApplyChoice(*templ, nullptr, CurrentImage(), choice, *FSettings);
  ShowCurrentAgain();
  pc->setFocus();
}

void TfrmEditLocation::btnSaveToTemplateClick() {
  // The template is made from the record, so the controls have to be written into it first.
  if (!FSettings || !SaveToImage(false)) return;
  SaveDataTemplate(this, *CurrentImage(), *FSettings);
  pc->setFocus();
}

void TfrmEditLocation::btnLoadFromImageClick() {
  if (!FSettings || !ChooseImageFile) return;
  const QString file = ChooseImageFile(this);
  if (file.isEmpty()) return;
  // The folder is remembered as soon as a file is chosen, so the next choice starts there even if
  // storing or reading fails below.
  FSettings->TemplateFromImagePath = QFileInfo(file).absolutePath();
  if (!SaveToImage(false)) return;
  auto other = TImageData::CreateEmpty(file);
  try {
    const TWaitCursorScope wait;
    // Reading the file can throw. The error is shown and the method returns before the copy, so
    // the current record keeps its values.
    other->Refresh(false);
  } catch (const std::exception &error) {
    MessageDlgCentered(this, QString::fromUtf8(error.what()), mtError, mbOK);
    return;
  }
  TImageData *record = CurrentImage();
  // Unlike loading from a template, this asks for no field selection: the text, camera and GPS
  // categories are copied whole.
  for (int category : {static_cast<int>(CategoryText), static_cast<int>(CategoryCamera), static_cast<int>(CategoryGps)})
    record->CopyCategoryFrom(*other, category, true);
  ShowCurrentAgain();
  pc->setFocus();
}

// Runs the steps in a fixed order: store the controls, collect the images, run the work, show the
// record again. The work gets the images and a step function that it has to call once per image
// for the bar to reach its end.
void TfrmEditLocation::RunLookup(
    bool all, QProgressBar *bar,
    const std::function<void(const std::vector<std::shared_ptr<TImageData>> &, const std::function<void()> &)> &work) {
  if (!SaveToImage(false)) return;
  // Clears a cancel left over from an earlier run, which would otherwise stop this one at once.
  FCancel = false;
  std::vector<std::shared_ptr<TImageData>> images;
  if (all) {
    images = FImages;
  } else if (FCurrentIndex >= 0) {
    // A run for one image uses a list with one entry, or an empty list when no image is current.
    // The work therefore sees indexes into this list, which are not indexes into FImages.
    images.push_back(FImages[FCurrentIndex]);
  }
  QList<QPushButton *> buttons;
  // A run for one image skips the bar, the running flag and the hiding of buttons.
  if (all) {
    FLookupRunning = true;
    UpdateControls();
    bar->setRange(0, static_cast<int>(images.size()));
    bar->setValue(0);
    for (QPushButton *button : grpWeb->findChildren<QPushButton *>()) {
      // The bar tells which row is running, and the object names tell which buttons belong to it.
      // Just the buttons visible now are collected, so showing them again afterwards does not
      // reveal one that was hidden before the run.
      if (button->isVisible() && (bar == pbGetLocationInfos ? button->objectName().contains(QStringLiteral("LocationInfo"))
                                  : bar == pbGetAltitude   ? button->objectName().contains(QStringLiteral("Altitude"))
                                                           : button->objectName().contains(QStringLiteral("Timezone")))) {
        buttons << button;
        button->hide();
      }
    }
    bar->show();
  }
  const auto step = [bar, all] {
    if (!all) return;
    bar->setValue(bar->value() + 1);
    // The look-up blocks the event loop, so pending events are handled here between images. This
    // repaints the bar and lets the Esc key reach CancelLookup; without it a cancel would not be
    // noticed before the end of the run.
    QCoreApplication::processEvents();
  };
  work(images, step);
  if (all) {
    bar->hide();
    for (QPushButton *button : buttons) button->show();
    // The flag is cleared before the record is shown again, so the reload already finds the dialog
    // idle.
    FLookupRunning = false;
  }
  ShowCurrentAgain();
}

void TfrmEditLocation::GetLocationInfo(bool all) {
  if (!FSettings) return;
  RunLookup(all, pbGetLocationInfos, [this](const std::vector<std::shared_ptr<TImageData>> &images,
                                            const std::function<void()> &step) {
    TLocationInfoOptions options;
    options.Owner = this;
    options.KeywordFields = FSettings->AutoKeywordFields();
    options.OnProgress = step;
    // Reads the flag anew at every call, so a cancel set while a step handled events is seen by
    // the running look-up.
    options.IsCancelled = [this] { return FCancel.load(); };
    options.CountryNamesLanguage = FSettings->GetCountryNamesLanguage();
    options.SettingsFile = FSettings->SettingsFile();
    options.Miles = FSettings->GetLengthUnit() != 0;
    // The candidate dialog works on the boxes' histories, which this dialog stores when it closes.
    QComboBox *boxes[3];
    QStringList histories[3];
    const TImageDataItemType fields[3] = {TImageDataItemType::IptcState, TImageDataItemType::IptcCity,
                                          TImageDataItemType::IptcSublocation};
    for (int i = 0; i < 3; ++i) {
      // The cast yields null for anything but a combo box, and at() throws for a field without a
      // control. These three fields must therefore stay combo boxes if their controls are ever
      // changed.
      boxes[i] = qobject_cast<QComboBox *>(FieldControls.at(fields[i]));
      histories[i] = ComboItems(boxes[i]);
    }
    // The options hold pointers to the local lists, which is fine because GetLocationInfoForImages
    // returns before the lists go out of scope.
    options.StateList = &histories[0];
    options.CityList = &histories[1];
    options.SublocationList = &histories[2];
    QString error;
    const int handled = GetLocationInfoForImages(images, options, error);
    // The lists go back into the boxes whatever the result was, so entries added in the candidate
    // dialog are kept even if no image was handled.
    for (int i = 0; i < 3; ++i) SetComboItems(boxes[i], histories[i]);
    const int count = static_cast<int>(images.size());
    // The service's error text is shown only when no image was handled. With some handled, the
    // last branch gives the count of the rest instead: 3 of 5 handled reads "2/5". A cancelled run
    // skips that count, as the images left over were not looked up.
    if (handled == 0 && !error.isEmpty()) {
      MessageDlgCentered(this,
                         SafeWideFormat(QStringLiteral("%s\r\n\r\n%s"),
                                        TranslateText(QStringLiteral("GeoNames reports the following problem:")), error),
                         mtError, mbOK);
    } else if (handled == 0) {
      MessageDlgCentered(this, TranslateText(QStringLiteral("No data found for specified coordinates.")), mtInformation,
                         mbOK);
    } else if (handled < count && !FCancel) {
      MessageDlgCentered(this,
                         SafeWideFormat(TranslateText(QStringLiteral(
                                            "No location found for the specified coordinates of %d/%d images.")),
                                        count - handled, count),
                         mtInformation, mbOK);
    }
  });
}

// Called from within the work of RunLookup. It shows the record first, so the new values are
// already visible behind the message.
void TfrmEditLocation::ReportLookup(TLookupKind kind, const TLookupRun &run, int count) {
  ShowCurrentAgain();
  if (run.Failed) {
    const QString failure =
        kind == TLookupKind::Altitude
            ? QStringLiteral("An error or timeout occured while retrieving\r\naltitude information from the web.\r\n\r\n"
                             "Maybe there's no response from the webserver\r\nat the moment. Please retry later...")
            : QStringLiteral("An error or timeout occured while retrieving\r\ntimezone information from the web.\r\n\r\n"
                             "Maybe there's no response from the webserver\r\nat the moment. Please retry later...");
    MessageDlgCentered(this, BaseUrlText() + QStringLiteral("\r\n\r\n") + TranslateText(failure), mtError, mbOK);
    // Returning here keeps a failed run from also reporting how many images had no result.
    return;
  }
  // A cancelled run reports no missing results, since images it did not reach say nothing about
  // their positions. An empty text means there is nothing to tell.
  const QString missing = run.Cancelled ? QString() : MissingLookupText(kind, run.Found, count);
  if (!missing.isEmpty()) MessageDlgCentered(this, missing, mtInformation, mbOK);
}

void TfrmEditLocation::GetAltitude(bool all) {
  RunLookup(all, pbGetAltitude, [this](const std::vector<std::shared_ptr<TImageData>> &images,
                                       const std::function<void()> &step) {
    // The look-up runs while the arguments are being evaluated, so it has finished before
    // ReportLookup shows the record again.
    ReportLookup(TLookupKind::Altitude, GetAltitudes(images, AltitudeSource, FCancel, step),
                 static_cast<int>(images.size()));
  });
}

void TfrmEditLocation::GetTimeZone(bool all) {
  RunLookup(all, pbGetTimezone, [this, all](const std::vector<std::shared_ptr<TImageData>> &images,
                                            const std::function<void()> &step) {
    const TLookupRun run = GetTimeZones(images, TimeZoneSource, FCancel, step, [this, all](int index, const QString &zone) {
      // Turns an index of the run's list into one of FImages. In a run for all the two are equal,
      // as the list is a copy of FImages. A run for one image reports index 0, so with the fifth
      // image shown the zone must go to FImages[4], which is FCurrentIndex.
      FImages[all ? index : FCurrentIndex]->SetTimeZoneId(zone);
    });
    ReportLookup(TLookupKind::TimeZone, run, static_cast<int>(images.size()));
  });
}

void TfrmEditLocation::ApplyFavorite(int index) {
  // Ignores selections made while the box is being filled, and does nothing before UseSettings has
  // supplied the settings and favourites.
  if (FLoading || !FFavorites || !FSettings) return;
  const TLocationFavorite *favorite = FFavorites->GetItem(index);
  TImageData *record = CurrentImage();
  // The controls are stored before the favourite is applied, so its values win over typed ones and
  // other typed fields survive the reload below. A failed check leaves the record without the
  // favourite.
  if (!favorite || !record || !SaveToImage(false)) return;
  favorite->ApplyToImage(*record, FSettings->TimeZoneConsiderDst, false, true, nullptr);
  // The destination moves along with the position; the image direction stays.
  record->SetPosition(true, static_cast<uint8_t>(FForm.DirectionReference()), favorite->Latitude, favorite->Longitude,
                      record->GetImageDirection(), record->GetLatitude(1), record->GetLongitude(1), true);
  ShowCurrentAgain();
}

}  // namespace quorvel
