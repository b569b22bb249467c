/*
 * Shows and edits a working list of location favorites held by FEdit, which also keeps the
 * selection and the current field values. User input runs from a control through FieldEdited and
 * ReadControlsToFields into FEdit.Fields, after which UpdateControlStates enables what FEdit
 * allows. WriteFieldsToControls goes the other way and raises FFilling, so that the signals it
 * causes are not taken for edits. The tree holds ids rather than pointers and is rebuilt by
 * FillTree when favorites or groupings change; its selection reaches FEdit through a short timer
 * and SelectionSettled. The form has a list mode and a mode for one favorite, and accept commits
 * the work in both.
 */
#include "locations/ui/LocationFavoritesDialog.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/storage/IniFile.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/ui/NumberBoxes.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ui/EditDataItemHistory.h"
#include "imagedata/record/ui/EditFieldControls.h"
#include "locations/GeoNames.h"
#include "locations/LocationCache.h"
#include "locations/LocationInfoForImages.h"
#include "locations/TimeZoneList.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

const QString kFavoritesSection = QStringLiteral("Favorites");
// Each tree item stores a favorite's id under this role, or -1 when it is a group heading.
constexpr int kIdRole = Qt::UserRole;

// The settings keys of the tree's group levels, with their defaults.
const struct {
  // The constructor reads these rows and the destructor writes them back. The menu has its own
  // lists of the same flags in CreateList and SetGroupOption, so a new grouping has to be added in
  // all three places.
  const char *key;
  int option;
  bool def;
} kGroupKeys[] = {{"GroupByCountry", fgCountry, true},
                  {"GroupByCountryCode", fgCountryCode, false},
                  {"GroupByState", fgState, false},
                  {"GroupByCity", fgCity, true},
                  {"GroupByCoordinate", fgCoordinate, false}};

// NoInsert keeps Enter from adding the typed text to the drop-down list; the lists change through
// the history functions and the web lookup instead. The object name matters, as HistoryButton
// builds its own name from it.
QComboBox *EditableBox(QWidget *parent, const char *name) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

// The zone list and the web zone lookup both take this as their moment, since a zone's offset can
// depend on the date.
double LocalNow() { return ToDateTimeValue(QDateTime::currentDateTime()); }

// Walks the item and everything below it, so selecting a group means selecting the favorites in
// it. Group headings carry -1 and are skipped, and an id already collected is not added again:
// with a group holding 4 and 7 selected together with item 7, the result is 4, 7.
void CollectIds(const QTreeWidgetItem *item, QList<int> &ids) {
  const int id = item->data(0, kIdRole).toInt();
  if (id >= 0 && !ids.contains(id)) ids.append(id);
  for (int i = 0; i < item->childCount(); ++i) CollectIds(item->child(i), ids);
}

// Searches depth first and returns the first match, or null. The parent itself is not tested,
// which suits the invisible root that callers pass. As every group heading carries -1, a search
// for -1 stops at the first heading.
QTreeWidgetItem *FindItem(QTreeWidgetItem *parent, int id) {
  for (int i = 0; i < parent->childCount(); ++i) {
    QTreeWidgetItem *child = parent->child(i);
    if (child->data(0, kIdRole).toInt() == id) return child;
    if (QTreeWidgetItem *found = FindItem(child, id)) return found;
  }
  return nullptr;
}

// Mirrors the node tree one level per call. The item constructor appends to the parent, which then
// owns the item, so nothing has to be freed here.
void AddNodes(QTreeWidgetItem *parent, const TFavoritesTreeNode &node) {
  for (const auto &child : node.Children) {
    auto *item = new QTreeWidgetItem(parent, QStringList{child->Text});
    item->setData(0, kIdRole, child->Favorite ? child->Favorite->Id : -1);
    AddNodes(item, *child);
  }
}

}  // namespace

TfrmLocationFavorites::TfrmLocationFavorites(QWidget *owner, TLocationFavorites &favorites,
                                             const TLocationFavorite *favorite, const QString &name, double latitude,
                                             double longitude, double altitude, const TSettings &settings)
    : TfrmQuorvelCustomForm(owner),
      FSettings(settings),
      FEdit(favorites, favorite, name, latitude, longitude, altitude, settings.LengthUnit != 0, this),
      FCountries(settings.GetCountryNamesLanguage()) {
  setObjectName(QStringLiteral("frmLocationFavorites"));
  const TIniFile ini(settings.SettingsFile());
  // Has to be complete before CreateList runs, because the grouping actions take their check marks
  // from it. With none of the keys stored, the defaults group by country and city.
  FGroupOptions = 0;
  for (const auto &group : kGroupKeys)
    if (ini.ReadBool(kFavoritesSection, QString::fromLatin1(group.key), group.def)) FGroupOptions |= group.option;

  auto *columns = new QHBoxLayout;
  ContentLayout->addLayout(columns, 1);
  auto *details = new QGroupBox(Tr("Details"), pnlBack);
  details->setObjectName(QStringLiteral("grpDetails"));
  columns->addWidget(details, 0);
  CreateDetails(details);
  details->setMinimumWidth(details->sizeHint().width());
  grpItems = new QGroupBox(Tr("All Favorites"), pnlBack);
  grpItems->setObjectName(QStringLiteral("grpItems"));
  columns->addWidget(grpItems, 1);
  CreateList(grpItems);
  acListItemShowInMap->setChecked(ini.ReadBool(kFavoritesSection, QStringLiteral("ShowInMapWhileEdit"), false));

  btnToggleEditMode = new QPushButton(Tr("Edit All"), pnlBack);
  btnToggleEditMode->setObjectName(QStringLiteral("btnToggleEditMode"));
  btnShowOrHideItems = new QPushButton(QStringLiteral(">>"), pnlBack);
  btnShowOrHideItems->setObjectName(QStringLiteral("btnShowOrHideItems"));
  ButtonLayout->insertWidget(0, btnToggleEditMode);
  ButtonLayout->insertWidget(1, btnShowOrHideItems);
  // When FEdit refuses the switch, nothing on the form changes. Otherwise the tree is rebuilt
  // first, because ApplyMode looks for the edited favorite's item in it and then reads the
  // selection from it.
  connect(btnToggleEditMode, &QPushButton::clicked, this, [this] {
    if (!FEdit.SwitchToListMode()) return;
    FillTree();
    ApplyMode();
  });
  // isHidden tells whether the box itself was hidden, whatever the state of the window around it,
  // so passing it to setVisible flips the box. The arrows point right while the list is hidden and
  // left while it is shown.
  connect(btnShowOrHideItems, &QPushButton::clicked, this, [this] {
    grpItems->setVisible(grpItems->isHidden());
    btnShowOrHideItems->setText(grpItems->isHidden() ? QStringLiteral(">>") : QStringLiteral("<<"));
  });

  // One click can change both the selection and the current item, and each signal restarts this
  // timer, so SelectionSettled runs once after both. The map timer works the same way over a
  // longer time: with the arrow key pressed every 200 ms, its 500 ms run out only after the last
  // step, and the map is asked for one position instead of many.
  timSelection.setSingleShot(true);
  timSelection.setInterval(10);
  timShowInMap.setSingleShot(true);
  timShowInMap.setInterval(500);
  connect(&timSelection, &QTimer::timeout, this, [this] { SelectionSettled(); });
  connect(&timShowInMap, &QTimer::timeout, this, [this] {
    if (acListItemShowInMap->isChecked() && FOnShowInMap) FOnShowInMap(*this);
  });

  // Filling a box's list changes its text; that is no edit of the fields, which are not shown yet.
  FFilling = true;
  LoadEditHistory(this, settings.SettingsFile());
  FFilling = false;
  FillTree();
  ApplyMode();
  // With no favourite to edit the keys go to the list, where a typed letter or blank changes nothing.
  if (!FEdit.States().FieldsEditable) tvItems->setFocus();
}

