/*
 * Builds and runs the dialog that edits the position, texts, keywords and dates of a list of
 * images, one image at a time. What the user types goes into two working objects, FForm for
 * positions, texts and lists and FDateForm for dates, and the controls are then refreshed from
 * them. LoadFromImage fills both from one record; SaveToImage writes them back, and GoTo and
 * accept go on only when it succeeds. While code fills the controls, FLoading is true, so that the
 * change handlers do not take the new texts for typing. RefreshMarks compares the working values
 * with the loaded ones and puts a star on the tabs that differ.
 */
#include "editing/ui/EditLocation.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/NumberBoxes.h"
#include "editing/ContactLinks.h"
#include "geo/Countries.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ui/EditFieldControls.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Serves the page mark of the second tab. CreateSourcePage lists the same ten fields again, split
// into its two groups, so a field added to one list has to be added to the other.
const std::vector<TField> kSourceDescriptionFields{TField::IptcCaptionWriter, TField::IptcSource,     TField::IptcCredit,
                                                   TField::IptcUrl,           TField::IptcCopyright,  TField::Artist,
                                                   TField::IptcObjectName,    TField::IptcHeadline,   TField::IptcCaption,
                                                   TField::IptcSpecialInstructions};
// Used twice, to build the contact page and to mark its tab, so one change here covers both.
const std::vector<TField> kContactFields{TField::IptcByline,           TField::IptcBylineTitle,
                                         TField::IptcContactCity,      TField::IptcContactPostalCode,
                                         TField::IptcContactRegion,    TField::IptcContactCountry,
                                         TField::IptcContactPhone,     TField::IptcContactEMail,
                                         TField::IptcContactUrl,       TField::IptcContactAddress};
// Each field here gets a row on the location page. PageFields names these fields once more beside
// the GPS ones, and a field missing there would change without a star on the tab.
const std::vector<TField> kLocationTextFields{TField::IptcCountryCode, TField::IptcCountry, TField::IptcState,
                                              TField::IptcCity, TField::IptcSublocation};

// The fields of each page, in page order, for the page marks.
const std::vector<std::vector<TField>> &PageFields() {
  // The position in this list is the tab index: entry 0 is the location tab, entry 3 the contact
  // tab. RefreshMarks takes the list's size, 4, as the index of the date tab, so a new page of
  // fields must be added here and in the constructor at the same place.
  static const std::vector<std::vector<TField>> pages{
      {TField::GpsCoordinates, TField::GpsDestCoordinates, TField::GpsAltitude, TField::GpsImageDirection,
       TField::IptcCountryCode, TField::IptcCountry, TField::IptcState, TField::IptcCity, TField::IptcSublocation},
      kSourceDescriptionFields,
      {TField::IptcCategory, TField::IptcSuppCategories, TField::IptcKeywords},
      kContactFields};
  return pages;
}

// Picks the fields with a multi-line box. CreateFieldControl asks it for the kind of control,
// FieldPanel for the label's alignment at the top of the box.
bool IsMemo(TField field) {
  return field == TField::IptcCopyright || field == TField::IptcCaption || field == TField::IptcSpecialInstructions ||
         field == TField::IptcContactAddress;
}
// A link field gets a plain line edit without recent values, and FieldPanel adds a button that
// opens it. ContactLink treats a field other than the e-mail one as a web address.
bool IsLink(TField field) { return field == TField::IptcContactEMail || field == TField::IptcContactUrl; }

QString FieldLabel(TField field) { return GetImageDataItemCaption(field, false) + QStringLiteral(":"); }

}  // namespace

// Shares ownership of the images through the shared pointers. The order matters: all six pages
// must exist before SetCaptions, which sets the tab texts by index and records them for the marks,
// and loading the first image comes last because it fills the finished controls. With no images
// nothing is loaded and CurrentImage returns null.
TfrmEditLocation::TfrmEditLocation(QWidget *owner, const TEditDataOptions &options,
                                   std::vector<std::shared_ptr<TImageData>> images)
    : TfrmQuorvelCustomForm(owner),
      FForm(options),
      FDateForm(options.dates),
      FOptions(options),
      FImages(std::move(images)) {
  setObjectName(QStringLiteral("frmEditLocation"));
  for (const auto &image : FImages) {
    // One entry per image, at the image's own index, in the order taken, created, release. A date
    // that cannot be read as a number is kept as 0.
    std::array<double, 3> dates{};
    const TField fields[] = {TField::ExifTakenDate, TField::IptcCreatedDate, TField::IptcReleaseDate};
    for (int i = 0; i < 3; ++i)
      if (!VariantToDouble(image->GetValue(fields[i]), dates[i])) dates[i] = 0;
    FOriginalDates.push_back(dates);
  }
  FCountries = std::make_unique<TCountries>();
  CreateListActions();
  pc = new QTabWidget(pnlBack);
  // The order of these calls fixes the tab indexes that SetCaptions, ShowPage and PageFields count
  // on: location 0, source 1, keywords 2, contact 3, date 4, custom view 5.
  pc->addTab(CreateLocationPage(), QString());
  pc->addTab(CreateSourcePage(), QString());
  pc->addTab(CreateKeywordsPage(), QString());
  pc->addTab(CreateFieldPage(kContactFields), QString());
  pc->addTab(CreateDatePage(), QString());
  pc->addTab(CreateCustomViewPage(), QString());

  CreateFrame();

  SetCaptions();
  FillCountries();
  if (!FImages.empty()) LoadFromImage(*FImages.front());
}

