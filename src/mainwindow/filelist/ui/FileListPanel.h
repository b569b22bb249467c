#pragma once

#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/FileListLayouts.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/FileSelection.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ThumbnailKeeper.h"
#include "mainwindow/filelist/ThumbnailSource.h"
#include "mainwindow/filelist/ui/FileListDelegates.h"

#include <QItemSelection>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QToolButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeView;
class QAbstractItemView;

namespace quorvel {

class TdmImageLists;
class TFileHint;
class TfrmSelectFolderPopup;
class TReadLeftOutNotice;

// What a long operation of the list (reading records at once) needs of the window. Without a Begin
// the records are read without progress.
struct TFileListBusyHooks {
  std::function<bool(int progressMax, const QString &text)> Begin;  // false while another one runs
  std::function<void()> Step;
  std::function<void()> End;
  std::function<bool()> Cancelled;
  std::function<void(const QString &text)> ShowMessage;
  // Reads every record once the running operation has ended.
  std::function<void()> ParkReadAll;
};

// Where the focused file stands among the visible files.
struct TFileNavigation {
  bool AtFirst = true;
  bool AtLast = true;
  bool HasPrevious = false;
  bool HasNext = false;
  // The focused file is selected and its record, already read, has a position.
  bool FocusedSelectedWithPosition = false;
};

// The file list: a report view and a thumbnail view over one sorted model, the status line below them,
// and the list's own navigation (folder history, parent folder, focus after a change of folder).
class TFileListPanel : public QWidget, public IFileSelection {
 public:
  TFileListPanel(const TFileFormatGroups &formats, QWidget *parent = nullptr);
  ~TFileListPanel() override;

  TFileListModel &Model() { return *FModel; }
  TFileListSortProxy &Proxy() { return *FProxy; }
  TFolderHistory &History() { return FHistory; }
  QTreeView *ReportView() const { return FReport; }
  QListView *ThumbnailView() const { return FThumbs; }
  QLabel *StatusLabel() const { return FStatus; }
  // A host's line about the list (its mode, its filter) goes right above or right under the list.
  void PlaceBesideList(QWidget *line, bool above);
  QComboBox *DirectoryBox() const { return coDirectories; }
  QWidget *ThumbnailControls() const { return pnlThumbsProperties; }
  QSlider *ThumbnailSizeSlider() const { return trckThumbsSize; }
  QSpinBox *ThumbnailLinesBox() const { return edThumbsLinesCount; }
  QToolButton *BackButton() const { return btnBack; }
  QToolButton *NextButton() const { return btnNext; }
  QToolButton *UpButton() const { return btnUp; }
  // The drop-down of Back or Next: the neighbour folder of that direction (when known), then the
  // history entries from the one beside the current one outwards.
  void FillHistoryMenu(QMenu *menu, bool next);
  // Shows a history entry, making it the current one.
  void GoToHistoryEntry(int index);
  TfrmSelectFolderPopup *FolderPopup();
  // Opens the folder popup below the directory box.
  void OpenFolderPopup();
  // The directory box's greatest width for a window of this width.
  void LayDirectoryBox(int toolbarWidth, bool smallIcons);
  // The directory box leaves room for the buttons beside it: less with small icons.
  void SetSmallIcons(bool small);

  // The field sets of the columns, captions and hints; ApplyLayouts after changing them.
  TFileListLayouts &Layouts() { return FLayouts; }
  void ApplyLayouts();
  void ApplyColumnLayout();
  // Stores the columns' order and widths into the report-column set.
  void StoreColumnLayout();
  bool IsFieldShown(int field) const;
  void SetShowCaption(bool show);
  int ThumbnailLinesCount() const { return FLinesCount; }
  void SetThumbnailLinesCount(int lines);
  void SetShowHint(bool show) { FShowHint = show; }
  bool ShowHint() const { return FShowHint; }
  // The hint of the item at a point of the current view's viewport.
  QString HintAt(const QPoint &viewportPosition);
  // The hint window while it is or was open; null before the first hint.
  TFileHint *Hint() const { return FHint; }

  void SetBusyHooks(TFileListBusyHooks hooks) { FBusyHooks = std::move(hooks); }
  // Reads every file's record at once; false when cancelled or parked behind a running operation.
  bool EnsureAllDataRead() override;