// Groupings, the map option and the input history are saved however the dialog was closed, by OK
// or by Cancel. The catch is needed because an exception that leaves a destructor ends the
// program.
TfrmLocationFavorites::~TfrmLocationFavorites() {
  TIniFile ini(FSettings.SettingsFile());
  for (const auto &group : kGroupKeys)
    ini.WriteBool(kFavoritesSection, QString::fromLatin1(group.key), FGroupOptions & group.option);
  ini.WriteBool(kFavoritesSection, QStringLiteral("ShowInMapWhileEdit"), acListItemShowInMap->isChecked());
  try {
    ini.UpdateFile();
  } catch (const std::exception &) {
    // The options are a convenience; the dialog still closes.
  }
  SaveEditHistory(this, FSettings.SettingsFile());
}

// Lists are filled and rows bound before the field signals are connected near the end. FieldEdited
// reads all the controls, so a signal sent while some of them are still missing would use pointers
// that are not set yet.
void TfrmLocationFavorites::CreateDetails(QWidget *parent) {
  const QString unit = FEdit.Feet() ? QStringLiteral(" [ft]") : QStringLiteral(" [m]");
  auto *layout = new QVBoxLayout(parent);
  auto *top = new QGridLayout;
  layout->addLayout(top);
  edName = new QLineEdit(parent);
  edName->setObjectName(QStringLiteral("edName"));
  edCoordinate = new QLineEdit(parent);
  edCoordinate->setObjectName(QStringLiteral("edCoordinate"));
  edCoordinate->setReadOnly(true);
  top->addWidget(new QLabel(TrWithCatalogColon("Name"), parent), 0, 0);
  top->addWidget(edName, 0, 1);
  top->addWidget(new QLabel(TrWithCatalogColon("Coordinates"), parent), 1, 0);
  top->addWidget(edCoordinate, 1, 1);

  auto *info = new QGroupBox(Tr("Additional Info"), parent);
  layout->addWidget(info);
  auto *grid = new QGridLayout(info);
  int row = 0;
  // Puts a label and a hidden check box with the same caption into one grid cell;
  // WriteFieldsToControls shows the check box in place of the label when several favorites are
  // selected. The loops over ffFieldCount use each binding without testing it, so a new field
  // needs a call here. The row counter is shared with the controls that are added without a
  // binding.
  const auto bind = [&](TFavoriteField field, const QString &caption, QWidget *control, QWidget *extra = nullptr) {
    auto *label = new QLabel(caption, info);
    auto *check = new QCheckBox(caption, info);
    check->hide();
    grid->addWidget(label, row, 0);
    grid->addWidget(check, row, 0);
    if (extra) {
      auto *line = new QHBoxLayout;
      line->addWidget(control, 1);
      line->addWidget(extra);
      grid->addLayout(line, row, 1);
    } else {
      grid->addWidget(control, row, 1);
    }
    FBindings[field] = {label, check, control};
    connect(check, &QCheckBox::toggled, this, [this] { FieldEdited(); });
    ++row;
  };

  edRadius = new TWholeNumberSpinBox(info);
  edRadius->setObjectName(QStringLiteral("edRadius"));
  // The spin box clamps to this range, so a larger radius written to it shows as 999999.
  edRadius->setRange(0, 999999);
  bind(ffRadius, Tr("Radius") + unit + GetCatalogText(916), edRadius);
  cbtnAutoAssign = new QCheckBox(Tr("Auto Assign"), info);
  cbtnAutoAssign->setObjectName(QStringLiteral("cbtnAutoAssign"));
  cbtnAutoSnap = new QCheckBox(Tr("Snap Images to Favorite Position"), info);
  cbtnAutoSnap->setObjectName(QStringLiteral("cbtnAutoSnap"));
  // The two switches get no binding. Differing values among several favorites show as a partly
  // checked box instead of through a separate check box.
  grid->addWidget(cbtnAutoAssign, row++, 1);
  grid->addWidget(cbtnAutoSnap, row++, 1);
  edAltitude = new QLineEdit(info);
  edAltitude->setObjectName(QStringLiteral("edAltitude"));
  bind(ffAltitude, Tr("Altitude") + unit + GetCatalogText(916), edAltitude);
  coTakenDateTimeZone = new QComboBox(info);
  coTakenDateTimeZone->setObjectName(QStringLiteral("coTakenDateTimeZone"));
  // Row 0 is blank and stands for no zone. WriteFieldsToControls falls back to it and starts its
  // search at row 1.
  coTakenDateTimeZone->addItem(QString(), QString());
  for (const TTimeZoneListEntry &entry : FillTimeZoneList(GetLocationCache().TZData, false, LocalNow()))
    coTakenDateTimeZone->addItem(entry.Text, entry.Zone);
  bind(ffTimeZone, TrWithCatalogColon("Time Zone"), coTakenDateTimeZone);
  coCountryCode = new QComboBox(info);
  coCountryCode->setObjectName(QStringLiteral("coCountryCode"));
  edCountry = EditableBox(info, "edCountry");
  // Codes and names are sorted separately, so equal rows in the two boxes do not belong to the
  // same country. CountryEntered and CodeChosen therefore go through FCountries and not through
  // row numbers.
  QStringList codes;
  QStringList names;
  for (int i = 0; i < FCountries.Count(); ++i) {
    codes.append(FCountries.GetItem(i)->Alpha3);
    names.append(FCountries.GetItem(i)->Name);
  }
  codes.sort(Qt::CaseInsensitive);
  codes.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  coCountryCode->addItem(QString());
  coCountryCode->addItems(codes);
  edCountry->addItems(names);
  bind(ffCountryCode, TrWithCatalogColon("Country Code"), coCountryCode);
  bind(ffCountry, TrWithCatalogColon("Country"), edCountry, HistoryButton(info, edCountry));
  edState = EditableBox(info, "edState");
  edCity = EditableBox(info, "edCity");
  edSublocation = EditableBox(info, "edSublocation");
  // The tags let EditHistory open the history editor at the field whose button was used.
  SetEditFieldTag(edState, TImageDataItemType::IptcState);
  SetEditFieldTag(edCity, TImageDataItemType::IptcCity);
  SetEditFieldTag(edSublocation, TImageDataItemType::IptcSublocation);
  bind(ffState, TrWithCatalogColon("State/Province"), edState, HistoryButton(info, edState));
  bind(ffCity, TrWithCatalogColon("City"), edCity, HistoryButton(info, edCity));
  bind(ffSublocation, TrWithCatalogColon("Sublocation"), edSublocation, HistoryButton(info, edSublocation));
  btnGetLocationInfo = new QPushButton(Tr("Get from Web"), info);
  btnGetLocationInfo->setObjectName(QStringLiteral("btnGetLocationInfo"));
  grid->addWidget(btnGetLocationInfo, row++, 1, Qt::AlignRight);

  // The input box and the list share one parent widget, so the binding can enable or disable both
  // as a single control.
  auto *keywords = new QWidget(info);
  auto *keywordsLayout = new QVBoxLayout(keywords);
  keywordsLayout->setContentsMargins(0, 0, 0, 0);
  edKeywords = EditableBox(keywords, "edKeywords");
  SetEditFieldTag(edKeywords, TImageDataItemType::IptcKeywords);
  lbKeywords = new QListWidget(keywords);
  lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
  lbKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbKeywords->setSortingEnabled(true);
  lbKeywords->setMaximumHeight(110);
  auto *keywordRow = new QHBoxLayout;
  keywordRow->addWidget(edKeywords, 1);
  keywordRow->addWidget(HistoryButton(keywords, edKeywords));
  keywordsLayout->addLayout(keywordRow);
  keywordsLayout->addWidget(lbKeywords);
  bind(ffKeywords, TrWithCatalogColon("Keywords"), keywords);
  btnAdittionalInfoClearAll = new QPushButton(Tr("Clear All Values"), info);
  btnAdittionalInfoClearAll->setObjectName(QStringLiteral("btnAdittionalInfoClearAll"));
  grid->addWidget(btnAdittionalInfoClearAll, row++, 1, Qt::AlignRight);

  auto *editRow = new QHBoxLayout;
  editRow->addStretch(1);
  btnEditAcceptChanges = new QPushButton(Tr("Accept"), parent);
  btnEditAcceptChanges->setObjectName(QStringLiteral("btnEditAcceptChanges"));
  btnEditCancelChanges = new QPushButton(Tr("Discard"), parent);
  btnEditCancelChanges->setObjectName(QStringLiteral("btnEditCancelChanges"));
  editRow->addWidget(btnEditAcceptChanges);
  editRow->addWidget(btnEditCancelChanges);
  layout->addLayout(editRow);
  layout->addStretch(1);

  const auto edited = [this] { FieldEdited(); };
  connect(edName, &QLineEdit::textChanged, this, edited);
  connect(edRadius, &QSpinBox::valueChanged, this, edited);
  // A partly checked box already counts as checked, so going from there to fully checked sends
  // stateChanged but not toggled. Listening to toggled would miss that change.
  connect(cbtnAutoAssign, &QCheckBox::stateChanged, this, edited);
  connect(cbtnAutoSnap, &QCheckBox::toggled, this, [this](bool on) { SnapToggled(on); });
  connect(edAltitude, &QLineEdit::textChanged, this, edited);
  connect(coTakenDateTimeZone, &QComboBox::currentIndexChanged, this, edited);
  // activated is sent for the user's choice alone, while currentIndexChanged also follows
  // setCurrentIndex. CodeChosen hangs on the first, so when CountryEntered sets the code from a
  // typed name, the name is not rewritten in turn.
  connect(coCountryCode, &QComboBox::activated, this, [this] { CodeChosen(); });
  connect(coCountryCode, &QComboBox::currentIndexChanged, this, edited);
  for (QComboBox *box : {edCountry, edState, edCity, edSublocation})
    connect(box, &QComboBox::currentTextChanged, this, edited);
  // Waits for Enter or the loss of focus, so that a half-typed name is not looked up at every
  // letter.
  connect(edCountry->lineEdit(), &QLineEdit::editingFinished, this, [this] { CountryEntered(); });
  for (QComboBox *box : {edState, edCity, edSublocation})
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] {
      if (!FFilling && !box->currentText().trimmed().isEmpty()) AddComboTextToHistory(box);
    });
  // Enter adds the keyword and goes no further: the dialog's default button would end the dialog.
  edKeywords->installEventFilter(this);
  const auto takeKeyword = [this] {
    if (QListWidgetItem *item = lbKeywords->currentItem()) edKeywords->setEditText(item->text());
  };
  connect(lbKeywords, &QListWidget::itemDoubleClicked, this, takeKeyword);
  // WidgetShortcut limits the keys to the time when the keyword list has the focus. With a wider
  // context, Delete or Ctrl+C pressed in one of the text boxes would act on the keywords.
  const auto listShortcut = [this](QKeySequence keys, std::function<void()> run) {
    auto *shortcut = new QShortcut(keys, lbKeywords);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, run);
  };
  listShortcut(QKeySequence(Qt::Key_Return), takeKeyword);
  // Keywords are changed directly in FEdit.Fields, then the list is redrawn from there, then the
  // edit is reported. The other keyword actions keep to the same order, because
  // ReadControlsToFields does not collect keywords from the list.
  listShortcut(QKeySequence::Paste, [this] {
    PasteKeywords(FEdit.Fields.Keywords, QGuiApplication::clipboard()->text());
    FillKeywordList();
    FieldEdited();
  });
  listShortcut(QKeySequence::Copy, [this] { CopyKeywords(); });
  listShortcut(QKeySequence::SelectAll, [this] { lbKeywords->selectAll(); });
  listShortcut(QKeySequence::Delete, [this] { DeleteKeywords(); });
  connect(btnGetLocationInfo, &QPushButton::clicked, this, [this] { GetFromWeb(); });
  connect(btnAdittionalInfoClearAll, &QPushButton::clicked, this, [this] { ClearAllValues(); });
  // An unreadable altitude leaves the controls as typed and puts the cursor in that box, so the
  // user can correct the text. In the other cases the tree is rebuilt, since a new name or place
  // can move a favorite to another group, and the fields are shown again as FEdit now holds them.
  connect(btnEditAcceptChanges, &QPushButton::clicked, this, [this] {
    if (!FEdit.Accept() && FEdit.AltitudeUnreadable()) {
      edAltitude->setFocus();
      return;
    }
    FillTree();
    WriteFieldsToControls();
  });
  connect(btnEditCancelChanges, &QPushButton::clicked, this, [this] {
    FEdit.Discard();
    WriteFieldsToControls();
  });
}

