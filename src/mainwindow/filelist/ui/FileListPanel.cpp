#include "mainwindow/filelist/ui/FileListPanel.h"

#include "common/files/Paths.h"
#include "common/ui/ControlTools.h"
#include "mainwindow/filelist/FileListHints.h"
#include "mainwindow/filelist/ThumbnailLayout.h"
#include "mainwindow/filelist/ui/ChangesAffectedNotice.h"
#include "mainwindow/filelist/ui/FileHint.h"
#include "mainwindow/filelist/ui/ReadLeftOutNotice.h"
#include "mainwindow/filelist/ui/SelectFolderPopup.h"
#include "mainwindow/filelist/ui/SlowClickRename.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorvel {

TFileListPanel::TFileListPanel(const TFileFormatGroups &formats, QWidget *parent)
    : QWidget(parent),
      FModel(std::make_unique<TFileListModel>(formats)),
      FProxy(std::make_unique<TFileListSortProxy>(*FModel)) {
  FColors = TFilePaintInfo::Light(palette().color(QPalette::Active, QPalette::Midlight),
                                  palette().color(QPalette::Active, QPalette::Highlight),
                                  palette().color(QPalette::Window));
  FContext.Colors = &FColors;
  // The focused item stands out only while the list has the keyboard: the other lists show theirs as
  // merely selected, so the one the arrow keys move is the one marked.
  FContext.IsFocused = [this](const TMyExplorerItem &item) { return FocusedItem() == &item && CurrentView()->hasFocus(); };
  FContext.OnWaitIconDrawn = [this] {
    FWaitIconDrawn = true;
    if (!FWaitIconTimer.isActive()) FWaitIconTimer.start();
  };
  FWaitIconTimer.setInterval(kWaitIconIntervalMs);
  connect(&FWaitIconTimer, &QTimer::timeout, this, [this] { WaitIconTick(); });

  FReport = new QTreeView(this);
  FReport->setRootIsDecorated(false);
  FReport->setUniformRowHeights(true);
  FReport->setAllColumnsShowFocus(true);
  FReport->setItemDelegate(new TReportDelegate(*FProxy, FContext, FReport));
  FThumbs = new QListView(this);
  FThumbs->setViewMode(QListView::IconMode);
  FThumbs->setResizeMode(QListView::Adjust);
  FThumbs->setMovement(QListView::Static);
  FThumbs->setUniformItemSizes(true);
  FThumbDelegate = new TThumbnailDelegate(*FProxy, FContext, FThumbs);
  FThumbs->setItemDelegate(FThumbDelegate);
  for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(FReport), static_cast<QAbstractItemView *>(FThumbs)})
    ConnectView(view);
  // Both views share one selection.
  FThumbs->setSelectionModel(FReport->selectionModel());
  connect(FReport->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    FSelectionTimer.start();
  });
  connect(FReport->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
    // A file the user went to (keys, clicks) keeps the focus when a sort that waited for the records runs.
    if (current.isValid()) FFocusDone = true;
    FScrollTimer.start();
  });

  FStack = new QStackedWidget(this);
  FStack->addWidget(FReport);
  FStack->addWidget(FThumbs);
  FStatus = new QLabel(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  CreateDirectoryBar();
  CreateThumbnailControls();
  layout->addWidget(coDirectories->parentWidget());
  layout->addWidget(FStack, 1);
  layout->addWidget(pnlThumbsProperties);
  layout->addWidget(FStatus);

  QHeaderView *header = FReport->header();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setSectionsMovable(true);
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) { HeaderClicked(section); });
  connect(header, &QHeaderView::sectionMoved, this, [this] {
    if (!FApplyingColumns) StoreColumnLayout();
  });
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!FApplyingColumns) StoreColumnLayout();
  });

  FSelectionTimer.setSingleShot(true);
  FSelectionTimer.setInterval(50);
  connect(&FSelectionTimer, &QTimer::timeout, this, [this] { SelectionTimerElapsed(); });
  FScrollTimer.setSingleShot(true);
  FScrollTimer.setInterval(100);
  connect(&FScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerElapsed(); });

  // The directory box and the thumbnails asked for follow a new list in the next turn, so that the
  // turn of the change itself ends sooner.
  FAfterRootTimer.setSingleShot(true);
  FAfterRootTimer.setInterval(0);
  connect(&FAfterRootTimer, &QTimer::timeout, this, [this] {
    {
      const QSignalBlocker block(coDirectories);
      coDirectories->clear();
      for (int i = FHistory.Count() - 1; i >= 0; --i) coDirectories->addItem(FHistory.Entries().at(i));
      coDirectories->setEditText(FModel->RootFolder());
      FitDropDownToItems(coDirectories);
    }
    RequestVisibleThumbnails();
    // A new list without a focused file moves no focus: the panels are told so, and let the file of
    // the folder before go.
    if (!FocusedItem()) FScrollTimer.start();
  });

  FModel->OnItemRemoving = [this](TMyExplorerItem &item) {
    if (FContext.HoveredItem == &item) FContext.HoveredItem = nullptr;
    if (FThumbnailSource) FThumbnailSource->CancelThumbnail(item.Id);
    FThumbsAsked.remove(item.Id);
    FThumbKeeper.Forget(item.Id);
  };
  new TChangesAffectedNotice(*FModel, this);
  FReadLeftOutNotice = new TReadLeftOutNotice(*FModel, this);
  connect(FModel.get(), &QAbstractItemModel::rowsInserted, this, [this] { FSelectionTimer.start(); });
  // The focused record read or changed: the rules' view of it follows without a count of all files.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &top, const QModelIndex &bottom) {
    const int focused = FModel->RowOf(FocusedItem());
    if (focused >= top.row() && focused <= bottom.row()) UpdateFocusedRecordState();
  });
  connect(FModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { FSelectionTimer.start(); });
  // The sort and the count over the whole list take a turn of the event loop of their own.
  FModel->OnListed = [this] {
    FListedUncounted = true;
    QTimer::singleShot(0, this, [this] {
      FListedUncounted = false;
      if (!FModel->IsListing()) AfterListed();
    });
  };
  SetViewMode(0);
  ApplyColumnLayout();
  RecountFiles();
}

