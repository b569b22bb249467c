#pragma once

#include "exiftool/ExifToolLists.h"
#include "exiftool/ExifToolRead.h"
#include "exiftool/ExifToolTagCache.h"
#include "exiftool/ExifToolVersionInfo.h"
#include "imagedata/saving/ExifToolProgram.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quorvel {

// The front end to ExifTool for everything but writing: an initialisation thread (version, tag
// database, languages), threaded reads of all tags of one image for the metadata panel, and
// synchronous queries of groups and tags. Belongs to the thread that creates it, which must run a Qt
// event loop: the threads report by queued calls and never wait for it. Only the newest read request is
// delivered; an older read that ends later is dropped.
class TExifTool {
 public:
  using TEvent = std::function<void(TExifTool &sender)>;

  // cacheFolder empty: the user's cache folder. feedUrl: ExifTool's release feed, read by the
  // initialisation thread; empty reads none.
  TExifTool(const QString &exifToolPath, int iptcCodePage, TEvent onInitialized,
            const QString &cacheFolder = QString(), const QString &feedUrl = QString());
  // Ends running ExifTool children and waits only for their threads to return.
  ~TExifTool();
  TExifTool(const TExifTool &) = delete;
  TExifTool &operator=(const TExifTool &) = delete;

  // Starts a read, or parks it until initialisation has ended (a newer request replaces it).
  void ReadFile(const QString &fileName);
  int ItemCount() const;
  const TExifToolItem *GetItem(int index) const;
  const QByteArray &RawOutput() const { return FResult->RawOutput; }
  bool SidecarExists() const { return FResult->SidecarExists; }

  bool Initialized() const { return FInitialized; }
  // Whether a read is running or parked for this file.
  bool IsRequestPending(const QString &fileName) const;
  bool IsReading() const { return !FRunning.empty() || !FParked.isEmpty(); }

  QString GetInstalledVersion() const;
  // The version the initialisation found; empty before it ended or when ExifTool did not answer.
  const QString &InitialVersion() const { return FVersion; }
  // Why ExifTool did not answer the initialisation, for the user; empty when it answered or before
  // initialisation ended.
  QString StartProblem(const TExifToolSearch &search) const;
  // The releases the feed listed, newest first.
  const TExifToolVersionInfo &VersionInfo() const { return FVersionInfo; }
  QString GetNewestVersion() const { return FVersionInfo.GetNewestVersion(); }
  bool IsUpdateAvailable() const { return IsExifToolUpdateAvailable(GetNewestVersion(), FVersion); }
  // Reads the feed again, blocking.
  void ReloadVersionInfo(const QString &feedUrl = TExifToolVersionInfo::FeedUrl());
  // "-ver" and "-lang" of an ExifTool program, without a front end; empty when it does not run.
  static QString QueryVersion(const QString &path);
  static TExifToolLanguages QueryLanguages(const QString &path);
  QStringList GetGroups(int family) const;
  QStringList GetTags(const QString &group) const;
  QStringList GetGroupTags(const QString &group) const { return GetTags(group); }
  // The tag database; built now, blocking, when initialisation has not delivered one.
  TExifToolLanguageItemsPtr GetLanguageItems();
  const TTagDatabaseSource &TagDatabaseSource() const { return FTagDatabaseSource; }
  const QStringList &LanguageCodes() const { return FLanguages.Codes; }
  const QStringList &LanguageNames() const { return FLanguages.Names; }

  QString ExifToolPath() const { return FExifToolPath; }
  void SetExifToolPath(const QString &path);
  void Reinitialize();

  TExifToolReadOptions Options;
  void SetReadMode(int mode);
  void SetCustomGroups(const TExifToolCustomFields &fields);
  const TExifToolCustomFields &CustomGroups() const { return *FCustomFields; }
  void SetLanguage(const QString &code) { Options.Language = code.toLower(); }

  TEvent OnDataRead;
  TEvent OnClearItems;
  TEvent OnBeforeRead;  // may throw to drop the request

 private:
  struct TInitData {
    QString Version;
    TRunResult VersionRun;
    TExifToolLanguageItemsPtr TagDatabase;
    TTagDatabaseSource Source;
    TExifToolLanguages Languages;
    TExifToolVersionInfo Releases;
  };
  struct TRunningRead {
    quint64 Sequence;
    QString FileName;
    std::thread Thread;
  };

  static TInitData InitializeExifToolData(const QString &path, const TExifToolTagCache &cache, const QString &feedUrl,
                                          const std::atomic<bool> &cancel);
  void InitThreadDone(TInitData data);
  void StartRead(const QString &fileName);
  void ReadThreadDone(quint64 sequence, std::shared_ptr<TExifToolReadResult> result);
  void ClearItems();
  void JoinThreads();

  QString FExifToolPath;
  TExifToolTagCache FCache;
  TEvent FOnInitialized;
  bool FInitialized = false;
  bool FClosing = false;
  QString FParked;
  std::shared_ptr<const TExifToolCustomFields> FCustomFields;
  TExifToolLanguageItemsPtr FTagDatabase;
  TTagDatabaseSource FTagDatabaseSource;
  TExifToolLanguages FLanguages;
  QString FVersion;
  TRunResult FVersionRun;
  TExifToolVersionInfo FVersionInfo;
  std::shared_ptr<const TExifToolReadResult> FResult;
  quint64 FNewestSequence = 0;
  std::vector<TRunningRead> FRunning;
  std::thread FInitThread;
  std::atomic<bool> FCancel{false};
  std::unique_ptr<QObject> FContext;  // receives the threads' queued calls
};

}  // namespace quorvel
