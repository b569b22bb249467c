/*
 * Lets the user pick one of several location candidates, correct its texts and accept it. Choosing
 * a row fills the state, city and sublocation boxes; ApplyEdits writes the boxes back into that
 * same candidate, adds changed places to the value histories and closes with a result code. For
 * each of these three fields the history comes from the caller's list or, without one, from the
 * settings file, and returns to the same place. SetImage disables the boxes of fields the image
 * reports as auto-assigned, and row changes then pass over them.
 */
#include "locations/ui/SelectStateAndCity.h"

#include "common/interaction/Prompt.h"
#include "common/storage/EditHistory.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/ui/LocationPreview.h"
#include "preview/ui/ImageView.h"

#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// State, city, sublocation: FLists, the histories and the arrays in ApplyEdits use the same index
// order, so a change here must be made there too.
constexpr TImageDataItemType kHistoryFields[3] = {TImageDataItemType::IptcState, TImageDataItemType::IptcCity,
                                                  TImageDataItemType::IptcSublocation};

// NoInsert stops Enter from adding the typed text to the items. ApplyEdits reads the items back as
// the history and adds the new entry itself.
QComboBox *EditableListBox(QWidget *parent, const QStringList &items) {
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  box->setMinimumWidth(280);
  return box;
}

// A box of a value history: typing opens the list, narrowed to the entries that begin with the text.
QComboBox *HistoryBox(QWidget *parent, const QStringList &history) {
  // An editable QComboBox brings its own completer, so completer() is not null below.
  QComboBox *box = EditableListBox(parent, history);
  box->completer()->setCompletionMode(QCompleter::PopupCompletion);
  box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  return box;
}

}  // namespace

