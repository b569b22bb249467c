#pragma once

#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolStayOpen.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/SavedStampsFile.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QLockFile;

namespace quorvel {

// How long the queue lets its saves take.
struct TSaveQueueLimits {
  TExifToolTimeout Command;  // one ExifTool command of a save
  // How long the queue's end waits for a save that runs before it stops it; the change of a save so
  // stopped stays in the queue file for the next start.
  int CloseGraceMs = 10 * 1000;
};

// Writes the user's changes into the image files in the background: copies of the changed records
// wait in a queue that is kept in a ".que" file, so that no change is lost when the program ends or
// dies; one save thread per processor saves them through an ExifTool of its own that stays open.
// Queue files that earlier runs left behind are offered as unsaved records.
//
// All operations belong to the thread that created the queue, which must run a Qt event loop: the
// save threads report finished jobs to it by queued calls and never wait for it.
class TImageDataQueue {
 public:
  using TRecordEvent = std::function<void(const TImageDataPtr &record)>;
  using TDoneEvent = std::function<void(const TImageDataPtr &record, TImageDataLogItems &log)>;

  // Reads the queue files of earlier runs and starts the save threads. saveThreads 0 means one per
  // processor of the settings.
  explicit TImageDataQueue(const TImageDataSaveSettings &settings, int saveThreads = 0, TSaveQueueLimits limits = {});
  ~TImageDataQueue();
  TImageDataQueue(const TImageDataQueue &) = delete;
  TImageDataQueue &operator=(const TImageDataQueue &) = delete;

  // leavingOut: those of the records whose saves leave out the IPTC values their code page cannot hold,
  // with a warning, instead of failing.
  void Add(const std::vector<TImageDataPtr> &records, const std::vector<TImageDataPtr> &leavingOut = {});
  // Cancels the waiting save of the record's file; a save that is running still completes.
  void Remove(const TImageDataPtr &record, bool rewrite);
  void RemoveRecords(const std::vector<TImageDataPtr> &records);
  // Drops every save no thread has taken yet, at once, also from the queue file; with keepAsUnsaved
  // their copies become unsaved records. The saves that run complete and are reported.
  void CancelPending(bool keepAsUnsaved);

  bool IsQueued(const TImageData &record) const { return IsQueued(record.GetFileName()); }
  bool IsQueued(const QString &fileName) const { return FPending.contains(fileName); }
  void ApplyPendingData(TImageData &record) const;
  // Whether the file's waiting or running save holds every change of the record: none was made since.
  bool HoldsChangesOf(const TImageData &record) const;
  int GetPendingCount() const { return static_cast<int>(FPending.size()); }
  // Whether a job waits or is being saved.
  bool IsBusy() const;
  // The jobs no save thread has taken yet.
  int GetWaitingCount() const;
  // The saves the threads have done whose OnDone is still to come: their files are written (or failed).
  int GetUnreportedCount() const;

  // The unsaved records: those an earlier run left, and the copies of saves cancelled in this run.
  int GetUnsavedCount() const { return static_cast<int>(FUnsaved.size()); }
  TImageDataPtr GetUnsaved(int index) const;
  bool IsFromEarlierRun(const TImageDataPtr &record) const;
  // Drops every unsaved record; the queue files of earlier runs that held only those go at the end.
  void ClearUnsaved();
  // Drops the copies of cancelled saves; an earlier run's records stay until they are handled.
  void ClearCancelled();
  // The unsaved record of the file, taken out of the unsaved list (null when there is none): a list
  // item that shows the file carries its changes from now on. Its queue file keeps it until the
  // changes are saved or discarded.
  TImageDataPtr TakeUnsaved(const QString &fileName);
  // The user declined the file's changes: an earlier run's queue file left without records goes at the end.
  void Discard(const QString &fileName);
  int GetFailedCount() const { return static_cast<int>(FFailed.size()); }
  TImageDataPtr GetFailed(int index) const;
  void ClearFailed();
  // The program ends without asking about changes no save holds: copies of the records (those whose
  // waiting or running save holds every change are left out) and of the cancelled saves go into the
  // queue file at once, and the next start offers them as an earlier run's. A save of the file, or
  // ClearKept, drops its copy again.
  void KeepForNextRun(const std::vector<TImageDataPtr> &records);
  int GetKeptCount() const { return static_cast<int>(FKept.size()); }
  // The user decided about the changes: the kept copies go.
  void ClearKept();

  QString GetSessionFileName() const { return FFolder + FSessionName; }

