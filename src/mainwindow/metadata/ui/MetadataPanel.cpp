/*
 * Shows what ExifTool reads from one image, as a tree of rows or as a hex dump page, with menus
 * for the options, a search filter and a status bar. The checked actions hold the user's choice:
 * an option click copies them to FKeys, and ShowImageData passes FKeys on to FExifTool and calls
 * ReadFile. The results come back through callbacks: OnBeforeRead saves the place in the tree and
 * clears it, OnDataRead fills it again. FShowsData is true only between a finished read and the
 * next ShowImageData.
 */
#include "mainwindow/metadata/ui/MetadataPanel.h"

#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "common/ui/ControlTools.h"
#include "common/ui/WaitIcon.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

namespace quorvel {

// The widgets come first, then the actions, then the callbacks: BuildActions connects to the tree
// and the menus, and the callbacks use all of them. exifTool must outlive the panel, since the
// destructor still writes to it.
TMetadataPanel::TMetadataPanel(TExifTool &exifTool, TDataKeys &keys, QWidget *parent)
    : QWidget(parent),
      FExifTool(exifTool),
      FKeys(keys),
      FExpanded(keys.ImageInfoExpandedGroups),
      FModel(new TMetadataRowsModel(this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  SpTBXToolbar1 = new QToolBar(this);
  SpTBXToolbar2 = new QToolBar(this);
  SpTBXToolbar1->setObjectName(QStringLiteral("SpTBXToolbar1"));
  SpTBXToolbar2->setObjectName(QStringLiteral("SpTBXToolbar2"));
  mnuImageInfoView = new QMenu(Tr("View"), this);
  mnuImageInfoView->setObjectName(QStringLiteral("mnuImageInfoView"));
  mnuImageInfoFilter = new QMenu(Tr("Filter"), this);
  mnuImageInfoFilter->setObjectName(QStringLiteral("mnuImageInfoFilter"));
  subImageInfoView = new QToolButton(this);
  subImageInfoView->setText(Tr("View"));
  subImageInfoView->setMenu(mnuImageInfoView);
  subImageInfoView->setPopupMode(QToolButton::InstantPopup);
  SpTBXToolbar1->addWidget(subImageInfoView);
  // The button is the menu's own entry: it greys when the menu is disabled.
  auto *filterButton = new QToolButton(this);
  filterButton->setDefaultAction(mnuImageInfoFilter->menuAction());
  filterButton->setPopupMode(QToolButton::InstantPopup);
  SpTBXToolbar2->addWidget(filterButton);
  edImageInfoSearch = new QLineEdit(this);
  edImageInfoSearch->setObjectName(QStringLiteral("edImageInfoSearch"));
  edImageInfoSearch->setClearButtonEnabled(true);
  edImageInfoSearch->setPlaceholderText(Tr("Search"));
  SpTBXToolbar2->addWidget(edImageInfoSearch);
  layout->addWidget(SpTBXToolbar1);
  layout->addWidget(SpTBXToolbar2);

  lblChangedInfo = new QLabel(Tr("The image has unsaved changes: the values below are those of the file."), this);
  lblChangedInfo->setAlignment(Qt::AlignCenter);
  lblChangedInfo->setWordWrap(true);
  QFont bold = lblChangedInfo->font();
  bold.setBold(true);
  lblChangedInfo->setFont(bold);
  lblChangedInfo->hide();
  layout->addWidget(lblChangedInfo);

  tvImageData = new QTreeView(this);
  tvImageData->setModel(FModel);
  tvImageData->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvImageData->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvImageData->setContextMenuPolicy(Qt::CustomContextMenu);
  tvImageData->header()->setStretchLastSection(true);
  // Set before sectionResized is connected below, so restoring the stored width does not count as
  // a resize by the user.
  tvImageData->setColumnWidth(0, FKeys.ImageInfoCaptionColumnWidth);
  tvImageData->hide();
  layout->addWidget(tvImageData, 1);

  // The overlay has the same stretch as the tree and takes its room while a read runs; both start
  // hidden.
  pnlMetadataReading = new QWidget(this);
  auto *overlay = new QVBoxLayout(pnlMetadataReading);
  imgMetadataReading = new QLabel(pnlMetadataReading);
  imgMetadataReading->setObjectName(QStringLiteral("imgMetadataReading"));
  imgMetadataReading->setFixedSize(96, 96);
  lblMetadataReading = new QLabel(pnlMetadataReading);
  QFont big = lblMetadataReading->font();
  big.setPixelSize(16);
  lblMetadataReading->setFont(big);
  lblMetadataReading->setAlignment(Qt::AlignCenter);
  overlay->addStretch(1);
  overlay->addWidget(imgMetadataReading, 0, Qt::AlignHCenter);
  overlay->addWidget(lblMetadataReading);
  overlay->addStretch(1);
  pnlMetadataReading->hide();
  layout->addWidget(pnlMetadataReading, 1);

  auto *statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  lblInfoStatusIcon = new QLabel(statusBar);
  lblInfoStatusIcon->setObjectName(QStringLiteral("lblInfoStatusIcon"));
  lblInfoStatusIcon->setFixedSize(16, 16);
  lblInfoStatusIcon->hide();
  statusBar->addWidget(lblInfoStatusIcon);
  lblInfoStatus = new QLabel(statusBar);
  lblEmbeddedData = new QLabel(statusBar);
  // Rich text is needed for the span and &nbsp; markup that UpdateImageInfoStatus puts into this
  // label.
  lblEmbeddedData->setTextFormat(Qt::RichText);
  statusBar->addWidget(lblInfoStatus, 1);
  statusBar->addPermanentWidget(lblEmbeddedData);
  layout->addWidget(statusBar);

  // Each typed key restarts this single-shot timer, so the filter runs once, 100 ms after the last
  // key, and not for every letter.
  timImageInfoSearch = new QTimer(this);
  timImageInfoSearch->setSingleShot(true);
  timImageInfoSearch->setInterval(100);
  timWaitIcon = new QTimer(this);
  timWaitIcon->setInterval(200);
  connect(timImageInfoSearch, &QTimer::timeout, this, &TMetadataPanel::ApplyImageInfoFilter);
  connect(edImageInfoSearch, &QLineEdit::textEdited, timImageInfoSearch, qOverload<>(&QTimer::start));
  // textEdited reports only typing, while textChanged also reports changes made by code. An empty
  // field therefore shows all rows at once, without the delay.
  connect(edImageInfoSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (text.isEmpty()) ApplyImageInfoFilter();  // the clear button
  });
  connect(timWaitIcon, &QTimer::timeout, this, [this] {
    // The counter goes back to 0 long before an int could overflow. ShowWaitFrame takes it modulo
    // the number of frames, so its size does not matter.
    FAnimation = FAnimation >= 0x3FFFFFFF ? 0 : FAnimation + 1;
    // isVisible is also false while a parent widget is hidden, so the timer stops then too.
    // ShowMetadataReading starts it again.
    if (!pnlMetadataReading->isVisible()) {
      timWaitIcon->stop();
      return;
    }
    ShowWaitFrame();
  });
  // The open or closed state is kept in the row, because each read replaces the rows and the
  // tree's own state goes with them. ApplyExpandedStates carries it the other way, from the rows
  // to the tree.
  connect(tvImageData, &QTreeView::expanded, this, [this](const QModelIndex &index) {
    const int row = FModel->RowOf(index);
    if (row >= 0) FModel->Rows().Row(row).Expanded = true;
  });
  connect(tvImageData, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
    const int row = FModel->RowOf(index);
    if (row >= 0) FModel->Rows().Row(row).Expanded = false;
  });
  // A scroll area gives this point in viewport coordinates, so it is mapped from the viewport.
  // Mapping it from the tree would put the menu too high by the height of the header.
  connect(tvImageData, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint &at) { mnuImageInfoView->exec(tvImageData->viewport()->mapToGlobal(at)); });
  // Every new width of the name column is stored, also one set by WidenNameColumn. FWideningNames
  // tells the two apart, so that only a resize from elsewhere ends the automatic fit.
  connect(tvImageData->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section != 0) return;
    FKeys.ImageInfoCaptionColumnWidth = size;
    // A width the user sets is kept.
    if (!FWideningNames) FFitNameColumn = false;
  });

  BuildActions();
  FExifTool.OnBeforeRead = [this](TExifTool &) { OnBeforeRead(); };
  FExifTool.OnDataRead = [this](TExifTool &) { OnDataRead(); };
  FExifTool.OnClearItems = [this](TExifTool &) { FModel->Clear(); };
  // Until OnExifToolReady is called, the View button stays disabled and the overlay tells what the
  // panel waits for.
  if (!FExifTool.Initialized()) {
    subImageInfoView->setEnabled(false);
    ShowMetadataReading(Tr("Initializing ExifTool"));
  }
}

