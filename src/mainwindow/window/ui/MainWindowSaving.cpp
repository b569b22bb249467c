// The window's side of saving: the question before changes are discarded, the save road through the
// zone question and the IPTC dry run into the save queue, the queue's progress and its report.
#include "common/Logger.h"
#include "common/Paths.h"
#include "common/Prompt.h"
#include "common/TextCatalog.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "exiftool/ui/SaveReport.h"
#include "geo/OlsonTZData.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/ui/IptcCodepageSaveWarning.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveLog.h"
#include "locations/ui/TimeZoneSelection.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/SaveTimeZones.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/ui/AssignImageLists.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QDockWidget>
#include <QStatusBar>
#include <QTreeView>

#include <unordered_set>

namespace quorvel {

// Wires saving into the window and carries a save from the command to the final report. A save
// command first settles missing time zones and a simulated write, then hands the changed records
// to the queue, which reports back through callbacks set here. Those callbacks drive the progress
// bar, refresh the matching list items and collect the log. FSaveRunning spans the whole run:
// SaveChanges sets it, and OnImageSaved or CancelSaves clears it. The log and progress objects
// must exist before a callback can run, so they are made first.
void TfrmQuorvelMain::CreateSaving() {
  FSaveLog = std::make_unique<TImageDataLogItems>();
  FSaveProgress = std::make_unique<TSaveProgress>();
  // The bar sits below the list, in the list's own column; its holder lets it take the window's
  // toolbar sizes without touching the list's other toolbars.
  auto *holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("pnlSave"));
  auto *holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  tbSave = new TSaveProgressBar(holder);
  holderLayout->addWidget(tbSave);
  // The list's layout may be missing or of another kind; the status bar then takes the bar, so
  // tbSave always has a parent widget, which SizeSaveBar relies on.
  if (auto *layout = FFileList ? qobject_cast<QBoxLayout *>(FFileList->layout()) : nullptr)
    layout->addWidget(holder);
  else
    statusBar()->addPermanentWidget(holder);
  tbSave->hide();

  // False saves the changed records of the whole list, true only those among the selected items.
  connect(Action(QStringLiteral("acSaveChanges")), &QAction::triggered, this, [this] { SaveChanges(false); });
  connect(Action(QStringLiteral("acSaveChangesForSelection")), &QAction::triggered, this,
          [this] { SaveChanges(true); });
  connect(Action(QStringLiteral("acShowLogReport")), &QAction::triggered, this, [this] { ShowSaveLog(false); });
  connect(tbSave->acSaveCancel, &QAction::triggered, this, [this] { CancelSaves(); });
  AddRuleInput([this](TActionRuleInput &in) {
    if (FFileList) in.ChangedCount = FFileList->Counts().FilesUnsaved;
    in.SavingToQueue = FSaveRunning;
    in.SaveLogHasEntries = FSaveLog->GetCount() > 0;
  });
  // A window that still saves has not settled: the saved files are read again afterwards.
  AddIdleCheck(QStringLiteral("save queue"), [this] { return !FSaveRunning && (!FSaveQueue || !FSaveQueue->IsBusy()); });

