// The window's side of the records' data: the IPTC code page the texts are decoded with, which
// source's values the file list shows, and what happens as the refresh thread reads the records.
#include "mainwindow/metadata/ui/ImageDataCommands.h"

#include "common/files/Logger.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "exiftool/ExifTool.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/ui/IptcCodepageInfo.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/IptcCodePageMenu.h"
#include "mainwindow/metadata/ui/IptcCodePageMenuFill.h"
#include "mainwindow/metadata/ui/MetadataPanelHost.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "platform/CodePageConversion.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"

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

TImageDataCommands::TImageDataCommands(TPanelContext &context, QToolBar &toolbar, TMetadataPanelHost *metadata)
    : QObject(context.Window().Widget()), FContext(context), FMetadata(metadata) {
  TSettings &settings = context.Settings();
  FIptcCodePage = settings.GetIptcCodePage();
  if (TExifTool *exifTool = ExifTool()) exifTool->Options.IptcCodePage = FIptcCodePage;

  QMenu *coding = FContext.Menu(QStringLiteral("mnuImages"))->addMenu(QString());
  coding->setObjectName(QStringLiteral("subImagesIptcCoding"));
  context.Commands().AddMenu(coding);
  connect(coding, &QMenu::aboutToShow, this, [this, coding] { FillIptcCodingMenu(coding); });

  // The toolbar's copies: the code pages, and the shown source as a drop-down of the five sources.
  auto *codingButton = new QToolButton(&toolbar);
  FCodingButton = codingButton;
  codingButton->setObjectName(QStringLiteral("subTBImagesIptcCoding"));
  codingButton->setPopupMode(QToolButton::InstantPopup);
  auto *codingMenu = new QMenu(codingButton);
  codingButton->setMenu(codingMenu);
  connect(codingMenu, &QMenu::aboutToShow, this, [this, codingMenu] { FillIptcCodingMenu(codingMenu); });
  toolbar.addWidget(codingButton);

  auto *sourceButton = new QToolButton(&toolbar);
  FSourceButton = sourceButton;
  sourceButton->setObjectName(QStringLiteral("subTBImageDataShow"));
  auto *sourceMenu = new QMenu(sourceButton);
  sourceButton->setMenu(sourceMenu);
  // A click while a source is chosen runs the filter command (back to all data); else it opens the menu.
  connect(sourceButton, &QToolButton::clicked, this, [this] { FContext.Action(QStringLiteral("acImageDataShowFiltered"))->trigger(); });
  toolbar.addWidget(sourceButton);
  for (int source = 0; source < 5; ++source) {
    QAction *action = FContext.Action(QString::fromLatin1(kDataSourceActions[source]));
    sourceMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, source] { SetShownDataSource(source); });
  }
  // The button is the filter command's place: the command is shown while a source is chosen.
  QAction *filtered = FContext.Action(QStringLiteral("acImageDataShowFiltered"));
  sourceButton->addAction(filtered);
  connect(filtered, &QAction::triggered, this, [this, filtered] {
    if (FShownDataSource != 0)
      SetShownDataSource(0);
    else
      filtered->setChecked(false);
  });

  context.Commands().AddStatesListener([codingButton](const QHash<QString, bool> &states) {
    codingButton->setEnabled(states.value(QStringLiteral("subTBImagesIptcCoding"), true));
  });

  connect(FContext.Action(QStringLiteral("acTimerProcessAllDataRead")), &QAction::triggered, this, [this] { ProcessAllDataRead(); });
  FReadCheckTimer.setSingleShot(true);
  FReadCheckTimer.setInterval(TImageDataReads::kBatchMilliseconds);
  connect(&FReadCheckTimer, &QTimer::timeout, this, [this] { FContext.Schedule(QStringLiteral("acTimerProcessAllDataRead")); });
  if (!context.HasFileList()) return;
  TFileListPanel &list = context.FileList();
  // Every read is counted here; the count decides when the work after all records were read is queued.
  list.Model().OnDataRead = [this](TMyExplorerItem &item) { OnImageDataRefreshed(item); };
  // The list's own handler stays; the window's follows it.
  list.OnRootChanged = [this, listHandler = list.OnRootChanged](const QString &folder) {
    if (listHandler) listHandler(folder);
    SetShownDataSource(0);
    FReads.Reset(FContext.Settings().AutoShowOnMapAfterDirChange ||
                 FContext.Window().StartupOptions().ShowAllMarkers == 1);
    // Records read before the rebuild send no notification: the check finds them.
    FContext.Schedule(QStringLiteral("acTimerProcessAllDataRead"));
  };
  SetShownDataSource(0);
}