TFileListPanel::~TFileListPanel() {
  FModel->OnListed = nullptr;
  if (FThumbnailSource) FThumbnailSource->SetOnThumbnailReady(nullptr);
  FModel->OnItemRemoving = nullptr;
}

void TFileListPanel::ConnectView(QAbstractItemView *view) {
  view->setModel(FProxy.get());
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A file's name is edited in place when the model allows it (the window renames the file), and only
  // after a slow second click on it: keys are the window's and the list's own (ratings, type-ahead).
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  new TSlowClickRename(*view, [this, view](const QModelIndex &index, const QPoint &at) {
    // The report's name is its first column; a thumbnail's is the line under its picture.
    if (view == FReport) return index.column() == 0;
    return FThumbDelegate->NameRect(view->visualRect(index), view->fontMetrics()).contains(at);
  });
  view->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
  view->installEventFilter(this);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
    if (OnContextMenu) OnContextMenu(view->viewport()->mapToGlobal(at));
  });
  connect(view, &QAbstractItemView::pressed, this, [this] { FFocusDone = true; });
  connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    TMyExplorerItem *item = FProxy->ItemAt(index);
    if (item && !item->NameIsText()) return;
    if (item && item->IsFolder()) BrowseTo(item->GetFilePath());
    else if (item && OnEditLocation) OnEditLocation();
  });
  connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view](int value) {
    // The read-ahead follows the way the thumbnails are scrolled.
    if (view == FThumbs) {
      FThumbScrollDirection = value < FThumbScrollValue ? -1 : 1;
      FThumbScrollValue = value;
    }
    RequestVisibleThumbnails();
  });
}

void TFileListPanel::SetThumbnailSource(IThumbnailSource *source) {
  if (FThumbnailSource) FThumbnailSource->SetOnThumbnailReady(nullptr);
  FThumbnailSource = source;
  if (source)
    source->SetOnThumbnailReady([this](int itemId, const QImage &thumbnail) { ThumbnailReady(itemId, thumbnail); });
  RequestVisibleThumbnails();
}