// The callbacks capture this panel, so they must be taken off before it goes; a read that ends
// later would otherwise call into a destroyed object.
TMetadataPanel::~TMetadataPanel() {
  FExifTool.OnBeforeRead = nullptr;
  FExifTool.OnDataRead = nullptr;
  FExifTool.OnClearItems = nullptr;
}

// Makes a checkable option whose click stores all options and reads the file again. The connection
// is to triggered, which setChecked does not emit, so setting marks from code starts no read.
// Without a group the option switches on and off by itself.
QAction *TMetadataPanel::AddOption(QMenu *menu, QActionGroup *group, const QString &caption) {
  auto *action = new QAction(caption, this);
  action->setCheckable(true);
  if (group) group->addAction(action);
  menu->addAction(action);
  connect(action, &QAction::triggered, this, &TMetadataPanel::OnMetadataOptionChanged);
  return action;
}

void TMetadataPanel::BuildActions() {
  QMenu *view = mnuImageInfoView;
  auto *sources = new QActionGroup(this);
  acImageInfoShowEmbeddedAndSidecarData = AddOption(view, sources, Tr("Embedded and Sidecar Data"));
  acImageInfoShowEmbeddedData = AddOption(view, sources, Tr("Embedded Data"));
  acImageInfoShowSidecarData = AddOption(view, sources, Tr("Sidecar Data"));
  view->addSeparator();

  QMenu *fields = view->addMenu(Tr("Fields"));
  fields->setObjectName(QStringLiteral("subImageInfoViewFields"));
  subImageInfoViewFields = fields;
  auto *fieldGroup = new QActionGroup(this);
  // In this mode a click on the checked entry takes its mark off. With none checked,
  // ReadOptionsFromActions stores 5, the user's own field list; a plain exclusive group would not
  // let the click do that.
  fieldGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  acImageInfoShowFieldsAll = AddOption(fields, fieldGroup, Tr("All Fields"));
  acImageInfoShowFieldsAll->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_A));
  acImageInfoShowFieldsQuorvel = AddOption(fields, fieldGroup, Tr("Quorvel Fields"));
  acImageInfoShowFieldsQuorvel->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_G));
  acImageInfoShowFieldsExif = AddOption(fields, fieldGroup, Tr("Exif Fields"));
  acImageInfoShowFieldsXmp = AddOption(fields, fieldGroup, Tr("XMP Fields"));
  acImageInfoShowFieldsIptc = AddOption(fields, fieldGroup, Tr("IPTC Fields"));
  fields->addSeparator();
  // The file is read again only if the editor returns true. The command stays hidden until
  // SetEditCustomFields provides an editor.
  acImageInfoEditCustomFields = fields->addAction(Tr("Select Fields..."), this, [this] {
    if (FEditCustomFields && FEditCustomFields(this)) ShowCustomFields();
  });
  acImageInfoEditCustomFields->setVisible(false);
  // Filled at each opening, so the list follows sets that were added, renamed or selected since
  // the last time.
  connect(fields, &QMenu::aboutToShow, this, [this] { FillFieldSetsMenu(); });

  QMenu *grouping = view->addMenu(Tr("Group By"));
  grouping->setObjectName(QStringLiteral("subImageInfoViewGrouping"));
  auto *groupGroup = new QActionGroup(this);
  acImageInfoGroupByNone = AddOption(grouping, groupGroup, Tr("No Grouping"));
  acImageInfoGroupByGeneralLocation = AddOption(grouping, groupGroup, Tr("General Location"));
  acImageInfoGroupBySpecificLocation = AddOption(grouping, groupGroup, Tr("Specific Location"));
  acImageInfoGroupByCategory = AddOption(grouping, groupGroup, Tr("Category"));

  QMenu *tagIds = view->addMenu(Tr("Tag IDs"));
  tagIds->setObjectName(QStringLiteral("subImageInfoViewTagID"));
  auto *tagGroup = new QActionGroup(this);
  acImageInfoShowTagIdNo = AddOption(tagIds, tagGroup, Tr("Hide Tag IDs"));
  acImageInfoShowTagIDHexadecimal = AddOption(tagIds, tagGroup, Tr("Hexadecimal"));
  acImageInfoShowTagIDDecimal = AddOption(tagIds, tagGroup, Tr("Decimal"));

  QMenu *coordinates = view->addMenu(Tr("Coordinates"));
  coordinates->setObjectName(QStringLiteral("subImageInfoViewCoordinateFormat"));
  auto *coordinateGroup = new QActionGroup(this);
  acImageInfoCoordinatesFormatStandard = AddOption(coordinates, coordinateGroup, Tr("Standard"));
  acImageInfoCoordinatesFormatDecimal = AddOption(coordinates, coordinateGroup, Tr("Decimal"));
  acImageInfoCoordinatesFormatSexagesimal = AddOption(coordinates, coordinateGroup, Tr("Sexagesimal"));

  QMenu *messages = view->addMenu(Tr("Errors and Warnings"));
  messages->setObjectName(QStringLiteral("subImageInfoViewShowErrorsAndWarnings"));
  acImageInfoShowErrors = AddOption(messages, nullptr, Tr("Show Errors"));
  acImageInfoShowWarnings = AddOption(messages, nullptr, Tr("Show Warnings"));
  acImageInfoShowRawValues = AddOption(view, nullptr, Tr("Show Raw Values"));
  acImageInfoShowEmptyFields = AddOption(view, nullptr, Tr("Show Empty Fields"));
  acImageInfoShowHexdump = AddOption(view, nullptr, Tr("Show Hexdump"));

  QMenu *languages = view->addMenu(Tr("Language"));
  languages->setObjectName(QStringLiteral("subImageInfoLanguage"));
  acImageInfoLanguageDefault = new QAction(Tr("Default"), this);
  acImageInfoLanguageDefault->setCheckable(true);
  acImageInfoShowTagNames = new QAction(Tr("Show Tag Names"), this);
  acImageInfoShowTagNames->setCheckable(true);
  // These two actions and the language items are in no action group, so each handler sets the
  // marks itself. Setting its own mark is needed as well, because a click on a checked action has
  // just switched it off.
  connect(acImageInfoLanguageDefault, &QAction::triggered, this, [this] {
    acImageInfoLanguageDefault->setChecked(true);
    acImageInfoShowTagNames->setChecked(false);
    FKeys.ImageInfoLanguage.clear();
    OnMetadataOptionChanged();
  });
  // The language code stays in FKeys here, since ReadOptionsFromActions clears it only while the
  // default entry is checked.
  connect(acImageInfoShowTagNames, &QAction::triggered, this, [this] {
    acImageInfoShowTagNames->setChecked(true);
    acImageInfoLanguageDefault->setChecked(false);
    OnMetadataOptionChanged();
  });
  connect(languages, &QMenu::aboutToShow, this, [this, languages] { FillLanguageMenu(languages); });
  FillLanguageMenu(languages);

  view->addSeparator();
  acImageInfoExpandAll = view->addAction(Tr("Expand All"), tvImageData, &QTreeView::expandAll);
  acImageInfoCollapseAll = view->addAction(Tr("Collapse All"), tvImageData, &QTreeView::collapseAll);
  acImageInfoCopyToClipbrd = view->addAction(Tr("Copy to Clipboard"), this, [this] { CopyTextToClipboard(SelectedRowsText()); });
  acImageInfoCopyToClipbrd->setShortcut(QKeySequence::Copy);
  // With this context the action must also belong to the panel, hence addAction. The copy shortcut
  // then works only while the focus is in the panel or one of its children, and leaves the rest of
  // the window alone.
  acImageInfoCopyToClipbrd->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acImageInfoCopyToClipbrd);

  auto *filterGroup = new QActionGroup(this);
  // A filter mode only changes which of the rows already read are visible, so its handler applies
  // the filter and starts no new read.
  const auto addFilter = [&](const char *caption, TMetadataFilterMode mode) {
    QAction *action = mnuImageInfoFilter->addAction(Tr(caption));
    action->setCheckable(true);
    filterGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, mode] {
      FKeys.ImageInfoFilterType = static_cast<quint8>(mode);
      ApplyImageInfoFilter();
    });
    return action;
  };
  acImageInfoFilterNames = addFilter("Filter Names", TMetadataFilterMode::Names);
  acImageInfoFilterValues = addFilter("Filter Values", TMetadataFilterMode::Values);
  acImageInfoFilterAll = addFilter("Filter Names and Values", TMetadataFilterMode::Both);
  // Must follow the creation of all actions, because it and NameCommands dereference every one of
  // them without a test.
  CheckOptionsFromKeys();
  NameCommands();
}

