#pragma once

#include "mainwindow/filelist/ChangesAffected.h"
#include "mainwindow/filelist/FolderScan.h"
#include "mainwindow/filelist/MyExplorerItem.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TFileFormatGroups;
class TImageDataQueue;

// How data columns format their values.
struct TFileListDisplay {
  int DataSource = 0;  // 0 current values, 1 EXIF, 2 IPTC, 3 XMP, 4 sidecar
  bool Sexagesimal = false;
  bool SexagesimalSeconds = false;
  bool Imperial = false;
};

// Field tag of the folder column. The other tags are the fields' ordinals (TImageDataItemType).
inline constexpr int kFolderColumnTag = 1000;

// The field of a column tag; Dummy for the folder column and anything outside the fields.
inline TImageDataItemType FieldTypeOfTag(int tag) {
  return tag >= Ord(kFirstRecordItem) && tag < kImageDataItemTypeCount ? ItemTypeFromOrd(tag) : TImageDataItemType::Dummy;
}

// Whether an entry of a folder is listed: sub-folders and files whose extension a file-format group
// knows; hidden names (".x") and broken links are not; a ".thm" beside a ".crw" of the same name is not.
// An entry whose name is no UTF-8 is listed by its name alone (a folder, or a known extension).
bool IsListedEntry(const QFileInfo &entry, const TFileFormatGroups &formats);

// The file list's items: one folder's entries, or an explicit list of files (a collection, files of
// several folders from the command line, records of an earlier run). Column 0 is the name; the other
// columns show the fields given by SetColumns. A watcher keeps a folder's items in step with the disk:
// a change adds or removes single items, other records stay. The item of a file that goes while its
// record holds unsaved changes stays, marked missing, and takes the file again when it returns. The photo organiser's faces of the
// folders listed are loaded before their records are made, so that each read finds its persons.
class TFileListModel : public QAbstractTableModel {
 public:
  enum Roles {
    ItemRole = Qt::UserRole + 1,  // TMyExplorerItem* as quintptr
    PathRole,
    IsFolderRole,
    IdRole,
    FieldTagRole,  // header data: the column's field tag
  };

  TFileListModel(const TFileFormatGroups &formats, QObject *parent = nullptr);
  ~TFileListModel() override;

  // The save queue whose pending values new items take over; none by default.
  void SetQueue(TImageDataQueue *queue) { FQueue = queue; }
  TImageDataQueue *Queue() const { return FQueue; }
  void SetDisplay(const TFileListDisplay &display);
  const TFileListDisplay &Display() const { return FDisplay; }
  // Field tags of the columns after the name column.
  void SetColumns(const QVector<int> &tags);
  // The headers are made from the catalogue: a language switch asks the views to fetch them again.
  void RetranslateHeaders();
  int ColumnTag(int column) const;
  const QVector<int> &Columns() const { return FColumns; }

  // Lists the folder's entries; ends collection mode. The entries listed within one slice of time are
  // in the list on return; a larger folder's others follow in slices on the next turns of the event
  // loop, so that no turn takes long, and OnListed tells when the last one is in.
  void SetRootFolder(const QString &folder);
  // Each slice lists at least `entries` entries, so that a small folder is listed at once, and then
  // more while its time lasts.
  void SetListSlice(std::chrono::milliseconds time, int entries) {
    FListSlice = time;
    FListSliceEntries = entries;
  }
  static constexpr std::chrono::milliseconds kListSlice{4};
  static constexpr int kListSliceEntries = 64;
  // Entries of the folder are still waiting to be listed.
  bool IsListing() const { return !FPending.empty(); }
  // Lists exactly these files (skipping those whose extension no group knows or that do not exist).
  // nextPath is asked before each path; false stops the listing there (the files listed stay).
  void BuildCollectionList(const QStringList &paths, const std::function<bool()> &nextPath = {});
  // The paths of a known type its last listing of the explicit list passed over: no file there.
  int CollectionNotListed() const { return FCollectionNotListed; }
  // Ends collection mode over the folder a flat scan fills the list from; the items stay till then.
  void LeaveCollection(const QString &folder);
  // Adds one item; false when the path does not exist.
  bool AddFileItem(const QString &path, bool isFolder);
  // Adds the item of an entry of the folder as the folder's own list makes it (a name that is no
  // UTF-8 shown, never opened); false when a name that is text names nothing.
  bool AddFolderEntry(const QString &folder, const TFolderEntry &entry);
  // Lists the folder or the explicit list again: items of files gone leave (those with unsaved changes
  // stay, missing, unless dropChanges), new files join, the others stay with their records. A record is
  // read again when its file or sidecar changed since it was read (another size, date or file), and with
  // dropChanges also when it holds unsaved changes; the changes of a changed file's record are kept over
  // what it holds now unless dropped, or unless the file holds another picture now (the record then
  // stays as it is). A record whose save is queued is left to the save, which reads it again. Returns the
  // records read again.
  std::vector<TImageDataPtr> Refresh(bool dropChanges = false);
  void Clear();

