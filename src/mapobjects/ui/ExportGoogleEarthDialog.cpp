/*
 * Collects the options for a Google Earth export and keeps them in step with an export settings
 * object. SettingsToControls fills the controls and ControlsToSettings reads them back, when OK is
 * accepted or a template is saved. In between, changes run through OptionChanged, which drops the
 * template selection, and UpdateControlStates, which enables what fits the current choices.
 * FLoading tells a change made by loading from one made by the user. Templates load into and save
 * from the same settings object, so controls and settings must be synchronised around both.
 */
#include "mapobjects/ui/ExportGoogleEarthDialog.h"

#include "common/ui/NumberBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/text/TextCatalog.h"
#include "common/ui/ControlTools.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/ui/ColorButton.h"
#include "common/values/IntArray.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"
#include "mapobjects/ExportGoogleEarthSettings.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

// The field type and the group mark travel with the list item, so moving a row needs no separate
// bookkeeping.
constexpr int kFieldTypeRole = Qt::UserRole;
constexpr int kFieldGroupStartRole = Qt::UserRole + 1;
constexpr int kMaxRecent = 20;

// Draws a line over an item whose field starts a group, except over the first.
class TFieldItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // The base class paints first; a line drawn before it could be covered by the item's
    // background.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.row() == 0 || !index.data(kFieldGroupStartRole).toBool()) return;
    // The painter is shared with the other items, so the changed pen must not outlast this one.
    painter->save();
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawLine(option.rect.left(), option.rect.top() + 1, option.rect.right(), option.rect.top() + 1);
    painter->restore();
  }
};

// Puts the typed text into the box's own list of recent entries, with 20 passed as the limit; an
// empty text is left out. The signals are blocked because replacing the items would otherwise look
// like an edited option and drop the chosen template.
void PutRecent(QComboBox *box) {
  const QString text = box->currentText();
  if (text.isEmpty()) return;
  QStringList items = ComboItems(box);
  WideAddToMruList(items, text, kMaxRecent);
  box->blockSignals(true);
  SetComboItems(box, items);
  box->blockSignals(false);
}

}  // namespace

// The order matters: captions, languages and templates need the controls, and the lists are filled
// before ConnectChanges so that filling them triggers no handler. SettingsToControls comes after
// the connections and relies on FLoading instead. The records, export settings and settings are
// held by reference or used later, so the referenced objects must outlive the dialog as far as
// they are still used.
TfrmExportGoogleEarth::TfrmExportGoogleEarth(QWidget *owner, const std::vector<std::shared_ptr<TImageData>> &records,
                                             TExportGoogleEarthSettings &exportSettings, TSettings &settings)
    : TfrmQuorvelCustomForm(owner), FRecords(records), FExportSettings(exportSettings), FSettings(settings) {
  setObjectName(QStringLiteral("frmExportGoogleEarth"));
  CreateControls();
  SetCaptions();
  btnTrackColorCustom->SetIniFile(FSettings.SettingsFile());
  btnTrackColorCustom->SetIniSection(QStringLiteral("TracksCustomColors"));
  // Works on the caption, so it has to follow SetCaptions.
  WrapCheckBoxCaption(cbtnExportAsWaypoints, 18);
  FillLanguages();
  edWebsite->addItems([this] {
    QStringList items;
    for (const QByteArray &address : FExportSettings.RecentWebAddresses) items.append(QString::fromUtf8(address));
    return items;
  }());
  edCaptionCustom->addItems(FExportSettings.RecentCustomCaptions);
  FillTemplates(QString());
  // The text is written back only when the editor is accepted; false tells EditCaptionClick to
  // leave the box alone. Without records the editor gets no example and a count of 0.
  EditCaptionTemplate = [this](QString &text) {
    TImageData *example = FRecords.empty() ? nullptr : FRecords.front().get();
    TfrmEditImageDataTextTemplate editor(this, example, static_cast<int>(FRecords.size()), FSettings.SettingsFile(),
                                         QStringLiteral("CaptionPatterns"), QStringLiteral("GoogleEarthExport"), false,
                                         FSettings.GetLengthUnit() != 0);
    editor.setWindowTitle(GetCatalogText(405));
    editor.SetTemplate(text);
    if (editor.exec() != QDialog::Accepted) return false;
    text = editor.GetTemplate();
    return true;
  };
  ConnectChanges();
  SettingsToControls();
  // editTextChanged is not emitted when the loaded caption equals the text already in the box, so
  // the example is filled here in any case.
  UpdateCaptionExample();
}