// Sets the marks from the stored options, the reverse of ReadOptionsFromActions. The position of
// an action in each list is its stored number, so both methods must keep the same order. No read
// starts, as setChecked does not emit triggered.
void TMetadataPanel::CheckOptionsFromKeys() {
  // Checks the action at index and unchecks the others. With ImageInfoFields at 3 only the fourth
  // action, the XMP fields, gets the mark; with 5 the index is past the end and none does.
  const auto checkOne = [](std::initializer_list<QAction *> actions, int index) {
    int i = 0;
    for (QAction *action : actions) action->setChecked(i++ == index);
  };
  checkOne({acImageInfoShowEmbeddedAndSidecarData, acImageInfoShowEmbeddedData, acImageInfoShowSidecarData},
           FKeys.ImageInfoFileType);
  // Any other field set is the user's list: none of the fixed ones.
  checkOne({acImageInfoShowFieldsAll, acImageInfoShowFieldsQuorvel, acImageInfoShowFieldsExif, acImageInfoShowFieldsXmp,
            acImageInfoShowFieldsIptc},
           FKeys.ImageInfoFields);
  checkOne({acImageInfoGroupByNone, acImageInfoGroupByGeneralLocation, acImageInfoGroupBySpecificLocation,
            acImageInfoGroupByCategory},
           FKeys.ImageInfoGroupMode);
  checkOne({acImageInfoShowTagIdNo, acImageInfoShowTagIDHexadecimal, acImageInfoShowTagIDDecimal},
           static_cast<int>(MetadataTagFormat(FKeys)));
  checkOne({acImageInfoCoordinatesFormatStandard, acImageInfoCoordinatesFormatDecimal,
            acImageInfoCoordinatesFormatSexagesimal},
           FKeys.ImageInfoCoordinateFormat);
  acImageInfoShowErrors->setChecked(FKeys.ImageInfoShowErrors);
  acImageInfoShowWarnings->setChecked(FKeys.ImageInfoShowWarnings);
  acImageInfoShowRawValues->setChecked(FKeys.ImageInfoShowRawValues);
  acImageInfoShowEmptyFields->setChecked(FKeys.ImageInfoShowEmptyFields);
  acImageInfoShowHexdump->setChecked(FKeys.ImageInfoShowHexdump);
  acImageInfoLanguageDefault->setChecked(FKeys.ImageInfoLanguage.isEmpty() && !FKeys.ImageInfoShowTagNames);
  acImageInfoShowTagNames->setChecked(FKeys.ImageInfoShowTagNames);
  checkOne({acImageInfoFilterNames, acImageInfoFilterValues, acImageInfoFilterAll},
           static_cast<int>(MetadataFilterMode(FKeys)));
}

