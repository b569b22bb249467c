#include "mainwindow/metadata/ui/MetadataPanelHost.h"

#include "common/files/Logger.h"
#include "common/files/TempFiles.h"
#include "editing/ui/ImageInfoSelectFields.h"
#include "exiftool/ExifTool.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/context/WindowState.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QTreeView>

namespace quorvel {

namespace {

const QString kMetadataDock = QStringLiteral("aqdockMetadata");

}  // namespace

TMetadataPanelHost::TMetadataPanelHost(TPanelContext &context) : FContext(context) {
  TSettings &settings = context.Settings();
  const int codePage = settings.GetIptcCodePage();
  // The feed read at start serves only the notice at start: with the check off it is not asked for, so
  // the program makes no call the user turned off. The notice from the menu reads the feed itself.
  const QString feedUrl = settings.AutocheckForExifToolUpdate ? TExifToolVersionInfo::FeedUrl() : QString();
  try {
    FExifTool = std::make_unique<TExifTool>(
        settings.GetExifToolPath(), codePage,
        [this](TExifTool &exifTool) {
          if (FPanel) FPanel->OnExifToolReady(exifTool.StartProblem(FContext.Settings().GetExifToolSearch()));
          if (OnExifToolReady) OnExifToolReady();
        },
        QString(), feedUrl);
  } catch (const std::exception &error) {
    // Without ExifTool's front end the metadata panel stays empty; the rest of the window works.
    GLog(lcError, QStringLiteral("TExifTool"), &error);
    return;
  }
  FPanel = new TMetadataPanel(*FExifTool, settings);
  FPanel->setObjectName(QStringLiteral("pnlMetadata"));
  FPanel->ProgramDms = settings.CoordFormat != 0;
  FPanel->HexDumpFile = GetTempFolder() + QStringLiteral("quorvel_image_info.html");
  FPanel->UseFieldSets(settings.InfoFieldSets());
  FPanel->SetEditCustomFields([this](QWidget *owner) {
    TfrmImageInfoSelectFields dialog(owner, FContext.Settings().InfoFieldSets(), *FExifTool);
    return dialog.exec() == QDialog::Accepted;
  });
  // The focused file, else the first selected one: a focused folder row leaves the selected files shown.
  FPanel->GetFocusedRecord = [this]() -> TImageDataPtr {
    if (!FContext.HasSelection()) return nullptr;
    TMyExplorerItem *item = FContext.Selection().FocusedItem();
    if (!HasImageData(item)) {
      std::vector<TMyExplorerItem *> selected;
      FContext.Selection().GetSelectedItems(selected, false);
      item = selected.empty() ? nullptr : selected.front();
    }
    return HasImageData(item) ? item->GetImageDataPtr() : nullptr;
  };
  context.Window().SetPanelWidget(kMetadataDock, FPanel);
  if (QDockWidget *dock = context.Window().Dock(kMetadataDock)) {
    QObject::connect(dock, &QDockWidget::visibilityChanged, FPanel, [this](bool visible) {
      if (visible) aqdockMetadataShow();
    });
  }
  context.Window().AddIdleCheck(QStringLiteral("metadata panel"), [this] { return FPanel->IsSettled(); });
  context.Commands().AddPanelCommands(*FPanel);
  // The panel's upper toolbar steps through the file list before its view menu.
  QList<QAction *> navigation;
  for (const char *name : {"acFilesFirst", "acFilesPrev", "acFilesNext", "acFilesLast"})
    if (QAction *action = context.Action(QString::fromLatin1(name))) navigation.append(action);
  FPanel->SpTBXToolbar1->insertActions(FPanel->SpTBXToolbar1->actions().value(0), navigation);
  // The main menu's copy of the panel's view menu holds the same commands, and the panel's show command.
  if (QMenu *menu = context.Menu(QStringLiteral("mnuImageInfo"))) {
    menu->addActions(FPanel->mnuImageInfoView->actions());
    menu->addSeparator();
    menu->addAction(context.Action(QStringLiteral("acViewDockMetadata")));
    // The menu bar hid it while it was still empty.
    menu->menuAction()->setVisible(true);
  }
  // Besides the panel's commands and menus the rules name its search box.
  context.Commands().AddStatesListener([panel = QPointer<TMetadataPanel>(FPanel)](const QHash<QString, bool> &states) {
    const QString search = QStringLiteral("edImageInfoSearch");
    if (panel && states.contains(search)) panel->edImageInfoSearch->setEnabled(states.value(search));
  });
  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.ExifToolReady = FExifTool->Initialized();
    in.MetadataReadPending = FExifTool->IsReading();
    in.HexdumpChecked = FPanel->acImageInfoShowHexdump->isChecked();
    in.MetadataTreeHasFocusedNode = FPanel->tvImageData->currentIndex().isValid();
  });
  // The panel reads the focused file again when its record changed; other records leave it alone.
  context.AddRecordsListener([this](const TRecordsChange &change) {
    const TImageDataPtr focused = FPanel ? FPanel->GetFocusedRecord() : nullptr;
    if (focused && change.Concerns(focused.get())) ShowFocused();
  });
}

TMetadataPanelHost::~TMetadataPanelHost() {
  delete FPanel;
  FPanel = nullptr;
  FExifTool.reset();
}

bool TMetadataPanelHost::DockShown() const {
  const QDockWidget *dock = FContext.Window().Dock(kMetadataDock);
  return dock && dock->isVisible();
}

void TMetadataPanelHost::ShowFocused() {
  if (FPanel && DockShown()) FPanel->ShowImageData(nullptr, true);
}

void TMetadataPanelHost::ShowFocusedWhenVisible() {
  if (FPanel && DockShown() && !FPanel->visibleRegion().isEmpty()) FPanel->ShowImageData(nullptr, true);
}

void TMetadataPanelHost::aqdockMetadataShow() {
  if (!FPanel || !FContext.Window().Started() || FContext.Window().Closing()) return;
  const TImageDataPtr focused = FPanel->GetFocusedRecord();
  // A read already asked for this file brings its data; hex-dump pages are not kept between reads.
  if (!focused || FPanel->acImageInfoShowHexdump->isChecked() || !FPanel->IsReadPending(*focused))
    FPanel->ShowImageData(focused, false);
  FContext.Schedule(QStringLiteral("acTimerRefreshSkinning"));
}

void TMetadataPanelHost::FillState(TWindowState &state) const {
  if (!FPanel) return;
  state.MetadataFile = FPanel->ShownFile();
  state.MetadataStatus = FPanel->StatusText();
  const TMetadataRows &rows = FPanel->Model().Rows();
  for (int i = 0; i < rows.Count(); ++i) {
    const TMetadataRow &row = rows.Row(i);
    state.MetadataRows.append(row.IsGroup ? row.GroupName : row.Item.Name + QStringLiteral(": ") + row.Item.Value);
  }
}

}  // namespace quorvel
