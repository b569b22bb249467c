// The window's command set: its actions, menus and toolbars, their states and their captions.
#include "common/text/Translation.h"
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/RecordCommands.h"
#include "mainwindow/commands/ui/RenameCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapObjectsHost.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/context/ActionRules.h"
#include "mainwindow/window/CommandTable.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/PreviewHost.h"
#include "settings/hints/TipsAndHints.h"
#include "settings/ui/AssignImageLists.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QTreeView>
#include <QAbstractSpinBox>
#include <QComboBox>

namespace quorvel {

// Turns the rows of CommandTable() and MainMenus() into the window's actions, menus and file
// toolbar, and keeps their texts, states and shortcuts current. The actions come first, since
// menus and toolbar fetch them by object name. Menus start with empty titles; SetAllCaptions fills
// in the texts and runs again after a language change. UpdateActionStates passes the window's
// state to the action rules and then calls UpdateFocusShortcuts, which takes shortcuts away and
// gives them back as the focus moves. Two properties on the action carry what that pass needs to
// remember.
void TfrmQuorvelMain::CreateCommands() {
  for (const TCommandInfo &info : CommandTable()) {
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(info.Name));
    action->setCheckable(info.Checkable);
    if (*info.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)));
    action->setVisible(info.Built && *info.Menu);
    Commands().AddAction(action);
    addAction(action);
  }
  connect(Action(QStringLiteral("acApplicationExit")), &QAction::triggered, this, &QWidget::close);
  connect(Action(QStringLiteral("acCancel")), &QAction::triggered, this, [this] { FBusy.Cancel(); });
  connect(Action(QStringLiteral("acSettingsThemeLight")), &QAction::triggered, this,
          [this] { SetTheme(QStringLiteral("Light")); });
  connect(Action(QStringLiteral("acSettingsThemeDark")), &QAction::triggered, this,
          [this] { SetTheme(QStringLiteral("Dark")); });
  connect(Action(QStringLiteral("acSettingsToolbarSize16")), &QAction::triggered, this,
          [this] { SetToolbarIconSize(1); });
  connect(Action(QStringLiteral("acSettingsToolbarSize24")), &QAction::triggered, this,
          [this] { SetToolbarIconSize(2); });
  connect(Action(QStringLiteral("acTimerAfterStart")), &QAction::triggered, this, [this] { AfterStart(); });
  // The splitters keep their places; the command stays for the panels that hook into it.
  connect(Action(QStringLiteral("acTimerRefreshSkinning")), &QAction::triggered, this, [this] {
    // Until the window is ready, triggering the command changes nothing.
    if (FReady) ApplyThemeColours();
  });
  // There is no help file: the program ships none.
  Action(QStringLiteral("acHelp"))->setEnabled(false);
  Action(QStringLiteral("acHelpFAQ"))->setEnabled(false);
}

// Needs the actions from CreateCommands. The order of the table rows is the order of the entries
// within a menu.
void TfrmQuorvelMain::CreateMenus() {
  QMenuBar *bar = menuBar();
  bar->setObjectName(QStringLiteral("mnuMain"));
  for (const TMenuInfo &info : MainMenus()) {
    QMenu *menu = bar->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(info.Name));
    Commands().AddMenu(menu);
  }
  for (const TCommandInfo &info : CommandTable()) {
    // A row whose menu name matches no menu is passed over here; its action exists all the same.
    if (QMenu *menu = Menu(QString::fromLatin1(info.Menu))) menu->addAction(Action(QString::fromLatin1(info.Name)));
  }
  QMenu *language = Menu(QStringLiteral("mnuSettings"))->addMenu(QString());
  language->setObjectName(QStringLiteral("subLanguagePopup"));
  Commands().AddMenu(language);
  connect(language, &QMenu::aboutToShow, this, [this] { RebuildLanguageMenu(); });
  // The Edit menu shows and takes the file list's Select All key whatever has the focus.
  QMenu *edit = Menu(QStringLiteral("mnuEdit"));
  connect(edit, &QMenu::aboutToShow, this, [this] {
    // The flag is set before the update because FocusShortcut takes it as an argument. Both
    // handlers need the update, or the shortcuts would stay as they were for the other state of
    // the menu.
    FEditMenuOpen = true;
    UpdateFocusShortcuts();
  });
  connect(edit, &QMenu::aboutToHide, this, [this] {
    FEditMenuOpen = false;
    UpdateFocusShortcuts();
  });
  // Menus whose commands are all hidden stay out of the menu bar.
  for (QMenu *menu : Commands().Menus()) {
    bool anyVisible = false;
    for (const QAction *action : menu->actions()) anyVisible = anyVisible || action->isVisible();
    // The language menu gets its entries when it opens, so it is still empty here and the test
    // alone would hide it.
    menu->menuAction()->setVisible(anyVisible || menu == language);
  }
}