void TfrmExportGoogleEarth::CreateControls() {
  auto *columns = new QHBoxLayout();
  auto *left = new QVBoxLayout();
  auto *right = new QVBoxLayout();
  columns->addLayout(left);
  columns->addLayout(right);
  ContentLayout->addLayout(columns);

  // Radio buttons with the same parent exclude each other. The caption, marker and track colour
  // choices therefore each have their own group box as parent; moving the buttons to a shared
  // parent would merge the choices.
  FCaptionGroup = new QGroupBox(pnlBack);
  auto *caption = new QGridLayout(FCaptionGroup);
  rbtnCaptionFilename = new QRadioButton(FCaptionGroup);
  rbtnCaptionTime = new QRadioButton(FCaptionGroup);
  rbtnCaptionNumber = new QRadioButton(FCaptionGroup);
  rbtnCaptionCustom = new QRadioButton(FCaptionGroup);
  edCaptionCustom = new QComboBox(FCaptionGroup);
  edCaptionCustom->setEditable(true);
  // Pressing Enter would otherwise make Qt insert the text itself. PutRecent does that instead,
  // with its limit.
  edCaptionCustom->setInsertPolicy(QComboBox::NoInsert);
  edCaptionCustom->setMinimumWidth(220);
  btnEditCaptionCustom = new QPushButton(QStringLiteral("..."), FCaptionGroup);
  btnEditCaptionCustom->setMaximumWidth(30);
  lblCaptionCustomExample = new QLabel(FCaptionGroup);
  lblCaptionCustomExample->setTextFormat(Qt::PlainText);  // the file's values
  caption->addWidget(rbtnCaptionFilename, 0, 0);
  caption->addWidget(rbtnCaptionTime, 0, 1);
  caption->addWidget(rbtnCaptionNumber, 0, 2);
  caption->addWidget(rbtnCaptionCustom, 1, 0);
  auto *customRow = new QHBoxLayout();
  customRow->addWidget(edCaptionCustom, 1);
  customRow->addWidget(btnEditCaptionCustom);
  caption->addLayout(customRow, 1, 1, 1, 2);
  caption->addWidget(lblCaptionCustomExample, 2, 0, 1, 3);
  left->addWidget(FCaptionGroup);

  FImageGroup = new QGroupBox(pnlBack);
  auto *image = new QGridLayout(FImageGroup);
  FThumbnailSizeLabel = new QLabel(FImageGroup);
  edThumbnailSize = new TWholeNumberSpinBox(FImageGroup);
  // The spin boxes also bound what comes from the settings: a stored thumbnail size of 40 is shown
  // as 60, and the next ControlsToSettings writes 60 back.
  edThumbnailSize->setRange(60, 9999);
  lblThumbnailQuality = new QLabel(FImageGroup);
  edThumbnailQuality = new TWholeNumberSpinBox(FImageGroup);
  edThumbnailQuality->setRange(10, 100);
  cbtnExportDateAndTime = new QCheckBox(FImageGroup);
  cbtnLinkOriginals = new QCheckBox(FImageGroup);
  lblWebsite = new QLabel(FImageGroup);
  edWebsite = new QComboBox(FImageGroup);
  edWebsite->setEditable(true);
  edWebsite->setInsertPolicy(QComboBox::NoInsert);
  cbtnUseOriginals = new QCheckBox(FImageGroup);
  image->addWidget(FThumbnailSizeLabel, 0, 0);
  image->addWidget(edThumbnailSize, 0, 1);
  image->addWidget(lblThumbnailQuality, 1, 0);
  image->addWidget(edThumbnailQuality, 1, 1);
  image->addWidget(cbtnExportDateAndTime, 2, 0, 1, 2);
  image->addWidget(cbtnLinkOriginals, 3, 0, 1, 2);
  image->addWidget(lblWebsite, 4, 0);
  image->addWidget(edWebsite, 4, 1);
  image->addWidget(cbtnUseOriginals, 5, 0, 1, 2);
  left->addWidget(FImageGroup);

  FMarkerGroup = new QGroupBox(pnlBack);
  auto *marker = new QHBoxLayout(FMarkerGroup);
  rbtnMarkerIconQuorvel = new QRadioButton(FMarkerGroup);
  rbtnMarkerIconImage = new QRadioButton(FMarkerGroup);
  marker->addWidget(rbtnMarkerIconQuorvel);
  marker->addWidget(rbtnMarkerIconImage);
  left->addWidget(FMarkerGroup);

  FTracksGroup = new QGroupBox(pnlBack);
  auto *tracks = new QGridLayout(FTracksGroup);
  cbtnIncludeVisibleTracks = new QCheckBox(FTracksGroup);
  lblTrackWidth = new QLabel(FTracksGroup);
  edTrackWidth = new TWholeNumberSpinBox(FTracksGroup);
  edTrackWidth->setRange(1, 30);
  rbtnTrackColorFromMap = new QRadioButton(FTracksGroup);
  rbtnTrackColorCustom = new QRadioButton(FTracksGroup);
  btnTrackColorCustom = new TQelColorButton(FTracksGroup);
  cbtnExportAsWaypoints = new QCheckBox(FTracksGroup);
  tracks->addWidget(cbtnIncludeVisibleTracks, 0, 0, 1, 2);
  tracks->addWidget(lblTrackWidth, 1, 0);
  tracks->addWidget(edTrackWidth, 1, 1);
  tracks->addWidget(rbtnTrackColorFromMap, 2, 0, 1, 2);
  tracks->addWidget(rbtnTrackColorCustom, 3, 0);
  tracks->addWidget(btnTrackColorCustom, 3, 1);
  tracks->addWidget(cbtnExportAsWaypoints, 4, 0, 1, 2);
  left->addWidget(FTracksGroup);
  left->addStretch();

  FFieldsGroup = new QGroupBox(pnlBack);
  auto *fields = new QVBoxLayout(FFieldsGroup);
  lbInfoFields = new QListWidget(FFieldsGroup);
  // The list does not take ownership of a delegate; passing the list as parent gets it deleted
  // along with it.
  lbInfoFields->setItemDelegate(new TFieldItemDelegate(lbInfoFields));
  lbInfoFields->setMinimumSize(230, 300);
  auto *fieldButtons = new QHBoxLayout();
  btnFieldsCheckAll = new QPushButton(FFieldsGroup);
  btnFieldsCheckNone = new QPushButton(FFieldsGroup);
  btnFieldsAddOrRemoveGroup = new QPushButton(FFieldsGroup);
  btnFieldUp = new QPushButton(QStringLiteral("\u25B2"), FFieldsGroup);
  btnFieldDown = new QPushButton(QStringLiteral("\u25BC"), FFieldsGroup);
  for (QPushButton *button : {btnFieldUp, btnFieldDown}) button->setMaximumWidth(30);
  for (QPushButton *button : {btnFieldsCheckAll, btnFieldsCheckNone, btnFieldsAddOrRemoveGroup, btnFieldUp, btnFieldDown})
    fieldButtons->addWidget(button);
  fieldButtons->addStretch();
  coLanguages = new QComboBox(FFieldsGroup);
  cbtnInfoFieldsWithLineBreaks = new QCheckBox(FFieldsGroup);
  fields->addWidget(lbInfoFields, 1);
  fields->addLayout(fieldButtons);
  fields->addWidget(coLanguages);
  fields->addWidget(cbtnInfoFieldsWithLineBreaks);
  right->addWidget(FFieldsGroup);

  auto *templates = new QHBoxLayout();
  FTemplatesLabel = new QLabel(pnlBack);
  coTemplates = new QComboBox(pnlBack);
  coTemplates->setMinimumWidth(180);
  btnSave = new QPushButton(pnlBack);
  btnRemove = new QPushButton(pnlBack);
  templates->addWidget(FTemplatesLabel);
  templates->addWidget(coTemplates, 1);
  templates->addWidget(btnSave);
  templates->addWidget(btnRemove);
  ContentLayout->addLayout(templates);

  // OK closes only when the options are complete.
  disconnect(btnOk, &QPushButton::clicked, this, nullptr);
  connect(btnOk, &QPushButton::clicked, this, &TfrmExportGoogleEarth::btnOkClick);
}