// Creates the box for one text field, in one of three kinds: a memo, a line edit for links, or a
// combo box. It also wires the box so that each change by the user reaches FForm. The caller
// places the returned control in a layout, which gives it its parent.
QWidget *TfrmEditLocation::CreateFieldControl(TField field) {
  QWidget *control = nullptr;
  if (IsMemo(field)) {
    auto *memo = new QPlainTextEdit;
    memo->setTabChangesFocus(true);
    memo->setMaximumHeight(80);
    control = memo;
  } else if (IsLink(field)) {
    auto *edit = new QLineEdit;
    control = edit;
  } else {
    auto *combo = new QComboBox;
    // The code is chosen from the country table; every other box takes any text.
    combo->setEditable(field != TField::IptcCountryCode);
    // Return must not add the text to the drop-down list by itself; recent values are added by
    // LeaveFieldBox when the box is left with a changed text.
    combo->setInsertPolicy(QComboBox::NoInsert);
    control = combo;
  }
  control->setObjectName(QStringLiteral("ed") + QString::fromLatin1(GetImageDataItemKey(field)));
  // The tag carries the field's number with the control; LeaveFieldBox reads it back to learn
  // which field a box belongs to.
  SetEditFieldTag(control, field);
  // ReadTextControls and ShowFormValues walk this map, so a control that is not entered here is
  // neither filled from the form nor read into it.
  FieldControls[field] = control;
  // A value typed into a box goes to the box's recent values when the box is left.
  if (qobject_cast<QComboBox *>(control)) control->installEventFilter(this);
  if (field == TField::IptcCountryCode) {
    coCountryCode = qobject_cast<QComboBox *>(control);
    coCountryCode->setObjectName(QStringLiteral("coCountryCode"));
    // The activated signal comes only from a choice by the user, so setting the code from the
    // record does not run CountryCodeSelected.
    connect(coCountryCode, &QComboBox::activated, this, [this] { CountryCodeSelected(); });
  }
  if (field == TField::IptcCountry) edCountry = qobject_cast<QComboBox *>(control);
  // Shared by all three kinds of control. Reading every box on each change is harmless, because
  // ReadTextControls passes on only the texts that differ from the form's.
  auto changed = [this] {
    if (FLoading) return;
    ReadTextControls();
    RefreshMarks();
    UpdateControls();
  };
  if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) connect(memo, &QPlainTextEdit::textChanged, this, changed);
  if (auto *edit = qobject_cast<QLineEdit *>(control)) connect(edit, &QLineEdit::textChanged, this, changed);
  // The country code box cannot be edited and so has no edit text to watch; its change is taken
  // from the current item instead.
  if (auto *combo = qobject_cast<QComboBox *>(control)) {
    if (combo->isEditable()) connect(combo, &QComboBox::editTextChanged, this, changed);
    else connect(combo, &QComboBox::currentTextChanged, this, changed);
  }
  return control;
}