void TfrmQuorvelMain::CreateToolbars() {
  // The file toolbar: its groups are the runs between separators, which the layout commands name.
  auto *toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbFiles2"));
  // The buttons show their pictures at the chosen icon size, their captions beside them.
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // It stays above the list: no handle moves it to another edge or out of the window.
  toolbar->setMovable(false);
  const QList<QList<const char *>> groups = {{"acFilesViewMode"},
                                             {"acFilesRefresh"},
                                             {"acFilesSearch", "acFilesFilterEnabled"},
                                             {"acFilesRename", "acSynchronizeGPS"},
                                             {"acFilesEditLocation", "acFilesUndo"},
                                             {"acSaveChanges"},
                                             {"acFilesExportGoogleEarth"}};
  for (const QList<const char *> &group : groups) {
    // A separator goes before the first group too, so seven groups give seven separators.
    toolbar->addSeparator();
    for (const char *name : group) toolbar->addAction(Action(QString::fromLatin1(name)));
  }
  addToolBar(Qt::TopToolBarArea, toolbar);
  // ApplyToolbarGroups rearranges the first toolbar of this list.
  FToolbars.append(toolbar);
}

void TfrmQuorvelMain::RebuildLanguageMenu() {
  QMenu *menu = Menu(QStringLiteral("subLanguagePopup"));
  // clear() also deletes the entries of the last opening, as the menu owns them.
  menu->clear();
  const QString current = FSettings->Language;
  const QDir locale(FSettings->LocaleFolder());
  // A translation installed since the last opening is offered too.
  TLanguages &languages = FSettings->Languages();
  languages.LoadFromFolder(FSettings->LocaleFolder());
  for (int i = 0; i < languages.Count(); ++i) {
    const TLanguage &language = *languages.GetItem(i);
    const QString code = language.Code();
    // A language is offered when its compiled catalogue exists: code "de" needs
    // de/LC_MESSAGES/default.mo under the locale folder.
    if (!QFileInfo::exists(locale.filePath(code + QStringLiteral("/LC_MESSAGES/default.mo")))) continue;
    QAction *item = menu->addAction(language.GetName());
    if (!language.Flag().isNull()) item->setIcon(QIcon(QPixmap::fromImage(language.Flag())));
    item->setCheckable(true);
    // SetLanguage stores the code in lower case, so "pt_BR" is kept as "pt_br" and needs a
    // comparison that ignores case to get its tick.
    item->setChecked(code.compare(current, Qt::CaseInsensitive) == 0);
    // The code is captured by value, since the language object belongs to a list that the next
    // opening loads again.
    connect(item, &QAction::triggered, this, [this, code] { SetLanguage(code); });
  }
  menu->addSeparator();
  QAction *system = menu->addAction(TranslateText(QStringLiteral("System Language")));
  system->setCheckable(true);
  // An empty code in the settings stands for the system language, which is also what this entry
  // passes on.
  system->setChecked(current.isEmpty());
  connect(system, &QAction::triggered, this, [this] { SetLanguage(QString()); });
}

