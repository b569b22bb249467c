// The queue files of earlier runs: read at the start, offered as unsaved records, and kept on disk with
// what this run has neither saved nor holds in its own queue file.
#include "imagedata/saving/ImageDataQueue.h"

#include "common/files/Logger.h"
#include "common/storage/StreamEncoding.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/EarlierRunRecords.h"
#include "imagedata/saving/QueueFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

void TImageDataQueue::LoadEarlierFiles(std::vector<TSavedStamps> &saved) {
  // A lock or stamps whose queue file is gone were left by a killed process; the lock goes by taking and
  // giving it up.
  for (const QString &suffix : {QStringLiteral(".lock"), kQueueStampsSuffix}) {
    for (const QString &name : QDir(FFolder).entryList({QStringLiteral("*.que") + suffix}, QDir::Files)) {
      const QString queueFile = FFolder + name.chopped(suffix.size());
      if (QFileInfo::exists(queueFile)) continue;
      if (std::unique_ptr<QLockFile> orphan = TryLockQueueFile(queueFile)) {
        if (suffix == kQueueStampsSuffix) QFile::remove(FFolder + name);
        orphan->unlock();
      }
    }
  }
  QStringList names = QDir(FFolder).entryList({QStringLiteral("*.que")}, QDir::Files, QDir::Name);
  std::vector<EarlierFile> files;
  // A job done is known by its stored record in whichever earlier file notes it: a record an earlier
  // run took over from a file before it is stored alike.
  QSet<QByteArray> finished;
  // Newest first: the newest file's record of an image wins.
  for (auto name = names.crbegin(); name != names.crend(); ++name) {
    EarlierFile file;
    file.Path = FFolder + *name;
    file.Lock = TryLockQueueFile(file.Path);
    if (!file.Lock) continue;  // another running instance owns it
    // Its records may be saved already: the stamps of its saves tell this run's saves that the files'
    // changes since were the program's own.
    const TSavedStampsFile::TContent noted = TSavedStampsFile::Read(file.Path + kQueueStampsSuffix);
    for (const TSavedStamps &stamps : noted.Steps) {
      NoteSavedStamps(stamps);
      saved.push_back(stamps);
    }
    finished.unite(noted.FinishedJobs);
    files.push_back(std::move(file));
  }
  for (EarlierFile &file : files) {
    const bool whole = LoadQueueFile(file, finished);
    // The saves that ran when that run ended left their kept states beside the files; what ExifTool
    // finished after the run was gone, or the run did not note in time, is in the file and not offered.
    ClearLeftoversOfDeadSaves(file.Records);
    for (const TImageDataPtr &record : file.Records) {
      if (FindByName(FUnsaved, record->GetFileName()) == FUnsaved.end() && !FileHoldsEveryChange(*record))
        FUnsaved.push_back(record);
    }
    if (whole) {
      FEarlierFiles.push_back(std::move(file));
    } else {
      // Kept for the user under another name; the records read before the damage are offered.
      const QString aside = file.Path + QStringLiteral(".bad");
      QFile::remove(aside);
      QFile::rename(file.Path, aside);
      GLog(lcError, QStringLiteral("Damaged save queue file set aside as %1").arg(aside));
    }
  }
}

bool TImageDataQueue::LoadQueueFile(EarlierFile &earlier, const QSet<QByteArray> &finished) {
  const QString &path = earlier.Path;
  std::vector<TImageDataPtr> &records = earlier.Records;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    StreamReadInt(buffer);
    const qint32 count = StreamReadInt(buffer);
    for (qint32 i = 0; i < count && StreamBytesLeft(buffer) > 0; ++i) {
      const qint64 start = buffer.pos();
      TImageDataPtr record = TImageData::CreateEmpty();
      record->LoadFromStream(buffer);
      if (!record->IsLoaded() || record->GetFileName().isEmpty()) break;
      if (!record->HasChanges()) continue;
      const QByteArray stored = bytes.mid(start, buffer.pos() - start);
      // The file keeps a job for a while after its save went through (it is rewritten only now and then).
      if (finished.contains(TSavedStampsFile::JobDigest(stored))) continue;
      if (FindByName(records, record->GetFileName()) != records.end()) continue;
      records.push_back(record);
      earlier.Stored.insert(record.get(), stored);
    }
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("Save queue file %1 is damaged").arg(path), &error);
    return false;
  }
  return true;
}

void TImageDataQueue::PruneFileLists(const TImageData *record) {
  for (EarlierFile &file : FEarlierFiles) {
    if (record != nullptr) {
      const auto found = FindByName(file.Records, record->GetFileName());
      if (found != file.Records.end()) file.Records.erase(found);
    } else {
      std::erase_if(file.Records, [this](const TImageDataPtr &candidate) {
        return std::find(FUnsaved.begin(), FUnsaved.end(), candidate) == FUnsaved.end() &&
               std::find(FTaken.begin(), FTaken.end(), candidate) == FTaken.end();
      });
    }
  }
  MoveEmptiedFiles();
}

void TImageDataQueue::MoveEmptiedFiles() {
  for (auto file = FEarlierFiles.begin(); file != FEarlierFiles.end();) {
    if (file->Records.empty()) {
      FEmptiedFiles.push_back(std::move(*file));
      file = FEarlierFiles.erase(file);
    } else {
      ++file;
    }
  }
}

void TImageDataQueue::SyncEarlierFiles(const QSet<QString> &heldHere) {
  for (EarlierFile &file : FEarlierFiles) {
    QList<QByteArray> stored;
    QSet<QString> names;
    for (const TImageDataPtr &record : file.Records) {
      if (heldHere.contains(record->GetFileName())) continue;
      stored << file.Stored.value(record.get());
      names.insert(record->GetFileName());
    }
    // Rewritten once at least: the file as the earlier run left it may hold records no longer offered
    // only because a newer file or a noted save covers them.
    if (file.Rewritten && names == file.OnDisk) continue;
    QString reason;
    QString message;
    if (WriteQueueRecords(file.Path, stored, reason, message)) {
      file.Rewritten = true;
      file.OnDisk = names;
    } else {
      GLog(lcError, message);
    }
  }
}

}  // namespace quorvel