// Lays out the GPS edits, the location texts and the buttons, then connects them. The GPS edits
// are not in FieldControls: they talk to FForm through their own handlers below, and
// ShowFormValues fills them one by one.
QWidget *TfrmEditLocation::CreateLocationPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *geo = new QGroupBox(TranslateText(QStringLiteral("EXIF GPS Data")), page);
  geo->setObjectName(QStringLiteral("grpGeoData"));
  auto *grid = new QGridLayout(geo);
  auto edit = [geo](const char *name) {
    auto *e = new QLineEdit(geo);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  edLatitudeDecimal = edit("edLatitudeDecimal");
  edLongitudeDecimal = edit("edLongitudeDecimal");
  edLatitudeSexagesimal = edit("edLatitudeSexagesimal");
  edLongitudeSexagesimal = edit("edLongitudeSexagesimal");
  edDestLatitudeDecimal = edit("edDestLatitudeDecimal");
  edDestLongitudeDecimal = edit("edDestLongitudeDecimal");
  edDestLatitudeSexagesimal = edit("edDestLatitudeSexagesimal");
  edDestLongitudeSexagesimal = edit("edDestLongitudeSexagesimal");
  edDirection = edit("edDirection");
  edAltitude = edit("edAltitude");
  coDirectionRef = new QComboBox(geo);
  lblAltitude = new QLabel(geo);

  // Each label names its edit as buddy, so that it is enabled with it.
  auto *lblDecimal = new QLabel(TranslateText(QStringLiteral("Decimal")), geo);
  lblDecimal->setObjectName(QStringLiteral("lblDecimal"));
  lblDecimal->setBuddy(edLatitudeDecimal);
  auto *lblSexagesimal = new QLabel(TranslateText(QStringLiteral("Sexagesimal")), geo);
  lblSexagesimal->setObjectName(QStringLiteral("lblSexagesimal"));
  lblSexagesimal->setBuddy(edLatitudeSexagesimal);
  grid->addWidget(lblDecimal, 0, 1);
  grid->addWidget(lblSexagesimal, 0, 2);
  const char *labels[] = {"Latitude", "Longitude", "Direction", "Dest. Latitude", "Dest. Longitude"};
  const char *labelNames[] = {"lblLatitude", "lblLongitude", "lblDirection", "lblDestLatitude", "lblDestLongitude"};
  // The first control of each pair goes under "Decimal" and is the label's buddy, the second under
  // "Sexagesimal". The direction row uses the second column for its reference instead.
  QWidget *rows[][2] = {{edLatitudeDecimal, edLatitudeSexagesimal},
                        {edLongitudeDecimal, edLongitudeSexagesimal},
                        {edDirection, coDirectionRef},
                        {edDestLatitudeDecimal, edDestLatitudeSexagesimal},
                        {edDestLongitudeDecimal, edDestLongitudeSexagesimal}};
  // Row 0 holds the column headings, so entry i lands in row i + 1: the latitude in row 1, the
  // destination longitude in row 5. The altitude follows in row 6.
  for (int i = 0; i < 5; ++i) {
    auto *label = new QLabel(TranslateText(QString::fromLatin1(labels[i])) + QStringLiteral(":"), geo);
    label->setObjectName(QString::fromLatin1(labelNames[i]));
    label->setBuddy(rows[i][0]);
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(rows[i][0], i + 1, 1);
    grid->addWidget(rows[i][1], i + 1, 2);
  }
  lblAltitude->setBuddy(edAltitude);
  grid->addWidget(lblAltitude, 6, 0);
  grid->addWidget(edAltitude, 6, 1);
  layout->addWidget(geo);

  auto *info = new QGroupBox(TranslateText(QStringLiteral("Location")), page);
  info->setObjectName(QStringLiteral("grpLocationInfo"));
  auto *form = new QFormLayout(info);
  for (TField field : kLocationTextFields) {
    QWidget *control = CreateFieldControl(field);
    // The country code is the one row without a field menu.
    form->addRow(FieldLabel(field), field == TField::IptcCountryCode ? control : WithFieldMenu(field, control));
  }
  layout->addWidget(info);
  btnRemoveLocationData = new QPushButton(page);
  layout->addWidget(btnRemoveLocationData, 0, Qt::AlignLeft);
  layout->addWidget(CreateWebBox());
  layout->addStretch(1);

  // Slot 0 is the image's own position, slot 1 the destination; CoordinateEdit maps a slot and a
  // kind to the edit. The loop variables are captured by value, so each handler keeps its own
  // pair.
  for (int slot = 0; slot < 2; ++slot) {
    for (TCoordinateEdit which : {TCoordinateEdit::LatitudeDecimal, TCoordinateEdit::LongitudeDecimal,
                                  TCoordinateEdit::LatitudeSexagesimal, TCoordinateEdit::LongitudeSexagesimal}) {
      QLineEdit *e = CoordinateEdit(slot, which);
      // Connected to textEdited, which setText does not emit. ShowFormValues can therefore write
      // the converted values into the other edits without starting this handler again.
      connect(e, &QLineEdit::textEdited, this, [this, slot, which](const QString &text) {
        FForm.TypeCoordinate(slot, which, text);
        FCoordinateTyped = true;
        ShowFormValues();
        SelectMatchingFavorite();
      });
      // Also comes when the user just tabs through the edit, so FCoordinateTyped tells whether
      // there was any typing since the last time.
      connect(e, &QLineEdit::editingFinished, this, [this, slot, which] {
        if (FLoading) return;
        FForm.LeaveCoordinate(slot, which);
        ShowFormValues();
        // Only a typed position changes the keywords: passing through an edit leaves the record alone.
        if (FCoordinateTyped) UpdateKeywordsFromControls();
        FCoordinateTyped = false;
        SelectMatchingFavorite();
      });
    }
  }
  connect(edDirection, &QLineEdit::textEdited, this, [this](const QString &text) {
    FForm.TypeDirection(text);
    RefreshMarks();
    UpdateControls();
  });
  connect(edDirection, &QLineEdit::editingFinished, this, [this] {
    if (FLoading) return;
    // A message means the direction was refused. The focus goes back to the edit and the form's
    // values are not shown again, so the user's text stays there to be corrected.
    if (const auto message = FForm.LeaveDirection()) {
      MessageDlgCentered(this, *message, mtError, mbOK);
      edDirection->setFocus();
      return;
    }
    ShowFormValues();
  });
  connect(coDirectionRef, &QComboBox::activated, this,
          [this](int index) {
            // The form counts references from 1 and uses 0 for none, while the box counts from 0
            // and uses -1 for none. "Magnetic" is item 1 and is stored as 2; ShowFormValues
            // subtracts 1 to get item 1 back.
            FForm.SetDirectionReference(index < 0 ? 0 : index + 1);
            RefreshMarks();
          });
  connect(edAltitude, &QLineEdit::textEdited, this, [this](const QString &text) {
    FForm.TypeAltitude(text);
    RefreshMarks();
    UpdateControls();
  });
  connect(edAltitude, &QLineEdit::editingFinished, this, [this] {
    if (!FLoading) RefuseUnreadableNumber(edAltitude);
  });
  connect(btnRemoveLocationData, &QPushButton::clicked, this, [this] {
    // The boxes are read first because ShowFormValues ends by overwriting every box with the
    // form's text, and a text the form did not have yet would be lost.
    ReadTextControls();
    FForm.RemoveLocationData();
    ShowFormValues();
  });
  return page;
}