void TFileListPanel::ThumbnailReady(int itemId, const QImage &thumbnail) {
  TMyExplorerItem *item = FModel->ItemById(itemId);
  if (!item) return;  // gone meanwhile
  FThumbsAsked.remove(itemId);
  item->Thumbnail = thumbnail;
  item->ThumbnailMade = true;
  FModel->ItemChanged(item);
  if (FHint && FHint->isVisible() && FHintItemId == itemId) FHint->SetPicture(thumbnail);
  FThumbKeeper.Made(itemId);
  // The thumbnails longest out of view make room; they are made again when their cells come back.
  for (const int id : FThumbKeeper.TakeOverflow())
    if (TMyExplorerItem *old = FModel->ItemById(id)) old->ForgetThumbnail();
}

void TFileListPanel::RequestVisibleThumbnails() {
  if (!FThumbnailSource || FViewMode != 1) return;
  const int rows = FProxy->rowCount();
  const int height = FThumbs->viewport()->height();
  // The cells run down the view in the rows' order: the first and the last visible row are found by
  // halving, not by a look at every row.
  const auto firstRowWhere = [&](const std::function<bool(const QRect &cell)> &reached) {
    int low = 0;
    int high = rows;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (reached(FThumbs->visualRect(FProxy->index(middle, 0)))) high = middle;
      else low = middle + 1;
    }
    return low;
  };
  const int first = firstRowWhere([](const QRect &cell) { return cell.isValid() && cell.bottom() >= 0; });
  const int last = firstRowWhere([height](const QRect &cell) { return cell.isValid() && cell.top() >= height; }) - 1;
  const std::vector<int> wanted = TThumbnailKeeper::WantedRows(first, last, rows, FThumbScrollDirection);
  QSet<int> wantedIds;
  std::vector<int> visibleIds;
  std::vector<TMyExplorerItem *> items;
  for (const int row : wanted) {
    TMyExplorerItem *item = FProxy->ItemAtRow(row);
    if (!HasImageData(item)) continue;
    wantedIds.insert(item->Id);
    items.push_back(item);
    if (row >= first && row <= last) visibleIds.push_back(item->Id);
  }
  // Asked for before and out of reach now: the answer need not come, and is asked for again when
  // the cell comes back.
  for (auto asked = FThumbsAsked.begin(); asked != FThumbsAsked.end();) {
    if (wantedIds.contains(*asked)) {
      ++asked;
      continue;
    }
    FThumbnailSource->CancelThumbnail(*asked);
    if (TMyExplorerItem *item = FModel->ItemById(*asked)) item->ThumbnailRequested = false;
    asked = FThumbsAsked.erase(asked);
  }
  FThumbKeeper.Seen(visibleIds);
  // The newest request is made first: the read-ahead is asked for before the visible cells.
  for (auto item = items.rbegin(); item != items.rend(); ++item) RequestThumbnail(**item);
}

void TFileListPanel::RequestThumbnail(TMyExplorerItem &item) {
  if (!FThumbnailSource || item.ThumbnailRequested) return;
  item.ThumbnailRequested = true;
  FThumbsAsked.insert(item.Id);
  FThumbnailSource->RequestThumbnail(item.Id, item.GetFilePath(), QSize(100, 100));
}

void TFileListPanel::WaitIconTick() {
  FContext.WaitTick = NextWaitTick(FContext.WaitTick);
  // No cell showed the wait picture since the last tick: the animation rests until one does.
  if (!FWaitIconDrawn) {
    FWaitIconTimer.stop();
    return;
  }
  FWaitIconDrawn = false;
  FThumbs->viewport()->update();
}

void TFileListPanel::SetDarkScheme(bool dark) {
  const QColor panel = palette().color(QPalette::Window);
  // The active colours: the theme may change while another window has the keyboard.
  FColors = dark ? TFilePaintInfo::Dark(panel)
                 : TFilePaintInfo::Light(palette().color(QPalette::Active, QPalette::Midlight),
                                         palette().color(QPalette::Active, QPalette::Highlight), panel);
  for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(FReport), static_cast<QAbstractItemView *>(FThumbs)}) {
    // From the panel's palette, so a light scheme after a dark one keeps no dark colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, dark ? panel : QColor(Qt::white));
    // The rows' selection as the thumbnails show theirs: in the list with the keyboard, and (in the
    // inactive colours, which a list without the keyboard is drawn in) in the others.
    colours.setColor(QPalette::Active, QPalette::Highlight, FColors.ThumbBackground[2][1]);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, FColors.ThumbBackground[1][1]);
    view->setPalette(colours);
    // The viewport may hold a palette of its own from an earlier theme: it paints the background.
    view->viewport()->setPalette(colours);
    view->viewport()->update();
  }
}