TExifTool *TImageDataCommands::ExifTool() const { return FMetadata ? FMetadata->ExifTool() : nullptr; }

void TImageDataCommands::SetCaptions() {
  if (QMenu *coding = FContext.Menu(QStringLiteral("subImagesIptcCoding"))) coding->setTitle(TranslateText(QStringLiteral("IPTC Encoding")));
  if (QToolButton *button = FCodingButton) {
    button->setText(TranslateText(QStringLiteral("IPTC Encoding")));
    button->setToolTip(TranslateText(QStringLiteral("Code page of IPTC texts without a declared character set")));
  }
  // The filter command is named after the chosen source, and nothing while all data show.
  const QString caption =
      FShownDataSource == 0 ? QString() : FContext.Action(QString::fromLatin1(kDataSourceActions[FShownDataSource]))->text();
  QAction *filtered = FContext.Action(QStringLiteral("acImageDataShowFiltered"));
  filtered->setText(caption);
  if (QToolButton *button = FSourceButton) {
    button->setText(caption.isEmpty() ? TranslateText(QStringLiteral("Visible Data")) : caption);
    button->setToolTip(filtered->toolTip());
    button->setCheckable(true);
    button->setChecked(FShownDataSource != 0);
  }
}

void TImageDataCommands::FillIptcCodingMenu(QMenu *menu) {
  FillIptcCodePageMenu(menu, BuildIptcCodePageMenu(FContext.Settings(), GCodePages(), FIptcCodePage), !FContext.Busy().IsBusy(),
                       [this](int codePage) { ChooseIptcCodePage(codePage); });
}

void TImageDataCommands::ChooseIptcCodePage(int codePage) {
  if (codePage == FIptcCodePage) return;
  if (codePage == kSystemAnsiCodePage) {
    ApplyIptcCodePage(codePage);
    return;
  }
  // The preview decodes the focused image's texts with each page the user tries.
  TMyExplorerItem *item = FContext.HasSelection() ? FContext.Selection().FocusedItem() : nullptr;
  TImageDataPtr record = item && HasImageData(item) && item->HasRecord() && item->GetImageData().IsLoaded()
                             ? item->GetImageDataPtr()
                             : nullptr;
  TfrmIptcCodepageInfo::TIptcPreview preview;
  if (record) preview = [record](int page) { return record->GetIptcPreview(page); };
  TfrmIptcCodepageInfo form(FContext.Window().Widget(), FContext.Settings().FileFormatOptionsList(), GCodePages(), preview,
                            codePage);
  if (form.exec() != QDialog::Accepted) return;
  // A page the dialog's selector does not offer (UTF-8) stays the one clicked.
  const int chosen = form.GetSelectedCodePage();
  ApplyIptcCodePage(chosen != 0 ? chosen : codePage);
}

void TImageDataCommands::ApplyIptcCodePage(int codePage) {
  FIptcCodePage = codePage;
  FContext.Settings().AddRecentIptcCodePage(codePage);
  if (FContext.HasSelection()) {
    const IFileSelection &files = FContext.Selection();
    // A record still being read gets the page when its read is reported.
    for (int index = 0; index < files.ListedItemCount(); ++index) {
      TMyExplorerItem *item = files.ListedItem(index);
      if (HasImageData(item) && item->HasRecord() && item->GetImageData().IsLoaded())
        item->GetImageData().SetIptcCodePage(codePage);
    }
  }
  if (FContext.HasFileList()) {
    TFileListModel &model = FContext.FileList().Model();
    model.SetDisplay(model.Display());
  }
  if (TExifTool *exifTool = ExifTool()) exifTool->Options.IptcCodePage = codePage;
  if (FMetadata) FMetadata->ShowFocusedWhenVisible();
}