// Takes over changed settings without reading the file again. Marks, column width and filter
// follow at once, while options that go to ExifTool take effect at the next read.
void TMetadataPanel::ApplySettings() {
  CheckOptionsFromKeys();
  // A width that differs from the present one fires sectionResized, and so ends the automatic fit
  // like a width set by the user.
  tvImageData->setColumnWidth(0, FKeys.ImageInfoCaptionColumnWidth);
  ApplyImageInfoFilter();
}

void TMetadataPanel::NameCommands() {
// The macro turns the member's name into text, so each action's object name is exactly that of its
// member. Renaming a member therefore also changes the object name by which the action can be
// found.
#define NAMED(action) std::pair<QAction *, const char *>(action, #action)
  for (const auto &[action, name] : {
      NAMED(acImageInfoShowEmbeddedAndSidecarData),
      NAMED(acImageInfoShowEmbeddedData),
      NAMED(acImageInfoShowSidecarData),
      NAMED(acImageInfoShowFieldsAll),
      NAMED(acImageInfoShowFieldsQuorvel),
      NAMED(acImageInfoShowFieldsExif),
      NAMED(acImageInfoShowFieldsXmp),
      NAMED(acImageInfoShowFieldsIptc),
      NAMED(acImageInfoEditCustomFields),
      NAMED(acImageInfoGroupByNone),
      NAMED(acImageInfoGroupByGeneralLocation),
      NAMED(acImageInfoGroupBySpecificLocation),
      NAMED(acImageInfoGroupByCategory),
      NAMED(acImageInfoShowTagIdNo),
      NAMED(acImageInfoShowTagIDHexadecimal),
      NAMED(acImageInfoShowTagIDDecimal),
      NAMED(acImageInfoCoordinatesFormatStandard),
      NAMED(acImageInfoCoordinatesFormatDecimal),
      NAMED(acImageInfoCoordinatesFormatSexagesimal),
      NAMED(acImageInfoShowErrors),
      NAMED(acImageInfoShowWarnings),
      NAMED(acImageInfoShowRawValues),
      NAMED(acImageInfoShowEmptyFields),
      NAMED(acImageInfoShowHexdump),
      NAMED(acImageInfoLanguageDefault),
      NAMED(acImageInfoShowTagNames),
      NAMED(acImageInfoExpandAll),
      NAMED(acImageInfoCollapseAll),
      NAMED(acImageInfoCopyToClipbrd),
      NAMED(acImageInfoFilterNames),
      NAMED(acImageInfoFilterValues),
      NAMED(acImageInfoFilterAll),
       }) {
    action->setObjectName(QLatin1String(name));
  }
#undef NAMED
}