void TFileListPanel::SetViewMode(int mode) {
  FViewMode = mode == 1 ? 1 : 0;
  FStack->setCurrentIndex(FViewMode);
  FContext.HoveredItem = nullptr;
  FContext.HoveredStars = -1;
  if (OnThumbnailControlsShown) OnThumbnailControlsShown(FViewMode == 1);
  else pnlThumbsProperties->setVisible(FViewMode == 1);
  if (FViewMode == 1) ApplyThumbnailSize();
  if (const QModelIndex current = FReport->selectionModel()->currentIndex(); current.isValid())
    CurrentView()->scrollTo(current);
  RequestVisibleThumbnails();
}

QAbstractItemView *TFileListPanel::CurrentView() const {
  return FViewMode == 1 ? static_cast<QAbstractItemView *>(FThumbs) : static_cast<QAbstractItemView *>(FReport);
}

void TFileListPanel::SetThumbnailSize(int size) {
  FThumbnailSize = ClampThumbnailSize(size);
  ApplyThumbnailSize();
}

void TFileListPanel::SetThumbnailCaptionFields(const QVector<int> &fields, int lines) {
  FContext.CaptionFields = fields;
  FContext.CaptionLines = qMax(0, qMin(lines, static_cast<int>(fields.size())));
  FLinesCount = FContext.CaptionLines;
  ApplyThumbnailSize();
}

void TFileListPanel::ApplyThumbnailSize() {
  // Under the picture a line for each caption field, and a pixel for each group the fields make.
  const int lines = FContext.CaptionLines;
  const int height =
      FThumbnailSize + (lines > 0 ? lines * fontMetrics().height() + FLayouts.Captions.GetLineCount(lines) + 1 : 0);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = quorvel::AdjustThumbnailWidth(FThumbs->width() - 2 * FThumbs->frameWidth(), scrollBar, FThumbnailSize);
  FCellSize = QSize(width, height);
  FThumbDelegate->SetCellSize(FCellSize);
  FThumbs->setGridSize(FCellSize);
  FThumbs->doItemsLayout();
  const QSignalBlocker blockSize(trckThumbsSize);
  trckThumbsSize->setValue(FThumbnailSize);
  const QSignalBlocker blockLines(edThumbsLinesCount);
  edThumbsLinesCount->setValue(FLinesCount);
  if (const QModelIndex current = FReport->selectionModel()->currentIndex(); current.isValid() && FViewMode == 1)
    FThumbs->scrollTo(current);
  if (OnLayoutChanged) OnLayoutChanged();
}

void TFileListPanel::AdjustThumbnailWidth(int height, bool force) {
  if (!force && FViewMode != 1) return;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = quorvel::AdjustThumbnailWidth(FThumbs->width() - 2 * FThumbs->frameWidth(), scrollBar, FThumbnailSize);
  const QSize cell(width, height > 0 ? height : FCellSize.height());
  if (cell == FCellSize) return;
  FCellSize = cell;
  FThumbDelegate->SetCellSize(FCellSize);
  FThumbs->setGridSize(FCellSize);
  FThumbs->doItemsLayout();
}

void TFileListPanel::PlaceBesideList(QWidget *line, bool above) {
  auto *box = static_cast<QVBoxLayout *>(layout());
  const int list = box->indexOf(FStack);
  box->insertWidget(above ? list : list + 1, line);
}

void TFileListPanel::ListResized() {
  if (FViewMode != 1 || (OnListResized && OnListResized())) return;
  AdjustThumbnailWidth(-1, true);
}

void TFileListPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  LayDirectoryBox(window()->width(), FSmallIcons);
  ListResized();
}

void TFileListPanel::SetSortState(const TFileListSortState &state) {
  FProxy->SetSortState(state);
  // The start's sort from the settings shows in the header as one the user chose.
  ShowSortIndicator();
  ApplySort();
}

bool TFileListPanel::BrowseTo(const QString &folder, bool ask) {
  const QString key = PathKey(folder);
  if (key.isEmpty() || !QFileInfo(key).isDir() || (ask && OnRootChanging && !OnRootChanging(key))) {
    // The box may hold the refused folder (typed or chosen in it): it goes back to the folder shown.
    FAfterRootTimer.start();
    return false;
  }
  FModel->SetRootFolder(key);
  FHistory.Add(key);
  AfterRootRebuild();
  return true;
}

