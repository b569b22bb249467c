// The window's side of saving: the question before changes are discarded, the save road through the
// zone question and the IPTC dry run into the save queue, the queue's progress and its report.
#include "mainwindow/metadata/ui/SaveCommands.h"

#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "exiftool/ui/SaveReportDialog.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/ui/IptcCodepageSaveWarning.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveLog.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/SaveReplacedPictures.h"
#include "mainwindow/metadata/SaveTimeZones.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/context/WindowState.h"
#include "settings/Settings.h"
#include "settings/ui/AssignImageLists.h"

#include <QAction>
#include <QBoxLayout>
#include <QStatusBar>

#include <algorithm>
#include <unordered_set>

namespace quorvel {

TSaveCommands::TSaveCommands(TPanelContext &context, QStatusBar &statusBar)
    : QObject(context.Window().Widget()), FContext(context),
      FSaveLog(std::make_unique<TImageDataLogItems>()), FSaveProgress(std::make_unique<TSaveProgress>()) {
  TFileListPanel *list = context.HasFileList() ? &context.FileList() : nullptr;
  // The bar sits below the list, in the list's own column; its holder lets it take the window's
  // toolbar sizes without touching the list's other toolbars.
  auto *holder = new QWidget(context.Window().Widget());
  holder->setObjectName(QStringLiteral("pnlSave"));
  auto *holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  FBar = new TSaveProgressBar(holder);
  holderLayout->addWidget(FBar);
  if (auto *layout = list ? qobject_cast<QBoxLayout *>(list->layout()) : nullptr)
    layout->addWidget(holder);
  else
    statusBar.addPermanentWidget(holder);
  FBar->hide();
  // Shown only while a save runs; its cancel is reached there.
  context.Commands().AddOccasionalBar(FBar);

  connect(context.Action(QStringLiteral("acSaveChanges")), &QAction::triggered, this, [this] { SaveChanges(false); });
  connect(context.Action(QStringLiteral("acSaveChangesForSelection")), &QAction::triggered, this,
          [this] { SaveChanges(true); });
  connect(context.Action(QStringLiteral("acShowLogReport")), &QAction::triggered, this, [this] { ShowSaveLog(false); });
  connect(FBar->acSaveCancel, &QAction::triggered, this, [this] { CancelSaves(); });
  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    if (FContext.HasSelection()) in.ChangedCount = FContext.Selection().Counts().FilesUnsaved;
    in.SavingToQueue = FSaveRunning;
    in.SaveLogHasEntries = FSaveLog->GetCount() > 0;
  });
  // A window that still saves has not settled: the saved files are read again afterwards.
  context.Window().AddIdleCheck(QStringLiteral("save queue"), [this] {
    return !FSaveRunning && (!FContext.SaveQueue() || !FContext.SaveQueue()->IsBusy());
  });

  TImageDataQueue *queue = context.SaveQueue();
  if (!queue) return;
  if (list) list->Model().SetQueue(queue);
  queue->OnStarted = [this] { OnQueueStarted(); };
  queue->OnRemoved = [this](const TImageDataPtr &record) { OnQueueRemoved(record); };
  queue->OnEmpty = [this] { OnQueueFinished(); };
  queue->OnDone = [this](const TImageDataPtr &record, TImageDataLogItems &log) { OnImageSaved(record, &log); };
  // Shown after the queue's call has returned: a modal box inside it would run the queue's next events.
  queue->OnQueueFileError = [this](const QString &message) {
    GLog(lcError, message);
    QMetaObject::invokeMethod(
        this, [this, message] { FContext.Window().ShowError(message); }, Qt::QueuedConnection);
  };
}

TSaveCommands::~TSaveCommands() = default;