void TfrmExportGoogleEarth::SetCaptions() {
  setWindowTitle(GetCatalogText(404));
  FCaptionGroup->setTitle(GetCatalogText(405));
  rbtnCaptionFilename->setText(GetCatalogText(27));
  rbtnCaptionTime->setText(GetCatalogText(199));
  rbtnCaptionNumber->setText(GetCatalogText(406));
  rbtnCaptionCustom->setText(WithCatalogColon(GetCatalogText(1201)));
  FImageGroup->setTitle(GetCatalogText(975));
  FThumbnailSizeLabel->setText(WithCatalogColon(GetCatalogText(254)));
  lblThumbnailQuality->setText(WithCatalogColon(GetCatalogText(411)));
  cbtnExportDateAndTime->setText(GetCatalogText(1032));
  cbtnLinkOriginals->setText(GetCatalogText(1202));
  lblWebsite->setText(WithCatalogColon(GetCatalogText(1203)));
  cbtnUseOriginals->setText(GetCatalogText2(294));
  FMarkerGroup->setTitle(GetCatalogText(976));
  rbtnMarkerIconQuorvel->setText(GetCatalogText(977));
  rbtnMarkerIconImage->setText(GetCatalogText(978));
  FFieldsGroup->setTitle(GetCatalogText(407));
  // The group button gets no text here because its caption depends on the current field;
  // UpdateControlStates sets it.
  btnFieldsCheckAll->setText(GetCatalogText(220));
  btnFieldsCheckNone->setText(GetCatalogText(221));
  cbtnInfoFieldsWithLineBreaks->setText(GetCatalogText(1050));
  FTracksGroup->setTitle(GetCatalogText(887));
  cbtnIncludeVisibleTracks->setText(GetCatalogText(408));
  lblTrackWidth->setText(WithCatalogColon(GetCatalogText(409)));
  rbtnTrackColorFromMap->setText(GetCatalogText(410));
  rbtnTrackColorCustom->setText(WithCatalogColon(GetCatalogText(915)));
  cbtnExportAsWaypoints->setText(GetCatalogText(1029));
  FTemplatesLabel->setText(WithCatalogColon(GetCatalogText(306)));
  btnSave->setText(TranslateText(QStringLiteral("Save")));
  btnRemove->setText(TranslateText(QStringLiteral("Remove")));
}

