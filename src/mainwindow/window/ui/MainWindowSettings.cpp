// The settings commands: the settings dialog opened on the page its command asks for, the theme,
// icon size and toolbar shown live while it is open, and its result applied to the window.
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapLayerCommands.h"
#include "mainwindow/map/ui/MapTrackUpkeep.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/PeripheryCommands.h"
#include "mainwindow/window/ui/PreviewHost.h"
#include "map/ui/LocationsHost.h"
#include "preferences/ui/SettingsDialog.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace quorvel {

namespace {

// Opens the settings dialog on a page chosen by the command used and carries its result into the
// window. While the dialog is open, theme, icon size and toolbar changes act at once through
// callbacks. After OK the settings and layouts are saved first, and then the map, preview, tracks,
// captions and image data take them over. Values that decide on costly work, such as reloading the
// map, are noted before the dialog opens and compared afterwards. The two constants are page tags
// passed to ShowPageByTag.
constexpr int kPageShortcutsToolbar = 6;
constexpr int kPageExifTool = 8;

}  // namespace

void TfrmQuorvelMain::CreateSettingsCommands() {
  // The Shortcuts/Toolbar page has a command of its own, after the settings command.
  auto *toolbar = new QAction(this);
  toolbar->setObjectName(QStringLiteral("acSettingsToolbar"));
  Commands().AddAction(toolbar);
  addAction(toolbar);
  if (QMenu *menu = Menu(QStringLiteral("mnuSettings"))) {
    const QList<QAction *> items = menu->actions();
    const qsizetype at = items.indexOf(Action(QStringLiteral("acSettings")));
    // With the settings command at index 2 of 5, the new one goes before index 3. If it is last or
    // not in the menu, the null position makes Qt append.
    menu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, toolbar);
  }
  for (const char *name : {"acSettings", "acSettingsToolbar", "acExifToolCommandsSettings"}) {
    QAction *action = Action(QString::fromLatin1(name));
    action->setVisible(true);
    // All three commands share one handler and are told apart by object name, so renaming one also
    // changes the page it opens.
    connect(action, &QAction::triggered, this, [this, action] { SettingsCommand(action->objectName()); });
  }
  SetSettingsCaptions();
}

void TfrmQuorvelMain::SetSettingsCaptions() {
  if (QAction *toolbar = Action(QStringLiteral("acSettingsToolbar"))) {
    toolbar->setText(TranslateText(QStringLiteral("Shortcuts and Toolbar...")));
    toolbar->setStatusTip(TranslateText(QStringLiteral("Change the shortcuts of the commands and the toolbar")));
  }
}

// Gathers what the dialog needs from the window: the built-in defaults for a reset, the toolbar in
// use, and a way to put a new one in place.
TSettingsWindowParts TfrmQuorvelMain::SettingsWindowParts() {
  TSettingsWindowParts parts;
  parts.MainMenu = menuBar();
  parts.Actions = actions();
  parts.DefaultShortcuts = FLayouts->Shortcuts();
  parts.DefaultToolbar = FLayouts->BuiltToolbar();
  parts.Toolbar = FLayouts->Toolbar();
  parts.ApplyToolbar = [this](const TToolbarGroups &groups) {
    // Stored first, because ApplyToolbarGroups takes no argument and works from the stored groups.
    FLayouts->Toolbar() = groups;
    FLayouts->ApplyToolbarGroups();
  };
  return parts;
}