void TfrmLocationFavorites::CreateList(QWidget *parent) {
  auto *layout = new QVBoxLayout(parent);
  auto *bar = new QHBoxLayout;
  layout->addLayout(bar);
  subGroupBy = new QMenu(Tr("Group By"), parent);
  subGroupBy->setObjectName(QStringLiteral("subGroupBy"));
  // The handler hangs on triggered, which setChecked does not send. SetGroupOption can therefore
  // update all the check marks without calling itself again.
  const auto groupAction = [this](const char *name, const char *caption, int option) {
    QAction *action = subGroupBy->addAction(Tr(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(FGroupOptions & option);
    connect(action, &QAction::triggered, this, [this, option](bool on) { SetGroupOption(option, on); });
    return action;
  };
  acGroupByCountryCode = groupAction("acGroupByCountryCode", "Country Code", fgCountryCode);
  acGroupByCountry = groupAction("acGroupByCountry", "Country", fgCountry);
  acGroupByState = groupAction("acGroupByState", "State/Province", fgState);
  acGroupByCity = groupAction("acGroupByCity", "City", fgCity);
  acGroupByCoordinate = groupAction("acGroupByCoordinate", "Coordinates", fgCoordinate);
  subGroupBy->addSeparator();
  acGroupByNone = subGroupBy->addAction(Tr("No Groupings"));
  acGroupByNone->setObjectName(QStringLiteral("acGroupByNone"));
  // All bits with false clears every grouping at once, as FGroupOptions & ~(~0) is 0.
  connect(acGroupByNone, &QAction::triggered, this, [this] { SetGroupOption(~0, false); });
  btnGroupBy = new QToolButton(parent);
  btnGroupBy->setObjectName(QStringLiteral("btnGroupBy"));
  btnGroupBy->setText(Tr("Group By"));
  btnGroupBy->setMenu(subGroupBy);
  btnGroupBy->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(btnGroupBy);
  // The button takes its text, hint and enabled state from the action, so UpdateControlStates has
  // to deal with the action alone. The button pointer is not kept; ApplyMode finds it again by its
  // default action.
  const auto listAction = [this, parent, bar](const char *name, const char *caption, const char *hint) {
    auto *action = new QAction(Tr(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(Tr(hint));
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    bar->addWidget(button);
    return action;
  };
  acListItemCopy = listAction("acListItemCopy", "Copy", "Copy Focused Favorite");
  acListItemRemove = listAction("acListItemRemove", "Delete", "Delete Selected Favorites");
  acListItemShowInMap = listAction("acListItemShowInMap", "Show on Map", "Show focused favorite on map");
  acListItemShowInMap->setCheckable(true);
  bar->addStretch(1);

  tvItems = new QTreeWidget(parent);
  tvItems->setObjectName(QStringLiteral("tvItems"));
  tvItems->setHeaderHidden(true);
  tvItems->setMinimumSize(240, 300);
  layout->addWidget(tvItems, 1);
  lblStatus = new QLabel(parent);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  layout->addWidget(lblStatus);

  // Both signals are needed: a Ctrl+click can change the selection without a new current item, and
  // the current item can move while the selection stays.
  connect(tvItems, &QTreeWidget::itemSelectionChanged, this, [this] { timSelection.start(); });
  connect(tvItems, &QTreeWidget::currentItemChanged, this, [this] { timSelection.start(); });
  // Group headings have no favorite and are left to the tree's own expanding and collapsing.
  connect(tvItems, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (!ItemFavorite(item)) return;
    FEdit.FillFields(FEdit.Mode() == TLocationFavoritesEdit::List);
    WriteFieldsToControls();
  });
  connect(acListItemCopy, &QAction::triggered, this, [this] {
    if (!FEdit.CopyFocused()) return;
    FillTree();
    WriteFieldsToControls();
  });
  connect(acListItemRemove, &QAction::triggered, this, [this] {
    FEdit.DeleteSelected();
    FillTree();
    WriteFieldsToControls();
  });
}

// Looks the favorite up anew in the working list at each call, so tree items hold no pointer that
// a change to the list could leave dangling. Callers have to expect null, as for a missing item.
TLocationFavorite *TfrmLocationFavorites::ItemFavorite(const QTreeWidgetItem *item) const {
  return item ? FEdit.Working().FindById(item->data(0, kIdRole).toInt()) : nullptr;
}

// Gives an empty text for a position that is not valid. The same text fills the coordinate box and
// is handed to BuildFavoritesTree, so both follow the display format in the settings.
QString TfrmLocationFavorites::CoordinateText(double latitude, double longitude) const {
  if (!IsValidCoordinate(latitude, longitude)) return QString();
  const TGeoCoordinate position{latitude, longitude};
  return position.FormatText(FSettings.CoordinatesDisplayFormat, FSettings.Language, 6, true);
}

// Fits the form to FEdit's mode. The selection mode is set before the edited favorite is selected,
// and the last step fills the fields: in list mode through the tree's selection, otherwise
// straight from FEdit.
void TfrmLocationFavorites::ApplyMode() {
  const bool list = FEdit.Mode() == TLocationFavoritesEdit::List;
  setWindowTitle(list ? Tr("Edit Location Favorites") : Tr("Edit/Add Favorite for Current Location"));
  grpItems->setVisible(list);
  tvItems->setSelectionMode(list ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  btnEditAcceptChanges->setVisible(list);
  btnEditCancelChanges->setVisible(list);
  // Copy and Delete are hidden outside list mode, while Group By and Show on Map stay, as the list
  // can still be opened there with the arrow button.
  for (QToolButton *button : grpItems->findChildren<QToolButton *>())
    if (button->defaultAction() == acListItemCopy || button->defaultAction() == acListItemRemove)
      button->setVisible(list);
  btnToggleEditMode->setVisible(!list);
  btnShowOrHideItems->setVisible(!list);
  if (FEdit.Edited()) {
    if (QTreeWidgetItem *item = FindItem(tvItems->invisibleRootItem(), FEdit.Edited()->Id)) {
      // Without the blocker these two calls would start the selection timer, although the fields
      // are filled right below anyway.
      const QSignalBlocker block(tvItems);
      tvItems->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  if (list) SelectionSettled();
  else WriteFieldsToControls();
}

// Rebuilds the tree from the working list and puts the selection back by id, since clear destroys
// the items. Signals are blocked throughout, so FEdit hears nothing of the new selection, and
// callers that changed a favorite call WriteFieldsToControls or ApplyMode afterwards.
void TfrmLocationFavorites::FillTree() {
  QList<int> selected;
  for (const QTreeWidgetItem *item : tvItems->selectedItems()) selected.append(item->data(0, kIdRole).toInt());
  const int current = tvItems->currentItem() ? tvItems->currentItem()->data(0, kIdRole).toInt() : -1;
  const TLocationFavorite *focused = FEdit.Focused();
  const QSignalBlocker block(tvItems);
  tvItems->clear();
  const auto tree = BuildFavoritesTree(FEdit.Working(), FGroupOptions,
                                       [this](double latitude, double longitude) {
                                         return CoordinateText(latitude, longitude);
                                       });
  AddNodes(tvItems->invisibleRootItem(), *tree);
  tvItems->expandAll();
  // The edit's own selection wins over the tree's old one: Copy and Accept choose a favourite.
  QList<int> ids;
  for (const TLocationFavorite *favorite : FEdit.Selection()) ids.append(favorite->Id);
  if (ids.isEmpty()) ids = selected;
  // The same preference holds for the focus. If the tree stood on 5 and FEdit now focuses a new
  // favorite 12, item 12 becomes current; 5 is used when FEdit has no focus.
  const int focusId = focused ? focused->Id : current;
  for (const int id : ids)
    if (QTreeWidgetItem *item = FindItem(tvItems->invisibleRootItem(), id)) item->setSelected(true);
  // NoUpdate moves the current item and leaves the selection alone. A plain setCurrentItem would
  // reduce a selection of several items to this one.
  if (QTreeWidgetItem *item = FindItem(tvItems->invisibleRootItem(), focusId))
    tvItems->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  UpdateStatusText();
}

// Names that have no item in the tree are skipped, and the first one found becomes the current
// item and so the focused favorite.
void TfrmLocationFavorites::SelectFavorites(const QStringList &names) {
  tvItems->clearSelection();
  bool first = true;
  for (const QString &name : names) {
    const TLocationFavorite *favorite = FEdit.Working().GetItem(FEdit.Working().IndexOfName(name));
    QTreeWidgetItem *item = favorite ? FindItem(tvItems->invisibleRootItem(), favorite->Id) : nullptr;
    if (!item) continue;
    if (first) tvItems->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    first = false;
  }
  // The calls above have started the timer. Stopping it and settling at once means that the caller
  // finds the fields filled on return, without a second pass 10 ms later.
  timSelection.stop();
  SelectionSettled();
}

// Hands the tree's selection to FEdit and shows the resulting fields. Outside list mode the tree
// does not drive the fields, so nothing happens there. Each run also restarts the map timer.
void TfrmLocationFavorites::SelectionSettled() {
  if (FEdit.Mode() != TLocationFavoritesEdit::List || FFilling) return;
  timShowInMap.start();
  QList<int> ids;
  for (const QTreeWidgetItem *item : tvItems->selectedItems()) CollectIds(item, ids);
  std::vector<TLocationFavorite *> selection;
  for (const int id : ids)
    if (TLocationFavorite *favorite = FEdit.Working().FindById(id)) selection.push_back(favorite);
  TLocationFavorite *focused = ItemFavorite(tvItems->currentItem());
  // The current item need not be selected: a Ctrl+click that deselects an item still leaves it
  // current. The focus is dropped then, so FEdit gets a focused favorite that belongs to the
  // selection, or null.
  if (focused && std::find(selection.begin(), selection.end(), focused) == selection.end()) focused = nullptr;
  FEdit.SetSelection(focused, selection);
  WriteFieldsToControls();
}

// Counts favorites and not tree rows, so one selected group with five favorites reads as five
// selected.
void TfrmLocationFavorites::UpdateStatusText() {
  const int count = FEdit.Working().GetCount();
  if (FEdit.Mode() == TLocationFavoritesEdit::List)
    lblStatus->setText(
        SafeWideFormat(Tr("%d Items (%d Selected)"), count, static_cast<int>(FEdit.Selection().size())));
  else
    lblStatus->setText(SafeWideFormat(Tr("%d Items"), count));
}

// FFilling has to cover all the setters. f refers to FEdit.Fields itself, and a change signal let
// through halfway would make ReadControlsToFields overwrite the values still waiting with the old
// contents of their boxes. The flag is cleared at the end and not restored, so a caller that
// raised it has to raise it again after this call.
void TfrmLocationFavorites::WriteFieldsToControls() {
  FFilling = true;
  const TLocationFavoriteFields &f = FEdit.Fields;
  edName->setText(f.Name);
  edCoordinate->setText(CoordinateText(FEdit.Latitude(), FEdit.Longitude()));
  edRadius->setValue(static_cast<int>(f.Radius));
  const auto checkState = [](TFavoriteSwitch value) {
    return value == TFavoriteSwitch::Mixed ? Qt::PartiallyChecked
                                            : (value == TFavoriteSwitch::On ? Qt::Checked : Qt::Unchecked);
  };
  // The third state is offered while the selected favorites differ. Otherwise a click moves
  // between on and off, and the user cannot choose a mixed value.
  cbtnAutoAssign->setTristate(f.AutoAssign == TFavoriteSwitch::Mixed);
  cbtnAutoAssign->setCheckState(checkState(f.AutoAssign));
  cbtnAutoSnap->setTristate(f.Snap == TFavoriteSwitch::Mixed);
  cbtnAutoSnap->setCheckState(checkState(f.Snap));
  edAltitude->setText(f.Altitude);
  // Takes the first zone that matches regardless of case. An id that is not in the list leaves 0,
  // the blank row.
  int zone = 0;
  for (int i = 1; i < coTakenDateTimeZone->count() && zone == 0; ++i)
    if (coTakenDateTimeZone->itemData(i).toString().compare(QString::fromUtf8(f.TimeZoneId), Qt::CaseInsensitive) == 0)
      zone = i;
  coTakenDateTimeZone->setCurrentIndex(zone);
  // findText gives -1 for a code that is not in the box, which max turns into the blank row 0.
  coCountryCode->setCurrentIndex(std::max(0, coCountryCode->findText(f.CountryCode)));
  edCountry->setEditText(f.Country);
  edState->setEditText(f.State);
  edCity->setEditText(f.City);
  edSublocation->setEditText(f.Sublocation);
  edKeywords->setEditText(QString());
  FillKeywordList();
  // With one favorite the labels show and all fields apply. With several, check boxes replace the
  // labels and tell which fields are to be written to the whole selection.
  const bool several = FEdit.Mode() == TLocationFavoritesEdit::List && FEdit.Selection().size() > 1;
  for (int field = 0; field < ffFieldCount; ++field) {
    FBindings[field].Label->setVisible(!several);
    FBindings[field].Check->setVisible(several);
    FBindings[field].Check->setChecked(several && f.Active[field]);
  }
  FFilling = false;
  UpdateStatusText();
  UpdateControlStates();
}

// Redraws the list from FEdit.Fields.Keywords, with keywords marked OnSome in the disabled text
// color. The widget sorts its rows, so a row number is no index into Fields.Keywords; other
// methods match by text.
void TfrmLocationFavorites::FillKeywordList() {
  lbKeywords->clear();
  for (const TFavoriteKeyword &keyword : FEdit.Fields.Keywords) {
    auto *item = new QListWidgetItem(keyword.Text, lbKeywords);
    item->setData(Qt::UserRole, static_cast<int>(keyword.Mark));
    if (keyword.Mark == TFavoriteKeywordMark::OnSome) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
}

// The counterpart of WriteFieldsToControls. Two things are left out: the keywords, which their
// handlers change in FEdit.Fields directly, and the coordinates, whose box is read-only.
void TfrmLocationFavorites::ReadControlsToFields() {
  TLocationFavoriteFields &f = FEdit.Fields;
  f.Name = edName->text();
  f.Radius = edRadius->value();
  const auto switchOf = [](const QCheckBox *box) {
    const Qt::CheckState state = box->checkState();
    return state == Qt::PartiallyChecked ? TFavoriteSwitch::Mixed
                                         : (state == Qt::Checked ? TFavoriteSwitch::On : TFavoriteSwitch::Off);
  };
  f.AutoAssign = switchOf(cbtnAutoAssign);
  f.Snap = switchOf(cbtnAutoSnap);
  f.Altitude = edAltitude->text();
  f.TimeZoneId = coTakenDateTimeZone->currentData().toString().toUtf8();
  f.CountryCode = coCountryCode->currentText();
  f.Country = edCountry->currentText();
  f.State = edState->currentText();
  f.City = edCity->currentText();
  f.Sublocation = edSublocation->currentText();
  const bool several = FEdit.Mode() == TLocationFavoritesEdit::List && FEdit.Selection().size() > 1;
  // One name cannot serve several favorites, so it is inactive for them. With three selected and
  // just the city ticked, ffCity is the one active field; with a single favorite all are active.
  f.NameActive = !several;
  for (int field = 0; field < ffFieldCount; ++field) f.Active[field] = !several || FBindings[field].Check->isChecked();
}

// The common end of all user edits. The order counts: FEdit has to hold the new values before
// FieldsChanged judges them, and the states are asked for after that.
void TfrmLocationFavorites::FieldEdited() {
  if (FFilling) return;
  ReadControlsToFields();
  FEdit.FieldsChanged();
  UpdateControlStates();
}

// Applies FEdit's view of what is possible right now. A field's control also needs its tick when
// several favorites are selected, so clearing the tick locks the control at once through
// FieldEdited.
void TfrmLocationFavorites::UpdateControlStates() {
  const TLocationFavoritesStates s = FEdit.States();
  const bool several = FEdit.Mode() == TLocationFavoritesEdit::List && FEdit.Selection().size() > 1;
  edName->setEnabled(s.NameEnabled);
  edCoordinate->setEnabled(s.NameEnabled);
  for (int field = 0; field < ffFieldCount; ++field) {
    FBindings[field].Check->setEnabled(s.FieldsEditable);
    FBindings[field].Control->setEnabled(s.FieldsEditable && (!several || FBindings[field].Check->isChecked()));
  }
  cbtnAutoAssign->setEnabled(s.FieldsEditable);
  cbtnAutoSnap->setEnabled(s.SnapEnabled);
  btnGetLocationInfo->setEnabled(s.FieldsEditable && IsValidCoordinate(FEdit.Latitude(), FEdit.Longitude()));
  btnAdittionalInfoClearAll->setEnabled(s.FieldsEditable);
  btnOk->setEnabled(s.OkEnabled);
  btnEditAcceptChanges->setEnabled(s.AcceptEnabled);
  btnEditCancelChanges->setEnabled(s.DiscardEnabled);
  // The tree is locked during an edit, so the selection cannot move to another favorite before the
  // changes are accepted or discarded.
  tvItems->setEnabled(!FEdit.IsEditing());
  btnGroupBy->setEnabled(s.GroupByEnabled);
  acListItemShowInMap->setEnabled(s.ShowInMapEnabled);
  acListItemCopy->setEnabled(s.CopyEnabled);
  acListItemRemove->setEnabled(s.DeleteEnabled);
}

// Sets or clears the given bits; groupings can be combined. All five marks are written again
// because a call can clear more than one bit, as No Groupings does.
void TfrmLocationFavorites::SetGroupOption(int option, bool on) {
  FGroupOptions = on ? (FGroupOptions | option) : (FGroupOptions & ~option);
  const struct {
    QAction *action;
    int option;
  } actions[] = {{acGroupByCountryCode, fgCountryCode},
                 {acGroupByCountry, fgCountry},
                 {acGroupByState, fgState},
                 {acGroupByCity, fgCity},
                 {acGroupByCoordinate, fgCoordinate}};
  for (const auto &a : actions) a.action->setChecked(FGroupOptions & a.option);
  FillTree();
}

// Switching the option on asks first. After a refusal the box is cleared under FFilling, so the
// toggled signal of that change does not run through here again, and the single FieldEdited at the
// end reads the final state. Switching it off needs no question.
void TfrmLocationFavorites::SnapToggled(bool on) {
  if (FFilling) return;
  if (on) {
    const QString text = Tr(
        "Setting this option, images located in the radius of this favorite\r\nwill be set exactly to the position "
        "of this favorite. This may perhaps\r\nbring up unexpected results.\r\n\r\nDo you really want to enable "
        "this option?");
    if (MessageDlgCentered(this, text, mtConfirmation, mbYes | mbNo) != mrYes) {
      FFilling = true;
      cbtnAutoSnap->setChecked(false);
      FFilling = false;
    }
  }
  FieldEdited();
}

// A negative index means that no keyword was taken, and then history and list stay untouched.
// After a success the typed text is left selected, so the next keyword can be typed over it.
void TfrmLocationFavorites::EnterKeyword() {
  const QString text = edKeywords->currentText().trimmed();
  const int index = AddTypedKeyword(FEdit.Fields.Keywords, text);
  if (index < 0) return;
  AddComboTextToHistory(edKeywords);
  FillKeywordList();
  // The index belongs to the unsorted Fields.Keywords, so the row is looked up by text.
  // MatchFixedString ignores case, so typing "lake" also finds an entry "Lake".
  const QList<QListWidgetItem *> found = lbKeywords->findItems(text, Qt::MatchFixedString);
  if (!found.isEmpty()) lbKeywords->setCurrentItem(found.first());
  edKeywords->lineEdit()->selectAll();
  FieldEdited();
}

// Returning true stops the key here. All other events go on to the base class.
bool TfrmLocationFavorites::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edKeywords && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EnterKeyword();
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

// Joins the selected texts into one line, such as "lake; summer".
void TfrmLocationFavorites::CopyKeywords() {
  QStringList texts;
  for (const QListWidgetItem *item : lbKeywords->selectedItems()) texts.append(item->text());
  QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("; ")));
}

// Row and texts are taken before FillKeywordList destroys the items. The current row then stays in
// place or moves up to the new end: deleting the last of four, row 3, leaves three entries and
// makes row 2 current.
void TfrmLocationFavorites::DeleteKeywords() {
  const int row = lbKeywords->currentRow();
  QStringList gone;
  for (const QListWidgetItem *item : lbKeywords->selectedItems()) gone.append(item->text());
  QList<TFavoriteKeyword> &keywords = FEdit.Fields.Keywords;
  keywords.erase(std::remove_if(keywords.begin(), keywords.end(),
                                [&](const TFavoriteKeyword &keyword) { return gone.contains(keyword.Text); }),
                 keywords.end());
  FillKeywordList();
  if (lbKeywords->count() > 0) lbKeywords->setCurrentRow(std::min(row, lbKeywords->count() - 1));
  FieldEdited();
}

// Sets the code that belongs to the typed country. A name that is not in the table leaves the code
// as it is, so free text stays possible. Changing the index sends currentIndexChanged, which
// reports the edit.
void TfrmLocationFavorites::CountryEntered() {
  if (FFilling) return;
  const int index = FCountries.IndexOfName(edCountry->currentText().trimmed());
  if (index < 0) return;
  const int code = coCountryCode->findText(FCountries.GetItem(index)->Alpha3);
  if (code >= 0) coCountryCode->setCurrentIndex(code);
}

// The country box is disabled when several favorites are selected and its field is not ticked. A
// chosen code must not fill it then.
void TfrmLocationFavorites::CodeChosen() {
  if (FFilling || !edCountry->isEnabled()) return;
  const int index = FCountries.IndexOfAlpha3(coCountryCode->currentText());
  if (index >= 0) edCountry->setEditText(FCountries.GetItem(index)->Name);
}

// The name is taken from its box beforehand and put back, as WriteFieldsToControls writes that box
// too. The closing FieldEdited is needed because the rewrite itself runs under FFilling and
// reports nothing.
void TfrmLocationFavorites::ClearAllValues() {
  FEdit.Fields.ClearValues();
  const QString name = edName->text();
  WriteFieldsToControls();
  edName->setText(name);
  FieldEdited();
}

// The parent widget owns the button, and the button owns its menu. The name comes from the box,
// for example btnMenuedState for edState.
QToolButton *TfrmLocationFavorites::HistoryButton(QWidget *parent, QComboBox *box) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("btnMenu") + box->objectName());
  button->setText(QStringLiteral("..."));
  button->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(button);
  QAction *history = menu->addAction(Tr("Most Recently Used Items") + QStringLiteral("..."));
  history->setObjectName(QStringLiteral("mnuEditHistory"));
  connect(history, &QAction::triggered, this, [this, box] { EditHistory(box); });
  button->setMenu(menu);
  return button;
}

void TfrmLocationFavorites::EditHistory(const QComboBox *box) {
  TfrmEditDataItemHistory dialog(this, {edState, edCity, edSublocation, edKeywords});
  // The country box has no list of its own there: the editor opens at its first box.
  const QVariant field = box->property(kFieldTagProperty);
  if (field.isValid()) dialog.SelectField(ItemTypeFromOrd(field.toInt()));
  dialog.exec();
}

// Looks up place, altitude and time zone for the edited position. The place lookup works on image
// records, so an empty one is given the position, passed through it, and its values are then read
// back into the fields. The calls run one after the other while the form waits.
void TfrmLocationFavorites::GetFromWeb() {
  const double latitude = FEdit.Latitude();
  const double longitude = FEdit.Longitude();
  if (!IsValidCoordinate(latitude, longitude)) return;
  const TWaitCursorScope wait;
  auto record = TImageData::CreateEmpty();
  record->SetPosition(false, 1, latitude, longitude, kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate, false);
  // The lookup gets pointers to copies of the three drop-down lists and can change them, so the
  // boxes are filled again from the copies afterwards.
  QStringList lists[3];
  QComboBox *boxes[3] = {edState, edCity, edSublocation};
  for (int i = 0; i < 3; ++i)
    for (int row = 0; row < boxes[i]->count(); ++row) lists[i].append(boxes[i]->itemText(row));
  TLocationInfoOptions options;
  options.Owner = this;
  // The record starts out empty, so there are no old values to ask about.
  options.AskForOverwrite = false;
  options.ShowSelection = FSettings.AutoAddLocationInfoShowSelection;
  options.CountryNamesLanguage = FSettings.GetCountryNamesLanguage();
  options.StateList = &lists[0];
  options.CityList = &lists[1];
  options.SublocationList = &lists[2];
  options.SettingsFile = FSettings.SettingsFile();
  options.Miles = FSettings.LengthUnit != 0;
  QString error;
  GetLocationInfoForImages({record}, options, error);
  for (int i = 0; i < 3; ++i) {
    // clear also empties the edit line, so the text is saved and put back around the refill.
    const QString text = boxes[i]->currentText();
    boxes[i]->clear();
    boxes[i]->addItems(lists[i]);
    boxes[i]->setEditText(text);
  }

  double height = kUnsetAltitude;
  // A failed call may have left something in height, so the unset value is put back. The zone id
  // below is cleared for the same reason, and its offset is not used.
  if (!GetAltitudeFromWeb(height, FSettings.ElevationService, latitude, longitude)) height = kUnsetAltitude;
  QString zoneId;
  double offset = 0;
  if (!GetTimeZoneFromWeb(FSettings.TimeZoneConsiderDst, zoneId, offset, LocalNow(), latitude, longitude))
    zoneId.clear();

  // Only the looked-up fields change; name, radius, switches and keywords stay as they are.
  TLocationFavoriteFields &f = FEdit.Fields;
  f.Altitude = AltitudeFieldText(height, FEdit.Feet());
  f.TimeZoneId = zoneId.toUtf8();
  f.CountryCode = record->GetValue(TImageDataItemType::IptcCountryCode).ToString();
  f.Country = record->GetValue(TImageDataItemType::IptcCountry).ToString();
  f.State = record->GetValue(TImageDataItemType::IptcState).ToString();
  f.City = record->GetValue(TImageDataItemType::IptcCity).ToString();
  f.Sublocation = record->GetValue(TImageDataItemType::IptcSublocation).ToString();
  const QString name = edName->text();
  WriteFieldsToControls();
  edName->setText(name);
  FieldEdited();
}

// The function may be empty; the map timer tests it before the call.
void TfrmLocationFavorites::SetOnShowInMap(std::function<void(TfrmLocationFavorites &)> onShowInMap) {
  FOnShowInMap = std::move(onShowInMap);
  UpdateControlStates();
}

// Reads the tree's current item and not FEdit's focus, so it also answers outside list mode.
// Without a current favorite the result is kUnsetCoordinate, which callers have to check for.
double TfrmLocationFavorites::GetFocusedLatitude() const {
  const TLocationFavorite *favorite = ItemFavorite(tvItems->currentItem());
  return favorite ? favorite->Latitude : kUnsetCoordinate;
}

// Uses the same item as GetFocusedLatitude, so the two values belong together as long as the
// current item does not change between the calls.
double TfrmLocationFavorites::GetFocusedLongitude() const {
  const TLocationFavorite *favorite = ItemFavorite(tvItems->currentItem());
  return favorite ? favorite->Longitude : kUnsetCoordinate;
}

// The controls are read once more, so Commit works on what is on screen. If it fails, the dialog
// stays open, with the cursor in the altitude box when that text could not be read.
void TfrmLocationFavorites::accept() {
  ReadControlsToFields();
  if (!FEdit.Commit()) {
    // A favourite that was added or renamed still shows in the list.
    FillTree();
    if (FEdit.AltitudeUnreadable()) edAltitude->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace quorvel