  // The commands, rules and idle check above stay in place without a queue, so each of them tests
  // for it or does not need it.
  if (!FSaveQueue) return;
  if (FFileList) FFileList->Model().SetQueue(FSaveQueue.get());
  FSaveQueue->OnStarted = [this] { OnSaveQueueStarted(); };
  FSaveQueue->OnRemoved = [this](const TImageDataPtr &record) { OnSaveQueueRemoved(record); };
  FSaveQueue->OnEmpty = [this] { OnSaveQueueFinished(); };
  // The log belongs to the queue's call; OnImageSaved moves its entries into FSaveLog before
  // returning, so no pointer to it is kept.
  FSaveQueue->OnDone = [this](const TImageDataPtr &record, TImageDataLogItems &log) { OnImageSaved(record, &log); };
  // Shown after the queue's call has returned: a modal box inside it would run the queue's next events.
  FSaveQueue->OnQueueFileError = [this](const QString &message) {
    GLog(lcError, message);
    QMetaObject::invokeMethod(this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
  };
}

// Returns true when the caller may go on and drop the changes. Yes leads to false in both modes:
// deferSave only schedules the save command, and SaveChanges itself returns false because the
// queue works on after it. The caller's action therefore stops and has to be started again.
bool TfrmQuorvelMain::AskSaveChanges(bool offerNo, bool deferSave) {
  bool answer = true;
  if (FAskBeforeDiscard && FFileList && FFileList->Counts().FilesUnsaved > 0) {
    const int result = MessageDlgCentered(this, GetCatalogText(25), mtConfirmation,
                                          offerNo ? mbYes | mbNo | mbCancel : mbYes | mbCancel);
    if (result == mrNo) {
      // After No the question stays away for the next calls too, until SaveChanges sets the flag
      // again.
      FAskBeforeDiscard = false;
    } else if (result == mrYes) {
      FAskBeforeDiscard = false;
      if (deferSave) {
        // The save starts from the action timer, after the caller has unwound, rather than inside
        // the event that asked the question.
        FActionTimer->Schedule(Action(QStringLiteral("acSaveChanges")));
        answer = false;
      } else {
        answer = SaveChanges(false);
      }
    } else {
      answer = false;
    }
  }
  // Failed jobs are forgotten only once the caller may go on; after Cancel or a started save they
  // stay in the queue.
  if (answer && FSaveQueue) FSaveQueue->ClearFailed();
  return answer;
}

// The questions run in a fixed order: unsaved image data, then track changes, then jobs still in
// the queue. The first refusal returns false, and the later questions are not asked.
bool TfrmQuorvelMain::AskCloseQuestions() {
  if (!AskSaveChanges(true, true)) return false;
  if (FTracksPanel && !FTracksPanel->ConfirmDiscardTrackChanges(false)) return false;
  // A save that runs completes before the window goes; the jobs still waiting stay in the queue file
  // and are offered at the next start.
  if (FSaveQueue && FSaveQueue->GetPendingCount() > 0) {
    const int result = MessageDlgCentered(
        this,
        TranslateText(QStringLiteral(
            "Quorvel is just saving changed data.\r\n\r\nDo you want to cancel this process and exit the program?")),
        mtConfirmation, mbYes | mbNo);
    if (result != mrYes) return false;
  }
  return true;
}

// Walks the model rather than the selection, so the records come in model order whatever order the
// items were selected in. The set only answers whether an item was selected. The result is a
// snapshot: records that change later need a new call, which is why SaveChanges calls it more than
// once.
std::vector<TImageDataPtr> TfrmQuorvelMain::ChangedRecords(bool selectedOnly) {
  std::vector<TImageDataPtr> records;
  if (!FFileList) return records;
  std::unordered_set<const TMyExplorerItem *> selected;
  if (selectedOnly) {
    std::vector<TMyExplorerItem *> items;
    FFileList->GetSelectedItems(items, false);
    selected.insert(items.begin(), items.end());
  }
  const TFileListModel &model = FFileList->Model();
  for (int row = 0; row < model.ItemCount(); ++row) {
    TMyExplorerItem *item = model.Item(row);
    // The record test comes before GetImageDataPtr, so an item that has no record is passed over
    // instead of being asked for one.
    if (!HasImageData(item) || !item->HasRecord()) continue;
    if (selectedOnly && !selected.contains(item)) continue;
    const TImageDataPtr &record = item->GetImageDataPtr();
    if (record->HasChanges()) records.push_back(record);
  }
  return records;
}

// Loads the zone data at the first question and keeps it. The first folder that has the compact
// file and loads without an exception wins. If neither does, the empty object is kept, so the
// folders are not searched again in this session.
const TOlsonTZData &TfrmQuorvelMain::TimeZoneData() {
  if (!FTimeZoneData) {
    FTimeZoneData = std::make_unique<TOlsonTZData>();
    // The build lays the system's zone data beside the program; an installed program reads the system's.
    for (const QString &folder : {FSettings->ProgramFolder() + QStringLiteral("tzdata"), QStringLiteral("/usr/share/zoneinfo")}) {
      if (!QFileInfo::exists(QDir(folder).filePath(TOlsonTZData::CompactFileName()))) continue;
      try {
        FTimeZoneData->LoadFromFolder(folder);
        break;
      } catch (const std::exception &error) {
        // Without zone data the question still offers the system's zone.
        GLog(lcError, QStringLiteral("TOlsonTZData.LoadFromFolder ") + folder, &error);
        // A load that threw may have filled part of the object, so a new one replaces it before
        // the next folder is tried.
        FTimeZoneData = std::make_unique<TOlsonTZData>();
      }
    }
  }
  return *FTimeZoneData;
}

bool TfrmQuorvelMain::SaveChanges(bool selectedOnly) {
  if (!FFileList) return false;
  FAskBeforeDiscard = true;
  // Every changed date needs its zone: ask until none is missing.
  for (;;) {
    // Gathered again on each round, because the offsets just applied decide which records still
    // lack a zone. A single answer need not cover every candidate.
    const std::vector<TImageDataPtr> candidates = FindTimeZoneCandidates(ChangedRecords(selectedOnly), *FSettings);
    if (candidates.empty()) break;
    TfrmTimeZoneSelection form(this, *FSettings, TimeZoneData(), TimeZoneQuestionFiles(candidates),
                               TimeZoneQuestionDates(candidates));
    // Leaving here comes before the log is cleared and the queue is filled, so the last report
    // stays readable. Offsets applied in earlier rounds remain in the records.
    const int result = form.exec();
    // The edit dialog that would take over here is not part of the program yet: nothing is saved.
    if (result != QDialog::Accepted) return false;
    // The lambda holds the dialog by reference and asks it for each date, since the offset of one
    // zone can differ between summer and winter. It must not outlive this round of the loop.
    ApplyChosenTimeZone(candidates, [&form](double date) { return form.GetOffset(date); });
  }
  // Only Cancel stops the save; with any other answer to the code page warning it goes on.
  if (CheckIptcCodePages() == mrCancel) return false;

  FSaveLog->Clear();
  // Collected after the zone step, so the queue gets the records as they stand with their offsets.
  const std::vector<TImageDataPtr> records = ChangedRecords(selectedOnly);
  if (!records.empty() && FSaveQueue) {
    // Set before Add, because OnImageSaved clears the flag when the last job has reported. Set
    // afterwards, it could stay on after a run that had already ended.
    FSaveRunning = true;
    FSaveQueue->Add(records);
  }
  FFileList->CurrentView()->viewport()->update();
  FFileList->RecountFiles();
  UpdateActionStates();
  return false;
}

// Finds text that cannot be written by saving each changed record in simulation and looking at
// what lands in a local log. An empty log gives mrOk without a dialog; otherwise the warning's own
// result goes back to SaveChanges.
int TfrmQuorvelMain::CheckIptcCodePages() {
  TImageDataLogItems log;
  {
    // The block ends the wait cursor before the warning opens below.
    const TWaitCursorScope wait;
    for (const TImageDataPtr &record : ChangedRecords(false)) {
      // The save arguments get only a plain pointer to these options, so the owner has to live
      // until Save has returned.
      const std::unique_ptr<TFileFormatOptions> options = FSettings->FindFileFormatOptions(record->GetFileName());
      TImageDataSaveArgs args = FSettings->SaveArgs(options.get(), &log);
      args.Simulate = true;
      // The dry run gets no ExifTool path, so it has no program to start.
      args.ExifToolPath.clear();
      try {
        record->Save(args);
      } catch (const std::exception &error) {
        // A record that throws becomes a log entry, so the remaining records are still checked and
        // the failure brings up the warning.
        log.AddEncodingProblem(record->GetFileName(), QString::fromUtf8(error.what()), record);
      }
    }
  }
  if (log.GetCount() == 0) return mrOk;
  TfrmIptCodepageSaveWarning form(this, log, *FSettings, GCodePages());
  return form.exec();
}

// The filter is set before exec, so a report opened after a failed run starts on the errors alone.
void TfrmQuorvelMain::ShowSaveLog(bool errorsOnly) {
  TfrmSaveReport form(this, *FSaveLog);
  if (errorsOnly) form.SetFilter(true);
  form.exec();
}

// Runs once for each finished job, failed ones included. The record passed in is the queue's own,
// so the list items are found by path and refreshed from there. The last job also ends the run and
// opens the error report.
void TfrmQuorvelMain::OnImageSaved(const TImageDataPtr &copy, TImageDataLogItems *log) {
  if (FClosing) return;
  FSaveProgress->Saved();
  tbSave->ShowProgress(*FSaveProgress);
  try {
    // After a failed save the list's record is left alone, so it keeps its changes and still
    // counts as unsaved.
    if (FFileList && !copy->FLastSaveError) {
      const QString key = PathKey(copy->GetFileName());
      TFileListModel &model = FFileList->Model();
      const TMyExplorerItem *focused = FFileList->FocusedItem();
      for (int row = 0; row < model.ItemCount(); ++row) {
        TMyExplorerItem *item = model.Item(row);
        // The loop does not stop at the first match, so a file listed twice is refreshed in both
        // items.
        if (!HasImageData(item) || !item->HasRecord() || PathKey(item->GetFilePath()) != key) continue;
        TImageData &record = item->GetImageData();
        // The record is brought up to date first, then prepared like a freshly read one; only then
        // does its undo history go, as those steps belong to the state before the save.
        record.Refresh(false);
        PrepareReadRecord(record);
        FChangesHistory->RemoveRecord(&record);
        model.ItemChanged(item);
        if (item == focused && FMetadataPanel && PanelShown(QStringLiteral("aqdockMetadata")))
          FMetadataPanel->ShowImageData(nullptr, true);
      }
    }
    if (log) FSaveLog->MoveFrom(*log);
    if (FFileList) {
      FFileList->CurrentView()->viewport()->update();
      FFileList->RecountFiles();
    }
  } catch (const std::exception &error) {
    // The progress and the end of the queue are still handled.
    GLog(lcError, QStringLiteral("OnImageSaved"), &error);
  }
  StepBusy();
  // Zero pending jobs marks the end of the run. With three records the first two calls leave two
  // and one pending and stop above; the third finds none and goes in.
  if (FSaveQueue && FSaveQueue->GetPendingCount() == 0) {
    FSaveRunning = false;
    UpdateActionStates();
    // The report comes last because it is modal: the flag and the commands already show the
    // finished state while it is open. The errors counted are those of all jobs since SaveChanges
    // cleared the log.
    if (FSaveLog->GetErrorCount() > 0) ShowSaveLog(true);
  }
}

// The pending count at this moment becomes the total that the bar counts towards.
void TfrmQuorvelMain::OnSaveQueueStarted() {
  if (FClosing) return;
  FSaveProgress->Started(FSaveQueue->GetPendingCount());
  tbSave->ShowProgress(*FSaveProgress);
}

void TfrmQuorvelMain::OnSaveQueueRemoved(const TImageDataPtr &record) {
  if (FClosing || !record) return;
  FSaveProgress->Removed();
  tbSave->ShowProgress(*FSaveProgress);
}

// Only the bar is settled here; the running flag and the report are the business of OnImageSaved.
void TfrmQuorvelMain::OnSaveQueueFinished() {
  if (FClosing) return;
  FSaveProgress->Finished();
  tbSave->ShowProgress(*FSaveProgress);
}

// Drops the waiting jobs, then decides whether the queue's unsaved copies are still needed. With
// nothing unsaved it returns early and leaves the running flag to the last job's report.
void TfrmQuorvelMain::CancelSaves() {
  if (!FSaveQueue) return;
  FSaveQueue->CancelPending(true);
  if (FFileList) FFileList->CurrentView()->viewport()->update();
  const int unsaved = FSaveQueue->GetUnsavedCount();
  if (unsaved == 0) return;
  bool allListed = FFileList != nullptr;
  // Stops at the first file the list no longer has. With three unsaved files of which the second
  // is gone, the loop ends after two rounds and all three copies are kept, since clearing is all
  // or nothing.
  for (int i = 0; i < unsaved && allListed; ++i) {
    const QString key = PathKey(FSaveQueue->GetUnsaved(i)->GetFileName());
    bool found = false;
    const TFileListModel &model = FFileList->Model();
    for (int row = 0; row < model.ItemCount() && !found; ++row)
      found = !model.Item(row)->IsFolder() && PathKey(model.Item(row)->GetFilePath()) == key;
    allListed = found;
  }
  // The list items still hold the changes; a file no longer listed keeps its copy in the unsaved list.
  if (allListed) FSaveQueue->ClearUnsaved();
  FSaveRunning = false;
  if (FFileList) FFileList->RecountFiles();
  UpdateActionStates();
}

void TfrmQuorvelMain::RefreshAfterImagesChanged() {
  if (FFileList) FFileList->RecountFiles();
  // An empty visible region means the panel is shown but covered, for instance behind another tab,
  // so its label need not be updated.
  if (FMetadataPanel && PanelShown(QStringLiteral("aqdockMetadata")) && !FMetadataPanel->visibleRegion().isEmpty())
    FMetadataPanel->UpdateChangedLabel(nullptr, true);
  UpdateActionStates();
}

void TfrmQuorvelMain::SizeSaveBar() {
  if (!tbSave) return;
  // The parent is the holder made in CreateSaving, so the sizes reach the save bar and not the
  // list's other toolbars.
  AssignImageLists(*tbSave->parentWidget(), *FSettings, 0);
  tbSave->ShowProgress(*FSaveProgress);
}

void TfrmQuorvelMain::FillSavingState(TWindowState &state) const {
  // The progress object and the bar are both made in CreateSaving, so this one test covers the use
  // of tbSave below.
  if (!FSaveProgress) return;
  state.SavingShown = tbSave->isVisible();
  state.SavingPosition = FSaveProgress->Position;
  state.SavingMaximum = FSaveProgress->Maximum;
}

}  // namespace quorvel