bool TFileListPanel::ShowCollection(const QStringList &paths) {
  const bool progress = static_cast<bool>(FBusyHooks.Begin);
  if (progress && !FBusyHooks.Begin(static_cast<int>(paths.size()), tr("Loading Images (press ESC to cancel)")))
    return false;
  {
    // The long operation ends also when the listing fails, before the new list is set up.
    struct TEnd {
      const TFileListBusyHooks &Hooks;
      bool Progress;
      ~TEnd() {
        if (Progress && Hooks.End) Hooks.End();
      }
    } end{FBusyHooks, progress};
    FModel->BuildCollectionList(paths, [this, progress] {
      if (!progress) return true;
      if (FBusyHooks.Step) FBusyHooks.Step();
      QCoreApplication::processEvents();
      return !(FBusyHooks.Cancelled && FBusyHooks.Cancelled());
    });
  }
  AfterRootRebuild();
  return true;
}

void TFileListPanel::AfterRootRebuild() {
  FFocusDone = false;
  FSorted = false;
  FAllReadDone = false;
  FContext.HoveredItem = nullptr;
  // The folder column shows only with files of several folders. Its change resets the model, and with
  // it the selection: before the sort places the focus.
  if (FModel->ShowsFolderColumn() != FModel->Columns().contains(kFolderColumnTag)) ApplyColumnLayout();
  ApplySort();
  if (RunAfterFilesRebuild) RunAfterFilesRebuild();
  else AfterFilesRebuild();
  // The keys go to the new list. A hidden list cannot take them; in a window behind a dialog the list
  // only becomes the window's focus for when the dialog is gone. A user walking a folder tree with the
  // keys goes on walking it.
  const QWidget *focused = QApplication::focusWidget();
  const bool inFolderTree = focused && focused->objectName() == QLatin1String("tvFolders");
  if (QAbstractItemView *view = CurrentView(); view->isVisible() && !inFolderTree) view->setFocus(Qt::OtherFocusReason);
  FAfterRootTimer.start();
  // What the face's listeners end (an export of the folder left) is over before the window's handler
  // sets up the new folder.
  for (const auto &listener : FRootListeners) listener();
  if (OnRootChanged) OnRootChanged(FModel->RootFolder());
}

void TFileListPanel::AfterListed() {
  // The rows of the later batches join the sort, the counts and the thumbnails asked for.
  ApplySort();
  // Also covers the focus the sort may have set.
  RecountNow();
  RequestVisibleThumbnails();
  if (OnListed) OnListed();
}

void TFileListPanel::AfterFilesRebuild() {
  if (!FFocusDone) RestoreSelection();
  if (!FFocusDone && !FFocusPath.isEmpty() && FocusFileByPath(FFocusPath)) FFocusDone = true;
  if (!FFocusDone) {
    SelectFirstFile();
    // A sort still waiting for the records gives the focus to its own first file once it ran, unless
    // the user has gone to a file or chosen files by then.
    FFocusDone = FSorted;
  }
  FFocusPath.clear();
  RecountFiles();
}

void TFileListPanel::FocusAfterSort() {
  // A remembered selection is restored after the rebuild instead.
  if (FFocusDone || FModel->ItemCount() == 0 || SelectionRemembered()) return;
  if (FFocusPath.isEmpty() || !FocusFileByPath(FFocusPath)) SelectFirstFile();
  FFocusDone = true;
}

void TFileListPanel::SortAfterAllRead() {
  if (!FCounts.AllLoaded || FSorted) return;
  // The sort that waited for the records.
  FSorted = true;
  const TMyExplorerItem *focused = FocusedItem();
  FProxy->SortNow();
  FocusAfterSort();
  if (focused) CurrentView()->scrollTo(FProxy->IndexOf(focused));
}

void TFileListPanel::DirectoryUp() {
  const QString folder = FModel->RootFolder();
  if (folder.isEmpty() || folder == QLatin1String("/")) return;
  // The folder that was left gets the focus in its parent.
  FFocusPath = folder;
  if (!BrowseTo(QFileInfo(folder).path())) FFocusPath.clear();
}