// The order matters: the setting first, then the catalogue that is read from it, then the captions
// that are translated with that catalogue.
void TfrmQuorvelMain::SetLanguage(const QString &code) {
  FSettings->Language = code.toLower();
  UseSettingsLanguage();
  SetAllCaptions();
}

void TfrmQuorvelMain::UseSettingsLanguage() {
  UseLanguage(FSettings->Language);
  FSettings->Languages().UpdateNames();
}

// Actions and menus must exist before this runs, as they are used without a test. The panels and
// command groups further down are tested, so the method also works while some of them have not
// been created.
void TfrmQuorvelMain::SetAllCaptions() {
  for (const TCommandInfo &info : CommandTable()) {
    QAction *action = Action(QString::fromLatin1(info.Name));
    action->setText(TranslateText(QString::fromLatin1(info.Caption)));
    const QString hint = TranslateText(QString::fromLatin1(info.Hint));
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  for (const TMenuInfo &info : MainMenus()) {
    Menu(QString::fromLatin1(info.Name))->setTitle(TranslateText(QString::fromLatin1(info.Caption)));
  }
  Menu(QStringLiteral("subLanguagePopup"))->setTitle(TranslateText(QStringLiteral("Language")));
  for (QToolBar *toolbar : std::as_const(FToolbars)) toolbar->setWindowTitle(TranslateText(QStringLiteral("Toolbar")));
  SetHintTexts();
  if (FFileListCommands) FFileListCommands->SetCaptions();
  if (FRecords) FRecords->SetCaptions();
  SetSettingsCaptions();
  if (FLayouts) FLayouts->SetCaptions();
  SetPanelCaptions();
  if (FPreviewHost) FPreviewHost->SetCaptions();
  if (FImageData) FImageData->SetCaptions();
  if (FExifToolHost) FExifToolHost->SetCaptions();
  if (FRename) FRename->SetCaptions();
  if (FMapObjects) FMapObjects->SetCaptions();
  // Texts made from the data are made again in the language, not only at the next click or read.
  if (FMetadataPanel) FMetadataPanel->SetCaptions();
  if (FFileList) {
    FFileList->Model().RetranslateHeaders();
    FFileList->ShowStatusText();
  }
}

void TfrmQuorvelMain::SetPanelCaptions() {
  // The metadata title is made in two steps: the pattern is translated with its %s in place, then
  // the translated name replaces it. Untranslated, that gives "Image Info (ExifTool)".
  const QList<std::pair<const char *, QString>> captions = {
      {"aqdockPreview", TranslateText(QStringLiteral("Image Preview"))},
      {"aqdockMap", TranslateText(QStringLiteral("Map"))},
      {"aqdockMapLog", TranslateText(QStringLiteral("Map Log"))},
      {"aqdockTracks", TranslateText(QStringLiteral("Tracks"))},
      {"aqdockMetadata", TranslateText(QStringLiteral("%s (ExifTool)"))
                             .replace(QStringLiteral("%s"), TranslateText(QStringLiteral("Image Info")))},
      {"aqdockFolderTree", TranslateText(QStringLiteral("Folders"))}};
  for (const auto &[name, caption] : captions) {
    // A dock that does not exist is skipped.
    if (QDockWidget *dock = Dock(QString::fromLatin1(name))) dock->setWindowTitle(caption);
  }
  if (FFilesPanel) FFilesPanel->setAccessibleName(TranslateText(QStringLiteral("Image Files")));
}

void TfrmQuorvelMain::UpdateActionStates() {
  // While the window is being built or closed the states are left alone; the thread just gives up
  // its time slice.
  if (FClosing || !FCreated || !FContext) {
    QThread::yieldCurrentThread();
    return;
  }
  TActionRuleInput in;
  in.Created = FCreated;
  in.Closing = FClosing;
  in.Ready = FReady;
  in.Busy = FBusy.IsBusy();
  const QDockWidget *map = Dock(QStringLiteral("aqdockMap"));
  // A missing map dock counts as not shown.
  in.MapPanelShown = map && map->isVisible();
  Commands().ApplyStates(in);
  UpdateFocusShortcuts();
  // The cast keeps the low 32 bits of the milliseconds, so the value starts again from 0 after
  // about 49.7 days. Unsigned subtraction still gives the right distance across that point.
  FLastRefreshTick = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
}

// Sorts the focused widget into the classes FocusShortcut distinguishes. A widget that matches
// none of them, or no focus at all, gives Other.
TShortcutFocus TfrmQuorvelMain::ShortcutFocus() const {
  const QWidget *focus = QApplication::focusWidget();
  if (!focus) return TShortcutFocus::Other;
  // A combo box counts as an edit box just when text can be typed into it; a plain drop-down list
  // falls through to the tests below.
  if (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus) ||
      qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus) ||
      (qobject_cast<const QComboBox *>(focus) && static_cast<const QComboBox *>(focus)->isEditable()))
    return TShortcutFocus::EditBox;
  if (FFileList && focus == FFileList->CurrentView()) return TShortcutFocus::FileList;
  if (FTracksPanel && focus == FTracksPanel->tvTracks) return TShortcutFocus::TracksTree;
  if (FTracksPanel && focus == FTracksPanel->tvTrackpoints) return TShortcutFocus::TrackPointsTree;
  return TShortcutFocus::Other;
}