// Candidates and lists are not copied: they must outlive the dialog, and ApplyEdits changes them.
// Any list pointer may be null, which selects the settings file for that field.
TfrmSelectStateAndCity::TfrmSelectStateAndCity(QWidget *owner, std::vector<std::unique_ptr<TLocationInfo>> &candidates,
                                               const QString &lang, QStringList *states, QStringList *cities,
                                               QStringList *sublocations, const QString &settingsFile, bool miles)
    : QDialog(owner), FCandidates(candidates), FCountries(lang), FLists{states, cities, sublocations},
      FSettingsFile(settingsFile) {
  setWindowTitle(Tr("Select Location Data"));
  auto *layout = new QHBoxLayout(this);
  // A fixed border: the dialog takes the size of what it shows, narrower without a preview.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pnlPreview = CreatePreviewBox(this);
  ImageView = CreateDialogPreview(pnlPreview);
  layout->addWidget(pnlPreview, 0, Qt::AlignTop);
  auto *right = new QVBoxLayout;
  layout->addLayout(right);

  QStringList histories[3];
  const bool fromFile = !states || !cities || !sublocations;
  const TIniFile ini(fromFile ? settingsFile : QString());
  for (int i = 0; i < 3; ++i)
    histories[i] = FLists[i] ? *FLists[i] : ReadEditHistory(ini, GetImageDataItemFieldNumber(kHistoryFields[i]));

  auto *form = new QFormLayout;
  right->addLayout(form);
  coCountryCode = new QComboBox(this);
  // The blank entry at index 0 means no code. A code that findText does not find gives -1, which
  // qMax(0, -1) turns into this entry.
  coCountryCode->addItem(QString());
  QStringList names;
  for (int i = 0; i < FCountries.Count(); ++i) {
    coCountryCode->addItem(FCountries.GetItem(i)->Alpha3);
    names.append(FCountries.GetItem(i)->Name);
  }
  coCountry = EditableListBox(this, names);
  form->addRow(TrColon("Country Code"), coCountryCode);
  form->addRow(TrColon("Country"), coCountry);
  lbStatesAndCities = new QListWidget(this);
  for (const auto &candidate : FCandidates) lbStatesAndCities->addItem(LocationCandidateLine(*candidate, miles));
  lbStatesAndCities->setMinimumHeight(120);
  form->addRow(TrColon("Select State/Province and City"), lbStatesAndCities);
  coState = HistoryBox(this, histories[0]);
  coCity = HistoryBox(this, histories[1]);
  coSublocation = HistoryBox(this, histories[2]);
  form->addRow(TrColon("State/Province"), coState);
  form->addRow(TrColon("City"), coCity);
  form->addRow(TrColon("Sublocation"), coSublocation);

  auto *buttons = new QHBoxLayout;
  right->addLayout(buttons);
  buttons->addStretch();
  btnSelect = new QPushButton(Tr("Select"), this);
  btnSelectForAll = new QPushButton(Tr("Select for All"), this);
  btnSelectNearestForAll = new QPushButton(Tr("Select Nearest for All"), this);
  btnCancel = new QPushButton(Tr("Cancel"), this);
  for (QPushButton *b : {btnSelect, btnSelectForAll, btnSelectNearestForAll, btnCancel}) buttons->addWidget(b);
  btnSelect->setDefault(true);
  // The three accepting buttons all apply the current row and the edited boxes; only the result
  // code tells the caller which one was used.
  connect(btnSelect, &QPushButton::clicked, this, [this] { ApplyEdits(mrOk); });
  connect(btnSelectForAll, &QPushButton::clicked, this, [this] { ApplyEdits(mrAll); });
  connect(btnSelectNearestForAll, &QPushButton::clicked, this, [this] { ApplyEdits(mrYesToAll); });
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSelectStateAndCity::reject);
  connect(lbStatesAndCities, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
  connect(lbStatesAndCities, &QListWidget::itemDoubleClicked, this, [this] { ApplyEdits(mrOk); });
  // Setting the text in code emits no editingFinished, so this does not call back into
  // CountryLeft.
  connect(coCountryCode, &QComboBox::currentTextChanged, this, [this](const QString &code) {
    if (const TCountry *country = FCountries.GetItem(FCountries.IndexOfAlpha3(code.trimmed())))
      coCountry->setEditText(country->Name);
  });
  connect(coCountry->lineEdit(), &QLineEdit::editingFinished, this, &TfrmSelectStateAndCity::CountryLeft);

  if (!FCandidates.empty()) {
    const TLocationInfo &first = *FCandidates.front();
    // The order counts: setting the code also writes the table's country name, which the
    // candidate's own name then replaces. Selecting row 0 comes last and fills state and city
    // through SelectionChanged.
    coCountryCode->setCurrentIndex(qMax(0, coCountryCode->findText(QString::fromLatin1(first.CountryCode))));
    coCountry->setEditText(first.Country);
    coSublocation->setEditText(first.Sublocation);
    lbStatesAndCities->setCurrentRow(0);
  }
}

int TfrmSelectStateAndCity::SelectedIndex() const { return lbStatesAndCities->currentRow(); }

// If this changes the code, the code box's handler in turn puts the table's spelling into the
// country box. A name that is not found leaves the code untouched.
void TfrmSelectStateAndCity::CountryLeft() {
  if (const TCountry *country = FCountries.GetItem(FCountries.IndexOfName(coCountry->currentText().trimmed())))
    coCountryCode->setCurrentIndex(coCountryCode->findText(country->Alpha3));
}

// Puts the cursor where input is missing: the first enabled, empty box in the order state, city,
// sublocation. If there is none, Qt's usual focus stays.
void TfrmSelectStateAndCity::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  for (QComboBox *box : {coState, coCity, coSublocation}) {
    if (!box->isEnabled() || !box->currentText().isEmpty()) continue;
    box->setFocus();
    return;
  }
}

// Overwrites text typed for the previous row, but only in enabled boxes; a disabled one keeps the
// image's value. Country and code do not follow the row.
void TfrmSelectStateAndCity::SelectionChanged() {
  const int index = SelectedIndex();
  if (index < 0 || index >= static_cast<int>(FCandidates.size())) return;
  const TLocationInfo &candidate = *FCandidates[static_cast<size_t>(index)];
  if (coState->isEnabled()) coState->setEditText(candidate.State);
  if (coCity->isEnabled()) coCity->setEditText(candidate.City);
  if (coSublocation->isEnabled()) coSublocation->setEditText(candidate.Sublocation);
}