  void SetThumbnailSource(IThumbnailSource *source);
  void SetImageLists(TdmImageLists *images);
  TdmImageLists *ImageLists() const { return FContext.Images; }
  void SetDarkScheme(bool dark);
  // 0 report, 1 thumbnails.
  void SetViewMode(int mode);
  int ViewMode() const { return FViewMode; }
  QAbstractItemView *CurrentView() const;
  void SetThumbnailSize(int size);
  // Fits the cells' width to the list's width (height <= 0: the current cell height); unless forced,
  // only in the thumbnail view.
  void AdjustThumbnailWidth(int height, bool force);
  int ThumbnailSize() const { return FThumbnailSize; }
  QSize ThumbnailCellSize() const { return FCellSize; }
  void SetThumbnailCaptionFields(const QVector<int> &fields, int lines);
  void SetSortState(const TFileListSortState &state);
  const TFileListSortState &SortState() const { return FProxy->SortState(); }
  // A new sort field (made the newest recent one) or direction, then sorts.
  void SetSortField(int field);
  void SetSortDescending(bool descending);
  void SetSortTakenDateByUtc(bool byUtc);
  QList<qint32> &RecentSortFields() { return FRecentSortFields; }
  // Every column without direction, the sort field the name, ascending (the window stores it).
  void ResetSortToName();
  // "Select sort column (<caption>, <direction>)".
  QString SortHint() const;

  // Shows a folder (adding it to the history); false when it does not exist or the change is refused,
  // the directory box then showing the folder shown. Without ask the change is not put to
  // OnRootChanging (flat mode ends over the folder it was left for).
  bool BrowseTo(const QString &folder, bool ask = true);
  // The list was filled anew (a folder, a collection, a flat scan): sort, focus, counts, the directory
  // box and the listeners of a new list.
  void AfterRootRebuild();
  // Shows exactly these files, as a long operation Esc ends (the files listed till then stay); false
  // when another long operation runs, the list then staying as it is.
  bool ShowCollection(const QStringList &paths);
  void DirectoryUp();
  void GoBack();
  void GoNext();
  // Lists the folder or collection again and reads the changed files again (TFileListModel::Refresh),
  // keeping the selection and the focus on the files still there; returns the records read again.
  std::vector<TImageDataPtr> Refresh(bool dropChanges = false);

  // The list's folder with a final "/"; empty in collection mode.
  QString GetCurrentFolder() const;
  QString GetFocusedFileName() const;
  TMyExplorerItem *FocusedItem() const override;
  bool GetSelectedItems(std::vector<TMyExplorerItem *> &items, bool load) override;
  void SelectFileByIndex(int index) override;
  // The rows the predicate takes, one range for each run of neighbouring rows: Qt lists a selection of
  // one range per row in quadratic time.
  QItemSelection RowRuns(const std::function<bool(int proxyRow)> &wanted) const;
  void SelectAllFiles(bool invert);
  void ClearFileSelection() override;
  void SelectRows(const std::vector<int> &rows, bool clearFirst) override;
  bool IsRowSelected(int row) const override;
  TMyExplorerItem *FocusFileByPath(const QString &path);
  bool SelectFilesByName(const QStringList &paths, const QString &focusName);
  // Keeps the paths of the selected items and of the focused one, for RestoreSelection after the list
  // is made anew (a refresh, a switch of flat mode).
  void RememberSelection();
  // Selects the listed items of the kept paths and focuses the kept focused item, or else the first of
  // them; false when none is listed, the rebuild then placing the focus. The kept paths are used once.
  bool RestoreSelection();
  bool SelectionRemembered() const { return !FRememberedPaths.isEmpty() || !FRememberedFocus.isEmpty(); }
  void SelectFirstFile();
  void SelectLastFile();
  void SelectNextFile();
  void SelectPreviousFile();
  // The next or previous visible file after or before the focused item; -1 when none.
  int NextFileIndex() const;
  int PreviousFileIndex() const;
  const TFileNavigation &Navigation() const { return FNavigation; }
  int ScrollDirection() const { return FScrollDirection; }

  // Sorts now unless the sort field waits for records still being read.
  void ApplySort();
  // Values the sort reads have changed: the list sorts again once every record is read.
  void MarkUnsorted() { FSorted = false; }
  // The counts and the status line again.
  void RecountFiles() override;
  // The rating commands: rates the selected files.
  void RateSelected(int rating) { SetRating(nullptr, rating); }
  // Records changed outside the list (an edit, a rating): repaint and count again.
  void RefreshAfterImagesChanged();
  const TFileCounts &Counts() const override { return FCounts; }
  void RepaintItems() override;
  void AddRootListener(std::function<void()> listener) override { FRootListeners.push_back(std::move(listener)); }