// Puts label, box and field menu into one named panel per field; link fields get an open button as
// well. The control itself comes from CreateFieldControl, so the panel is wired to the form as
// soon as it exists.
QWidget *TfrmEditLocation::FieldPanel(TField field) {
  const QString key = QString::fromLatin1(GetImageDataItemKey(field));
  auto *panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnl") + key);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  auto *label = new QLabel(FieldLabel(field), panel);
  label->setObjectName(QStringLiteral("lbl") + key);
  QWidget *control = CreateFieldControl(field);
  label->setBuddy(control);
  row->addWidget(label, 0, IsMemo(field) ? Qt::AlignTop : Qt::Alignment());
  row->addWidget(WithFieldMenu(field, control), 1);
  if (IsLink(field)) {
    auto *open = new QToolButton(panel);
    open->setText(QStringLiteral("..."));
    open->setObjectName(QStringLiteral("btnOpen") + control->objectName());
    // The link is made from the box's text at the moment of the click, so an address not yet saved
    // can be tried. An empty link opens nothing.
    connect(open, &QToolButton::clicked, this, [this, field] {
      const QUrl url = ContactLink(field);
      if (!url.isEmpty()) OpenWithDesktop(this, url);
    });
    row->addWidget(open);
  }
  return panel;
}

QWidget *TfrmEditLocation::CreateFieldPage(const std::vector<TField> &fields) {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  for (TField field : fields) layout->addWidget(FieldPanel(field));
  layout->addStretch(1);
  return page;
}

QWidget *TfrmEditLocation::CreateSourcePage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  const std::pair<const char *, std::vector<TField>> groups[] = {
      {"Source",
       {TField::IptcCaptionWriter, TField::IptcSource, TField::IptcCredit, TField::IptcUrl, TField::IptcCopyright,
        TField::Artist}},
      {"Description", {TField::IptcObjectName, TField::IptcHeadline, TField::IptcCaption, TField::IptcSpecialInstructions}}};
  for (const auto &[name, fields] : groups) {
    auto *group = new QGroupBox(TranslateText(QString::fromLatin1(name)), page);
    group->setObjectName(QStringLiteral("grp") + QString::fromLatin1(name));
    auto *column = new QVBoxLayout(group);
    for (TField field : fields) column->addWidget(FieldPanel(field));
    layout->addWidget(group);
  }
  layout->addStretch(1);
  return page;
}

// The category is an ordinary field panel. Supplementary categories and keywords are lists
// instead: their entries live in FForm, are shown by ShowListEntries, and their input boxes stay
// out of FieldControls, so a half-typed entry is not taken for a field's text.
QWidget *TfrmEditLocation::CreateKeywordsPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(FieldPanel(TField::IptcCategory));
  // The list and the input are references to the pointer members, so the members are set here;
  // eventFilter recognises the boxes by comparing against them.
  auto addList = [this, page, layout](TField field, QListWidget *&list, QComboBox *&input) {
    const QString key = QString::fromLatin1(GetImageDataItemKey(field));
    auto *panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("pnl") + key);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(FieldLabel(field), panel);
    label->setObjectName(QStringLiteral("lbl") + key);
    input = new QComboBox(panel);
    SetEditFieldTag(input, field);
    input->setEditable(true);
    input->setInsertPolicy(QComboBox::NoInsert);
    input->setObjectName(field == TField::IptcKeywords ? QStringLiteral("edKeywords") : QStringLiteral("edSuppCategories"));
    list = new QListWidget(panel);
    list->setObjectName(field == TField::IptcKeywords ? QStringLiteral("lbKeywords") : QStringLiteral("lbSuppCategories"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    label->setBuddy(input);
    grid->addWidget(label, 0, 0);
    grid->addWidget(WithFieldMenu(field, input), 0, 1);
    grid->addWidget(WithFieldMenu(field, list), 1, 1);
    grid->setRowStretch(1, 1);
    layout->addWidget(panel, 1);
    input->installEventFilter(this);
    list->installEventFilter(this);
    WatchListInput(input);
    // Copies the entry into the input box as a starting point for typing; the entry itself stays
    // in the list.
    connect(list, &QListWidget::itemDoubleClicked, input,
            [input](QListWidgetItem *item) { input->setEditText(item->text()); });
  };
  addList(TField::IptcSuppCategories, lbSuppCategories, edSuppCategories);
  addList(TField::IptcKeywords, lbKeywords, edKeywords);
  return page;
}