  TRecordEvent OnAdded;
  TRecordEvent OnRemoved;
  std::function<void()> OnStarted;
  std::function<void()> OnEmpty;
  TDoneEvent OnDone;
  // The queue file could not be written, so unsaved changes would not survive the program's end; the
  // text says so and why. Called once until the file can be written again.
  std::function<void(const QString &message)> OnQueueFileError;

 private:
  struct Job {
    TImageDataPtr Record;
    QByteArray Stored;  // the record as the queue file holds it, taken before a thread touches it
    bool IgnoreEncodingProblems = false;
  };
  struct Done {
    TImageDataPtr Record;
    std::unique_ptr<TImageDataLogItems> Log;
  };
  struct EarlierFile {
    QString Path;
    std::vector<TImageDataPtr> Records;
    QHash<const TImageData *, QByteArray> Stored;  // each record's stream form as the file held it
    std::unique_ptr<QLockFile> Lock;
    // The names the file holds since this run rewrote it.
    bool Rewritten = false;
    QSet<QString> OnDisk;
  };

  // The earlier files' stamps of saves are noted and kept in the session's.
  void LoadEarlierFiles(std::vector<TSavedStamps> &saved);
  // Leaves out the records of the jobs finished (by their digests).
  bool LoadQueueFile(EarlierFile &file, const QSet<QByteArray> &finished);
  void PruneFileLists(const TImageData *record);
  // The earlier files without records left are removed when the queue ends.
  void MoveEmptiedFiles();
  // Each earlier file on disk holds its records that are neither saved nor held in this session's file,
  // so that the next start offers a taken-over record once and a saved one never.
  void SyncEarlierFiles(const QSet<QString> &heldHere);
  // The queue file of the kept records, the jobs, the running ones and the failed records, with jobs not
  // yet given to the threads.
  void WriteQueueFile(const std::vector<Job> &adding = {});
  void ReportQueueFileError(const QString &reason);
  void ReserveSessionName();
  void StartThreads(int count);
  void StopThreads();
  void SaveThread();
  void SaveOne(const TImageDataPtr &record, bool ignoreEncodingProblems, TImageDataLogItems &log,
               std::unique_ptr<TExifToolStayOpen> &exifTool);
  void PostDelivery();
  void DeliverDone();
  void HandleJobDone(const TImageDataPtr &record, TImageDataLogItems &log);
  void RemovePending(const QString &fileName);

  const TImageDataSaveSettings &FSettings;
  const TSaveQueueLimits FLimits;
  QString FFolder;
  QString FSessionName;
  std::unique_ptr<QLockFile> FSessionLock;
  // The stamps of the saves of this session and of the earlier files it took over.
  std::unique_ptr<TSavedStampsFile> FSavedStamps;
  bool FQueueFileFailed = false;
  // The records the queue file held when it was last written, and the jobs finished since then.
  int FRecordsInQueueFile = 0;
  int FFinishedSinceWrite = 0;
  // The names of the records the queue file held when it was last written.
  QSet<QString> FHeldInQueueFile;

  // Guards FJobs, FRunning, FDone, FDeliveryPosted, FSaving and FStop; the save threads touch nothing
  // else but FSavedStamps and FCancel, which guard themselves.
  mutable std::mutex FJobsLock;
  std::condition_variable FJobsChanged;
  std::deque<Job> FJobs;
  std::vector<Job> FRunning;
  std::deque<Done> FDone;
  bool FDeliveryPosted = false;  // a call to DeliverDone waits in the event queue or runs
  int FSaving = 0;  // saves that the threads run
  bool FStop = false;
  // Set when the queue's end has waited long enough: the saves that still run stop.
  std::atomic<bool> FCancel{false};

  QHash<QString, TImageDataPtr> FPending;  // file name -> queued copy; looked up for every listed record
  std::vector<EarlierFile> FEarlierFiles;
  std::vector<EarlierFile> FEmptiedFiles;
  std::vector<TImageDataPtr> FFailed;
  std::vector<TImageDataPtr> FKept;  // copies of changes no save holds, for the next start
  std::vector<TImageDataPtr> FUnsaved;
  std::vector<TImageDataPtr> FTaken;  // earlier records a list item carries on
  // Copies being saved whose file had a newer job that a cancel dropped; each until its save is reported.
  std::vector<TImageDataPtr> FOutrunByCancel;
  std::vector<std::thread> FThreads;
  std::unique_ptr<QObject> FContext;  // receives the threads' queued calls on the queue's thread
};

}  // namespace quorvel