bool TSaveCommands::AskSaveChanges(bool offerNo, bool deferSave, bool *declined) {
  bool answer = true;
  if (declined) *declined = false;
  if (FAskBeforeDiscard && FContext.HasSelection() && FContext.Selection().Counts().FilesUnsaved > 0) {
    if (ShowChangedAndUnchanged) ShowChangedAndUnchanged();
    const int result = MessageDlgCentered(FContext.Window().Widget(), GetCatalogText(25), mtConfirmation,
                                          offerNo ? mbYes | mbNo | mbCancel : mbYes | mbCancel);
    if (result == mrNo) {
      FAskBeforeDiscard = false;
      if (declined) *declined = true;
      // Declined changes an earlier run left are not offered again at the next start.
      if (TImageDataQueue *queue = FContext.SaveQueue())
        for (const TImageDataPtr &record : ChangedRecords(false)) queue->Discard(record->GetFileName());
    } else if (result == mrYes) {
      FAskBeforeDiscard = false;
      if (deferSave) {
        FContext.Schedule(QStringLiteral("acSaveChanges"));
        answer = false;
      } else {
        answer = SaveChanges(false);
      }
    } else {
      answer = false;
    }
  }
  if (answer && FContext.SaveQueue()) {
    FContext.SaveQueue()->ClearFailed();
    FContext.SaveQueue()->ClearKept();
  }
  return answer;
}

void TSaveCommands::KeepChangesForNextRun() {
  TImageDataQueue *queue = FContext.SaveQueue();
  if (!queue) return;
  queue->KeepForNextRun(FAskBeforeDiscard ? ChangedRecords(false) : std::vector<TImageDataPtr>());
}

bool TSaveCommands::ConfirmCloseWhileSaving() {
  // A save that runs, also one left running by a cancel, gets the queue's grace to complete before the
  // window goes; one that takes longer (a hung ExifTool, another instance's save of its file) is stopped.
  // Its change and the jobs still waiting stay in the queue file and are offered at the next start.
  TImageDataQueue *queue = FContext.SaveQueue();
  if (queue && queue->IsBusy()) {
    const int result = MessageDlgCentered(
        FContext.Window().Widget(),
        TranslateText(QStringLiteral(
            "Quorvel is just saving changed data.\r\n\r\nDo you want to cancel this process and exit the program?")),
        mtConfirmation, mbYes | mbNo);
    if (result != mrYes) return false;
  }
  return true;
}

std::vector<TImageDataPtr> TSaveCommands::ChangedRecords(bool selectedOnly) {
  std::vector<TImageDataPtr> records;
  if (!FContext.HasSelection()) return records;
  IFileSelection &list = FContext.Selection();
  std::unordered_set<const TMyExplorerItem *> selected;
  if (selectedOnly) {
    std::vector<TMyExplorerItem *> items;
    list.GetSelectedItems(items, false);
    selected.insert(items.begin(), items.end());
  }
  for (int index = 0; index < list.ListedItemCount(); ++index) {
    TMyExplorerItem *item = list.ListedItem(index);
    if (!HasImageData(item) || !item->HasRecord()) continue;
    if (selectedOnly && !selected.contains(item)) continue;
    const TImageDataPtr &record = item->GetImageDataPtr();
    if (record->HasChanges()) records.push_back(record);
  }
  return records;
}

bool TSaveCommands::SaveChanges(bool selectedOnly) {
  if (!FContext.HasSelection()) return true;
  TSettings &settings = FContext.Settings();
  FAskBeforeDiscard = true;
  std::unordered_set<const TImageData *> keptBack;
  if (!AskAboutReplacedPictures(ChangedRecords(selectedOnly), keptBack)) return false;
  const auto toSave = [&] {
    std::vector<TImageDataPtr> records = ChangedRecords(selectedOnly);
    std::erase_if(records, [&keptBack](const TImageDataPtr &record) { return keptBack.contains(record.get()); });
    return records;
  };
  // Every changed date needs its zone: ask until none is missing.
  for (;;) {
    const std::vector<TImageDataPtr> candidates = FindTimeZoneCandidates(toSave(), settings);
    if (candidates.empty()) break;
    TfrmTimeZoneSelection form(FContext.Window().Widget(), settings, FContext.TimeZoneData(), TimeZoneQuestionFiles(candidates),
                               TimeZoneQuestionDates(candidates));
    const int result = form.exec();
    // Editing the images instead opens the edit dialog on their dates; nothing is saved either way.
    if (result == TfrmTimeZoneSelection::kEditImages && EditImages) EditImages(candidates);
    if (result != QDialog::Accepted) return false;
    ApplyChosenTimeZone(candidates, [&form](double date) { return form.GetOffset(date); });
  }
  std::vector<TImageDataPtr> leavingOut;
  if (CheckIptcCodePages(leavingOut) == mrCancel) return false;

  FSaveLog->Clear();
  const std::vector<TImageDataPtr> records = toSave();
  if (!records.empty() && FContext.SaveQueue()) {
    FSaveRunning = true;
    FContext.SaveQueue()->Add(records, leavingOut);
  }
  FContext.Selection().RepaintItems();
  FContext.Selection().RecountFiles();
  FContext.Window().UpdateActionStates();
  return true;
}