TfrmEditLocation::~TfrmEditLocation() {
  SaveFrameSettings();
  // The base hides the window after this part is gone: the focused edit's last signals must not reach it.
  for (QObject *child : findChildren<QObject *>()) QObject::disconnect(child, nullptr, this, nullptr);
  // The recent values are collected from the controls, so this has to run here, while they still
  // exist. Without settings nothing is kept.
  if (FSettings) SaveEditHistory(this, FSettings->SettingsFile());
  if (FSettings) SaveCustomViewSettings();
}

void TfrmEditLocation::AddToRecentValues(QComboBox *box) {
  // Refilling the list passes through other texts; the record keeps the box's text.
  const bool wasLoading = FLoading;
  // The earlier value is put back afterwards instead of false, so a call made during a load does
  // not end the loading state too early.
  FLoading = true;
  AddComboTextToHistory(box);
  FLoading = wasLoading;
}

// Does the work due when the user leaves a field box. Called from eventFilter on a focus change
// and from accept for the box that still has the focus; null is allowed and only clears the
// entered box.
void TfrmEditLocation::LeaveFieldBox(QComboBox *box) {
  // Compares with the text at entry, not with the record. A box entered with "Rome" and left with
  // "Oslo" has changed; one typed in and set back to "Rome" has not. Since FEnteredBox is cleared
  // next, a second leave of the same box counts as unchanged.
  const bool changed = box && box == FEnteredBox && box->currentText() != FEnteredText;
  FEnteredBox = nullptr;
  if (!box) return;
  // The country box has its own leave step, which runs even without a change; country and code are
  // both kept out of the recent values added here.
  if (box == edCountry) CountryExit();
  if (changed && box != edCountry && box != coCountryCode) AddToRecentValues(box);
  const TField field = ItemTypeFromOrd(box->property(kFieldTagProperty).toInt());
  // A changed field the keywords are made from goes into the keywords at once.
  if (changed && FSettings && (FSettings->AutoKeywordFields() & ItemTypeBit(field))) UpdateKeywordsFromControls();
  RefreshMarks();
  SelectMatchingFavorite();
}

// Handles three things: entering and leaving field boxes, focus and keys of the two lists, and
// Return in their input boxes. Returning true ends the event here; whatever is not handled goes on
// to the base class.
bool TfrmEditLocation::eventFilter(QObject *watched, QEvent *event) {
  if (auto *box = qobject_cast<QComboBox *>(watched); box && box != edKeywords && box != edSuppCategories) {
    if (event->type() == QEvent::FocusIn) {
      FEnteredBox = box;
      FEnteredText = box->currentText();
    } else if (event->type() == QEvent::FocusOut) {
      // Its own drop-down list or another window taking the focus does not leave the box.
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) LeaveFieldBox(box);
    }
  }
  // The null check matters: before the keywords page is built both members may be unset, and only
  // a real list may match them.
  if (auto *list = qobject_cast<QListWidget *>(watched); list && (list == lbKeywords || list == lbSuppCategories)) {
    // The list actions work on the list box that has the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      const bool in = event->type() == QEvent::FocusIn;
      // Set on entering and left alone on leaving, so it names the list used last. Moving from one
      // list to the other disables the actions and then enables them again, because Qt sends the
      // focus-out event first.
      if (in) FListTarget = list;
      for (QAction *action : {acInsertFromClipboard, acCopySelectionToClipboard, acSelectAll, acDeleteSelection})
        action->setEnabled(in);
    } else if (event->type() == QEvent::KeyPress) {
      // The same keys as the actions, for a window that does not own the keyboard focus.
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->matches(QKeySequence::Paste)) {
        InsertFromClipboard(list);
        return true;
      }
      if (key->matches(QKeySequence::Copy)) {
        CopySelectionToClipboard(list);
        return true;
      }
      if (key->matches(QKeySequence::SelectAll)) {
        list->selectAll();
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        DeleteSelection(list);
        return true;
      }
      // Return takes the current entry into the input box, as a double click does. With no current
      // entry the key goes on to the check below.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && list->currentItem()) {
        (list == lbKeywords ? edKeywords : edSuppCategories)->setEditText(list->currentItem()->text());
        return true;
      }
      // Other keys are offered to the input box, so typing on the list can start a new entry. Keys
      // it does not take fall through to the list's normal handling.
      if (TypeIntoListInput(list, key)) return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return enters the typed text as a list entry. The event ends here, so the same key press
    // does not reach the box or the dialog as well.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == edKeywords || watched == edSuppCategories)) {
      EnterListInput(watched == edKeywords ? TField::IptcKeywords : TField::IptcSuppCategories);
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

