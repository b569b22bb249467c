/*
 * Serves a folder, or an explicit list of paths, to Qt's views as a table with one row per entry.
 * Rows come in through AppendItems and leave through RemoveRow or Clear, which keep the lookups by
 * id, record and path in step with them. A folder is scanned in one go but made into rows in
 * batches; a change noticed meanwhile is held until the last batch. Finished reads come back
 * through a callback that finds its item by id. Refresh compares rows and disk, reads changed
 * files again and tells what became of unsaved changes.
 */
#include "mainwindow/filelist/FileListModel.h"

#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/CompanionIndex.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/OtherProgramsChanges.h"
#include "mainwindow/filelist/FolderScan.h"
#include "mainwindow/filelist/ShownNames.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace quorvel {

namespace {

constexpr QDir::Filters kEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;

// The name filter is a pattern: for the base "a" it also matches "a.b.crw", whose base is "a.b".
// Comparing the bases again keeps the exact ones.
bool HasCrwBeside(const QFileInfo &thm) {
  const QString base = thm.completeBaseName();
  for (const QString &name : thm.dir().entryList({base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
    if (QFileInfo(name).completeBaseName() == base && QFileInfo(name).suffix().compare(QLatin1String("crw"), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

}  // namespace

// Hidden names are out, and so are links whose target is gone, as exists() follows them. A folder
// needs no extension; a file needs one the formats know, and what is neither, such as a pipe, is
// not listed.
bool IsListedEntry(const QFileInfo &entry, const TFileFormatGroups &formats) {
  if (entry.fileName().startsWith(QLatin1Char('.')) || !entry.exists()) return false;
  if (entry.isDir()) return true;
  if (!entry.isFile()) return false;
  const QString extension = entry.suffix().left(10);
  if (extension.isEmpty() || !formats.ContainsExtension(extension, true)) return false;
  // IMG_1.thm is left out while IMG_1.CRW lies beside it; without that file it is listed by
  // itself.
  return extension.compare(QLatin1String("thm"), Qt::CaseInsensitive) != 0 || !HasCrwBeside(entry);
}

TFileListModel::TFileListModel(const TFileFormatGroups &formats, QObject *parent)
    : QAbstractTableModel(parent), FFormats(formats) {
  // The null tells FollowGoneFiles that nobody waits for the result: files that are gone with
  // unsaved changes are then checked again by FGoneTimer before they are marked.
  connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FolderChanged(false, nullptr); });
  FGoneTimer.setSingleShot(true);
  FGoneTimer.setInterval(kGoneSettle);
  connect(&FGoneTimer, &QTimer::timeout, this, [this] { GoneSettled(); });
  FListTimer.setSingleShot(true);
  // With an interval of zero the timer fires when the event loop has dealt with what was waiting,
  // so the window answers between two batches.
  FListTimer.setInterval(0);
  connect(&FListTimer, &QTimer::timeout, this, [this] { ListNextBatch(true); });
}

// The items and timers are destroyed after this body. With the handlers dropped first, nothing
// that happens on the way can call into their owner.
TFileListModel::~TFileListModel() {
  OnChangesAffected = nullptr;
  OnReadLeftOut = nullptr;
  OnListed = nullptr;
  OnClearing = nullptr;
  OnItemRemoving = nullptr;
  OnDataRead = nullptr;
}

void TFileListModel::SetDisplay(const TFileListDisplay &display) {
  FDisplay = display;
  // From the name column on: the thumbnails show its cells, with the captions the display decides.
  if (!FItems.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TFileListModel::SetColumns(const QVector<int> &tags) {
  // The number of columns may change, so the views read the whole model anew; they lose their
  // selection by it.
  beginResetModel();
  FColumns = tags;
  endResetModel();
}

void TFileListModel::RetranslateHeaders() {
  if (columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Column 0 is the name with tag 1 and is not in FColumns, so column 3 is FColumns[2]. A column out
// of range gives 0.
int TFileListModel::ColumnTag(int column) const {
  if (column == 0) return 1;
  return column > 0 && column <= FColumns.size() ? FColumns[column - 1] : 0;
}

std::unique_ptr<TMyExplorerItem> TFileListModel::MakeItem(const QString &path, bool isFolder, qint64 size,
                                                          bool nameIsText) {
  auto item = std::make_unique<TMyExplorerItem>(path, isFolder, size, nameIsText);
  if (!HasImageData(item.get())) return item;
  TImageData &record = item->GetImageData();
  if (FQueue) {
    // Changes an earlier run left unsaved come with the file; the values that still wait to be
    // written are newer.
    if (const TImageDataPtr unsaved = FQueue->TakeUnsaved(path)) record.Assign(*unsaved, true, true);
    FQueue->ApplyPendingData(record);
  }
  // The record is shared and can outlive its row and this model, so the callback holds a guarded
  // pointer and the item's id instead of plain pointers.
  const QPointer<TFileListModel> model(this);
  const int id = item->Id;
  record.SetOnRefreshed([model, id](TImageData &readRecord) {
    if (!model) return;
    TMyExplorerItem *read = model->ItemById(id);
    if (!read) return;
    if (model->OnReadLeftOut) {
      const QStringList leftOut = readRecord.GetReadLeftOut();
      if (!leftOut.isEmpty()) model->OnReadLeftOut(readRecord.GetFileName(), leftOut);
    }
    // The row is shown again once, after the handler of the read has done with the record.
    if (model->OnDataRead) model->OnDataRead(*read);
    // The handler may have removed the row or destroyed the model, so both are looked up again;
    // ItemChanged takes the null of a row that is gone.
    if (!model) return;
    model->ItemChanged(model->ItemById(id));
  });
  return item;
}

bool TFileListModel::IsListed(const QFileInfo &info, const TFolderEntry &entry) const {
  if (entry.NameIsText) return IsListedEntry(info, FFormats);
  // Known by its name alone: nothing is looked up by a text that names no file.
  const QString extension = info.suffix().left(10);
  return entry.IsFolder || (!extension.isEmpty() && FFormats.ContainsExtension(extension, true));
}

std::unique_ptr<TMyExplorerItem> TFileListModel::MakeListedItem(const QFileInfo &info, const TFolderEntry &entry) {
  if (entry.NameIsText) return MakeItem(info.absoluteFilePath(), info.isDir(), info.size());
  // QFileInfo cannot find a file by a name that is no text, so the kind and the size come from the
  // scanned entry.
  return MakeItem(info.absoluteFilePath(), entry.IsFolder, EntrySize(info.absolutePath(), entry), false);
}

void TFileListModel::AppendItems(std::vector<std::unique_ptr<TMyExplorerItem>> items) {
  if (items.empty()) return;
  const int first = ItemCount();
  // Qt wants the last row itself, not the one after it: three items added to ten rows are rows 10
  // to 12. An empty batch has no such range and returned above.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
  for (auto &item : items) {
    // ItemCount() is the row this item is about to get, since it is pushed last; pushing it
    // earlier would shift all the numbers by one.
    FRowById.insert(item->Id, ItemCount());
    if (item->HasRecord()) FIdByRecord.insert(&item->GetImageData(), item->Id);
    if (HasImageData(item.get())) FIdsByPath.insert(PathKey(item->GetFilePath()), item->Id);
    FItems.push_back(std::move(item));
  }
  endInsertRows();
}

void TFileListModel::RemoveRow(int row) {
  TMyExplorerItem *item = Item(row);
  // The handler hears of the item while its row and lookups still stand, so it can ask the model
  // about it.
  if (OnItemRemoving) OnItemRemoving(*item);
  beginRemoveRows(QModelIndex(), row, row);
  if (item->HasRecord()) FIdByRecord.remove(&item->GetImageData());
  // Removed as a pair of path and id: in a collection another row may have the same path and keeps
  // its entry.
  if (HasImageData(item)) FIdsByPath.remove(PathKey(item->GetFilePath()), item->Id);
  FItems.erase(FItems.begin() + row);
  // The rows below have moved up by one, so the lookup by id is built anew. It has to be right
  // before endRemoveRows, when the views ask again.
  ReindexRows();
  endRemoveRows();
}

void TFileListModel::ReindexRows() {
  FRowById.clear();
  for (int row = 0; row < ItemCount(); ++row) FRowById.insert(FItems[static_cast<size_t>(row)]->Id, row);
}

// Stops the timers first, so that no batch or check of the old folder runs against the new list.
// The root and the explicit paths stay as they are; the callers set them.
void TFileListModel::Clear() {
  FListTimer.stop();
  FGoneTimer.stop();
  FGoneWaiting.clear();
  FPending.clear();
  FPendingAt = 0;
  FChangedWhileListing = false;
  if (!FWatcher.directories().isEmpty()) FWatcher.removePaths(FWatcher.directories());
  // The faces of the folders listed go with their items; each builder loads its folders' again.
  GPicasaContacts().ClearFiles();
  // OnClearing comes once and only for a list with items; then OnItemRemoving comes for each of
  // them, while all the items are still there.
  if (OnClearing && !FItems.empty()) OnClearing();
  if (OnItemRemoving)
    for (auto &item : FItems) OnItemRemoving(*item);
  beginResetModel();
  FItems.clear();
  FRowById.clear();
  FIdByRecord.clear();
  FIdsByPath.clear();
  endResetModel();
}

std::vector<TFolderEntry> TFileListModel::FolderEntries() const {
  // The directory's own entry types are enough to sort by: no entry is asked for its size yet.
  const TFolderStamp before = StampFolder(FRoot);
  std::vector<TFolderEntry> entries = ScanFolder(FRoot, false);
  // The reads of the records that follow learn from it which companion files are there.
  std::vector<QString> files;
  files.reserve(entries.size());
  for (const TFolderEntry &entry : entries)
    if (!entry.IsFolder && entry.NameIsText) files.push_back(entry.Name);
  TCompanionIndex::Remember(FRoot, before, files);
  // Folders come before files. Folder names ignore case, so "a" stands before "B"; file names do
  // not, so "B.jpg" stands before "a.jpg".
  std::sort(entries.begin(), entries.end(), [](const TFolderEntry &a, const TFolderEntry &b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    return a.Name.compare(b.Name, a.IsFolder ? Qt::CaseInsensitive : Qt::CaseSensitive) < 0;
  });
  return entries;
}

void TFileListModel::SetRootFolder(const QString &folder) {
  Clear();
  FExplicitFiles.clear();
  FFoldersFound = 0;
  FRoot = PathKey(folder);
  // Before the first record is made: its read on the refresh thread looks for its persons.
  GPicasaContacts().LoadFolder(FRoot);
  FPending = FolderEntries();
  // The first batch is in the list when this returns, and the timer brings the others. With false
  // OnListed is not called, even if this batch was the whole folder.
  ListNextBatch(false);
  if (QFileInfo(FRoot).isDir()) FWatcher.addPath(FRoot);
}

void TFileListModel::ListNextBatch(bool later) {
  if (!IsListing()) return;
  QElapsedTimer slice;
  slice.start();
  const QDir root(FRoot);
  std::vector<std::unique_ptr<TMyExplorerItem>> items;
  const qint64 sliceNs = std::chrono::nanoseconds(FListSlice).count();
  int listed = 0;
  // A batch ends when it has both looked at FListSliceEntries entries and used up its time. If the
  // two were 50 entries and 10 ms, 50 entries done in 4 ms would go on to 10 ms, and 50 that took
  // 30 ms would end there. Entries that are not listed count as well, and at least one is handled.
  do {
    const TFolderEntry &entry = FPending[FPendingAt];
    if (const QFileInfo info(root, entry.Name); IsListed(info, entry)) items.push_back(MakeListedItem(info, entry));
  } while (++FPendingAt < FPending.size() && (++listed < FListSliceEntries || slice.nsecsElapsed() < sliceNs));
  const bool last = FPendingAt == FPending.size();
  if (last) {
    // Emptied before the rows go in, so whoever hears of the last rows finds nothing pending any
    // more.
    FPending.clear();
    FPendingAt = 0;
  }
  AppendItems(std::move(items));
  if (!last) {
    FListTimer.start();
    return;
  }
  if (!later) return;
  // Any number of changes held back during the listing are caught up in one comparison, before
  // OnListed, so that its handler sees them in the list.
  if (FChangedWhileListing) {
    FChangedWhileListing = false;
    FolderChanged(false, nullptr);
  }
  if (OnListed) OnListed();
}

// Brings the rows in line with the folder: first the rows whose files are gone, then the entries
// that have no row. New entries go to the end and are not sorted in. The watcher calls this
// without a result to fill, Refresh with one.
void TFileListModel::FolderChanged(bool dropChanges, TChangesAffected *affected) {
  if (IsCollectionMode() || FRoot.isEmpty()) return;
  // The rows are only a part of the folder now. A comparison would add the entries still pending,
  // and their batches would then add them a second time.
  if (IsListing()) {
    FChangedWhileListing = true;
    return;
  }
  // A folder removed and made again, or mounted again, is watched again.
  if (QFileInfo(FRoot).isDir() && !FWatcher.directories().contains(FRoot)) FWatcher.addPath(FRoot);
  const QDir root(FRoot);
  std::vector<std::pair<QFileInfo, TFolderEntry>> now;
  for (TFolderEntry &entry : FolderEntries())
    if (QFileInfo info(root, entry.Name); IsListed(info, entry)) now.emplace_back(std::move(info), std::move(entry));
  QSet<QString> present;
  for (const auto &[info, entry] : now) present.insert(info.absoluteFilePath());
  FollowGoneFiles(present, dropChanges, affected);
  // Collected after the gone rows were dealt with. A row kept for its changes counts as known, so
  // its file gets no second row when it is back.
  QSet<QString> known;
  for (const auto &item : FItems) known.insert(item->GetFilePath());
  std::vector<std::unique_ptr<TMyExplorerItem>> added;
  for (const auto &[info, entry] : now)
    if (!known.contains(info.absoluteFilePath())) added.push_back(MakeListedItem(info, entry));
  AppendItems(std::move(added));
}

void TFileListModel::FollowGoneFiles(const QSet<QString> &present, bool dropChanges, TChangesAffected *affected) {
  QStringList gone;
  // From the last row up, because RemoveRow moves the rows below the removed one.
  for (int row = ItemCount() - 1; row >= 0; --row) {
    TMyExplorerItem *item = Item(row);
    const QString path = item->GetFilePath();
    if (present.contains(path)) {
      if (!item->Missing) continue;
      // Back, as it was or as another picture: the record keeps its changes, and a refresh or a save
      // reads the file again.
      item->Missing = false;
      item->SetFileSize(QFileInfo(path).size());
      item->ForgetThumbnail();
      ItemChanged(item);
      continue;
    }
    // What holds no unsaved work just leaves the list: folders, records without changes, and
    // everything when the changes are to be dropped.
    const bool keep = !dropChanges && !item->IsFolder() && item->HasRecord() && item->GetImageData().HasChanges();
    if (!keep) {
      RemoveRow(row);
    } else if (!item->Missing && !affected) {
      // A file that another program writes anew can be gone for a moment, so it is not marked yet.
      // Each further gone file starts the timer again, and the wait counts from the last one.
      FGoneWaiting.insert(path);
      FGoneTimer.start();
    } else if (!item->Missing) {
      // The changes are the user's work, not the file's: they stay with the item until it is back.
      item->Missing = true;
      // Put in front because the rows are walked backwards; the notice then names the files in the
      // list's order.
      gone.prepend(path);
      ItemChanged(item);
    }
  }
  if (affected) affected->Gone << gone;
}

void TFileListModel::GoneSettled() {
  TChangesAffected affected;
  for (const auto &entry : FItems) {
    TMyExplorerItem *item = entry.get();
    const QString path = item->GetFilePath();
    // All is asked again after the wait: the file may be back, a refresh may have marked the item
    // already, or, as the next line checks, its changes may have gone.
    if (item->Missing || !FGoneWaiting.contains(path) || QFileInfo::exists(path)) continue;
    if (!item->HasRecord() || !item->GetImageData().HasChanges()) continue;
    item->Missing = true;
    affected.Gone << path;
    ItemChanged(item);
  }
  FGoneWaiting.clear();
  // Told last, when the loop is over and the waiting paths are cleared, so a handler that changes
  // the list disturbs neither.
  Tell(affected);
}

void TFileListModel::Tell(const TChangesAffected &affected) {
  if (!affected.IsEmpty() && OnChangesAffected) OnChangesAffected(affected);
}

// False when nothing exists at the path. The extension is not looked at here; ListCollection does
// that before it calls.
bool TFileListModel::AddFileItem(const QString &path, bool isFolder) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  std::vector<std::unique_ptr<TMyExplorerItem>> items;
  items.push_back(MakeItem(PathKey(info.absoluteFilePath()), isFolder, info.size()));
  AppendItems(std::move(items));
  return true;
}

bool TFileListModel::AddFolderEntry(const QString &folder, const TFolderEntry &entry) {
  const QFileInfo info(QDir(PathKey(folder)), entry.Name);
  // A name that is no text cannot be looked up, so such an entry is taken on the word of the scan.
  if (entry.NameIsText && !info.exists()) return false;
  std::vector<std::unique_ptr<TMyExplorerItem>> items;
  items.push_back(MakeListedItem(info, entry));
  AppendItems(std::move(items));
  return true;
}

void TFileListModel::BuildCollectionList(const QStringList &paths, const std::function<bool()> &nextPath) {
  Clear();
  // Without a root FolderChanged does nothing, so no folder's state can mix into the collection.
  FRoot.clear();
  FExplicitFiles = paths;
  ListCollection(nextPath);
}

// Adds the rows the explicit paths still lack, for a new collection and for a refresh alike. With
// the paths A, A, B and one row for A, the first A uses up that row, the second A gets a row of
// its own and B is added.
void TFileListModel::ListCollection(const std::function<bool()> &nextPath) {
  // A file listed already stands for one mention of its path; a path named twice is listed twice.
  QHash<QString, int> listed;
  for (const auto &item : FItems) ++listed[PathKey(item->GetFilePath())];
  QSet<QString> loaded;
  FCollectionNotListed = 0;
  for (const QString &path : FExplicitFiles) {
    // A false from nextPath ends the listing early; the rows made so far stay, and the paths not
    // reached are not counted as not listed.
    if (nextPath && !nextPath()) break;
    const QFileInfo info(path);
    const QString extension = info.suffix().left(10);
    if (extension.isEmpty() || !FFormats.ContainsExtension(extension, true)) continue;
    const QString folder = PathKey(info.absolutePath());
    // A folder's faces are there before the record of its first file is made or read again.
    if (!loaded.contains(folder)) {
      loaded.insert(folder);
      GPicasaContacts().LoadFolder(folder);
    }
    // A path without a row starts at 0 in the hash and so goes on to AddFileItem. What fails there
    // is a file that does not exist, and it is counted.
    if (int &count = listed[PathKey(info.absoluteFilePath())]; count > 0) --count;
    else if (!AddFileItem(path, false)) ++FCollectionNotListed;
  }
  // Counted from the rows and not from the paths, so a folder whose files could not be listed does
  // not count.
  QSet<QString> folders;
  for (const auto &item : FItems) folders.insert(PathKey(QFileInfo(item->GetFilePath()).absolutePath()));
  FFoldersFound = static_cast<int>(folders.size());
}

// Changes only what the list stands for; the rows stay as they are.
void TFileListModel::LeaveCollection(const QString &folder) {
  FExplicitFiles.clear();
  FRoot = PathKey(folder);
}

std::vector<TImageDataPtr> TFileListModel::Refresh(bool dropChanges) {
  TChangesAffected affected;
  if (IsCollectionMode()) {
    QSet<QString> present;
    for (const auto &item : FItems)
      if (QFileInfo::exists(item->GetFilePath())) present.insert(item->GetFilePath());
    // Before ListCollection, so that removed rows no longer stand for their paths. The paths
    // themselves stay in FExplicitFiles, and a later refresh lists a file again once it is back.
    FollowGoneFiles(present, dropChanges, &affected);
    ListCollection();
  } else {
    // The records read again find the folder's faces as they are now.
    GPicasaContacts().LoadFolder(FRoot);
    // A folder mounted again over the one watched is watched anew.
    if (!FWatcher.directories().isEmpty()) FWatcher.removePaths(FWatcher.directories());
    FolderChanged(dropChanges, &affected);
  }
  std::vector<TImageDataPtr> reread = ReadChangedFilesAgain(dropChanges, affected);
  // One notice for the whole refresh, when the gone files and the records read again are both
  // dealt with.
  Tell(affected);
  return reread;
}

std::vector<TImageDataPtr> TFileListModel::ReadChangedFilesAgain(bool dropChanges, TChangesAffected &affected) {
  std::vector<TImageDataPtr> reread;
  for (const auto &entry : FItems) {
    TMyExplorerItem *item = entry.get();
    // A record not read yet reads the file as it is now; one waiting for its save is read again by it;
    // a missing file has nothing to read.
    if (!HasImageData(item) || item->Missing || !item->HasRecord() || !item->GetImageData().IsLoaded()) continue;
    const TImageDataPtr record = item->GetImageDataPtr();
    if (FQueue && FQueue->IsQueued(*record)) continue;
    const QString file = item->GetFilePath();
    // The stamp the read took (size and date of the image and its sidecar) against the files now.
    const TFileChange change = FileChangedSinceRead(*record);
    const bool fileChanged = change != TFileChange::None;
    const bool keepChanges = !dropChanges && record->HasChanges();
    // Nothing to do when the file is as it was read and there are no changes, or there are some to
    // keep. An unchanged file is still read again when changes are to be dropped, as that is how
    // the record loses them.
    if (!fileChanged && (keepChanges || !record->HasChanges())) continue;
    if (fileChanged) {
      item->SetFileSize(QFileInfo(file).size());
      item->ForgetThumbnail();
    }
    if (keepChanges) {
      // Changes the user was not asked about stay, over what the file holds now, and the user hears of
      // the values of another program's they replace; the read is told as the refresh thread tells its
      // reads, once the caller has heard which records are read again.
      QString error;
      // A change by others is first checked for another picture and for values the user's replace.
      // Any other change of the file is read in under the kept changes without a notice.
      if (change == TFileChange::ByOthers) {
        QString replaced;
        std::vector<TOverwrittenValue> overwritten;
        const TReadAgain read = ReadAgainUnlessReplaced(*record, error, replaced, overwritten);
        if (read == TReadAgain::Replaced) {
          // The record is not read from the new picture and is not among those returned. The row
          // is still shown anew, since its size and thumbnail now belong to the new file.
          affected.Replaced << QStringLiteral("%1: %2").arg(file, replaced);
          ItemChanged(item);
          continue;
        }
        const QString name = QFileInfo(file).fileName();
        // The text holds one value to a line; it is split so that each line can carry its file's
        // name.
        for (const QString &line : OverwrittenValuesText(overwritten).split(u'\n', Qt::SkipEmptyParts))
          affected.Overwritten << name + QStringLiteral(": ") + line;
        if (read == TReadAgain::Failed) GLog(lcError, error);
      } else if (!ReadAgainKeepingChanges(*record, error)) {
        GLog(lcError, error);
      }
      // Queued, so it runs from the event loop after Refresh has returned its records. The weak
      // pointer lets a record that went meanwhile be passed over, and the call is dropped if the
      // model itself is gone.
      QMetaObject::invokeMethod(
          this,
          [read = std::weak_ptr<TImageData>(record)] {
            const TImageDataPtr merged = read.lock();
            if (merged && merged->GetOnRefreshed()) merged->GetOnRefreshed()(*merged);
          },
          Qt::QueuedConnection);
    } else {
      record->ReadAgain(*item);
    }
    reread.push_back(record);
    ItemChanged(item);
  }
  return reread;
}

// Null for a row out of range; ItemById relies on it, as an unknown id becomes row -1.
TMyExplorerItem *TFileListModel::Item(int row) const {
  return row >= 0 && row < ItemCount() ? FItems[static_cast<size_t>(row)].get() : nullptr;
}

TMyExplorerItem *TFileListModel::ItemById(int id) const { return Item(FRowById.value(id, -1)); }

// The pointer serves as a key and is not followed, so a record that is in no row just gives null.
TMyExplorerItem *TFileListModel::ItemOfRecord(const TImageData *record) const {
  const auto found = FIdByRecord.constFind(record);
  return found == FIdByRecord.constEnd() ? nullptr : ItemById(*found);
}

std::vector<TMyExplorerItem *> TFileListModel::ItemsOfRecords(const std::vector<TImageDataPtr> &records) const {
  std::vector<TMyExplorerItem *> items;
  // No records means all of them, as in the notification of changed records. Otherwise the items
  // come in the order of the records given, without those that have no row.
  if (records.empty()) {
    for (const auto &item : FItems)
      if (HasImageData(item.get())) items.push_back(item.get());
    return items;
  }
  items.reserve(records.size());
  for (const TImageDataPtr &record : records)
    if (TMyExplorerItem *item = ItemOfRecord(record.get())) items.push_back(item);
  return items;
}

std::vector<TMyExplorerItem *> TFileListModel::ItemsOfPath(const QString &path) const {
  std::vector<TMyExplorerItem *> items;
  const QString key = PathKey(path);
  // Entries with the same key lie next to each other in the hash, so the walk ends at the first
  // other key.
  for (auto found = FIdsByPath.constFind(key); found != FIdsByPath.constEnd() && found.key() == key; ++found)
    if (TMyExplorerItem *item = ItemById(*found)) items.push_back(item);
  // The hash gives the latest first; the list's order reads better.
  std::reverse(items.begin(), items.end());
  return items;
}

// An index of another model, such as a proxy's, gives null: it has to be mapped to this model
// first.
TMyExplorerItem *TFileListModel::ItemFromIndex(const QModelIndex &index) const {
  return index.isValid() && index.model() == this ? Item(index.row()) : nullptr;
}

int TFileListModel::RowOf(const TMyExplorerItem *item) const { return item ? FRowById.value(item->Id, -1) : -1; }

void TFileListModel::ItemChanged(const TMyExplorerItem *item) {
  const int row = RowOf(item);
  if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TFileListModel::AllItemsChanged() {
  if (!FItems.empty()) Q_EMIT dataChanged(index(0, 0), index(ItemCount() - 1, columnCount() - 1));
}

// A table has no rows below its cells, so a valid parent gives 0, as Qt asks of flat models.
int TFileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ItemCount(); }

int TFileListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : 1 + static_cast<int>(FColumns.size());
}

void TFileListModel::ItemRenamed(TMyExplorerItem *item, const QString &newPath) {
  const QString oldPath = item->GetFilePath();
  if (!item->IsFolder()) {
    // The path lookup is changed together with the item; left under the old key, ItemsOfPath would
    // not find the item by its new path.
    FIdsByPath.remove(PathKey(oldPath), item->Id);
    FIdsByPath.insert(PathKey(newPath), item->Id);
  }
  item->SetFilePath(newPath);
  // A collection is refreshed from these paths; with the old one left in, the refresh would look
  // for a file that is no longer there.
  for (QString &path : FExplicitFiles) {
    if (path == oldPath) path = newPath;
  }
  ItemChanged(item);
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  const TMyExplorerItem *item = ItemFromIndex(index);
  // An entry whose name is no text is seen, never chosen: no command can reach it by its name.
  if (item && !item->NameIsText()) return Qt::NoItemFlags;
  if (item && !item->IsFolder() && index.column() == 0 && OnItemEdited) flags |= Qt::ItemIsEditable;
  return flags;
}

// Checks the typed name and leaves the renaming to the handler, whose answer is returned. Blanks
// around the name are cut off, and a "/" is refused because it would lead into another folder.
bool TFileListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  TMyExplorerItem *item = ItemFromIndex(index);
  if (role != Qt::EditRole || !item || item->IsFolder() || index.column() != 0 || !OnItemEdited) return false;
  const QString typed = value.toString().trimmed();
  if (typed.isEmpty() || typed.contains(u'/')) return false;
  return OnItemEdited(*item, typed);
}

QVariant TFileListModel::data(const QModelIndex &index, int role) const {
  TMyExplorerItem *item = ItemFromIndex(index);
  if (!item) return {};
  switch (role) {
    case Qt::EditRole:
      // The in-place editor starts with the name as it stands.
      return index.column() == 0 ? QVariant(item->FileName()) : QVariant();
    case Qt::DisplayRole:
      if (index.column() == 0) return item->DisplayName();
      if (item->IsFolder()) return QString();
      // The const is cast away because reading a record's text goes through a reference that is
      // not const.
      return const_cast<TFileListModel *>(this)->GetItemColumnText(*item, ColumnTag(index.column()));
    case Qt::ToolTipRole:
      if (item->Missing) return tr("The file is gone; its unsaved changes are kept until it is back.");
      if (!item->NameIsText()) return PlainToolTip(NameNotTextHint(item->IsFolder()));
      return item->IsFolder() ? PlainToolTip(ShownFileName(item->GetFilePath())) : QVariant();
    case ItemRole:
      // The pointer holds as long as the row does; what has to be kept longer is better kept as
      // the id of IdRole.
      return QVariant::fromValue(reinterpret_cast<quintptr>(item));
    case PathRole:
      return item->GetFilePath();
    case IsFolderRole:
      return item->IsFolder();
    case IdRole:
      return item->Id;
    default:
      return {};
  }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const int tag = ColumnTag(section);
  // Answered before the captions, so the field behind a section can be told whatever its caption
  // says.
  if (role == FieldTagRole) return tag;
  if (role != Qt::DisplayRole) return {};
  // The name and folder columns have tags of their own and get their captions here, before the tag
  // is taken for a field type.
  if (tag == 1) return TranslateText(QStringLiteral("Name"));
  if (tag == kFolderColumnTag) return TranslateText(QStringLiteral("Folder"));
  const TImageDataItemType type = FieldTypeOfTag(tag);
  if (type == TImageDataItemType::Dummy) return {};
  return AddImageDataItemUnit(type, GetImageDataItemCaption(type, true), FDisplay.Imperial);
}

QString TFileListModel::GetItemColumnText(TMyExplorerItem &item, int field, int lengthLimit) {
  if (field == 1) return item.DisplayName();
  if (field == kFolderColumnTag) return ShownFileName(RemoveTrailingSlash(QFileInfo(item.GetFilePath()).path()));
  if (field == 2) return QLocale::system().formattedDataSize(item.GetFileSize());
  // The date below is asked of the disk by path each time, which a name that is no text does not
  // allow; the size above is the one the item holds.
  if (field == 3 && !item.NameIsText()) return {};
  if (field == 3)
    return QLocale::system().toString(QFileInfo(item.GetFilePath()).lastModified(), QLocale::ShortFormat);
  const TImageDataItemType type = FieldTypeOfTag(field);
  // The rating has no text here; BuildFileHint takes its number from the record.
  if (type == TImageDataItemType::Dummy || type == TImageDataItemType::Rating || !HasImageData(&item)) return {};
  // data() calls this for Qt's views, and an exception must not pass through Qt's event handling.
  // A value that cannot be given leaves its cell empty.
  try {
    return item.GetImageData().GetValueText(type, FDisplay.DataSource, false, FDisplay.Sexagesimal,
                                            FDisplay.SexagesimalSeconds, FDisplay.Imperial, QString(), lengthLimit,
                                            QStringLiteral("-"));
  } catch (const std::exception &) {
    return {};
  }
}

}  // namespace quorvel