void TFileListPanel::GoBack() {
  const QString left = FModel->RootFolder();
  FFocusPath = left;
  FHistory.GoBack(FModel->IsCollectionMode(), [this](const QString &path) { BrowseTo(path); },
                  [this] { return FModel->RootFolder(); });
  FFocusPath.clear();
}

void TFileListPanel::GoNext() {
  FHistory.GoNext([this](const QString &path) { BrowseTo(path); }, [this] { return FModel->RootFolder(); });
}

std::vector<TImageDataPtr> TFileListPanel::Refresh(bool dropChanges) {
  RememberSelection();
  FFocusPath.clear();
  std::vector<TImageDataPtr> reread = FModel->Refresh(dropChanges);
  AfterRootRebuild();
  return reread;
}

QString TFileListPanel::GetCurrentFolder() const { return AddTrailingSlash(FModel->RootFolder()); }

TMyExplorerItem *TFileListPanel::FocusedItem() const { return FProxy->ItemAt(FReport->selectionModel()->currentIndex()); }

QString TFileListPanel::GetFocusedFileName() const {
  const TMyExplorerItem *item = FocusedItem();
  return item ? item->GetFilePath() : QString();
}

QModelIndexList TFileListPanel::SelectedRows() const {
  QModelIndexList rows = FReport->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  return rows;
}

bool TFileListPanel::GetSelectedItems(std::vector<TMyExplorerItem *> &items, bool load) {
  items.clear();
  const QModelIndexList rows = SelectedRows();
  bool allLoaded = true;
  for (const QModelIndex &index : rows) {
    TMyExplorerItem *item = FProxy->ItemAt(index);
    if (!HasImageData(item)) continue;
    items.push_back(item);
    if (load && !item->GetImageData().IsLoaded()) allLoaded = false;
  }
  if (allLoaded) return true;
  const std::vector<TMyExplorerItem *> selected = std::move(items);
  items.clear();
  bool refused = false;
  const bool done = ReadRecords(selected, static_cast<int>(rows.size()),
                                tr("Loading Data of Selected Files (press ESC to cancel)"), &refused, &items);
  if (refused && FBusyHooks.ShowMessage)
    FBusyHooks.ShowMessage(QStringLiteral("Selecting of Files not possible. Application already working!"));
  return done;
}

bool TFileListPanel::EnsureAllDataRead() {
  std::vector<TMyExplorerItem *> files;
  bool allLoaded = true;
  for (int row = 0; row < FModel->ItemCount(); ++row) {
    TMyExplorerItem *item = FModel->Item(row);
    if (!HasImageData(item)) continue;
    files.push_back(item);
    allLoaded = allLoaded && item->GetImageData().IsLoaded();
  }
  if (allLoaded) return true;
  bool refused = false;
  const bool done =
      ReadRecords(files, FModel->ItemCount(), tr("Loading Data of All Files (press ESC to cancel)"), &refused, nullptr);
  // Behind a running operation the reading waits until it has ended.
  if (refused && FBusyHooks.ParkReadAll) FBusyHooks.ParkReadAll();
  RecountFiles();
  return done;
}

bool TFileListPanel::ReadRecords(const std::vector<TMyExplorerItem *> &items, int progressMax, const QString &text,
                                 bool *refused, std::vector<TMyExplorerItem *> *taken) {
  if (!FBusyHooks.Begin) {
    for (TMyExplorerItem *item : items) item->GetImageData().EnsureLoaded();
    if (taken) *taken = items;
    return true;
  }
  if (!FBusyHooks.Begin(progressMax, text)) {
    *refused = true;
    return false;
  }
  struct TEnd {
    const TFileListBusyHooks &Hooks;
    ~TEnd() {
      if (Hooks.End) Hooks.End();
    }
  } end{FBusyHooks};
  for (TMyExplorerItem *item : items) {
    if (FBusyHooks.Cancelled && FBusyHooks.Cancelled()) return false;
    TImageData &record = item->GetImageData();
    if (!record.IsLoaded()) record.EnsureLoaded();
    if (taken) taken->push_back(item);
    if (FBusyHooks.Step) FBusyHooks.Step();
    QCoreApplication::processEvents();
  }
  return true;
}