void TfrmEditLocation::SetTemplateName(const QString &name) {
  FTemplateName = name;
  SetCaptions();
}

// Every tab stays in sight, whatever the language's captions, and every page's controls: the tab
// widget's own minimum hides what its pages need from the dialog. The dialog places itself by the
// size its content asks for; the side that holds the pages does not pass a new need on by itself.
void TfrmEditLocation::KeepPagesInSight() {
  // Takes the larger of the two needs: with a tab bar of 500 pixels and pages needing 460, the
  // minimum becomes 508.
  pc->setMinimumWidth(qMax(pc->tabBar()->sizeHint().width() + 8, pc->minimumSizeHint().width()));
  pnlEdit->updateGeometry();
}

// Can be called again at any time, as SetTemplateName does, so nothing here may depend on a first
// call. The tabs are addressed by index and must all exist.
void TfrmEditLocation::SetCaptions() {
  setWindowTitle(FTemplateName.isEmpty()
                     ? TranslateText(QStringLiteral("Edit Data"))
                     : SafeWideFormat(TranslateText(QStringLiteral("Edit Template - %s")), FTemplateName));
  pc->setTabText(0, TranslateText(QStringLiteral("Location")));
  pc->setTabText(1, TranslateText(QStringLiteral("Source/Description")));
  pc->setTabText(2, TranslateText(QStringLiteral("Categories/Keywords")));
  pc->setTabText(3, TranslateText(QStringLiteral("Contact")));
  pc->setTabText(4, TranslateText(QStringLiteral("Date")));
  SetCustomViewCaptions();
  SetDateCaptions();
  // Keeps the captions as just set, without stars. RefreshMarks builds each tab text from them, so
  // a star can be removed again and never doubles.
  FTabCaptions.clear();
  for (int page = 0; page < pc->count(); ++page) FTabCaptions << pc->tabText(page);
  RefreshMarks();
  KeepPagesInSight();
  // Captions set again (a template's name) keep the reference shown.
  const int reference = coDirectionRef->currentIndex();
  coDirectionRef->clear();
  coDirectionRef->addItems({TranslateText(QStringLiteral("Geographic")), TranslateText(QStringLiteral("Magnetic"))});
  // Adding items to an empty combo box selects the first one, so an unset reference, -1, has to be
  // put back too; otherwise "Geographic" would appear for an image without one.
  coDirectionRef->setCurrentIndex(reference);
  lblAltitude->setText(TranslateText(QStringLiteral("Altitude")) +
                       (FOptions.feet ? QStringLiteral(" [ft]") : QStringLiteral(" [m]")) + QStringLiteral(":"));
  btnRemoveLocationData->setText(TranslateText(QStringLiteral("Remove all location data")));
  SetFrameCaptions();
  SetCommandCaptions();
}

// The page numbers follow another order than the tabs: 4 is the date tab at index 4, 5 the contact
// tab at index 3. Every number not listed, 1 included, shows the location tab.
void TfrmEditLocation::ShowPage(int page) {
  switch (page) {
    case 2: pc->setCurrentIndex(1); break;
    case 3: pc->setCurrentIndex(2); break;
    case 4: pc->setCurrentIndex(4); break;
    case 5: pc->setCurrentIndex(3); break;
    default: pc->setCurrentIndex(0); break;
  }
}

QLineEdit *TfrmEditLocation::CoordinateEdit(int slot, TCoordinateEdit edit) const {
  switch (edit) {
    case TCoordinateEdit::LatitudeDecimal: return slot == 0 ? edLatitudeDecimal : edDestLatitudeDecimal;
    case TCoordinateEdit::LongitudeDecimal: return slot == 0 ? edLongitudeDecimal : edDestLongitudeDecimal;
    case TCoordinateEdit::LatitudeSexagesimal: return slot == 0 ? edLatitudeSexagesimal : edDestLatitudeSexagesimal;
    case TCoordinateEdit::LongitudeSexagesimal:
      return slot == 0 ? edLongitudeSexagesimal : edDestLongitudeSexagesimal;
  }
  return edLatitudeDecimal;
}

// Writes a text into whichever control the field has. The field must have an entry in
// FieldControls, since at() throws otherwise. The check for a non-editable box comes first,
// because setEditText has no effect on it.
void TfrmEditLocation::SetFieldText(TField field, const QString &text) {
  QWidget *control = FieldControls.at(field);
  if (auto *combo = qobject_cast<QComboBox *>(control); combo && !combo->isEditable()) {
    // A code the table lacks is offered as it stands: the record keeps it unless the user picks another.
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
      // The added code stays in the list, so showing the same code again finds it and does not add
      // it twice.
      combo->addItem(text);
      index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
  } else if (auto *combo = qobject_cast<QComboBox *>(control)) combo->setEditText(text);
  else if (auto *edit = qobject_cast<QLineEdit *>(control)) edit->setText(text);
  else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) memo->setPlainText(text);
}