// clear deletes only the actions the menu owns, which are the language items. The default and
// tag-name actions have the panel as parent, so they survive and can be added again.
void TMetadataPanel::FillLanguageMenu(QMenu *menu) {
  menu->clear();
  menu->addAction(acImageInfoLanguageDefault);
  menu->addSeparator();
  for (qsizetype i = 0; i < FExifTool.LanguageCodes().size(); ++i) {
    const QString code = FExifTool.LanguageCodes()[i];
    // Codes and names are matched by position. value gives an empty name if the second list is
    // shorter, where an index operator would fail.
    QAction *item = menu->addAction(code + QStringLiteral(" - ") + FExifTool.LanguageNames().value(i));
    item->setCheckable(true);
    item->setChecked(!acImageInfoShowTagNames->isChecked() && code.compare(FKeys.ImageInfoLanguage, Qt::CaseInsensitive) == 0);
    connect(item, &QAction::triggered, this, [this, code] {
      // Both marks must go before OnMetadataOptionChanged. If the default entry were still
      // checked, ReadOptionsFromActions would clear the language that is set here.
      acImageInfoLanguageDefault->setChecked(false);
      acImageInfoShowTagNames->setChecked(false);
      FKeys.ImageInfoLanguage = code.toLower();
      OnMetadataOptionChanged();
    });
  }
  menu->addSeparator();
  menu->addAction(acImageInfoShowTagNames);
}

// Only the address is kept, so the sets must outlive their use here. Their fields are handed to
// ExifTool now only if the stored mode is 5; otherwise ShowCustomFields does it when a set is
// chosen.
void TMetadataPanel::UseFieldSets(TInfoFieldSets &sets) {
  FFieldSets = &sets;
  if (MetadataReadMode(FKeys) == 5) FExifTool.SetCustomGroups(ToExifToolFields(sets.CustomFields()));
}

// An empty function hides the command again.
void TMetadataPanel::SetEditCustomFields(std::function<bool(QWidget *owner)> edit) {
  FEditCustomFields = std::move(edit);
  acImageInfoEditCustomFields->setVisible(static_cast<bool>(FEditCustomFields));
}

void TMetadataPanel::FillFieldSetsMenu() {
  // A copy of the action list, so removing entries does not shift the indexes. All that follows
  // the edit command is an item from an earlier filling; the fixed entries before it stay.
  QList<QAction *> items = subImageInfoViewFields->actions();
  for (qsizetype i = items.indexOf(acImageInfoEditCustomFields) + 1; i < items.size(); ++i) {
    subImageInfoViewFields->removeAction(items[i]);
    // Deleted from the event loop and not at once, so an item whose signal is still being handled
    // stays valid until then.
    items[i]->deleteLater();
  }
  if (!FFieldSets) return;
  for (int i = 0; i < FFieldSets->InfoFieldSetCount(); ++i) {
    const QString name = FFieldSets->GetInfoFieldSetName(i);
    QAction *item = subImageInfoViewFields->addAction(name);
    item->setCheckable(true);
    // The name alone is not enough: a set gets the mark only if ExifTool is also in mode 5, so
    // none is marked while one of the fixed field choices is in use.
    item->setChecked(name == FFieldSets->CurrentName() && FExifTool.Options.ReadMode == 5);
    connect(item, &QAction::triggered, this, [this, name] {
      FFieldSets->SelectInfoFieldSet(name);
      ShowCustomFields();
    });
  }
}

// Reads the focused image with the user's fields. The fixed marks must be off before
// ShowImageData, which takes the mode from them: with none checked it stores 5, but with one still
// checked that choice would come back.
void TMetadataPanel::ShowCustomFields() {
  if (FFieldSets) FExifTool.SetCustomGroups(ToExifToolFields(FFieldSets->CustomFields()));
  for (QAction *fixed : {acImageInfoShowFieldsAll, acImageInfoShowFieldsQuorvel, acImageInfoShowFieldsExif,
                         acImageInfoShowFieldsXmp, acImageInfoShowFieldsIptc})
    fixed->setChecked(false);
  ShowImageData(nullptr, true);
}

