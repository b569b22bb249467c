#pragma once

#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ThumbnailSource.h"
#include "mainwindow/filelist/ui/FileListDelegates.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;
class QTreeView;
class QAbstractItemView;

namespace quorvel {

class TdmImageLists;

// The file list: a report view and a thumbnail view over one sorted model, the status line below them,
// and the list's own navigation (folder history, parent folder, focus after a change of folder).
class TFileListPanel : public QWidget {
 public:
  TFileListPanel(const TFileFormatGroups &formats, QWidget *parent = nullptr);
  ~TFileListPanel() override;

  TFileListModel &Model() { return *FModel; }
  TFileListSortProxy &Proxy() { return *FProxy; }
  TFolderHistory &History() { return FHistory; }
  QTreeView *ReportView() const { return FReport; }
  QListView *ThumbnailView() const { return FThumbs; }
  QLabel *StatusLabel() const { return FStatus; }

  void SetThumbnailSource(IThumbnailSource *source);
  void SetImageLists(TdmImageLists *images) { FContext.Images = images; }
  void SetDarkScheme(bool dark);
  // 0 report, 1 thumbnails.
  void SetViewMode(int mode);
  int ViewMode() const { return FViewMode; }
  QAbstractItemView *CurrentView() const;
  void SetThumbnailSize(int size);
  int ThumbnailSize() const { return FThumbnailSize; }
  QSize ThumbnailCellSize() const { return FCellSize; }
  void SetThumbnailCaptionFields(const QVector<int> &fields, int lines);
  void SetSortState(const TFileListSortState &state);

  // Shows a folder (adding it to the history); false when it does not exist.
  bool BrowseTo(const QString &folder);
  // Shows exactly these files.
  void ShowCollection(const QStringList &paths);
  void DirectoryUp();
  void GoBack();
  void GoNext();
  void Refresh();

  // The list's folder with a final "/"; empty in collection mode.
  QString GetCurrentFolder() const;
  QString GetFocusedFileName() const;
  TMyExplorerItem *FocusedItem() const;
  // The selected file items in the list's order; with load, their records are read first.
  bool GetSelectedItems(std::vector<TMyExplorerItem *> &items, bool load);
  void SelectFileByIndex(int index);
  void SelectAllFiles(bool invert);
  void ClearFileSelection();
  TMyExplorerItem *FocusFileByPath(const QString &path);
  bool SelectFilesByName(const QStringList &paths, const QString &focusName);
  void SelectFirstFile();

  // Sorts now unless the sort field waits for records still being read.
  void ApplySort();
  void RecountFiles();
  const TFileCounts &Counts() const { return FCounts; }
  // The item whose rating stars are under the mouse, and how many stars (-1 for none).
  const TMyExplorerItem *HoveredItem() const { return FContext.HoveredItem; }
  int HoveredStars() const { return FContext.HoveredStars; }
  QString StatusText() const;
  bool AllRecordsRead() const { return FCounts.AllLoaded; }

  // The debounce timers and their work, public so the window and tests can drive them.
  QTimer &SelectionTimer() { return FSelectionTimer; }
  QTimer &ScrollTimer() { return FScrollTimer; }
  void SelectionTimerElapsed();
  void ScrollTimerElapsed();

  // The focused item after the 100 ms debounce (null when none).
  std::function<void(TMyExplorerItem *item)> OnFocusSettled;
  // Rating clicks: the items to rate and the new rating. Without a handler the records are set directly.
  std::function<void(const std::vector<TMyExplorerItem *> &items, int rating)> OnSetRating;
  // Enter or a double click on a file.
  std::function<void()> OnEditLocation;
  // The status line was rebuilt (a window that shows it elsewhere hides StatusLabel()).
  std::function<void(const QString &text)> OnStatusText;
  // The shown folder changed (after the rebuild).
  std::function<void(const QString &folder)> OnRootChanged;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void ConnectView(QAbstractItemView *view);
  void AfterRootRebuild();
  void ApplyThumbnailSize();
  void RequestVisibleThumbnails();
  void ThumbnailReady(int itemId, const QImage &thumbnail);
  bool HandleRatingMouse(QAbstractItemView *view, QEvent *event);
  QRect RatingRect(QAbstractItemView *view, const QModelIndex &index) const;
  void SetRating(TMyExplorerItem *clicked, int rating);
  QModelIndexList SelectedRows() const;

  std::unique_ptr<TFileListModel> FModel;
  std::unique_ptr<TFileListSortProxy> FProxy;
  TFileListPaintContext FContext;
  TFilePaintInfo FColors;
  QStackedWidget *FStack = nullptr;
  QTreeView *FReport = nullptr;
  QListView *FThumbs = nullptr;
  QLabel *FStatus = nullptr;
  TThumbnailDelegate *FThumbDelegate = nullptr;
  IThumbnailSource *FThumbnailSource = nullptr;
  TFolderHistory FHistory;
  QString FFocusPath;
  bool FFocusDone = false;
  bool FSorted = false;
  QTimer FSelectionTimer;
  QTimer FScrollTimer;
  TFileCounts FCounts;
  int FViewMode = 0;
  int FThumbnailSize = 120;
  QSize FCellSize{120, 120};
};

}  // namespace quorvel