// Works with two properties for an action: the own shortcut, which belongs to the command, and the
// held one, which this pass last put on it. If Ctrl+A is taken away for an edit box, held becomes
// empty and own stays Ctrl+A, so a later pass can give it back.
void TfrmQuorvelMain::UpdateFocusShortcuts() {
  if (FClosing || !FContext || !Commands().HasCommands()) return;
  const TShortcutFocus focus = ShortcutFocus();
  for (QAction *action : Commands().Actions()) {
    // A shortcut given to the command since the last pass (the shortcut editor, the stored ones, a
    // panel's own rule) becomes its own.
    const QKeySequence current = action->shortcut();
    // On the first pass there is no own shortcut yet, so the current one is taken. Later, a
    // current shortcut that differs from the held one was set by other code: with Ctrl+A held and
    // Ctrl+B found, Ctrl+B becomes the own one.
    if (!action->property(kOwnShortcut).isValid() || current != action->property(kHeldShortcut).value<QKeySequence>())
      action->setProperty(kOwnShortcut, current);
    const QKeySequence own = action->property(kOwnShortcut).value<QKeySequence>();
    // Portable text is used in both directions, so key names do not depend on the language of the
    // interface.
    const QKeySequence held(FocusShortcut(action->objectName(), own.toString(QKeySequence::PortableText), focus,
                                          FEditMenuOpen),
                            QKeySequence::PortableText);
    if (held != current) action->setShortcut(held);
    // Stored even when nothing changed, because the next pass compares against it to notice a
    // shortcut set from elsewhere.
    action->setProperty(kHeldShortcut, held);
  }
}

// Undoes what UpdateFocusShortcuts has taken away, so that saving sees the commands' real
// shortcuts. It lasts until the next pass, which applies the focus rules again.
void TfrmQuorvelMain::RestoreOwnShortcuts() {
  for (QAction *action : Commands().Actions()) {
    // A shortcut given since the last pass is the command's own already.
    if (!action->property(kOwnShortcut).isValid() ||
        action->shortcut() != action->property(kHeldShortcut).value<QKeySequence>())
      continue;
    const QKeySequence own = action->property(kOwnShortcut).value<QKeySequence>();
    action->setShortcut(own);
    // Held must match what the action now carries, or the next pass would see the difference as a
    // newly given shortcut.
    action->setProperty(kHeldShortcut, own);
  }
}

}  // namespace quorvel