void TMetadataPanel::ReadOptionsFromActions() {
  FKeys.ImageInfoFileType = static_cast<quint8>(GetImageInfoSource());
  const QAction *fieldActions[] = {acImageInfoShowFieldsAll, acImageInfoShowFieldsQuorvel, acImageInfoShowFieldsExif,
                                   acImageInfoShowFieldsXmp, acImageInfoShowFieldsIptc};
  // 5 stands unless one of the five fixed entries is checked. With only the Exif entry checked,
  // the loop replaces it with 2.
  FKeys.ImageInfoFields = 5;
  for (int i = 0; i < 5; ++i)
    if (fieldActions[i]->isChecked()) FKeys.ImageInfoFields = static_cast<quint8>(i);
  // The last branch also catches the case that no grouping is checked, so an unknown stored number
  // becomes 3 here. The tag and coordinate formats below fall back to 0 instead.
  FKeys.ImageInfoGroupMode = acImageInfoGroupByNone->isChecked()              ? 0
                             : acImageInfoGroupByGeneralLocation->isChecked() ? 1
                             : acImageInfoGroupBySpecificLocation->isChecked() ? 2
                                                                               : 3;
  FKeys.ImageInfoTagFormat = acImageInfoShowTagIDHexadecimal->isChecked() ? 1 : acImageInfoShowTagIDDecimal->isChecked() ? 2 : 0;
  FKeys.ImageInfoCoordinateFormat = acImageInfoCoordinatesFormatDecimal->isChecked()       ? 1
                                    : acImageInfoCoordinatesFormatSexagesimal->isChecked() ? 2
                                                                                           : 0;
  FKeys.ImageInfoShowErrors = acImageInfoShowErrors->isChecked();
  FKeys.ImageInfoShowWarnings = acImageInfoShowWarnings->isChecked();
  FKeys.ImageInfoShowRawValues = acImageInfoShowRawValues->isChecked();
  FKeys.ImageInfoShowEmptyFields = acImageInfoShowEmptyFields->isChecked();
  FKeys.ImageInfoShowHexdump = acImageInfoShowHexdump->isChecked();
  FKeys.ImageInfoShowTagNames = acImageInfoShowTagNames->isChecked();
  // The language is only cleared here. A code is stored by the handler of its menu item, since
  // these actions do not tell which language was picked.
  if (acImageInfoLanguageDefault->isChecked()) FKeys.ImageInfoLanguage.clear();
}

void TMetadataPanel::OnMetadataOptionChanged() {
  // ShowImageData reads the actions too, but only after it has found a record with an existing
  // file. Doing it here keeps the choice even while nothing is shown.
  ReadOptionsFromActions();
  ShowImageData(nullptr, true);
}

// Returns the number stored as ImageInfoFileType: 1 embedded, 2 sidecar, and 0 for both sources or
// when nothing is checked.
int TMetadataPanel::GetImageInfoSource() const {
  if (acImageInfoShowEmbeddedData->isChecked()) return 1;
  if (acImageInfoShowSidecarData->isChecked()) return 2;
  return 0;
}

// Empties the display and starts a read of the record's file. With useFocused the focused record
// replaces the one passed in, which is why callers that only want a refresh pass nullptr. The tree
// stays hidden until OnDataRead shows it.
void TMetadataPanel::ShowImageData(TImageDataPtr record, bool useFocused) {
  FShowsData = false;
  if (useFocused && GetFocusedRecord) record = GetFocusedRecord();
  tvImageData->hide();
  if (webImageData) webImageData->hide();
  lblInfoStatusIcon->hide();
  lblInfoStatus->clear();
  lblEmbeddedData->clear();
  FShownFile.clear();
  // With no record or no file on disk the rows go and no read starts. The label is still updated,
  // since a record can have unsaved changes although its file is gone.
  if (!record || !QFileInfo::exists(record->GetFileName())) {
    FModel->Clear();
    UpdateChangedLabel(record, false);
    return;
  }
  {
    // The braces limit the wait cursor to setting the options; it is gone again before ReadFile.
    const TWaitCursorScope wait;
    ReadOptionsFromActions();
    // The options are applied before each read, because one of them depends on the record and not
    // only on the settings.
    ApplyMetadataOptions(FKeys, FExifTool.Options, ProgramDms, record->FIptcIsUnicode);
    // Mode 5 is left out because its fields reach ExifTool through SetCustomGroups, in
    // ShowCustomFields or UseFieldSets.
    if (MetadataReadMode(FKeys) != 5) FExifTool.SetReadMode(MetadataReadMode(FKeys));
  }
  FShownFile = FileToRead(*record);
  FExifTool.ReadFile(FShownFile);
  UpdateChangedLabel(record, false);
}

// For a CRW image that has a THM file, the THM file is read in its place; any other image is read
// itself.
QString TMetadataPanel::FileToRead(const TImageData &record) {
  return record.IsCrwFile() && record.HasThmFile() ? record.GetThmFileName() : record.GetFileName();
}

// The label depends on the record alone, so it can be updated after an edit without a new read. No
// record hides it.
void TMetadataPanel::UpdateChangedLabel(TImageDataPtr record, bool useFocused) {
  if (useFocused && GetFocusedRecord) record = GetFocusedRecord();
  lblChangedInfo->setVisible(record && record->HasChanges());
}

int TMetadataPanel::FocusedRow() const { return FModel->RowOf(tvImageData->currentIndex()); }