  // IFileSelection's items
  int ItemRowCount() const override;
  TMyExplorerItem *ItemAtRow(int row) const override;
  int RowOfItem(const TMyExplorerItem *item) const override;
  int ListedItemCount() const override;
  TMyExplorerItem *ListedItem(int index) const override;
  TMyExplorerItem *ItemById(int id) const override;
  std::vector<TMyExplorerItem *> ItemsOfRecords(const std::vector<TImageDataPtr> &records) const override;
  std::vector<TMyExplorerItem *> ItemsOfPath(const QString &path) const override;
  QString ItemFieldText(TMyExplorerItem &item, int field) override;
  // The item whose rating stars are under the mouse, and how many stars (-1 for none).
  const TMyExplorerItem *HoveredItem() const { return FContext.HoveredItem; }
  int HoveredStars() const { return FContext.HoveredStars; }
  QString StatusText() const;
  // The status line anew from the counts as they stand (in the current language).
  void ShowStatusText();
  bool AllRecordsRead() const { return FCounts.AllLoaded; }

  // The debounce timers and their work, public so the window and tests can drive them.
  QTimer &SelectionTimer() { return FSelectionTimer; }
  QTimer &ScrollTimer() { return FScrollTimer; }
  void SelectionTimerElapsed();
  void ScrollTimerElapsed();

  // The focused item after the 100 ms debounce (null when none).
  std::function<void(TMyExplorerItem *item)> OnFocusSettled;
  // The selection was cleared on purpose; the focus stays and the map shows it again.
  std::function<void()> OnSelectionCleared;
  // Rating clicks: the items to rate and the new rating. Without a handler the records are set directly.
  std::function<void(const std::vector<TMyExplorerItem *> &items, int rating)> OnSetRating;
  // Enter or a double click on a file.
  std::function<void()> OnEditLocation;
  // The status line was rebuilt (a window that shows it elsewhere hides StatusLabel()).
  std::function<void(const QString &text)> OnStatusText;
  // The list's context menu is asked for at this screen point.
  std::function<void(const QPoint &globalPosition)> OnContextMenu;
  // Back and Next clicked (the window looks at Ctrl); without a handler the history moves.
  std::function<void(bool next)> OnNavigate;
  // The known neighbour folder in that direction: empty while unknown, "X" for none.
  std::function<QString(bool next)> NeighbourFolder;
  // Whether the filter is on: the status line then counts the visible files against all.
  std::function<bool()> IsFilterOn;
  // The shown folder changed (after the rebuild and the face's root listeners).
  std::function<void(const QString &folder)> OnRootChanged;
  // The window's deferred command for the steps after a rebuild; it ends by calling AfterFilesRebuild.
  // Without it the list runs the steps itself.
  std::function<void()> RunAfterFilesRebuild;
  // Focus and selection after a rebuild, then the counts.
  void AfterFilesRebuild();
  // The sort that waited for the records, once every record is read (the window counts the reads).
  void SortAfterAllRead();
  // The last batch of a large folder is in the list, sorted and counted (a small folder is listed
  // at once, before BrowseTo returns).
  std::function<void()> OnListed;
  // The first count after a rebuild that finds every record read (the filter judges the records then).
  std::function<void()> OnAllRecordsRead;
  // A large folder's later batches, or the sort and count after them, are still to come.
  bool IsListing() const { return FModel->IsListing() || FListedUncounted; }
  // Asked before the list leaves its folder or collection for a folder; false keeps the list.
  std::function<bool(const QString &folder)> OnRootChanging;
  // The sort field, direction or UTC switch changed (the window stores them).
  std::function<void()> OnSortChanged;
  // The thumbnail size, the caption lines or the column layout changed.
  std::function<void()> OnLayoutChanged;
  // The list was resized: true when the window adjusts the cells' width later (after the start);
  // without a handler, or on false, the width is adjusted at once.
  std::function<bool()> OnListResized;
  // The view changed: the window shows the thumbnail-size controls where it placed them. Without a
  // handler they show below the list in the thumbnail view.
  std::function<void(bool thumbnails)> OnThumbnailControlsShown;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  // Counts at once and drops the count the selection change's timer would make.
  void RecountNow();
  void ConnectView(QAbstractItemView *view);
  void AfterListed();
  void ApplyThumbnailSize();
  void RequestVisibleThumbnails();
  void RequestThumbnail(TMyExplorerItem &item);
  void WaitIconTick();
  // Opens the hint of the item under the mouse, or closes the open one when there is none.
  void ShowHint(QAbstractItemView *view, const QPoint &viewportPosition, const QPoint &globalPosition);
  void HideHint();
  // A resize of the list or its thumbnail view.
  void ListResized();
  void ThumbnailReady(int itemId, const QImage &thumbnail);
  bool HandleRatingMouse(QAbstractItemView *view, QEvent *event);
  QRect RatingRect(QAbstractItemView *view, const QModelIndex &index) const;
  void SetRating(TMyExplorerItem *clicked, int rating);
  QModelIndexList SelectedRows() const;
  void CreateDirectoryBar();
  void CreateThumbnailControls();
  void HeaderClicked(int section);
  void ShowSortIndicator();
  void UpdateNavigation();
  void UpdateFocusedRecordState();
  // After a sort: unless the focus was placed, FocusPath or else the first file gets it.
  void FocusAfterSort();
  // The topmost selected row; -1 when none.
  int FirstSelectedRow() const;
  // Shift with an arrow key or a click then extends the selection from the focus a command placed.
  void AnchorSelectionAtFocus();
  int FileIndexFrom(int row, int step) const;
  // Reads the records under the window's busy state; taken gets the items read before a cancel.
  bool ReadRecords(const std::vector<TMyExplorerItem *> &items, int progressMax, const QString &text, bool *refused,
                   std::vector<TMyExplorerItem *> *taken);