bool TSaveCommands::AskAboutReplacedPictures(const std::vector<TImageDataPtr> &changed,
                                             std::unordered_set<const TImageData *> &keptBack) {
  const std::vector<TReplacedPicture> replaced = FindReplacedPictures(changed);
  if (replaced.empty()) return true;
  TPromptRequest request;
  request.Owner = FContext.Window().Widget();
  request.Text = ReplacedPicturesQuestion(static_cast<int>(replaced.size()));
  request.Details = ReplacedPicturesDetails(replaced);
  request.Kind = mtWarning;
  request.Buttons = mbYes | mbNo | mbCancel;
  // Enter keeps the changes away from pictures they were not made for.
  request.DefaultResult = mrNo;
  const int answer = GetPrompter()->Show(request);
  if (answer == mrYes) {
    PutChangesOnNewPictures(replaced);
  } else if (answer == mrNo) {
    for (const TReplacedPicture &picture : replaced) keptBack.insert(picture.Record.get());
  }
  return answer == mrYes || answer == mrNo;
}

void TSaveCommands::AfterSaves(std::function<void()> step) {
  TImageDataQueue *queue = FContext.SaveQueue();
  if (!queue || queue->GetPendingCount() == 0) {
    step();
    return;
  }
  FAfterSaves.push_back(std::move(step));
}

int TSaveCommands::CheckIptcCodePages(std::vector<TImageDataPtr> &leavingOut) {
  const TSettings &settings = FContext.Settings();
  TImageDataLogItems log;
  {
    const TWaitCursorScope wait;
    for (const TImageDataPtr &record : ChangedRecords(false)) {
      const std::unique_ptr<TFileFormatOptions> options = settings.FindFileFormatOptions(record->GetFileName());
      TImageDataSaveArgs args = settings.SaveArgs(options.get(), &log);
      args.Simulate = true;
      args.ExifToolPath.clear();
      try {
        record->Save(args);
      } catch (const std::exception &error) {
        log.AddEncodingProblem(record->GetFileName(), QString::fromUtf8(error.what()), record);
      }
    }
  }
  if (log.GetCount() == 0) return mrOk;
  TfrmIptCodepageSaveWarning form(FContext.Window().Widget(), log, FContext.Settings(), GCodePages());
  const int result = form.exec();
  // Ignore saves the files that still fail without what their code page cannot hold.
  if (result == mrIgnore) leavingOut = form.GetFailingRecords();
  return result;
}

void TSaveCommands::ShowSaveLog(bool errorsOnly) {
  TfrmSaveReport form(FContext.Window().Widget(), *FSaveLog);
  if (errorsOnly) form.SetFilter(true);
  form.exec();
}