// Connects the controls to their reactions. Handlers that can run while SettingsToControls loads
// are held back by FLoading inside OptionChanged, while the state and example updates may run
// during loading without harm to the settings.
void TfrmExportGoogleEarth::ConnectChanges() {
  for (QRadioButton *radio : {rbtnCaptionFilename, rbtnCaptionTime, rbtnCaptionNumber, rbtnCaptionCustom}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      // Switching a radio button toggles two of them, one off and one on. Reacting to the one
      // switched on gives a single update per choice.
      if (!on) return;
      OptionChanged();
      UpdateControlStates();
      UpdateCaptionExample();
    });
  }
  connect(edCaptionCustom, &QComboBox::editTextChanged, this, [this] {
    OptionChanged();
    UpdateCaptionExample();
  });
  // editingFinished comes with Enter or the loss of focus, so the recent list receives finished
  // texts and not each keystroke.
  connect(edCaptionCustom->lineEdit(), &QLineEdit::editingFinished, this, [this] { PutRecent(edCaptionCustom); });
  connect(edWebsite->lineEdit(), &QLineEdit::editingFinished, this, [this] { PutRecent(edWebsite); });
  connect(edWebsite, &QComboBox::editTextChanged, this, &TfrmExportGoogleEarth::OptionChanged);
  connect(btnEditCaptionCustom, &QPushButton::clicked, this, &TfrmExportGoogleEarth::EditCaptionClick);
  for (QRadioButton *radio : {rbtnMarkerIconQuorvel, rbtnMarkerIconImage, rbtnTrackColorFromMap, rbtnTrackColorCustom}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      OptionChanged();
      UpdateControlStates();
    });
  }
  for (QCheckBox *box : {cbtnExportDateAndTime, cbtnUseOriginals, cbtnIncludeVisibleTracks, cbtnExportAsWaypoints,
                         cbtnInfoFieldsWithLineBreaks}) {
    connect(box, &QCheckBox::toggled, this, [this] {
      OptionChanged();
      UpdateControlStates();
    });
  }
  connect(cbtnLinkOriginals, &QCheckBox::toggled, this, [this](bool on) {
    OptionChanged();
    // Loading a template must not ask from in here, halfway through filling the controls;
    // LoadTemplate does the check itself once the controls are complete.
    if (on && !FLoading) CheckLinkableFileNames();
    UpdateControlStates();
  });
  for (QSpinBox *box : {edThumbnailSize, edThumbnailQuality, edTrackWidth})
    connect(box, &QSpinBox::editingFinished, this, &TfrmExportGoogleEarth::OptionChanged);
  connect(edTrackWidth, &QSpinBox::valueChanged, this, &TfrmExportGoogleEarth::OptionChanged);
  btnTrackColorCustom->OnClick = [this] { OptionChanged(); };
  connect(coLanguages, &QComboBox::currentIndexChanged, this, &TfrmExportGoogleEarth::OptionChanged);
  connect(lbInfoFields, &QListWidget::itemChanged, this, &TfrmExportGoogleEarth::OptionChanged);
  connect(lbInfoFields, &QListWidget::currentRowChanged, this, &TfrmExportGoogleEarth::UpdateControlStates);
  connect(btnFieldUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
  connect(btnFieldDown, &QPushButton::clicked, this, [this] { MoveField(1); });
  connect(btnFieldsAddOrRemoveGroup, &QPushButton::clicked, this, &TfrmExportGoogleEarth::ToggleGroup);
  for (QPushButton *button : {btnFieldsCheckAll, btnFieldsCheckNone}) {
    const bool check = button == btnFieldsCheckAll;
    connect(button, &QPushButton::clicked, this, [this, check] {
      for (int i = 0; i < lbInfoFields->count(); ++i)
        lbInfoFields->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
      OptionChanged();
    });
  }
  // activated is emitted for the user's choice but not for setCurrentIndex. OptionChanged and
  // FillTemplates can therefore move the index without loading a template.
  connect(coTemplates, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) LoadTemplate(coTemplates->itemText(index));
  });
  connect(btnSave, &QPushButton::clicked, this, &TfrmExportGoogleEarth::SaveTemplateClick);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmExportGoogleEarth::RemoveTemplateClick);
}

