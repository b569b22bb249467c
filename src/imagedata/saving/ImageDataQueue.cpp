#include "imagedata/saving/ImageDataQueue.h"

#include "common/files/Logger.h"
#include "common/files/PrivateFiles.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ArgumentFiles.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/QueueFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

// The record's stream form; empty when it cannot be stored, so that its save still runs and only
// the copy on disk is missing.
QByteArray Serialize(TImageData &record) {
  try {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    record.SaveToStream(buffer);
    return bytes;
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("Save queue cannot store %1").arg(record.GetFileName()), &error);
    return QByteArray();
  }
}

// A copy of the record's changes for a save.
TImageDataPtr SaveCopy(TImageData &record) {
  TImageDataPtr copy = TImageData::CreateCopy(record, false);
  // The save turns a GPS time made from the taken date into UTC; the copy alone does not know it was.
  copy->FGpsDateIsLocal = record.FGpsDateIsLocal;
  return copy;
}

}  // namespace

TImageDataQueue::TImageDataQueue(const TImageDataSaveSettings &settings, int saveThreads, TSaveQueueLimits limits)
    : FSettings(settings), FLimits(limits), FContext(std::make_unique<QObject>()) {
  FFolder = settings.GetDefaultDataFolder();
  if (!FFolder.endsWith(u'/')) FFolder += u'/';
  FFolder += QStringLiteral("queue/");
  RemoveOrphanArgumentFiles();
  ForcePrivateDirectories(FFolder);
  std::vector<TSavedStamps> saved;
  LoadEarlierFiles(saved);
  PruneFileLists(nullptr);
  ReserveSessionName();
  // The earlier files' records may come into this session's file: the stamps that explain them come along.
  FSavedStamps = std::make_unique<TSavedStampsFile>(GetSessionFileName() + kQueueStampsSuffix);
  FSavedStamps->Add(saved);
  StartThreads(saveThreads > 0 ? saveThreads : std::max(1, settings.GetProcessorCount()));
}

TImageDataQueue::~TImageDataQueue() {
  StopThreads();
  for (EarlierFile &file : FEmptiedFiles) {
    QFile::remove(file.Path);
    QFile::remove(file.Path + kQueueStampsSuffix);
  }
  FEmptiedFiles.clear();
  const bool holds = !FPending.empty() || !FFailed.empty() || !FKept.empty();
  // The earlier files keep what this run neither saved nor holds in its own file.
  WriteQueueFile();
  if (!holds) QFile::remove(FSavedStamps->Path());
  for (const EarlierFile &file : FEarlierFiles)
    if (!QFileInfo::exists(file.Path)) QFile::remove(file.Path + kQueueStampsSuffix);
  FEarlierFiles.clear();
}