void TFileListPanel::ApplySort() {
  // A sort by the folder column gives way while the column is hidden (the window stores the new field).
  if (const int field = EffectiveSortField(FProxy->SortState().Field, FRecentSortFields, FModel->ShowsFolderColumn());
      field != FProxy->SortState().Field) {
    TFileListSortState effective = FProxy->SortState();
    effective.Field = field;
    FProxy->SetSortState(effective);
    ShowSortIndicator();
    if (OnSortChanged) OnSortChanged();
  }
  const TFileListSortState &state = FProxy->SortState();
  FSorted = !(SortWaitsForMetadata(state.Field) &&
              (IsListing() || !AllRecordsLoaded(*FModel)));
  if (FSorted) {
    FProxy->SortNow();
    FocusAfterSort();
  }
  if (const QModelIndex current = FReport->selectionModel()->currentIndex(); current.isValid())
    CurrentView()->scrollTo(current);
}

void TFileListPanel::RecountFiles() {
  // The selection's rows once, by source row: asking the selection model row by row costs a pass over
  // its ranges each time.
  std::vector<bool> selected(static_cast<size_t>(FModel->ItemCount()), false);
  for (const QItemSelectionRange &range : FReport->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) {
      const int source = FProxy->mapToSource(FProxy->index(row, 0)).row();
      if (source >= 0 && source < FModel->ItemCount()) selected[static_cast<size_t>(source)] = true;
    }
  FCounts = CountFiles(
      *FModel,
      [&](const TMyExplorerItem &item) {
        const int row = FModel->RowOf(&item);
        return row >= 0 && selected[static_cast<size_t>(row)];
      },
      FModel->Queue());
  // Records of entries still to be listed are not read either.
  if (IsListing()) FCounts.AllLoaded = false;
  UpdateFocusedRecordState();
  ShowStatusText();
  if (FCounts.AllLoaded) FReadLeftOutNotice->ListRead();
  if (FCounts.AllLoaded && !FAllReadDone) {
    FAllReadDone = true;
    if (OnAllRecordsRead) OnAllRecordsRead();
  }
}

void TFileListPanel::ShowStatusText() {
  FStatus->setText(StatusText());
  if (OnStatusText) OnStatusText(FStatus->text());
}

QString TFileListPanel::StatusText() const {
  return BuildFilesStatusText(FCounts, FModel->FoldersFound(), IsFilterOn && IsFilterOn());
}

void TFileListPanel::SelectionTimerElapsed() {
  FSelectionTimer.stop();
  RecountFiles();
}

void TFileListPanel::ScrollTimerElapsed() {
  FScrollTimer.stop();
  UpdateNavigation();
  const int row = FReport->selectionModel()->currentIndex().row();
  FScrollDirection = row < FLastFocusRow ? -1 : 1;
  FLastFocusRow = row;
  if (OnFocusSettled) OnFocusSettled(FocusedItem());
}

QRect TFileListPanel::RatingRect(QAbstractItemView *view, const QModelIndex &index) const {
  const QRect cell = view->visualRect(FProxy->index(index.row(), 0));
  if (view == FReport) {
    for (int column = 0; column < FProxy->columnCount(); ++column)
      if (FModel->ColumnTag(column) == kRatingField) {
        const QRect rect = FReport->visualRect(FProxy->index(index.row(), column));
        return QRect(rect.left(), rect.top(), 5 * kRatingStarPitch, rect.height());
      }
    return {};
  }
  const int top = FThumbDelegate->RatingLineTop(view->fontMetrics());
  if (top < 0) return {};
  const int lineHeight = view->fontMetrics().height();
  return QRect(cell.center().x() - 5 * lineHeight / 2, cell.top() + top, 5 * lineHeight, lineHeight);
}

bool TFileListPanel::HandleRatingMouse(QAbstractItemView *view, QEvent *event) {
  auto *mouse = static_cast<QMouseEvent *>(event);
  const QPoint position = mouse->position().toPoint();
  const QModelIndex index = view->indexAt(position);
  TMyExplorerItem *item = FProxy->ItemAt(index);
  int stars = -1;
  if (HasImageData(item) && item->GetImageData().IsLoaded()) {
    const QRect area = RatingRect(view, index);
    if (area.contains(position)) {
      const int pitch = view == FReport ? kRatingStarPitch : view->fontMetrics().height();
      stars = (position.x() - area.left()) / pitch + 1;
    }
  }
  if (event->type() == QEvent::MouseMove) {
    TMyExplorerItem *hovered = stars > 0 ? item : nullptr;
    if (hovered != FContext.HoveredItem || stars != FContext.HoveredStars) {
      FContext.HoveredItem = hovered;
      FContext.HoveredStars = stars;
      view->viewport()->update();
    }
    return false;
  }
  if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton || stars < 1) return false;
  // The click that rates is not passed on, so it leaves the selection as it is.
  FFocusDone = true;
  SetRating(item, RatingAfterClick(stars, item->GetImageData().GetRating(TImageDataItemType::Rating)));
  return true;
}