// The language code is kept as item data: SettingsToControls finds the entry by it and
// ControlsToSettings stores it. The visible name plays no part in either.
void TfrmExportGoogleEarth::FillLanguages() {
  const TLanguages &languages = FSettings.Languages();
  for (int i = 0; i < languages.Count(); ++i) {
    const TLanguage *language = languages.GetItem(i);
    const QIcon flag = language->Flag().isNull() ? QIcon() : QIcon(QPixmap::fromImage(language->Flag()));
    coLanguages->addItem(flag, language->GetName(), language->Code());
  }
}

void TfrmExportGoogleEarth::FillTemplates(const QString &select) {
  coTemplates->clear();
  coTemplates->addItems(FExportSettings.TemplateNames());
  // Adding items to an empty box makes Qt select the first one, so the index is set explicitly: -1
  // for no template, or the one asked for. MatchFixedString ignores case, and a name that is not
  // found also gives -1.
  coTemplates->setCurrentIndex(select.isEmpty() ? -1 : coTemplates->findText(select, Qt::MatchFixedString));
  UpdateControlStates();
}

// Once the user changes an option, the controls no longer match the template named in the box, so
// no template stays selected and there is nothing to remove.
void TfrmExportGoogleEarth::OptionChanged() {
  if (FLoading) return;
  coTemplates->setCurrentIndex(-1);
  btnRemove->setEnabled(false);
}

// The tick itself is not changed. UpdateControlStates counts the tracks as on only if the box is
// both enabled and ticked, so the dependent controls follow this call.
void TfrmExportGoogleEarth::SetTracksEnabled(bool enabled) {
  cbtnIncludeVisibleTracks->setEnabled(enabled);
  UpdateControlStates();
}