void TImageDataQueue::ReserveSessionName() {
  for (;;) {
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) +
                         QStringLiteral(".que");
    if (!QFile::exists(FFolder + name)) {
      QLockFile::LockError error = QLockFile::NoError;
      FSessionLock = TryLockQueueFile(FFolder + name, &error);
      if (FSessionLock && !QFile::exists(FFolder + name)) {
        FSessionName = name;
        return;
      }
      FSessionLock.reset();
      if (error == QLockFile::PermissionError || error == QLockFile::UnknownError) {
        // A folder that takes no lock file takes no queue file either: the saves go on without one (each
        // write logs its failure) instead of the start waiting for ever.
        GLog(lcError, QStringLiteral("Save queue folder %1 cannot be written").arg(FFolder));
        FSessionName = name;
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// --- the queue file

void TImageDataQueue::WriteQueueFile(const std::vector<Job> &adding) {
  QList<QByteArray> stored;
  QSet<QString> held;
  const auto store = [&](const TImageDataPtr &record, const QByteArray &bytes) {
    if (bytes.isEmpty()) return;
    stored << bytes;
    held.insert(record->GetFileName());
  };
  // First: a file's kept record holds the changes of its job too, and the first record of a name wins.
  for (const TImageDataPtr &record : FKept) store(record, Serialize(*record));
  for (const Job &job : adding) store(job.Record, job.Stored);
  {
    std::lock_guard guard(FJobsLock);
    for (const Job &job : FJobs) store(job.Record, job.Stored);
    for (const Job &job : FRunning) store(job.Record, job.Stored);
  }
  for (const TImageDataPtr &record : FFailed) store(record, Serialize(*record));
  FRecordsInQueueFile = static_cast<int>(stored.size());
  FFinishedSinceWrite = 0;
  // An earlier run's record this file held until now goes back into its own file first: on disk at every
  // moment, in one file or the other.
  SyncEarlierFiles(FHeldInQueueFile & held);
  QString reason;
  QString message;
  if (WriteQueueRecords(GetSessionFileName(), stored, reason, message)) {
    FQueueFileFailed = false;
    FHeldInQueueFile = held;
    // Held here now, an earlier run's record leaves its file: the next start offers it once, as this run
    // left it.
    SyncEarlierFiles(FHeldInQueueFile);
    return;
  }
  GLog(lcError, message);
  ReportQueueFileError(reason);
}

void TImageDataQueue::ReportQueueFileError(const QString &reason) {
  // Told once, until the file can be written again: every job would otherwise repeat it.
  if (FQueueFileFailed) return;
  FQueueFileFailed = true;
  if (OnQueueFileError) {
    OnQueueFileError(QStringLiteral("The save queue file \"%1\" could not be written (%2).\r\n\r\nChanges that are not "
                                    "saved yet are not protected: they are lost if the program ends before their saves "
                                    "are done.")
                         .arg(GetSessionFileName(), reason));
  }
}

// --- user-interface thread operations

void TImageDataQueue::RemovePending(const QString &fileName) {
  FPending.remove(fileName);
}

void TImageDataQueue::Add(const std::vector<TImageDataPtr> &records, const std::vector<TImageDataPtr> &leavingOut) {
  std::vector<Job> added;
  for (const TImageDataPtr &record : records) {
    const QString fileName = record->GetFileName();
    // The new job is made first: when it cannot be, the job waiting for the file stays.
    TImageDataPtr copy = SaveCopy(*record);
    Job job{copy, Serialize(*copy), std::find(leavingOut.begin(), leavingOut.end(), record) != leavingOut.end()};
    if (const auto pending = FPending.constFind(fileName); pending != FPending.cend()) {
      const auto replaced = [&](const Job &waiting) { return waiting.Record == pending.value(); };
      std::erase_if(added, replaced);
      std::lock_guard guard(FJobsLock);
      std::erase_if(FJobs, replaced);
      FPending.erase(pending);
    }
    const auto failed = FindByName(FFailed, fileName);
    if (failed != FFailed.end()) FFailed.erase(failed);
    const auto kept = FindByName(FKept, fileName);
    if (kept != FKept.end()) FKept.erase(kept);

    FPending.insert(fileName, copy);
    if (OnAdded) OnAdded(copy);
    added.push_back(std::move(job));
  }
  // On disk before a thread can start them: a program killed inside a save still finds its change.
  WriteQueueFile(added);
  {
    std::lock_guard guard(FJobsLock);
    for (Job &job : added) FJobs.push_back(std::move(job));
  }
  FJobsChanged.notify_all();
  if (OnStarted) OnStarted();
}

void TImageDataQueue::Remove(const TImageDataPtr &record, bool rewrite) {
  const QString fileName = record->GetFileName();
  if (const auto pending = FPending.constFind(fileName); pending != FPending.cend()) {
    bool removed = false;
    {
      std::lock_guard guard(FJobsLock);
      removed = std::erase_if(FJobs, [&](const Job &job) { return job.Record == pending.value(); }) > 0;
    }
    if (removed && OnRemoved) OnRemoved(record);
    FPending.remove(fileName);
  }
  if (rewrite) WriteQueueFile();
}

void TImageDataQueue::RemoveRecords(const std::vector<TImageDataPtr> &records) {
  for (const TImageDataPtr &record : records) Remove(record, false);
  WriteQueueFile();
}

void TImageDataQueue::CancelPending(bool keepAsUnsaved) {
  std::deque<Job> dropped;
  {
    std::lock_guard guard(FJobsLock);
    dropped.swap(FJobs);
    // A dropped job waited for the save of its file that runs: that save does not hold its change.
    for (const Job &job : dropped) {
      for (const Job &running : FRunning) {
        if (running.Record->GetFileName() == job.Record->GetFileName()) FOutrunByCancel.push_back(running.Record);
      }
    }
  }
  FPending.clear();
  ClearCancelled();
  if (keepAsUnsaved) {
    for (Job &job : dropped) FUnsaved.push_back(job.Record);
  }
  // The dropped changes are the list items' again, as any change not saved: a run after a crash must
  // not offer them as changes the user left to be saved.
  WriteQueueFile();
  if (OnEmpty) OnEmpty();
}

void TImageDataQueue::ApplyPendingData(TImageData &record) const {
  if (const TImageDataPtr copy = FPending.value(record.GetFileName())) record.Assign(*copy, true, true);
}

bool TImageDataQueue::HoldsChangesOf(const TImageData &record) const {
  const TImageDataPtr copy = FPending.value(record.GetFileName());
  return copy && !ChangedSince(record, *copy);
}

bool TImageDataQueue::IsBusy() const {
  // A save that has started is not done until its completion has been handled, also after a cancel.
  std::lock_guard guard(FJobsLock);
  return !FJobs.empty() || !FRunning.empty();
}

int TImageDataQueue::GetWaitingCount() const {
  std::lock_guard guard(FJobsLock);
  return static_cast<int>(FJobs.size());
}

int TImageDataQueue::GetUnreportedCount() const {
  std::lock_guard guard(FJobsLock);
  return static_cast<int>(FDone.size());
}

TImageDataPtr TImageDataQueue::GetUnsaved(int index) const {
  if (index < 0 || index >= GetUnsavedCount()) return nullptr;
  return FUnsaved[static_cast<size_t>(index)];
}

bool TImageDataQueue::IsFromEarlierRun(const TImageDataPtr &record) const {
  return std::any_of(FEarlierFiles.begin(), FEarlierFiles.end(), [&](const EarlierFile &file) {
    return std::find(file.Records.begin(), file.Records.end(), record) != file.Records.end();
  });
}

void TImageDataQueue::ClearUnsaved() {
  FUnsaved.clear();
  PruneFileLists(nullptr);
}

void TImageDataQueue::ClearCancelled() {
  std::erase_if(FUnsaved, [this](const TImageDataPtr &record) { return !IsFromEarlierRun(record); });
}

TImageDataPtr TImageDataQueue::TakeUnsaved(const QString &fileName) {
  const auto found = FindByName(FUnsaved, fileName);
  if (found == FUnsaved.end()) return nullptr;
  const TImageDataPtr record = *found;
  FUnsaved.erase(found);
  if (IsFromEarlierRun(record)) FTaken.push_back(record);
  return record;
}

void TImageDataQueue::Discard(const QString &fileName) {
  for (std::vector<TImageDataPtr> *records : {&FUnsaved, &FTaken}) {
    const auto found = FindByName(*records, fileName);
    if (found != records->end()) records->erase(found);
  }
  for (EarlierFile &file : FEarlierFiles) {
    const auto found = FindByName(file.Records, fileName);
    if (found != file.Records.end()) file.Records.erase(found);
  }
  // An earlier file left empty goes, or its changes would be offered again at the next start.
  MoveEmptiedFiles();
}

TImageDataPtr TImageDataQueue::GetFailed(int index) const {
  if (index < 0 || index >= GetFailedCount()) return nullptr;
  return FFailed[static_cast<size_t>(index)];
}

void TImageDataQueue::ClearFailed() { FFailed.clear(); }

void TImageDataQueue::KeepForNextRun(const std::vector<TImageDataPtr> &records) {
  const auto keep = [this](const TImageDataPtr &copy) {
    const auto kept = FindByName(FKept, copy->GetFileName());
    if (kept != FKept.end()) FKept.erase(kept);
    FKept.push_back(copy);
  };
  // The cancelled saves first: a listed record of the same file holds the newer changes.
  for (const TImageDataPtr &record : FUnsaved) {
    if (!IsFromEarlierRun(record)) keep(record);
  }
  for (const TImageDataPtr &record : records) {
    if (!HoldsChangesOf(*record)) keep(SaveCopy(*record));
  }
  WriteQueueFile();
}

void TImageDataQueue::ClearKept() {
  if (FKept.empty()) return;
  FKept.clear();
  WriteQueueFile();
}

// --- save threads

void TImageDataQueue::StartThreads(int count) {
  for (int i = 0; i < count; ++i) FThreads.emplace_back([this] { SaveThread(); });
}

void TImageDataQueue::StopThreads() {
  {
    std::unique_lock guard(FJobsLock);
    FStop = true;
    FJobsChanged.notify_all();
    // A save that runs gets its time to finish; one that does not in that time, with a hung ExifTool for
    // one, is stopped and its change kept in the queue file.
    FJobsChanged.wait_for(guard, std::chrono::milliseconds(FLimits.CloseGraceMs), [this] { return FSaving == 0; });
  }
  FCancel = true;
  for (std::thread &thread : FThreads) thread.join();
  FThreads.clear();
  std::deque<Done> done;
  {
    std::lock_guard guard(FJobsLock);
    done.swap(FDone);
  }
  for (Done &item : done) HandleJobDone(item.Record, *item.Log);
}

void TImageDataQueue::SaveThread() {
  // Ends with the thread, which the queue's end ends.
  std::unique_ptr<TExifToolStayOpen> exifTool;
  for (;;) {
    TImageDataPtr record;
    bool ignoreEncodingProblems = false;
    {
      std::unique_lock guard(FJobsLock);
      // Jobs of one file run one after another: a job waits while its file is being saved.
      const auto takeable = [this] {
        return std::find_if(FJobs.begin(), FJobs.end(), [this](const Job &job) {
          const QString fileName = job.Record->GetFileName();
          return std::none_of(FRunning.begin(), FRunning.end(),
                              [&](const Job &running) { return running.Record->GetFileName() == fileName; });
        });
      };
      // Every change that can make a job takeable (a job added, a file's save done, the stop) notifies.
      FJobsChanged.wait(guard, [&] { return FStop || takeable() != FJobs.end(); });
      if (FStop) return;
      const auto job = takeable();
      record = job->Record;
      ignoreEncodingProblems = job->IgnoreEncodingProblems;
      FRunning.push_back(std::move(*job));
      FJobs.erase(job);
      ++FSaving;
    }
    auto log = std::make_unique<TImageDataLogItems>();
    try {
      SaveOne(record, ignoreEncodingProblems, *log, exifTool);
    } catch (const std::exception &error) {
      record->FLastSaveError = true;
      log->AddResult(record->GetFileName(), QString(), QByteArray(), nullptr, 1,
                     QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), 0);
    } catch (...) {
      record->FLastSaveError = true;
      log->AddResult(record->GetFileName(), QString(), QByteArray(), nullptr, 1, QStringLiteral("Error: save failed"), 0);
    }
    QByteArray stored;
    bool post = false;
    {
      std::lock_guard guard(FJobsLock);
      const auto running = std::find_if(FRunning.begin(), FRunning.end(), [&](const Job &job) { return job.Record == record; });
      if (running != FRunning.end()) stored = running->Stored;
      FDone.push_back({record, std::move(log)});
      --FSaving;
      post = !std::exchange(FDeliveryPosted, true);
    }
    // Noted at once: the queue file keeps the job a while, and a run after a crash must not offer it.
    if (!record->FLastSaveError && !stored.isEmpty()) FSavedStamps->AddFinishedJob(stored);
    FJobsChanged.notify_all();
    if (post) PostDelivery();
  }
}

void TImageDataQueue::SaveOne(const TImageDataPtr &record, bool ignoreEncodingProblems, TImageDataLogItems &log,
                              std::unique_ptr<TExifToolStayOpen> &exifTool) {
  const std::unique_ptr<TFileFormatOptions> options = FSettings.FindFileFormatOptions(record->GetFileName());
  TImageDataSaveArgs args = FSettings.SaveArgs(options.get(), &log);
  args.IgnoreEncodingProblems = ignoreEncodingProblems;
  // The user may have chosen another ExifTool since the last save.
  if (!exifTool || exifTool->Program() != args.ExifToolPath)
    exifTool = std::make_unique<TExifToolStayOpen>(args.ExifToolPath, FLimits.Command, &FCancel);
  args.ExifTool = exifTool.get();
  args.Stop = &FCancel;
  args.OnSaveStamps = [this](const TSavedStamps &stamps) { FSavedStamps->Add({stamps}); };
  // The save changes the record it writes (it reads the file again, turns a GPS time into UTC): the
  // queued copy stays what the user's record is compared with.
  const TImageDataPtr written = SaveCopy(*record);
  written->Save(args);
  record->FLastSaveError = written->FLastSaveError;
  record->FLastSaveWarning = written->FLastSaveWarning;
  record->FUnwrittenFields = written->FUnwrittenFields;
}

void TImageDataQueue::PostDelivery() {
  QMetaObject::invokeMethod(FContext.get(), [this] { DeliverDone(); }, Qt::QueuedConnection);
}

// One finished save a turn of the event loop: the saves outrun the window's handling of them, and the
// user's input (a cancel of the saves) must not wait behind all those done meanwhile. The next call is
// posted only once this one's handling has returned: a wait in it (for the map page) runs an event loop
// that holds the user's input, and a report handled in there would wait again, each nested in the last,
// until the queue is done.
void TImageDataQueue::DeliverDone() {
  std::optional<Done> done;
  {
    std::lock_guard guard(FJobsLock);
    if (!FDone.empty()) {
      done = std::move(FDone.front());
      FDone.pop_front();
    }
    // The threads post nothing meanwhile.
    FDeliveryPosted = true;
  }
  if (done) HandleJobDone(done->Record, *done->Log);
  bool more = false;
  {
    std::lock_guard guard(FJobsLock);
    more = FDeliveryPosted = !FDone.empty();
  }
  if (more) PostDelivery();
}

void TImageDataQueue::HandleJobDone(const TImageDataPtr &record, TImageDataLogItems &log) {
  // Only this job's copy: a newer job of the file waits under the same name.
  if (const auto pending = FPending.constFind(record->GetFileName()); pending != FPending.cend() && pending.value() == record)
    FPending.erase(pending);
  if (record->FLastSaveError) FFailed.push_back(record);
  {
    std::lock_guard guard(FJobsLock);
    std::erase_if(FRunning, [&](const Job &job) { return job.Record == record; });
  }
  FJobsChanged.notify_all();
  // A finished job left in the queue file is at worst offered again after a crash, with the values it
  // has already written; rewriting every waiting job after each finished one made a long queue's saves
  // quadratic. The file drops finished jobs once they are half of it, at once after a failure (its
  // record is kept as it failed), and when no job is left.
  ++FFinishedSinceWrite;
  if (record->FLastSaveError || !IsBusy() || 2 * FFinishedSinceWrite >= FRecordsInQueueFile) WriteQueueFile();
  // The file's unsaved record is saved now, unless it is the newer change a cancel dropped meanwhile.
  if (std::find(FOutrunByCancel.begin(), FOutrunByCancel.end(), record) == FOutrunByCancel.end()) {
    const auto unsaved = FindByName(FUnsaved, record->GetFileName());
    if (unsaved != FUnsaved.end()) FUnsaved.erase(unsaved);
  }
  PruneFileLists(record.get());
  if (OnDone) OnDone(record, log);
  std::erase(FOutrunByCancel, record);
  if (!IsBusy() && OnEmpty) OnEmpty();
}

}  // namespace quorvel
