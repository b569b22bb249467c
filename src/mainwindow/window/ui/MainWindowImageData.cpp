// The window's side of the records' data: the IPTC code page the texts are decoded with, which
// source's values the file list shows, and what happens as the refresh thread reads the records.
#include "common/Logger.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "exiftool/ExifTool.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/ui/IptcCodepageInfo.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/IptcCodePageMenu.h"
#include "mainwindow/metadata/ui/IptcCodePageMenu.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/ui/MapView.h"
#include "map/ui/MapWindowHost.h"
#include "platform/CodePageConversion.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quorvel {

namespace {

// The data-source commands by the source they show.
const char *const kDataSourceActions[] = {"acImageDataShowAll", "acImageDataShowExif", "acImageDataShowIPTC",
                                          "acImageDataShowXMP", "acImageDataShowSidecar"};

}  // namespace

void TfrmQuorvelMain::CreateImageDataCommands() {
  FIptcCodePage = FSettings->GetIptcCodePage();
  if (FExifTool) FExifTool->Options.IptcCodePage = FIptcCodePage;

  QMenu *coding = Menu(QStringLiteral("mnuImages"))->addMenu(QString());
  coding->setObjectName(QStringLiteral("subImagesIptcCoding"));
  FMenus.insert(coding->objectName(), coding);
  connect(coding, &QMenu::aboutToShow, this, [this, coding] { FillIptcCodingMenu(coding); });

  // The toolbar's copies: the code pages, and the shown source as a drop-down of the five sources.
  QToolBar *toolbar = FToolbars.front();
  auto *codingButton = new QToolButton(toolbar);
  codingButton->setObjectName(QStringLiteral("subTBImagesIptcCoding"));
  codingButton->setPopupMode(QToolButton::InstantPopup);
  auto *codingMenu = new QMenu(codingButton);
  codingButton->setMenu(codingMenu);
  connect(codingMenu, &QMenu::aboutToShow, this, [this, codingMenu] { FillIptcCodingMenu(codingMenu); });
  toolbar->addWidget(codingButton);

  auto *sourceButton = new QToolButton(toolbar);
  sourceButton->setObjectName(QStringLiteral("subTBImageDataShow"));
  auto *sourceMenu = new QMenu(sourceButton);
  sourceButton->setMenu(sourceMenu);
  // A click while a source is chosen runs the filter command (back to all data); else it opens the menu.
  connect(sourceButton, &QToolButton::clicked, this, [this] { Action(QStringLiteral("acImageDataShowFiltered"))->trigger(); });
  toolbar->addWidget(sourceButton);
  for (int source = 0; source < 5; ++source) {
    QAction *action = Action(QString::fromLatin1(kDataSourceActions[source]));
    sourceMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, source] { SetShownDataSource(source); });
  }
  QAction *filtered = Action(QStringLiteral("acImageDataShowFiltered"));
  filtered->setVisible(true);
  connect(filtered, &QAction::triggered, this, [this, filtered] {
    if (FShownDataSource != 0)
      SetShownDataSource(0);
    else
      filtered->setChecked(false);
  });

  AddStatesListener([coding, codingButton](const QHash<QString, bool> &states) {
    coding->menuAction()->setEnabled(states.value(QStringLiteral("subImagesIptcCoding"), true));
    codingButton->setEnabled(states.value(QStringLiteral("subTBImagesIptcCoding"), true));
  });

  connect(Action(QStringLiteral("acTimerProcessAllDataRead")), &QAction::triggered, this, [this] { ProcessAllDataRead(); });
  if (!FFileList) return;
  // Every read is counted here; the count decides when the work after all records were read is queued.
  FFileList->Model().OnDataRead = [this](TMyExplorerItem &item) { OnImageDataRefreshed(item); };
  // The list's own handler stays; the window's follows it.
  FFileList->OnRootChanged = [this, listHandler = FFileList->OnRootChanged](const QString &folder) {
    if (listHandler) listHandler(folder);
    SetShownDataSource(0);
    FImageDataReads.Reset(FSettings->AutoShowOnMapAfterDirChange || FStartupOptions.ShowAllMarkers == 1);
    // Records read before the rebuild send no notification: the check finds them.
    FActionTimer->Schedule(Action(QStringLiteral("acTimerProcessAllDataRead")));
  };
  SetShownDataSource(0);
}

void TfrmQuorvelMain::SetImageDataCaptions() {
  if (QMenu *coding = Menu(QStringLiteral("subImagesIptcCoding"))) coding->setTitle(TranslateText(QStringLiteral("IPTC Encoding")));
  if (auto *button = findChild<QToolButton *>(QStringLiteral("subTBImagesIptcCoding"))) {
    button->setText(TranslateText(QStringLiteral("IPTC Encoding")));
    button->setToolTip(TranslateText(QStringLiteral("Code page of IPTC texts without a declared character set")));
  }
  // The filter command is named after the chosen source, and nothing while all data show.
  const QString caption =
      FShownDataSource == 0 ? QString() : Action(QString::fromLatin1(kDataSourceActions[FShownDataSource]))->text();
  QAction *filtered = Action(QStringLiteral("acImageDataShowFiltered"));
  filtered->setText(caption);
  if (auto *button = findChild<QToolButton *>(QStringLiteral("subTBImageDataShow"))) {
    button->setText(caption.isEmpty() ? TranslateText(QStringLiteral("Visible Data")) : caption);
    button->setToolTip(filtered->toolTip());
    button->setCheckable(true);
    button->setChecked(FShownDataSource != 0);
  }
}