std::vector<int> TMetadataPanel::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex &index : tvImageData->selectionModel()->selectedRows()) rows.push_back(FModel->RowOf(index));
  // The selection model lists rows in the order of its ranges, not from top to bottom. Sorting
  // gives copied text the order of the rows.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TMetadataPanel::OnBeforeRead() {
  // The place must be saved before Clear, which takes away the rows, the focus and the selection
  // it is made of.
  FPlace.Remember(FModel->Rows(), FocusedRow(), SelectedRows(), FExpanded);
  FModel->Clear();
  // Before ExifTool is ready, the overlay keeps the initializing text that the constructor set.
  if (FExifTool.Initialized()) {
    lblInfoStatus->setText(Tr("Reading Data"));
    lblEmbeddedData->hide();
    ShowMetadataReading(Tr("Reading Data"));
  }
}

// Only top-level groups are set. setExpanded makes the tree report the change, and the handler
// from the constructor then writes the same value back into the row.
void TMetadataPanel::ApplyExpandedStates() {
  for (const int top : FModel->Rows().TopLevel()) {
    const TMetadataRow &row = FModel->Rows().Row(top);
    if (row.IsGroup) tvImageData->setExpanded(FModel->IndexOf(top), row.Expanded);
  }
}

// Takes the finished read to the screen, either as a hex dump or as rows. For rows the order
// matters: restore the place, hand the rows to the model, expand the groups, select, focus,
// filter, and only then fit the column.
void TMetadataPanel::OnDataRead() {
  HideMetadataReading();
  // If the focus went away while the read ran, its result belongs to no image: the panel is
  // emptied instead of showing it.
  if (GetFocusedRecord && !GetFocusedRecord()) {
    ShowImageData(nullptr, false);
    return;
  }
  if (FKeys.ImageInfoShowHexdump) {
    // The web view is made when the first dump is shown and then kept. It goes into the layout at
    // the tree's position with the same stretch, so it fills the same space.
    if (!webImageData) {
      webImageData = new QWebEngineView(this);
      // The dump holds its own script and styles: it needs no other file and no network.
      webImageData->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
      webImageData->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
      webImageData->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
      static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(tvImageData), webImageData, 1);
    }
    tvImageData->hide();
    webImageData->show();
    QString error;
    if (!HexDumpFile.isEmpty()) {
      // The page is loaded only after the whole file was written; a failure goes to the log.
      if (TryWriteFileSafely(HexDumpFile, FExifTool.RawOutput(), &error)) {
        webImageData->load(QUrl::fromLocalFile(HexDumpFile));
      } else {
        GLog(lcError, error);
      }
    }
    FShowsData = true;
    UpdateImageInfoStatus();
    return;
  }
  if (webImageData) webImageData->hide();
  tvImageData->show();
  FShowsData = true;
  TMetadataRows rows;
  TExifToolItems items;
  // The items are copied, so the rows are built from a list of their own and not from the one
  // ExifTool holds.
  for (int i = 0; i < FExifTool.ItemCount(); ++i) items.push_back(*FExifTool.GetItem(i));
  rows.Build(items);
  std::vector<int> selected;
  // Must come before SetRows, as the rows are moved into the model there and the local object can
  // no longer be used. A negative result means there is no row to focus.
  const int focus = FPlace.Restore(rows, FExpanded, selected);
  const bool sourceBoth = FExifTool.SidecarExists() && FKeys.ImageInfoFileType == 0;
  // Painting is off until the place and the filter are restored, so the steps between are not seen
  // as flicker.
  tvImageData->setUpdatesEnabled(false);
  FModel->SetRows(std::move(rows), MetadataTagFormat(FKeys), sourceBoth);
  ApplyExpandedStates();
  QItemSelection selection;
  for (const int row : selected) selection.select(FModel->IndexOf(row, 0), FModel->IndexOf(row, 1));
  tvImageData->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // Without a row to return to, the first one gets the focus. For an empty model index(0, 0) is
  // invalid and the block below is skipped.
  const QModelIndex focused = focus >= 0 ? FModel->IndexOf(focus) : FModel->index(0, 0);
  if (focused.isValid()) {
    // Scrolling to a row would expand its group: a collapsed group stays collapsed and shows instead.
    tvImageData->setAutoScroll(false);
    // NoUpdate moves only the focus; the default would replace the selection that was just
    // restored.
    tvImageData->selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
    tvImageData->setAutoScroll(true);
    const QModelIndex shown = focused.parent().isValid() && !tvImageData->isExpanded(focused.parent()) ? focused.parent() : focused;
    tvImageData->scrollTo(shown, QAbstractItemView::PositionAtCenter);
  }
  ApplyImageInfoFilter();
  tvImageData->setUpdatesEnabled(true);
  UpdateImageInfoStatus();
  if (FFitNameColumn) WidenNameColumn();
}

// The request stays in force: each later read widens the column again until its width is changed
// from outside WidenNameColumn. If no data show yet, the next OnDataRead does the first fit.
void TMetadataPanel::FitNameColumnToNames() {
  FFitNameColumn = true;
  if (FShowsData) WidenNameColumn();
}