// Setting the controls fires their change handlers. FLoading keeps those from dropping the
// template selection, so it must stay set until the last control is filled.
void TfrmExportGoogleEarth::SettingsToControls() {
  FLoading = true;
  const TExportGoogleEarthSettings &s = FExportSettings;
  lbInfoFields->clear();
  for (int i = 0; i < s.Fields.GetCount(); ++i) {
    const TImageInfoField *field = s.Fields.GetField(i);
    auto *item = new QListWidgetItem(field->GetCaption(), lbInfoFields);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(kFieldTypeRole, Ord(field->FieldType));
    item->setData(kFieldGroupStartRole, field->GroupStart);
    item->setCheckState(field->Visible ? Qt::Checked : Qt::Unchecked);
  }
  lbInfoFields->setCurrentRow(0);
  QRadioButton *captions[] = {rbtnCaptionFilename, rbtnCaptionTime, rbtnCaptionNumber, rbtnCaptionCustom};
  // A stored caption type outside 0 to 3 is brought into the range, for example 7 becomes 3 and -1
  // becomes 0. The array order must match the numbers written in ControlsToSettings.
  captions[std::clamp(s.CaptionType, 0, 3)]->setChecked(true);
  edCaptionCustom->setEditText(s.CustomCaption);
  (s.MarkerType != 0 ? rbtnMarkerIconImage : rbtnMarkerIconQuorvel)->setChecked(true);
  cbtnIncludeVisibleTracks->setChecked(s.IncludeTracks);
  edTrackWidth->setValue(s.TrackWidth);
  (s.TrackColorFromMap ? rbtnTrackColorFromMap : rbtnTrackColorCustom)->setChecked(true);
  btnTrackColorCustom->SetSelectedColor(s.TrackColorCustom);
  cbtnExportAsWaypoints->setChecked(s.ExportTracksAsWaypoints);
  edThumbnailSize->setValue(s.ThumbnailSize);
  edThumbnailQuality->setValue(s.ThumbnailQuality);
  cbtnExportDateAndTime->setChecked(s.ExportImageDateTime);
  cbtnLinkOriginals->setChecked(s.LinkToOriginals);
  cbtnUseOriginals->setChecked(s.UseOriginals);
  edWebsite->setEditText(QString::fromUtf8(s.WebAddress));
  // A language that is not in the list leaves nothing selected, and ControlsToSettings then keeps
  // the stored code.
  coLanguages->setCurrentIndex(-1);
  for (int i = 0; i < coLanguages->count(); ++i) {
    if (coLanguages->itemData(i).toString().compare(s.Language, Qt::CaseInsensitive) == 0) {
      coLanguages->setCurrentIndex(i);
      break;
    }
  }
  cbtnInfoFieldsWithLineBreaks->setChecked(s.FieldsWithLineBreaks);
  FLoading = false;
  // The handlers may have run with half of the controls filled; this last pass works from the
  // complete set.
  UpdateControlStates();
}

// Reads the controls as they are, including disabled ones, so a value that is greyed out at the
// moment is still kept for the next time.
void TfrmExportGoogleEarth::ControlsToSettings() {
  TExportGoogleEarthSettings &s = FExportSettings;
  // The image icon is written as 2, while SettingsToControls takes a value other than 0 as the
  // image. A stored 1 is thus shown as the image icon and becomes 2 here.
  s.MarkerType = rbtnMarkerIconQuorvel->isChecked() ? 0 : 2;
  for (int p = 0; p < lbInfoFields->count(); ++p) {
    const QListWidgetItem *item = lbInfoFields->item(p);
    const TImageDataItemType type = ItemTypeFromOrd(item->data(kFieldTypeRole).toInt());
    // The rows are handled from the top down, with row p giving position p, so the order in the
    // list becomes the order of the fields.
    s.Fields.MoveField(type, p);
    s.Fields.SetVisible(type, item->checkState() == Qt::Checked);
    s.Fields.SetGroupStart(type, item->data(kFieldGroupStartRole).toBool());
  }
  if (coLanguages->currentIndex() >= 0) s.Language = coLanguages->currentData().toString();
  s.FieldsWithLineBreaks = cbtnInfoFieldsWithLineBreaks->isChecked();
  s.CaptionType = rbtnCaptionFilename->isChecked() ? 0 : rbtnCaptionTime->isChecked() ? 1 : rbtnCaptionNumber->isChecked() ? 2 : 3;
  s.CustomCaption = edCaptionCustom->currentText();
  s.IncludeTracks = cbtnIncludeVisibleTracks->isChecked();
  s.TrackWidth = edTrackWidth->value();
  s.ThumbnailSize = edThumbnailSize->value();
  s.ThumbnailQuality = edThumbnailQuality->value();
  s.ExportImageDateTime = cbtnExportDateAndTime->isChecked();
  s.LinkToOriginals = cbtnLinkOriginals->isChecked();
  s.UseOriginals = cbtnUseOriginals->isChecked();
  s.WebAddress = edWebsite->currentText().toUtf8();
  s.TrackColorFromMap = rbtnTrackColorFromMap->isChecked();
  s.TrackColorCustom = btnTrackColorCustom->SelectedColor();
  s.ExportTracksAsWaypoints = cbtnExportAsWaypoints->isChecked();
}