void TFileListPanel::SetRating(TMyExplorerItem *clicked, int rating) {
  std::vector<TMyExplorerItem *> items;
  if (!GetSelectedItems(items, true)) return;
  if (clicked && std::find(items.begin(), items.end(), clicked) == items.end()) items = {clicked};
  if (items.empty()) return;
  if (OnSetRating) OnSetRating(items, rating);
  else
    for (TMyExplorerItem *item : items) item->GetImageData().SetValue(TImageDataItemType::Rating, Variant(qint32(rating)));
  for (TMyExplorerItem *item : items) FModel->ItemChanged(item);
  RefreshAfterImagesChanged();
}

void TFileListPanel::RefreshAfterImagesChanged() {
  FReport->viewport()->update();
  FThumbs->viewport()->update();
  RecountFiles();
}

bool TFileListPanel::eventFilter(QObject *watched, QEvent *event) {
  QAbstractItemView *view = nullptr;
  if (watched == FReport->viewport() || watched == FReport) view = FReport;
  if (watched == FThumbs->viewport() || watched == FThumbs) view = FThumbs;
  if (!view) return QWidget::eventFilter(watched, event);
  const bool onViewport = watched == view->viewport();
  switch (event->type()) {
    case QEvent::MouseMove:
      // The hint belongs to the item it was opened on.
      if (onViewport && FHint && FHint->isVisible() &&
          !FHint->Area().contains(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
        HideHint();
      if (onViewport) return HandleRatingMouse(view, event);
      break;
    case QEvent::MouseButtonPress:
      HideHint();
      if (onViewport) return HandleRatingMouse(view, event);
      break;
    case QEvent::Leave:
      if (onViewport) HideHint();
      if (onViewport && FContext.HoveredItem) {
        FContext.HoveredItem = nullptr;
        FContext.HoveredStars = -1;
        view->viewport()->update();
      }
      break;
    case QEvent::KeyPress: {
      if (onViewport) break;
      HideHint();
      auto *key = static_cast<QKeyEvent *>(event);
      // The list selects only files, and never copies, cuts or pastes files.
      if (key->matches(QKeySequence::SelectAll)) {
        SelectAllFiles(false);
        return true;
      }
      if ((key->modifiers() & Qt::ControlModifier) &&
          (key->key() == Qt::Key_C || key->key() == Qt::Key_X || key->key() == Qt::Key_V))
        return true;
      if (key->key() == Qt::Key_Backspace) {
        DirectoryUp();
        return true;
      }
      // Enter that ends an in-place rename reaches the list from the editor: it belongs to the rename.
      const QWidget *focus = QApplication::focusWidget();
      const bool fromEditor = focus && focus != view && view->isAncestorOf(focus);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !fromEditor) {
        // Enter opens a folder as a double click does; on a file it edits the file's data.
        TMyExplorerItem *item = FocusedItem();
        if (item && item->IsFolder() && item->NameIsText()) {
          BrowseTo(item->GetFilePath());
          return true;
        }
        if (OnEditLocation && HasImageData(item)) {
          OnEditLocation();
          return true;
        }
      }
      if (key->key() >= Qt::Key_PageUp && key->key() <= Qt::Key_Down) FFocusDone = true;
      break;
    }
    case QEvent::Wheel:
      HideHint();
      if (onViewport && view == FThumbs && (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier)) {
        const int steps = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
        SetThumbnailSize(WheelThumbnailSize(FThumbnailSize, steps));
        return true;
      }
      break;
    case QEvent::Resize:
      if (onViewport) RequestVisibleThumbnails();
      // The cells fill the list's own width, known only once the layout has placed it.
      else if (view == FThumbs) ListResized();
      break;
    case QEvent::ToolTip: {
      if (!onViewport) break;
      auto *help = static_cast<QHelpEvent *>(event);
      ShowHint(view, help->pos(), help->globalPos());
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