QString TfrmEditLocation::FieldText(TField field) const {
  QWidget *control = FieldControls.at(field);
  if (auto *combo = qobject_cast<QComboBox *>(control)) return combo->currentText();
  if (auto *edit = qobject_cast<QLineEdit *>(control)) return edit->text();
  if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) return memo->toPlainText();
  return {};
}

// Brings the form up to date with the boxes. Only texts that really differ are passed on, so
// reading the boxes alone does not turn a field into a changed one.
void TfrmEditLocation::ReadTextControls() {
  for (const auto &[field, control] : FieldControls) {
    (void)control;
    const QString text = FieldText(field);
    // A memo shows every line break as LF; the form keeps its own text when only the line ends differ.
    QString shown = FForm.Text(field);
    // CR LF must be replaced before the single CR, or one break would become two. A form text "a",
    // CR LF, "b" then equals the memo's "a", LF, "b", and the form keeps its CR LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text != shown) FForm.SetText(field, text);
  }
}

// Rebuilds the list from the form's entries. Removed entries stay visible in gray, so the rows
// match the entries one to one.
void TfrmEditLocation::ShowListEntries(TField field) {
  QListWidget *list = field == TField::IptcKeywords ? lbKeywords : lbSuppCategories;
  list->clear();
  for (const TEditListEntry &entry : FForm.Entries(field)) {
    auto *item = new QListWidgetItem(entry.text, list);
    if (entry.removed) item->setForeground(Qt::gray);
  }
  // Clearing the list dropped the current row, so the first is made current for the keyboard; an
  // empty list is left without one.
  if (list->count() > 0 && list->currentRow() < 0) list->setCurrentRow(0);
  RefreshMarks();
}

// Shows the form's positions, numbers and texts in the controls; ReadTextControls is the way back
// for the texts. Dates and lists are shown by their own methods.
void TfrmEditLocation::ShowFormValues() {
  // LoadFromImage calls this with FLoading already true. Restoring the earlier value keeps it true
  // for the rest of that load.
  const bool wasLoading = FLoading;
  FLoading = true;
  for (int slot = 0; slot < 2; ++slot) {
    for (TCoordinateEdit which : {TCoordinateEdit::LatitudeDecimal, TCoordinateEdit::LongitudeDecimal,
                                  TCoordinateEdit::LatitudeSexagesimal, TCoordinateEdit::LongitudeSexagesimal}) {
      QLineEdit *e = CoordinateEdit(slot, which);
      const QString text = FForm.CoordinateText(slot, which);
      // Setting a text moves the cursor to the end, so an edit that already shows the right text
      // is left alone; otherwise typing in the middle of a coordinate would jump after each
      // character.
      if (e->text() != text) e->setText(text);
    }
  }
  if (edDirection->text() != FForm.DirectionText()) edDirection->setText(FForm.DirectionText());
  coDirectionRef->setCurrentIndex(FForm.DirectionReference() - 1);
  if (edAltitude->text() != FForm.AltitudeText()) edAltitude->setText(FForm.AltitudeText());
  for (const auto &[field, control] : FieldControls) {
    (void)control;
    QString shown = FForm.Text(field);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (FieldText(field) != shown) SetFieldText(field, FForm.Text(field));
  }
  FLoading = wasLoading;
  UpdateControls();
  RefreshMarks();
}

// Makes one image current and discards what the controls held, so callers that want to keep it run
// SaveToImage first. The image is found by file name, the first match counting; a record not in
// the list falls back to the first image.
void TfrmEditLocation::LoadFromImage(const TImageData &record) {
  if (FImages.empty()) return;
  int index = 0;
  for (size_t i = 0; i < FImages.size(); ++i) {
    if (FImages[i]->GetFileName() == record.GetFileName()) {
      index = static_cast<int>(i);
      break;
    }
  }
  FLoading = true;
  FCurrentIndex = index;
  FForm.Load(*FImages[index]);
  ShowFormValues();
  // The date form gets the country code before it loads, so the code of the previous image is not
  // in force while the new dates are read.
  FDateForm.SetCountryCode(FForm.Text(TField::IptcCountryCode));
  FDateForm.Load(*FImages[index], FImages[index]->TimeZoneId());
  ShowDateValues();
  ClearListInputs();
  ShowListEntries(TField::IptcKeywords);
  ShowListEntries(TField::IptcSuppCategories);
  ShowCurrentInFrame();
  FLoading = false;
  UpdateControls();
  // Right after loading the store writes nothing; the box shows the favourite of this image.
  SelectMatchingFavorite();
}