// Derives the enabled states from the controls alone, so it can be called at any time after
// CreateControls and repeated without effect. Handlers that change a tick, a radio button or the
// field row end here.
void TfrmExportGoogleEarth::UpdateControlStates() {
  const bool link = cbtnLinkOriginals->isChecked();
  // The quality is greyed out when originals are linked and used as well. With the link off, a
  // leftover tick on the use of originals does not count, and the quality stays available.
  const bool quality = !(link && cbtnUseOriginals->isChecked());
  lblThumbnailQuality->setEnabled(quality);
  edThumbnailQuality->setEnabled(quality);
  lblWebsite->setEnabled(link);
  edWebsite->setEnabled(link);
  cbtnUseOriginals->setEnabled(link);
  const bool custom = rbtnCaptionCustom->isChecked();
  edCaptionCustom->setEnabled(custom);
  btnEditCaptionCustom->setEnabled(custom);
  lblCaptionCustomExample->setEnabled(custom);
  // The row is -1 without a current field, which disables both buttons. With 5 fields, row 0 can
  // only go down and row 4 only up.
  const int row = lbInfoFields->currentRow();
  btnFieldUp->setEnabled(row > 0);
  btnFieldDown->setEnabled(row >= 0 && row < lbInfoFields->count() - 1);
  const QListWidgetItem *item = lbInfoFields->currentItem();
  btnFieldsAddOrRemoveGroup->setText(item && item->data(kFieldGroupStartRole).toBool() ? GetCatalogText(223)
                                                                                  : GetCatalogText(222));
  const bool tracks = cbtnIncludeVisibleTracks->isEnabled() && cbtnIncludeVisibleTracks->isChecked();
  for (QWidget *control : std::initializer_list<QWidget *>{lblTrackWidth, edTrackWidth, rbtnTrackColorFromMap,
                                                           rbtnTrackColorCustom, cbtnExportAsWaypoints})
    control->setEnabled(tracks);
  btnTrackColorCustom->setEnabled(tracks && rbtnTrackColorCustom->isChecked());
  btnRemove->setEnabled(coTemplates->currentIndex() >= 0);
}

// Expands the text in the box for the first record, passing index 0 and the number of records.
// Without records the example stays empty behind its label.
void TfrmExportGoogleEarth::UpdateCaptionExample() {
  QString example;
  if (!FRecords.empty()) {
    IntArray pool;
    FRecords.front()->ExpandTextTemplate(edCaptionCustom->currentText(), pool, 0, static_cast<int>(FRecords.size()),
                                         static_cast<quint8>(FSettings.GetLengthUnit()), example);
  }
  lblCaptionCustomExample->setText(WithCatalogColon(GetCatalogText2(168)) + QLatin1Char(' ') + example);
}

void TfrmExportGoogleEarth::CheckLinkableFileNames() {
  // With a web address only the file name is checked, otherwise the full path. For a file a.jpg in
  // a folder with an accented name, the address makes the check pass, while without it the
  // question appears.
  const bool nameOnly = !edWebsite->currentText().trimmed().isEmpty();
  for (const std::shared_ptr<TImageData> &record : FRecords) {
    const QString name = nameOnly ? QFileInfo(record->GetFileName()).fileName() : record->GetFileName();
    if (IsAsciiText(name)) continue;
    // One question covers the whole set, since the loop ends at the first name that is not plain
    // ASCII. Answering No unticks the link, which runs the toggled handler and so also drops the
    // template selection.
    if (MessageDlgCentered(this, GetCatalogText(1204), mtConfirmation, mbYes | mbNo) == mrNo)
      cbtnLinkOriginals->setChecked(false);
    return;
  }
}

// The template goes into the export settings first and from there into the controls. The index is
// set after that, and the check for linkable names comes last because its answer may change the
// link option again.
void TfrmExportGoogleEarth::LoadTemplate(const QString &name) {
  FExportSettings.LoadTemplate(name);
  SettingsToControls();
  coTemplates->setCurrentIndex(coTemplates->findText(name, Qt::MatchFixedString));
  UpdateControlStates();
  UpdateCaptionExample();
  if (cbtnLinkOriginals->isChecked()) CheckLinkableFileNames();
}