  QString RootFolder() const { return FRoot; }
  bool IsCollectionMode() const { return !FExplicitFiles.isEmpty(); }
  const QStringList &ExplicitFiles() const { return FExplicitFiles; }
  // The list shows the files of a folder tree (flat mode); the flat-mode command says so.
  bool IsFlatMode() const { return FFlatMode; }
  void SetFlatMode(bool on) { FFlatMode = on; }
  // The folder column is shown while the files come from several folders: in flat and collection mode.
  bool ShowsFolderColumn() const { return FFlatMode || IsCollectionMode(); }
  // Folders that gave at least one file to the explicit list or the last flat scan; 0 for a folder.
  int FoldersFound() const { return FFoldersFound; }
  void SetFoldersFound(int count) { FFoldersFound = count; }

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TMyExplorerItem *Item(int row) const;
  TMyExplorerItem *ItemById(int id) const;
  // The file item that holds the record; null for a record of no item of the list.
  TMyExplorerItem *ItemOfRecord(const TImageData *record) const;
  // The items of the records that are in the list; every file item when none are named (a change
  // that cannot tell which records it touched).
  std::vector<TMyExplorerItem *> ItemsOfRecords(const std::vector<TImageDataPtr> &records) const;
  // The file items of the path, compared as PathKey does; a collection may list a file twice.
  std::vector<TMyExplorerItem *> ItemsOfPath(const QString &path) const;
  TMyExplorerItem *ItemFromIndex(const QModelIndex &index) const;
  int RowOf(const TMyExplorerItem *item) const;
  // Tells the views that the item's texts or picture changed.
  void ItemChanged(const TMyExplorerItem *item);
  // Tells the views that any item may have changed, in one notice.
  void AllItemsChanged();
  // The item's file was renamed on disk: the item, its record and the explicit list follow.
  void ItemRenamed(TMyExplorerItem *item, const QString &newPath);

  // QAbstractItemModel
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // A file's name is edited in place; OnItemEdited renames it.
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;

  // The text of a field for an item (field numbers; the folder column's tag gives the folder).
  QString GetItemColumnText(TMyExplorerItem &item, int field, int lengthLimit = 0);

  // An item's record was read (on the user-interface thread); its row is shown again after this.
  std::function<void(TMyExplorerItem &item)> OnDataRead;
  // A name typed in place: renames the file (with its companions) and the item (ItemRenamed); false
  // when the rename is refused. Without it names cannot be edited.
  std::function<bool(TMyExplorerItem &item, const QString &typedName)> OnItemEdited;
  // An item is about to go: its record must be let go by everybody who refers to it.
  std::function<void(TMyExplorerItem &item)> OnItemRemoving;
  // Every item is about to go at once (another folder, a collection, flat mode), before OnItemRemoving.
  std::function<void()> OnClearing;
  // The last batch of a folder listed in batches is in the list.
  std::function<void()> OnListed;
  // A change of the folder from outside met records with unsaved changes (the watcher's, a refresh's).
  std::function<void(const TChangesAffected &affected)> OnChangesAffected;
  // A read of a listed photo left something of its files out (TImageData::FReadLeftOut).
  std::function<void(const QString &photo, const QStringList &leftOut)> OnReadLeftOut;

 private:
  std::unique_ptr<TMyExplorerItem> MakeItem(const QString &path, bool isFolder, qint64 size, bool nameIsText = true);
  // Whether the list shows the folder entry (info: the entry in the root), and its item.
  bool IsListed(const QFileInfo &info, const TFolderEntry &entry) const;
  std::unique_ptr<TMyExplorerItem> MakeListedItem(const QFileInfo &info, const TFolderEntry &entry);
  void AppendItems(std::vector<std::unique_ptr<TMyExplorerItem>> items);
  void RemoveRow(int row);
  // The folder's items follow it. affected: the gone files of records with changes are marked missing at
  // once and added to it; null (the watcher's notice): they are marked when they stay away (GoneSettled).
  void FolderChanged(bool dropChanges, TChangesAffected *affected);
  // Removes the items of files that are no longer there; those whose records hold changes stay (marked
  // missing as FolderChanged says), unless dropChanges. A missing item whose file is back is listed as
  // before.
  void FollowGoneFiles(const QSet<QString> &present, bool dropChanges, TChangesAffected *affected);
  // The files that waited are still gone: their items are marked missing and the user is told.
  void GoneSettled();
  void Tell(const TChangesAffected &affected);
  // Adds the files of the explicit list that are not listed yet, and counts the folders found.
  void ListCollection(const std::function<bool()> &nextPath = {});
  std::vector<TImageDataPtr> ReadChangedFilesAgain(bool dropChanges, TChangesAffected &affected);
  // The folder's entries, folders first, each kind in the list's order by name; an entry is looked
  // at closer (IsListedEntry, its size) only when it becomes an item.
  std::vector<TFolderEntry> FolderEntries() const;
  // Turns the next slice of listed entries into items; later: on a turn after SetRootFolder.
  void ListNextBatch(bool later);
  void ReindexRows();

  const TFileFormatGroups &FFormats;
  TImageDataQueue *FQueue = nullptr;
  TFileListDisplay FDisplay;
  QVector<int> FColumns;
  QString FRoot;
  QStringList FExplicitFiles;
  int FFoldersFound = 0;
  int FCollectionNotListed = 0;
  bool FFlatMode = false;
  std::vector<std::unique_ptr<TMyExplorerItem>> FItems;
  QHash<int, int> FRowById;
  // Item ids by record: a changed record finds its item without a walk of the list.
  QHash<const TImageData *, int> FIdByRecord;
  QMultiHash<QString, int> FIdsByPath;  // the file items' PathKey -> their ids
  QFileSystemWatcher FWatcher;
  // The folder's entries still to become items, from FPendingAt on.
  std::vector<TFolderEntry> FPending;
  size_t FPendingAt = 0;
  QTimer FListTimer;
  std::chrono::milliseconds FListSlice = kListSlice;
  int FListSliceEntries = kListSliceEntries;
  // The folder changed while it was being listed: it is compared again once the listing is done.
  bool FChangedWhileListing = false;
  // Files of records with changes that the watcher found gone. A save's ExifTool puts a file aside for
  // a moment while it writes its new copy: only one that stays away is gone.
  QSet<QString> FGoneWaiting;
  QTimer FGoneTimer;
  static constexpr std::chrono::milliseconds kGoneSettle{1000};
};

}  // namespace quorvel