void TSaveCommands::OnImageSaved(const TImageDataPtr &copy, TImageDataLogItems *log) {
  if (FContext.Window().Closing()) return;
  // The bar counts the files written, also those whose reports still wait behind this one.
  FSaveProgress->Saved(FContext.SaveQueue()->GetUnreportedCount());
  FBar->ShowProgress(*FSaveProgress);
  try {
    if (FContext.HasSelection() && !copy->FLastSaveError) {
      std::vector<TImageDataPtr> saved;
      for (TMyExplorerItem *item : FContext.Selection().ItemsOfPath(copy->GetFileName())) {
        if (!HasImageData(item) || !item->HasRecord()) continue;
        // A file that was gone is there again: the save wrote it.
        item->Missing = false;
        TImageData &record = item->GetImageData();
        // A change made since the copy was taken, and one the save found no place for, is not in the
        // file: it stays a change over what the save wrote, waiting for a save or not.
        QString error;
        if (!ReadAgainKeepingChanges(record, error, copy.get())) GLog(lcError, error);
        if (PrepareReadRecord) PrepareReadRecord(record);
        FContext.History().RemoveRecord(&record);
        saved.push_back(item->GetImageDataPtr());
      }
      // The list, the metadata panel, the filter and the map show what the file holds now.
      if (!saved.empty()) FContext.RecordsChanged({saved, TRecordChange::Saved, {}});
    }
    if (log) FSaveLog->MoveFrom(*log);
    if (FContext.HasSelection()) FContext.Selection().RecountFiles();
  } catch (const std::exception &error) {
    // The progress and the end of the queue are still handled.
    GLog(lcError, QStringLiteral("OnImageSaved"), &error);
  }
  FContext.Window().StepBusy();
  TImageDataQueue *queue = FContext.SaveQueue();
  if (queue && queue->GetPendingCount() == 0) {
    FSaveRunning = false;
    FContext.Window().UpdateActionStates();
    // After a cancel nothing is pending while the saves that ran still report, one by one: the report
    // opens once, after the last of them. A save that wrote over another program's values, or left a
    // file beside a photo alone, is told too.
    if (!queue->IsBusy() &&
        (FSaveLog->GetErrorCount() > 0 || FSaveLog->GetOverwriteCount() > 0 || FSaveLog->GetLeftAloneCount() > 0))
      ShowSaveLog(true);
    // After the queue's call has returned: a step may show a modal window, which would run the queue's
    // next events inside it.
    std::vector<std::function<void()>> steps;
    steps.swap(FAfterSaves);
    for (std::function<void()> &step : steps) QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
  }
}

void TSaveCommands::OnQueueStarted() {
  if (FContext.Window().Closing()) return;
  FSaveProgress->Started(FContext.SaveQueue()->GetPendingCount(), FContext.SaveQueue()->GetUnreportedCount());
  FBar->ShowProgress(*FSaveProgress);
}

void TSaveCommands::OnQueueRemoved(const TImageDataPtr &record) {
  if (FContext.Window().Closing() || !record) return;
  FSaveProgress->Removed();
  FBar->ShowProgress(*FSaveProgress);
}

void TSaveCommands::OnQueueFinished() {
  if (FContext.Window().Closing()) return;
  FSaveProgress->Finished();
  FBar->ShowProgress(*FSaveProgress);
}

void TSaveCommands::CancelSaves() {
  TImageDataQueue *queue = FContext.SaveQueue();
  if (!queue) return;
  // What waited for the saves waits for nothing now: their changes stay unsaved.
  FAfterSaves.clear();
  queue->CancelPending(true);
  if (FContext.HasSelection()) FContext.Selection().RepaintItems();
  const int unsaved = queue->GetUnsavedCount();
  if (unsaved == 0) return;
  // The unsaved records are the cancelled saves' and those an earlier run left; a listed file took its
  // earlier record over when its item was made, so those are never listed.
  QStringList files;
  for (int i = 0; i < unsaved; ++i) files.append(queue->GetUnsaved(i)->GetFileName());
  const bool allListed =
      FContext.HasSelection() && std::all_of(files.begin(), files.end(), [this](const QString &file) {
        return !FContext.Selection().ItemsOfPath(file).empty();
      });
  // The list items still hold the changes; otherwise the unsaved files are shown with theirs, and the
  // list's own unsaved files go along.
  if (allListed) {
    queue->ClearCancelled();
  } else if (ShowUnsavedFiles) {
    for (const TImageDataPtr &record : ChangedRecords(false))
      if (!files.contains(record->GetFileName())) files.append(record->GetFileName());
    ShowUnsavedFiles(files);
  }
  FSaveRunning = false;
  if (FContext.HasSelection()) FContext.Selection().RecountFiles();
  FContext.Window().UpdateActionStates();
}

void TSaveCommands::SizeSaveBar() {
  AssignImageLists(*FBar->parentWidget(), FContext.Settings(), 0);
  FBar->ShowProgress(*FSaveProgress);
}

void TSaveCommands::FillState(TWindowState &state) const {
  state.SavingShown = FBar->isVisible();
  state.SavingPosition = FSaveProgress->Position;
  state.SavingMaximum = FSaveProgress->Maximum;
}

}  // namespace quorvel