void TfrmExportGoogleEarth::SaveTemplateClick() {
  QString name;
  // Repeats until there is a usable name. An empty one is refused, and for an existing one Yes
  // overwrites, No asks again with the same text filled in, and Cancel leaves without saving.
  // Names are compared without case, as FillTemplates does when it selects the saved one.
  for (;;) {
    if (!InputQueryCentered(this, GetCatalogText(307), WithCatalogColon(GetCatalogText(295)), name)) return;
    name = name.trimmed();
    if (name.isEmpty()) {
      MessageDlgCentered(this, GetCatalogText(308), mtInformation, mbOK);
      continue;
    }
    bool exists = false;
    for (const QString &existing : FExportSettings.TemplateNames())
      exists = exists || existing.compare(name, Qt::CaseInsensitive) == 0;
    if (!exists) break;
    const int answer = MessageDlgCentered(this, SafeWideFormat(GetCatalogText(309), name), mtConfirmation,
                                          mbYes | mbNo | mbCancel);
    if (answer == mrYes) break;
    if (answer != mrNo) return;
  }
  // SaveTemplate receives just the name, so the settings object must hold the current controls
  // first. If saving fails, the template list is left as it was.
  ControlsToSettings();
  try {
    FExportSettings.SaveTemplate(name);
  } catch (const std::exception &error) {
    MessageDlgCentered(this, QString::fromUtf8(error.what()), mtError, mbOK);
    return;
  }
  FillTemplates(name);
}

void TfrmExportGoogleEarth::RemoveTemplateClick() {
  const QString name = coTemplates->currentText();
  if (coTemplates->currentIndex() < 0) return;
  if (MessageDlgCentered(this, SafeWideFormat(GetCatalogText(310), name), mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  try {
    FExportSettings.DeleteTemplate(name);
  } catch (const std::exception &error) {
    MessageDlgCentered(this, QString::fromUtf8(error.what()), mtError, mbOK);
  }
  // Runs after a failed deletion too, so the box shows the names that the settings still report.
  // The option controls keep their values; merely no template is selected.
  FillTemplates(QString());
}

void TfrmExportGoogleEarth::btnOkClick() {
  if (RefuseTypedFractions(this)) return;
  // The address box is enabled only while originals are linked, so the address is required just in
  // that case. The focus moves to the box and the dialog stays open.
  if (edWebsite->isEnabled() && edWebsite->currentText().trimmed().isEmpty()) {
    MessageDlgCentered(this, GetCatalogText2(303), mtWarning, mbOK);
    edWebsite->setFocus();
    return;
  }
  ControlsToSettings();
  // The recent captions and addresses are gathered in the combo boxes and reach the settings here,
  // once the input has been accepted. Addresses are stored as UTF-8 bytes, matching how the
  // constructor reads them.
  FExportSettings.RecentCustomCaptions = ComboItems(edCaptionCustom);
  FExportSettings.RecentWebAddresses.clear();
  for (const QString &address : ComboItems(edWebsite)) FExportSettings.RecentWebAddresses.append(address.toUtf8());
  accept();
}

// Moves the current field by delta rows. With 5 fields, row 4 and delta 1 give target 5, which is
// outside the list, so nothing happens; a missing current row is refused as well.
void TfrmExportGoogleEarth::MoveField(int delta) {
  const int row = lbInfoFields->currentRow();
  const int target = row + delta;
  if (row < 0 || target < 0 || target >= lbInfoFields->count()) return;
  // takeItem hands over ownership until insertItem returns the item to the list. Taking it out
  // also shifts the current row, so the row is set again for the next click to move the same
  // field.
  QListWidgetItem *item = lbInfoFields->takeItem(row);
  lbInfoFields->insertItem(target, item);
  lbInfoFields->setCurrentRow(target);
  OptionChanged();
  UpdateControlStates();
}

void TfrmExportGoogleEarth::ToggleGroup() {
  QListWidgetItem *item = lbInfoFields->currentItem();
  // The first field cannot start a group, as there is nothing above it to separate; the delegate
  // draws no line there either.
  if (!item || lbInfoFields->currentRow() == 0) return;
  const bool groupStart = !item->data(kFieldGroupStartRole).toBool();
  item->setData(kFieldGroupStartRole, groupStart);
  FExportSettings.Fields.SetGroupStart(ItemTypeFromOrd(item->data(kFieldTypeRole).toInt()), groupStart);
  // The separating line is painted by the delegate from the item data, so the view is asked to
  // repaint.
  lbInfoFields->viewport()->update();
  OptionChanged();
  UpdateControlStates();
}

// Works on a copy of the text, so a cancelled editor leaves the box unchanged. A new text set here
// runs the editTextChanged handler, which drops the template selection.
void TfrmExportGoogleEarth::EditCaptionClick() {
  QString text = edCaptionCustom->currentText();
  if (!EditCaptionTemplate || !EditCaptionTemplate(text)) return;
  edCaptionCustom->setEditText(text);
  UpdateCaptionExample();
}

}  // namespace quorvel