void TfrmSelectStateAndCity::SetMultiple(bool furtherImages) {
  btnSelectForAll->setVisible(furtherImages);
  btnSelectNearestForAll->setVisible(furtherImages);
}

// A null image leaves the dialog as it is. The preview is hidden when the image's file does not
// exist.
void TfrmSelectStateAndCity::SetImage(TImageData *image) {
  if (!image) return;
  if (QFileInfo(image->GetFileName()).isFile()) ImageView->LoadImage(image->GetFileName(), QString(), 0);
  else pnlPreview->hide();
  const struct {
    QComboBox *Box;
    TImageDataItemType Type;
  } boxes[] = {{coCountryCode, TImageDataItemType::IptcCountryCode},
               {coCountry, TImageDataItemType::IptcCountry},
               {coState, TImageDataItemType::IptcState},
               {coCity, TImageDataItemType::IptcCity},
               {coSublocation, TImageDataItemType::IptcSublocation}};
  // The code box comes before the country box because changing the code also writes a country
  // name; an auto-assigned country must be set after that to stand.
  for (const auto &b : boxes) {
    const bool own = image->AreAutoAssigned(ItemTypeBit(b.Type));
    b.Box->setEnabled(!own);
    if (!own) continue;
    const QString value = VariantText(image->GetValue(b.Type));
    if (b.Box == coCountryCode) b.Box->setCurrentIndex(qMax(0, b.Box->findText(value)));
    else b.Box->setEditText(value);
  }
  // With all three boxes disabled a row could fill nothing, so the list is disabled as well.
  lbStatesAndCities->setEnabled(coState->isEnabled() || coCity->isEnabled() || coSublocation->isEnabled());
}

// Without a selected row this returns early: nothing is stored and the dialog stays open.
// Otherwise disabled boxes are written back too, so the candidate also receives the image's own
// values.
void TfrmSelectStateAndCity::ApplyEdits(int result) {
  const int index = SelectedIndex();
  if (index < 0 || index >= static_cast<int>(FCandidates.size())) return;
  TLocationInfo &candidate = *FCandidates[static_cast<size_t>(index)];
  // A key that applies leaves the country box without telling it.
  CountryLeft();
  candidate.CountryCode = coCountryCode->currentText().toLatin1();
  candidate.Country = coCountry->currentText();
  candidate.State = coState->currentText();
  candidate.City = coCity->currentText();
  candidate.Sublocation = coSublocation->currentText();
  // Asked only after the new texts are in the candidate, so that the answers take the edits into
  // account.
  const bool changed[3] = {candidate.IsStateChanged(), candidate.IsCityChanged(), candidate.IsSublocationChanged()};
  QComboBox *boxes[3] = {coState, coCity, coSublocation};
  std::unique_ptr<TIniFile> ini;
  // A caller's list is rewritten from the box even when its field has not changed. The settings
  // file is touched for changed fields only: it is opened at the first one, shared by the others
  // and saved once after the loop.
  for (int i = 0; i < 3; ++i) {
    QStringList history = ComboItems(boxes[i]);
    if (changed[i]) AddToPlaceHistory(history, boxes[i]->currentText());
    if (FLists[i]) {
      *FLists[i] = history;
    } else if (changed[i] && !FSettingsFile.isEmpty()) {
      if (!ini) ini = std::make_unique<TIniFile>(FSettingsFile);
      WriteEditHistory(*ini, GetImageDataItemFieldNumber(kHistoryFields[i]), history);
    }
  }
  if (ini) {
    try {
      ini->UpdateFile();
    } catch (const std::exception &) {
      // The choice counts even when the history cannot be kept.
    }
  }
  done(result);
}

// Closes without ApplyEdits, so candidates and histories keep their values.
void TfrmSelectStateAndCity::reject() { done(mrCancel); }

}  // namespace quorvel