void TImageDataCommands::SetShownDataSource(int source) {
  source = std::clamp(source, 0, 4);
  for (int i = 0; i < 5; ++i) {
    QAction *action = FContext.Action(QString::fromLatin1(kDataSourceActions[i]));
    action->setCheckable(true);
    action->setChecked(i == source);
  }
  FShownDataSource = source;
  QAction *filtered = FContext.Action(QStringLiteral("acImageDataShowFiltered"));
  filtered->setChecked(source != 0);
  // Nameless and with nothing to go back from while all sources show.
  filtered->setVisible(source != 0);
  // While a source is chosen a click on the button shows all data again; else it opens the choice.
  if (QToolButton *button = FSourceButton)
    button->setPopupMode(source != 0 ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  SetCaptions();
  if (!FContext.HasFileList()) return;
  TFileListModel &model = FContext.FileList().Model();
  if (model.Display().DataSource == source) return;
  TFileListDisplay display = model.Display();
  display.DataSource = source;
  model.SetDisplay(display);
}

void TImageDataCommands::OnImageDataRefreshed(TMyExplorerItem &item) {
  if (FContext.Window().Closing() || !FContext.HasFileList() || !HasImageData(&item) || !item.HasRecord()) return;
  TFileListPanel &list = FContext.FileList();
  TImageData &record = item.GetImageData();
  PrepareReadRecord(record);
  if (FContext.Settings().SetAutoFieldsAfterReading) {
    const TWaitCursorScope wait;
    const TRecordChanges what = ApplyAutoFieldsAfterReading(record, FContext.Settings());
    if (record.HasChanges()) QueueReadNotice(item.GetImageDataPtr(), what);
  }
  if (FRereads.remove(&record)) QueueReadNotice(item.GetImageDataPtr(), kAnyValueChanged | TRecordChange::Reread);
  const TImageDataReads::TCheck check =
      FReads.Counted(FContext.Busy().IsBusy(), list.Model().IsFlatMode(), list.Model().ItemCount());
  if (check == TImageDataReads::TCheck::None) return;
  if (SortWaitsForMetadata(list.SortState().Field)) list.MarkUnsorted();
  if (check == TImageDataReads::TCheck::Now)
    FContext.Schedule(QStringLiteral("acTimerProcessAllDataRead"));
  else if (!FReadCheckTimer.isActive())
    FReadCheckTimer.start();
}

void TImageDataCommands::AwaitRereads(const std::vector<TImageDataPtr> &records) {
  for (const TImageDataPtr &record : records) FRereads.insert(record.get());
}

// The panels hear of the records together once the reads reported so far are handled.
void TImageDataCommands::QueueReadNotice(TImageDataPtr record, TRecordChanges what) {
  if (FReadNotices.empty()) QMetaObject::invokeMethod(this, &TImageDataCommands::NotifyRead, Qt::QueuedConnection);
  FReadNotices.push_back(std::move(record));
  FReadNoticesWhat |= what;
}

void TImageDataCommands::NotifyRead() {
  TRecordsChange change{std::move(FReadNotices), FReadNoticesWhat, {}};
  FReadNotices.clear();
  FReadNoticesWhat = {};
  if (!change.Records.empty() && !FContext.Window().Closing()) FContext.RecordsChanged(change);
}

void TImageDataCommands::PrepareReadRecord(TImageData &record) {
  record.SetIptcCodePage(FIptcCodePage);
  if (const std::unique_ptr<TFileFormatOptions> options = FContext.Settings().FindFileFormatOptions(record.GetFileName()))
    record.SetWriteOptions(options->GetOptionBits());
}

void TImageDataCommands::ProcessAllDataRead() {
  FContext.Timer().Unschedule(FContext.Action(QStringLiteral("acTimerProcessAllDataRead")));
  // This check counts the reads of the batch, too.
  FReadCheckTimer.stop();
  if (!FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  files.RecountFiles();
  // Also a list whose records were all read before it was rebuilt counts as read.
  FReads.SetAllDataRead(files.Counts().AllLoaded);
  if (!FReads.AllDataRead()) return;
  if (OnAllDataRead) OnAllDataRead();
  if (FContext.HasFileList()) FContext.FileList().SortAfterAllRead();
}

}  // namespace quorvel