  std::unique_ptr<TFileListModel> FModel;
  std::unique_ptr<TFileListSortProxy> FProxy;
  TFileListPaintContext FContext;
  TFilePaintInfo FColors;
  QStackedWidget *FStack = nullptr;
  QTreeView *FReport = nullptr;
  QListView *FThumbs = nullptr;
  QLabel *FStatus = nullptr;
  QComboBox *coDirectories = nullptr;
  QToolButton *btnBack = nullptr;
  QToolButton *btnNext = nullptr;
  QToolButton *btnUp = nullptr;
  TfrmSelectFolderPopup *FFolderPopup = nullptr;
  QWidget *pnlThumbsProperties = nullptr;
  QSlider *trckThumbsSize = nullptr;
  QSpinBox *edThumbsLinesCount = nullptr;
  TFileListLayouts FLayouts;
  TFileListBusyHooks FBusyHooks;
  TFileNavigation FNavigation;
  QList<qint32> FRecentSortFields;
  int FLinesCount = 10;
  bool FShowHint = true;
  bool FSmallIcons = false;
  bool FApplyingColumns = false;
  int FLastFocusRow = -1;
  int FScrollDirection = 1;
  TThumbnailDelegate *FThumbDelegate = nullptr;
  IThumbnailSource *FThumbnailSource = nullptr;
  TThumbnailKeeper FThumbKeeper;
  // The wait picture moves on while a cell shows it: a tick repaints when one was drawn since the last.
  QTimer FWaitIconTimer;
  bool FWaitIconDrawn = false;
  TFileHint *FHint = nullptr;
  // The item whose thumbnail the open hint waits for; 0 for none.
  int FHintItemId = 0;
  // Items whose thumbnails were asked for and have not come yet.
  QSet<int> FThumbsAsked;
  int FThumbScrollValue = 0;
  int FThumbScrollDirection = 1;
  TFolderHistory FHistory;
  QString FFocusPath;
  QStringList FRememberedPaths;
  QString FRememberedFocus;
  bool FFocusDone = false;
  bool FSorted = false;
  bool FAllReadDone = false;
  // Tells what reads left out of the files once the list's records are read.
  TReadLeftOutNotice *FReadLeftOutNotice = nullptr;  // owned by the panel
  bool FListedUncounted = false;
  QTimer FSelectionTimer;
  QTimer FScrollTimer;
  QTimer FAfterRootTimer;
  TFileCounts FCounts;
  std::vector<std::function<void()>> FRootListeners;
  int FViewMode = 0;
  int FThumbnailSize = 120;
  QSize FCellSize{120, 120};
};

}  // namespace quorvel