void TfrmQuorvelMain::FillIptcCodingMenu(QMenu *menu) {
  FillIptcCodePageMenu(menu, BuildIptcCodePageMenu(*FSettings, GCodePages(), FIptcCodePage), !FBusy.IsBusy(),
                       [this](int codePage) { ChooseIptcCodePage(codePage); });
}

void TfrmQuorvelMain::ChooseIptcCodePage(int codePage) {
  if (codePage == FIptcCodePage) return;
  if (codePage == kSystemAnsiCodePage) {
    ApplyIptcCodePage(codePage);
    return;
  }
  // The preview decodes the focused image's texts with each page the user tries.
  TMyExplorerItem *item = FFileList ? FFileList->FocusedItem() : nullptr;
  TImageDataPtr record = item && HasImageData(item) && item->HasRecord() && item->GetImageData().IsLoaded()
                             ? item->GetImageDataPtr()
                             : nullptr;
  TfrmIptcCodepageInfo::TIptcPreview preview;
  if (record) preview = [record](int page) { return record->GetIptcPreview(page); };
  TfrmIptcCodepageInfo form(this, FSettings->FileFormatOptionsList(), GCodePages(), preview, codePage);
  if (form.exec() != QDialog::Accepted) return;
  // A page the dialog's selector does not offer (UTF-8) stays the one clicked.
  const int chosen = form.GetSelectedCodePage();
  ApplyIptcCodePage(chosen != 0 ? chosen : codePage);
}

void TfrmQuorvelMain::ApplyIptcCodePage(int codePage) {
  FIptcCodePage = codePage;
  FSettings->AddRecentIptcCodePage(codePage);
  if (FFileList) {
    TFileListModel &model = FFileList->Model();
    // A record still being read gets the page when its read is reported.
    for (int row = 0; row < model.ItemCount(); ++row) {
      TMyExplorerItem *item = model.Item(row);
      if (HasImageData(item) && item->HasRecord() && item->GetImageData().IsLoaded())
        item->GetImageData().SetIptcCodePage(codePage);
    }
    model.SetDisplay(model.Display());
  }
  if (FExifTool) FExifTool->Options.IptcCodePage = codePage;
  if (FMetadataPanel && PanelShown(QStringLiteral("aqdockMetadata")) && !FMetadataPanel->visibleRegion().isEmpty())
    FMetadataPanel->ShowImageData(nullptr, true);
}

void TfrmQuorvelMain::SetShownDataSource(int source) {
  source = std::clamp(source, 0, 4);
  for (int i = 0; i < 5; ++i) {
    QAction *action = Action(QString::fromLatin1(kDataSourceActions[i]));
    action->setCheckable(true);
    action->setChecked(i == source);
  }
  FShownDataSource = source;
  Action(QStringLiteral("acImageDataShowFiltered"))->setChecked(source != 0);
  // While a source is chosen a click on the button shows all data again; else it opens the choice.
  if (auto *button = findChild<QToolButton *>(QStringLiteral("subTBImageDataShow")))
    button->setPopupMode(source != 0 ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  SetImageDataCaptions();
  if (!FFileList) return;
  TFileListModel &model = FFileList->Model();
  if (model.Display().DataSource == source) return;
  TFileListDisplay display = model.Display();
  display.DataSource = source;
  model.SetDisplay(display);
}

void TfrmQuorvelMain::OnImageDataRefreshed(TMyExplorerItem &item) {
  if (FClosing || !FFileList || !HasImageData(&item) || !item.HasRecord()) return;
  TImageData &record = item.GetImageData();
  PrepareReadRecord(record);
  if (FSettings->SetAutoFieldsAfterReading) {
    const TWaitCursorScope wait;
    ApplyAutoFieldsAfterReading(record, *FSettings);
  }
  FFileList->Model().ItemChanged(&item);
  if (!FImageDataReads.Counted(FBusy.IsBusy(), FDataCommands && FDataCommands->FlatMode, FFileList->Model().ItemCount()))
    return;
  if (SortWaitsForMetadata(FFileList->SortState().Field)) FFileList->MarkUnsorted();
  FActionTimer->Schedule(Action(QStringLiteral("acTimerProcessAllDataRead")));
}

void TfrmQuorvelMain::PrepareReadRecord(TImageData &record) {
  record.SetIptcCodePage(FIptcCodePage);
  if (const std::unique_ptr<TFileFormatOptions> options = FSettings->FindFileFormatOptions(record.GetFileName()))
    record.SetWriteOptions(options->GetOptionBits());
}

void TfrmQuorvelMain::ProcessAllDataRead() {
  FActionTimer->Unschedule(Action(QStringLiteral("acTimerProcessAllDataRead")));
  if (!FFileList) return;
  FFileList->RecountFiles();
  // Also a list whose records were all read before it was rebuilt counts as read.
  FImageDataReads.SetAllDataRead(FFileList->AllRecordsRead());
  if (!FImageDataReads.AllDataRead()) return;
  ShowPendingMarkers();
  FFileList->SortAfterAllRead();
}

void TfrmQuorvelMain::ShowPendingMarkers() {
  if (!FMapHost || !FMapHost->HasPanel() || !FMapHost->View().Map().IsReady()) return;
  if (FBusy.IsBusy() || !FImageDataReads.AllDataRead() || !FImageDataReads.MarkersPending() || !FMapHost->IsMapShown())
    return;
  FMapHost->ShowImagesOnMap(true, false);
  FImageDataReads.ClearMarkersPending();
}

}  // namespace quorvel
