/*
 * Runs ExifTool on worker threads and hands the results to the owning thread through calls queued
 * on FContext. The constructor starts the initialisation thread, and a file requested before that
 * has reported waits in FParked. Each read gets a job with its own settings and a sequence number,
 * by which ReadThreadDone decides whether to publish the result in FResult. Threads change no
 * result members themselves: the queued handlers do, so these need no lock. The remaining queries
 * run ExifTool directly and block their caller.
 */
#include "exiftool/ExifTool.h"

#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "common/text/Translation.h"

#include <QMetaObject>

#include <exception>

namespace quorvel {

namespace {


// Output of a run that did not exit, or exited with another code than 0, is thrown away, so the
// parsers never see a partial answer.
QByteArray Answer(const TRunResult &run) { return run.Exited() && run.ExitCode == 0 ? run.Output : QByteArray(); }

QByteArray RunQuery(const QString &path, const QStringList &arguments) {
  return Answer(RunAndCapture(path, arguments, kProbeTimeoutMs));
}

// The version a "-ver" run printed; empty when ExifTool did not answer.
QString VersionOf(const TRunResult &run) { return QString::fromUtf8(Answer(run)).trimmed(); }

}  // namespace

TExifTool::TExifTool(const QString &exifToolPath, int iptcCodePage, TEvent onInitialized,
                     const QString &cacheFolder, const QString &feedUrl)
    : FExifToolPath(exifToolPath),
      FCache(cacheFolder),
      FOnInitialized(std::move(onInitialized)),
      FCustomFields(std::make_shared<TExifToolCustomFields>()),
      FResult(std::make_shared<TExifToolReadResult>()),
      FContext(std::make_unique<QObject>()) {
  Options.IptcCodePage = iptcCodePage;
  QObject *context = FContext.get();
  // The thread starts in the constructor's body, when every member already exists. It takes copies
  // of the path and cache, so a later SetExifToolPath cannot change them under it. Only FCancel,
  // which is atomic, is read through this.
  FInitThread = std::thread([this, context, path = FExifToolPath, cache = FCache, feedUrl] {
    TInitData data;
    // An exception that left a thread function would end the whole program, so it is caught and
    // logged here.
    try {
      data = InitializeExifToolData(path, cache, feedUrl, FCancel);
    } catch (const std::exception &error) {
      // Reads still start after a failed initialisation: with an empty tag database they pass no names.
      GLog(lcError, QStringLiteral("ExifTool initialisation failed"), &error);
      data.TagDatabase = std::make_shared<TExifToolLanguageItems>();
    }
    QMetaObject::invokeMethod(
        context, [this, data = std::move(data)]() mutable { InitThreadDone(std::move(data)); },
        Qt::QueuedConnection);
  });
}

// The order matters. The cancel flag is set before joining so the threads can stop early, and
// FContext outlives them because they post to it by raw pointer. ClearItems comes last and still
// calls OnClearItems, so whatever that handler uses must exist until then.
TExifTool::~TExifTool() {
  FClosing = true;
  FCancel = true;
  JoinThreads();
  FContext.reset();  // drops the calls the threads posted
  ClearItems();
}

// Destroying a std::thread that is still joinable terminates the program, so each one is joined
// before its entry is dropped.
void TExifTool::JoinThreads() {
  if (FInitThread.joinable()) FInitThread.join();
  for (TRunningRead &read : FRunning)
    if (read.Thread.joinable()) read.Thread.join();
  FRunning.clear();
}

// The version comes first because loading the tag database takes it. The cancel flag is checked
// again before the feed and before the languages, and the languages are skipped when no version
// came back. Being static, it touches no members, so both the thread and Reinitialize can use it.
TExifTool::TInitData TExifTool::InitializeExifToolData(const QString &path, const TExifToolTagCache &cache,
                                                       const QString &feedUrl, const std::atomic<bool> &cancel) {
  TInitData data;
  data.VersionRun = RunAndCapture(path, {QStringLiteral("-ver")}, kProbeTimeoutMs);
  data.Version = VersionOf(data.VersionRun);
  data.TagDatabase = LoadTagDatabase(path, data.Version, cache, cancel, &data.Source);
  if (!cancel && !feedUrl.isEmpty()) data.Releases.Read(feedUrl);
  if (!cancel && !data.Version.isEmpty()) data.Languages = QueryLanguages(path);
  return data;
}

// Runs on the owning thread. The join is short because posting this call was the thread's last
// act.
void TExifTool::InitThreadDone(TInitData data) {
  if (FInitThread.joinable()) FInitThread.join();
  FTagDatabase = std::move(data.TagDatabase);
  FTagDatabaseSource = data.Source;
  FLanguages = std::move(data.Languages);
  FVersion = data.Version;
  FVersionRun = data.VersionRun;
  FVersionInfo = std::move(data.Releases);
  FInitialized = true;
  if (!FParked.isEmpty()) {
    // The parked name is cleared before its read starts, so it no longer counts as waiting. The
    // read is under way before FOnInitialized is called.
    const QString parked = FParked;
    FParked.clear();
    StartRead(parked);
  }
  if (!FClosing && FOnInitialized) FOnInitialized(*this);
}

void TExifTool::ReloadVersionInfo(const QString &feedUrl) { FVersionInfo.Read(feedUrl); }

void TExifTool::ReadFile(const QString &fileName) {
  if (FClosing) return;
  if (OnBeforeRead) {
    try {
      OnBeforeRead(*this);
    } catch (const std::exception &) {
      return;
    }
  }
  if (FInitialized)
    StartRead(fileName);
  else
    FParked = fileName;
}

// The job is a snapshot: options are copied and the shared objects are held by reference count, so
// later changes on the owning thread affect only later reads.
void TExifTool::StartRead(const QString &fileName) {
  auto job = std::make_shared<TExifToolReadJob>();
  job->ExifToolPath = FExifToolPath;
  job->FileName = fileName;
  job->InterfaceLanguage = GetCurrentLanguage();
  job->Options = Options;
  job->CustomFields = FCustomFields;
  job->TagDatabase = FTagDatabase;
  const quint64 sequence = ++FNewestSequence;
  QObject *context = FContext.get();
  std::thread thread([this, context, job, sequence] {
    auto result = std::make_shared<TExifToolReadResult>();
    try {
      *result = RunExifToolRead(*job, FCancel);
    } catch (const std::exception &error) {
      GLog(lcError, QStringLiteral("ExifTool read of %1 failed").arg(job->FileName), &error);
      result->Failed = true;
    }
    QMetaObject::invokeMethod(
        context, [this, sequence, result] { ReadThreadDone(sequence, result); }, Qt::QueuedConnection);
  });
  // Adding the entry after the thread has started is fine: the queued ReadThreadDone cannot run
  // before control returns to the event loop, and by then the entry is there.
  FRunning.push_back({sequence, fileName, std::move(thread)});
}

// Every finished read is joined and removed, but only the newest is published. If reads 4 and 5
// overlap and 5 ends first, 5 is shown, and 4 is later cleaned up without touching FResult. A
// failed read is published too, with Failed set.
void TExifTool::ReadThreadDone(quint64 sequence, std::shared_ptr<TExifToolReadResult> result) {
  for (auto read = FRunning.begin(); read != FRunning.end(); ++read) {
    if (read->Sequence != sequence) continue;
    if (read->Thread.joinable()) read->Thread.join();  // it has posted its last call: it returns now
    FRunning.erase(read);
    break;
  }
  if (FClosing || sequence != FNewestSequence) return;
  // OnClearItems runs while the old items still exist, and OnDataRead once the new ones are in
  // place.
  ClearItems();
  FResult = std::move(result);
  if (OnDataRead) OnDataRead(*this);
}

// FResult is replaced by an empty result, never by null, so the accessors can dereference it
// without a check.
void TExifTool::ClearItems() {
  if (OnClearItems) OnClearItems(*this);
  FResult = std::make_shared<TExifToolReadResult>();
}

int TExifTool::ItemCount() const { return static_cast<int>(FResult->Items.size()); }

// The pointer belongs to the current result, so it must not be kept past the next clear or read.
const TExifToolItem *TExifTool::GetItem(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return &FResult->Items[static_cast<size_t>(index)];
}

// Only the last entry counts, as the results of older reads are dropped.
bool TExifTool::IsRequestPending(const QString &fileName) const {
  if (FParked == fileName) return true;
  return !FRunning.empty() && FRunning.back().FileName == fileName;
}

QString TExifTool::QueryVersion(const QString &path) {
  return VersionOf(RunAndCapture(path, {QStringLiteral("-ver")}, kProbeTimeoutMs));
}

TExifToolLanguages TExifTool::QueryLanguages(const QString &path) {
  return ParseExifToolLanguages(RunQuery(path, {QStringLiteral("-lang")}));
}

QString TExifTool::GetInstalledVersion() const { return QueryVersion(FExifToolPath); }

// Families count from one here and from zero in the argument: 1 gives "-listg0" and 3 gives
// "-listg2". Anything else sends a plain "-listg".
QStringList TExifTool::GetGroups(int family) const {
  const QString argument = family >= 1 && family <= 3 ? QStringLiteral("-listg%1").arg(family - 1)
                                                      : QStringLiteral("-listg");
  return ParseExifToolGroups(RunQuery(FExifToolPath, {argument}));
}

QStringList TExifTool::GetTags(const QString &group) const {
  QStringList arguments{QStringLiteral("-list")};
  if (!group.isEmpty()) arguments << QLatin1Char('-') + group + QStringLiteral(":all");
  return ParseExifToolTags(RunQuery(FExifToolPath, arguments));
}

// The local flag is never set, so this load cannot be cancelled.
TExifToolLanguageItemsPtr TExifTool::GetLanguageItems() {
  if (!FTagDatabase) {
    const std::atomic<bool> never{false};
    FTagDatabase = LoadTagDatabase(FExifToolPath, GetInstalledVersion(), FCache, never, &FTagDatabaseSource);
  }
  return FTagDatabase;
}

// The version and languages remain those of the former path until Reinitialize runs.
void TExifTool::SetExifToolPath(const QString &path) {
  FExifToolPath = path;
  FTagDatabase.reset();  // running reads keep their own reference
}

// Blocks the caller. The empty feed address skips the releases, so FVersionInfo is left alone.
void TExifTool::Reinitialize() {
  const std::atomic<bool> never{false};
  TInitData data = InitializeExifToolData(FExifToolPath, FCache, QString(), never);
  FTagDatabase = std::move(data.TagDatabase);
  FTagDatabaseSource = data.Source;
  FLanguages = std::move(data.Languages);
  FVersion = data.Version;
  FVersionRun = data.VersionRun;
}

QString TExifTool::StartProblem(const TExifToolSearch &search) const {
  if (!FInitialized || !FVersion.isEmpty()) return QString();
  return ExifToolNotRunningText(FExifToolPath, search, FVersionRun);
}

// Only mode 5 keeps custom fields. They are replaced rather than emptied, because a running job
// may share the object.
void TExifTool::SetReadMode(int mode) {
  Options.ReadMode = mode;
  if (mode != 5) FCustomFields = std::make_shared<TExifToolCustomFields>();
}

void TExifTool::SetCustomGroups(const TExifToolCustomFields &fields) {
  FCustomFields = std::make_shared<TExifToolCustomFields>(fields);
  Options.ReadMode = 5;
}

}  // namespace quorvel
