#pragma once

#include "imagedata/record/ImageData.h"

#include <QObject>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QStatusBar;

namespace quorvel {

class TImageDataLogItems;
class TPanelContext;
class TSaveProgressBar;
struct TSaveProgress;
struct TWindowState;

// The window's side of saving: the question before changes are discarded, the save road through the
// zone question and the IPTC dry run into the save queue, the queue's progress below the file list and
// its report.
class TSaveCommands : public QObject {
  Q_OBJECT

 public:
  // The bar goes below the file list (into the status bar when there is none).
  TSaveCommands(TPanelContext &context, QStatusBar &statusBar);
  ~TSaveCommands() override;

  // Asks whether to save unsaved changes before they are discarded; true: the caller may go on.
  // declined (when given) tells whether the user answered No: the changes may go.
  bool AskSaveChanges(bool offerNo, bool deferSave, bool *declined = nullptr);
  // Every new list asks again before its changes would be dropped.
  void AskAgainBeforeDiscard() { FAskBeforeDiscard = true; }
  // While a save runs: whether to cancel the jobs still waiting and go on closing.
  bool ConfirmCloseWhileSaving();
  // The program ends without asking: the changes no save holds are kept for the next start to offer,
  // unless the user declined them at the last question.
  void KeepChangesForNextRun();
  // Checks zones and IPTC code pages, then hands the changed records to the save queue. False when the
  // user stopped it at a question, and nothing was handed over.
  bool SaveChanges(bool selectedOnly);
  // Runs the step once no save waits or runs (at once when none does); a cancel of the saves drops it.
  void AfterSaves(std::function<void()> step);
  // The IPTC dry run over every changed record: mrOk when nothing was found, else the warning's result.
  // After Ignore, leavingOut gets the records to save without the IPTC values their code page cannot hold.
  int CheckIptcCodePages(std::vector<TImageDataPtr> &leavingOut);
  void ShowSaveLog(bool errorsOnly);
  // The listed records with unsaved changes (of the selected files only), in the list's order.
  std::vector<TImageDataPtr> ChangedRecords(bool selectedOnly);

  TSaveProgressBar *SaveBar() const { return FBar; }
  bool SaveRunning() const { return FSaveRunning; }
  // The bar takes the window's toolbar sizes.
  void SizeSaveBar();
  void FillState(TWindowState &state) const;

  // Set by the window: a record read again after its save gets what a reported read gets.
  // Set by the window: the edit dialog on the records at its date page, for the time-zone question's
  // "Edit Images".
  std::function<void(const std::vector<TImageDataPtr> &records)> EditImages;
  std::function<void(TImageData &record)> PrepareReadRecord;
  // Set by the window: the list shows these files, whose changes wait in the queue's unsaved list
  // (cancelled saves, an earlier run's records), as a collection.
  std::function<void(const QStringList &files)> ShowUnsavedFiles;
  // Set by the window: the list shows changed and unchanged files, so that the question about changes
  // is never asked about files the user cannot see.
  std::function<void()> ShowChangedAndUnchanged;

 private:
  void OnImageSaved(const TImageDataPtr &copy, TImageDataLogItems *log);
  void OnQueueStarted();
  void OnQueueRemoved(const TImageDataPtr &record);
  void OnQueueFinished();
  void CancelSaves();
  // Asks whether changes go into the pictures another program put in their files' place. Yes: the
  // records take the new pictures' data under their changes; No: keptBack gets them, to be left unsaved;
  // Cancel: false.
  bool AskAboutReplacedPictures(const std::vector<TImageDataPtr> &changed,
                                std::unordered_set<const TImageData *> &keptBack);

  TPanelContext &FContext;
  // The log of the saves since the last save road, the bar below the list and its flags.
  std::unique_ptr<TImageDataLogItems> FSaveLog;
  std::unique_ptr<TSaveProgress> FSaveProgress;
  TSaveProgressBar *FBar = nullptr;
  bool FAskBeforeDiscard = true;
  bool FSaveRunning = false;
  std::vector<std::function<void()>> FAfterSaves;
};

}  // namespace quorvel