// Runs the dialog and applies its result. Everything after the accepted test happens only on OK;
// the page last shown is remembered on Cancel too.
void TfrmQuorvelMain::SettingsCommand(const QString &sender) {
  // The cameras of the selected images, for the crop factor page.
  QList<QPair<QString, double>> cameras;
  QString focusedFile;
  if (FFileList) {
    std::vector<TMyExplorerItem *> items;
    FFileList->GetSelectedItems(items, true);
    for (TMyExplorerItem *item : items) {
      if (!HasImageData(item)) continue;
      TImageData &record = item->GetImageData();
      const QString model = record.GetValue(TImageDataItemType::ExifModel).ToString();
      // Without a model there is no camera to name, so the image adds nothing. An empty make is
      // fine: the joining space is trimmed off and the model stands alone.
      if (model.isEmpty()) continue;
      const QString name = (record.GetValue(TImageDataItemType::ExifMake).ToString() + u' ' + model).trimmed();
      cameras.append({name, record.GetCropFactor()});
    }
    focusedFile = FFileList->GetFocusedFileName();
  }
  // Copied before the dialog opens, as the dialog works on the same settings object and the old
  // values are gone afterwards.
  const QString mapFileInUse = FSettings->GetMapFileName();
  const auto coordinateFormat = std::make_pair(FSettings->CoordFormat, FSettings->DisplaySexagesimalSeconds);
  // The page shows the commands' own shortcuts, also those an edit box has taken for the moment.
  RestoreOwnShortcuts();

  TfrmSettings dialog(this, FSettings.get(), FFileList ? FFileList->GetCurrentFolder() : QString(), &FContext->TimeZoneData(),
                      cameras);
  dialog.setObjectName(QStringLiteral("frmSettings"));
  dialog.SetWindowParts(SettingsWindowParts());
  dialog.SetImmediateObjects(FTracksPanel ? &FTracksPanel->TrackCache() : nullptr, &FSettings->MapHistory());
  if (!focusedFile.isEmpty()) dialog.SelectFileFormatOfFile(focusedFile);
  // These act on the window while the dialog is still open, before OK or Cancel is known.
  dialog.OnThemeChange = [this](int dark) { SetTheme(dark ? QStringLiteral("Dark") : QStringLiteral("Light")); };
  dialog.OnToolbarIconSizeChange = [this](int large) { SetToolbarIconSize(large ? 2 : 1); };
  if (sender == QLatin1String("acSettingsToolbar")) dialog.ShowPageByTag(kPageShortcutsToolbar);
  else if (sender == QLatin1String("acExifToolCommandsSettings")) dialog.ShowPageByTag(kPageExifTool);
  else dialog.ShowPageByTag(FSettings->SettingsPageIdx);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  FSettings->SettingsPageIdx = dialog.GetActivePageTag();
  if (!accepted) return;

  const TWaitCursorScope wait;
  FSettings->ShowOptionsInitially = false;
  // Written to file before the window applies anything, so the user's choices are stored ahead of
  // the longer steps.
  SaveSettings();
  FLayouts->SaveFiles();
  ApplyWebSettings();
  FPreviewHost->ApplySettings();
  if (FMapHost && FMapHost->HasPanel()) {
    // The page is loaded again only for another map file in a visible dock; otherwise the present
    // page just gets its layer and scale bar anew.
    if (FSettings->GetMapFileName() != mapFileInUse && Dock(QStringLiteral("aqdockMap"))->isVisible()) {
      FMapHost->LoadMap();
    } else {
      FMapHost->LayerCommands().SendMainLayer();
      FMapHost->LayerCommands().SetShowScaleBar(FSettings->ScaleBarVisible);
    }
    FMapHost->LayerCommands().UpdateMapDockCaption();
    if (dialog.CropFactorsChanged) FMapHost->DirectionDisplayChanged();
  }
  // The pair compares format and seconds display together, so a change in either one is enough.
  if (FMapHost && coordinateFormat != std::make_pair(FSettings->CoordFormat, FSettings->DisplaySexagesimalSeconds))
    FMapHost->CoordinateFormatChanged();
  // Captions with lengths follow the unit.
  SetAllCaptions();
  ApplyTracksSettings();
  // The code page in use is applied once more, so the image data side takes up the new settings
  // without a change of page.
  FImageData->ApplyIptcCodePage(FImageData->IptcCodePage());
  // A full refresh of the folder is needed here, since other file types change which files are
  // listed.
  if (dialog.HasCustomFileTypesChanged()) {
    if (QAction *refresh = Action(QStringLiteral("acFilesRefresh"))) refresh->trigger();
  }
  UpdateActionStates();
}

// The window's state is copied into the settings before they are written, or the file would hold
// the state of the last save.
void TfrmQuorvelMain::SaveAllSettings() {
  StoreUIStateToSettings();
  SaveSettings();
  const QString layoutError = FLayouts->SaveFiles();
  if (layoutError.isEmpty()) return;
  // While closing, the message is collected in FClosingErrors instead of opening a box. Otherwise
  // it is shown only in a window that is ready and not ending without questions.
  if (FClosing) {
    FClosingErrors << layoutError;
  } else if (FReady && !FEndWithoutQuestions) {
    ShowError(layoutError);
  }
}

// Web services, the map page and ExifTool take the proxy; the place services their address and time-out.
void TfrmQuorvelMain::ApplyWebSettings() {
  FPeriphery->ApplySettings();
  // The location and map hosts may not exist yet, so each is tested before the settings are passed
  // on.
  if (FLocationsHost) FLocationsHost->ApplySettings();
  if (FMapHost && FMapHost->HasPanel()) FMapHost->ApplyProxy();
}

void TfrmQuorvelMain::ApplyTracksSettings() {
  // Without the panel there are no tracks to update, and the map upkeep below has nothing to
  // follow.
  if (!FTracksPanel) return;
  // The tracks are drawn anew with a new width or opacity, and read again with a new splitting.
  const TTrackSettingsChange change = FTracksPanel->ApplySettings();
  // The argument tells a change in the points from one in looks: a new splitting or point limit
  // passes true, while a new width or opacity alone passes false. With none of the three changed,
  // the map is left as it is.
  if (FMapTrackUpkeep && (change.SplitChanged || change.MaxVisiblePointsChanged || change.DisplayChanged))
    FMapTrackUpkeep->DisplayOptionsChanged(change.SplitChanged || change.MaxVisiblePointsChanged);
}

}  // namespace quorvel