// Writes the working values into the current record and returns false if the form refuses them. In
// that case a message is shown, the edit at fault gets the focus and the dates are not stored.
// Without a current image there is nothing to refuse, so the result is true.
bool TfrmEditLocation::SaveToImage(bool checkPosition) {
  TImageData *record = CurrentImage();
  if (!record) return true;
  // Every store takes the entries still typed into the list boxes, so none is lost or goes to another image.
  EnterTypedListInputs();
  ReadTextControls();
  const auto failure = FForm.Store(*record, checkPosition);
  if (failure) {
    MessageDlgCentered(this, failure->message, mtError, mbOK);
    (failure->direction  ? edDirection
     : failure->altitude ? edAltitude
                         : CoordinateEdit(failure->slot, failure->edit))
        ->setFocus();
    return false;
  }
  // The dates are stored only if the date form holds this very record, so one image's dates cannot
  // end up in another.
  if (FDateForm.Record() == record) {
    QString zoneId = record->TimeZoneId();
    FDateForm.Store(zoneId);
    record->SetTimeZoneId(zoneId);
  }
  return true;
}

TImageData *TfrmEditLocation::CurrentImage() const {
  if (FCurrentIndex < 0 || FCurrentIndex >= static_cast<int>(FImages.size())) return nullptr;
  return FImages[FCurrentIndex].get();
}

QUrl TfrmEditLocation::ContactLink(TField field) const {
  const QString text = FieldText(field);
  return field == TField::IptcContactEMail ? ContactMailLink(text) : ContactWebLink(text);
}

// Moves to another image, saving the current one first. An index out of range or equal to the
// current one does nothing.
void TfrmEditLocation::GoTo(int index) {
  if (index < 0 || index >= static_cast<int>(FImages.size()) || index == FCurrentIndex) return;
  if (!SaveToImage(true)) {
    FLoading = true;
    // The save was refused, so the file list is set back to the image still shown; FLoading marks
    // the row change as not coming from the user.
    lbFiles->setCurrentRow(FCurrentIndex);
    FLoading = false;
    return;
  }
  LoadFromImage(*FImages[index]);
}

void TfrmEditLocation::UpdateControls() {
  // Is -1 without images, so every comparison below comes out false. With one image it is 0 and
  // the jumps to images without data stay off, as there is nowhere to go.
  const int last = static_cast<int>(FImages.size()) - 1;
  const bool idle = !FLookupRunning;
  // Navigation; the buttons follow their actions.
  acFirst->setEnabled(idle && FCurrentIndex >= 1);
  acPrior->setEnabled(idle && FCurrentIndex >= 1);
  acNext->setEnabled(idle && FCurrentIndex < last);
  acLast->setEnabled(idle && FCurrentIndex < last);
  bool lacking = false;
  for (int i = 0; !lacking && i < last + 1; ++i) lacking = ImageLacksLocation(i);
  acGotoNextWithoutData->setEnabled(idle && last >= 1 && lacking);
  acGotoPriorWithoutData->setEnabled(idle && last >= 1 && lacking);
  lbFiles->setEnabled(idle);
  // Only slot 0, the image's own position, counts for the controls that need a valid position; the
  // destination does not.
  EnableControls(idle, FForm.HasValidPosition(0));
}

void TfrmEditLocation::RefreshMarks() {
  // Signals can arrive while the pages are still being built. Until SetCaptions has recorded one
  // caption per tab, there is nothing to build the marks from.
  if (FTabCaptions.size() != pc->count()) return;
  RefreshControlMarks();
  const auto &pages = PageFields();
  for (int page = 0; page < static_cast<int>(pages.size()); ++page) {
    // One differing field is enough for the star, and it goes again when all fields of the page
    // match the loaded values.
    const bool marked =
        std::any_of(pages[page].begin(), pages[page].end(), [this](TField field) { return FForm.Differs(field); });
    pc->setTabText(page, marked ? QStringLiteral("*") + FTabCaptions[page] : FTabCaptions[page]);
  }
  const int datePage = static_cast<int>(pages.size());
  const bool dateMarked = FDateForm.Record() && FDateForm.PageDiffers();
  pc->setTabText(datePage, dateMarked ? QStringLiteral("*") + FTabCaptions[datePage] : FTabCaptions[datePage]);
  RefreshCustomViewMark();
  RefreshFileMarks(false);
}

void TfrmEditLocation::reject() {
  // Esc during a look-up stops the run, not the dialog.
  if (FLookupRunning) {
    CancelLookup();
    return;
  }
  TfrmQuorvelCustomForm::reject();
}

// Does nothing during a look-up. Otherwise it finishes the focused box, saves the current image
// and closes only if that worked; a refused value keeps the dialog open.
void TfrmEditLocation::accept() {
  if (FLookupRunning) return;
  // OK by keyboard leaves the focused box without a focus change.
  LeaveFieldBox(FEnteredBox);
  if (!SaveToImage(true)) return;
  // Changed favourites are copied to the settings only here, after a successful save, so closing
  // the dialog through reject does not pass through this step.
  if (FFavoritesChanged && FSettings && FFavorites) FSettings->LocationFavorites().CopyFrom(*FFavorites, true);
  TfrmQuorvelCustomForm::accept();
}

}  // namespace quorvel