void TMetadataPanel::WidenNameColumn() {
  if (FModel->rowCount() == 0) return;
  const int shown = tvImageData->columnWidth(0);
  QHeaderView *header = tvImageData->header();
  // Every expanded row, not only those in view: a name further down is cut as well.
  const int precision = header->resizeContentsPrecision();
  // Must be set before the first resize and cleared after the last, so that sectionResized does
  // not take these widths for the user's and end the fit.
  FWideningNames = true;
  header->setResizeContentsPrecision(-1);
  tvImageData->resizeColumnToContents(0);
  header->setResizeContentsPrecision(precision);
  // Never narrower: the column does not jump from file to file.
  const int names = std::max(shown, tvImageData->columnWidth(0));
  // At most three fifths of the view go to the names. With 150 shown, names that need 220 and a
  // view of 300, the result is 180. The cap is applied last and so wins over the old width: with
  // 150 shown and a view of 200 the column gets 120.
  tvImageData->setColumnWidth(0, std::min(names, tvImageData->viewport()->width() * 3 / 5));
  FWideningNames = false;
}

// Works on the rows already read: ApplyFilter decides which are visible, and the loop hides the
// others in the tree. It must run again after SetRows, as the tree knows nothing of the new rows'
// flags.
void TMetadataPanel::ApplyImageInfoFilter() {
  TMetadataRows &rows = FModel->Rows();
  rows.ApplyFilter(edImageInfoSearch->text(), MetadataFilterMode(FKeys));
  for (int i = 0; i < rows.Count(); ++i) {
    const QModelIndex index = FModel->IndexOf(i);
    // The tree counts rows within their parent, so the position in the flat list cannot be used
    // here: it takes the index's own row and parent.
    tvImageData->setRowHidden(index.row(), index.parent(), !rows.Row(i).Visible);
  }
  FModel->RowsChanged();
}

QString TMetadataPanel::StatusText() const { return lblInfoStatus->text(); }

void TMetadataPanel::SetCaptions() {
  FModel->CaptionsChanged();
  // Only when data show: during a read this would replace the reading text with a count of cleared
  // rows.
  if (FShowsData) UpdateImageInfoStatus();
}

void TMetadataPanel::UpdateImageInfoStatus() {
  // Without ExifTool every read comes back empty: the bar says why instead of counting nothing.
  lblInfoStatus->setText(FExifToolProblem.isEmpty() ? FModel->Rows().StatusText()
                                                    : FExifToolProblem.section(u':', 0, 0));
  // The bar has only the part of the problem before its first colon, the tooltip all of it. A text
  // such as "Not started: file missing" shows as "Not started"; one without a colon shows whole.
  lblInfoStatus->setToolTip(FExifToolProblem);
  const TMetadataRows &rows = FModel->Rows();
  const int source = FKeys.ImageInfoFileType;
  QString text;
  if (rows.DataFromImage() || rows.DataFromSidecar()) {
    const bool both = source == 0 && rows.DataFromImage() && rows.DataFromSidecar();
    // With both sources the two names stand out in black; brackets and "and" keep the bar's colour.
    const auto name = [both](const QString &caption) {
      return both ? QStringLiteral("<span style=\"color:black\">") + caption + QStringLiteral("</span>") : caption;
    };
    QStringList parts;
    // A source is named only if the option admits it and rows came from it. With option 0 and rows
    // from both, the text is "(Embedded and Sidecar File)"; with option 1 it is "(Embedded)".
    if (source != 2 && rows.DataFromImage()) parts << name(Tr("Embedded"));
    if (source != 1 && rows.DataFromSidecar()) parts << name(Tr("Sidecar File"));
    text = QStringLiteral("(") + parts.join(both ? QStringLiteral("&nbsp;") + Tr("and") + QStringLiteral("&nbsp;") : QString()) +
           QStringLiteral(")");
  }
  lblEmbeddedData->setText(text);
  // OnBeforeRead hid this label for the time of the read.
  lblEmbeddedData->show();
}

void TMetadataPanel::ShowMetadataReading(const QString &text) {
  if (text.isEmpty()) return;
  lblMetadataReading->setText(text);
  tvImageData->hide();
  if (webImageData) webImageData->hide();
  // The first frame is drawn here, because the timer fires only after its interval and the labels
  // would have no current picture until then.
  ShowWaitFrame();
  pnlMetadataReading->show();
  lblInfoStatusIcon->show();
  timWaitIcon->start();
}

// The tree is not shown again here, since the end of waiting does not mean there are rows;
// OnDataRead decides that.
void TMetadataPanel::HideMetadataReading() {
  pnlMetadataReading->hide();
  lblInfoStatusIcon->hide();
  timWaitIcon->stop();
}

// The status icon and the big picture turn together.
void TMetadataPanel::ShowWaitFrame() {
  // Both pictures use the same frame number, and their sizes match the fixed sizes the constructor
  // gave the labels.
  const int frame = FAnimation % kWaitIconFrames;
  lblInfoStatusIcon->setPixmap(WaitIconPixmap(16, frame));
  imgMetadataReading->setPixmap(WaitIconPixmap(96, frame));
}

// Ends the waiting state the constructor began when ExifTool was not ready. A problem text is kept
// for all later status updates and shown at once, without waiting for a read.
void TMetadataPanel::OnExifToolReady(const QString &exifToolProblem) {
  subImageInfoView->setEnabled(true);
  HideMetadataReading();
  FExifToolProblem = exifToolProblem;
  if (!FExifToolProblem.isEmpty()) UpdateImageInfoStatus();
}

// Uses the same tag ID format as the tree, so the copied rows match what is shown.
QString TMetadataPanel::SelectedRowsText() const { return FModel->Rows().CopyText(SelectedRows(), MetadataTagFormat(FKeys)); }

}  // namespace quorvel
