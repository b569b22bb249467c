// The file list's controls around its views: the directory bar with the history buttons, the
// thumbnail size controls, the column layout, sorting and hints.
#include "mainwindow/filelist/ui/FileListPanel.h"

#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/ui/NumberBoxes.h"
#include "mainwindow/filelist/FileListHints.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ThumbnailLayout.h"
#include "mainwindow/filelist/ui/FileHint.h"
#include "mainwindow/filelist/ui/SelectFolderPopup.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>

namespace quorvel {

void TFileListPanel::CreateDirectoryBar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const auto historyButton = [this, bar](const char *name, const QString &text, bool next) {
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, next] { FillHistoryMenu(menu, next); });
    button->setMenu(menu);
    connect(button, &QToolButton::clicked, this, [this, next] {
      if (OnNavigate) OnNavigate(next);
      else if (next) GoNext();
      else GoBack();
    });
    return button;
  };
  btnBack = historyButton("btnFilesNavigationBack", QStringLiteral("<"), false);
  btnNext = historyButton("btnFilesNavigationNext", QStringLiteral(">"), true);
  btnUp = new QToolButton(bar);
  btnUp->setObjectName(QStringLiteral("btnFilesDirectoryUp"));
  btnUp->setText(QStringLiteral("^"));
  btnUp->setToolTip(tr("Go to the parent folder"));
  connect(btnUp, &QToolButton::clicked, this, [this] { DirectoryUp(); });
  row->addWidget(btnBack);
  row->addWidget(btnNext);
  row->addWidget(btnUp);
  coDirectories = new QComboBox(bar);
  coDirectories->setObjectName(QStringLiteral("coDirectories"));
  coDirectories->setEditable(true);
  coDirectories->setInsertPolicy(QComboBox::NoInsert);
  // The history is offered in a list below the box and never written into the typed text: Enter
  // opens the folder typed, not a longer one of the history ("photos2" for "photos"). Paths are
  // case-sensitive.
  coDirectories->completer()->setCompletionMode(QCompleter::PopupCompletion);
  coDirectories->completer()->setCaseSensitivity(Qt::CaseSensitive);
  coDirectories->setMinimumWidth(100);
  coDirectories->setMaximumWidth(500);
  auto *open = new QToolButton(bar);
  open->setObjectName(QStringLiteral("btnFilesOpenFolder"));
  open->setText(QStringLiteral("..."));
  open->setToolTip(tr("Open a folder"));
  row->addWidget(coDirectories, 1);
  row->addWidget(open);
  row->addStretch();
  connect(open, &QToolButton::clicked, this, [this] { OpenFolderPopup(); });
  connect(coDirectories->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    const QString typed = coDirectories->currentText().trimmed();
    const QString folder = ExpandTypedFolder(typed, QDir::homePath());
    if (typed.isEmpty() || BrowseTo(AddTrailingSlash(folder)) || QFileInfo(folder).isDir()) return;
    MessageDlgCentered(window(), tr("The folder \"%1\" does not exist.").arg(typed), mtError, mbOK);
  });
  // Choosing an entry of the drop-down (the history) browses there too.
  connect(coDirectories, &QComboBox::activated, this, [this](int index) {
    const QString folder = coDirectories->itemText(index);
    if (!folder.isEmpty() && PathKey(folder) != FModel->RootFolder()) BrowseTo(folder);
  });
}

void TFileListPanel::CreateThumbnailControls() {
  pnlThumbsProperties = new QWidget(this);
  pnlThumbsProperties->setObjectName(QStringLiteral("pnlThumbsProperties"));
  auto *row = new QHBoxLayout(pnlThumbsProperties);
  row->setContentsMargins(2, 0, 2, 0);
  trckThumbsSize = new QSlider(Qt::Horizontal, pnlThumbsProperties);
  trckThumbsSize->setObjectName(QStringLiteral("trckThumbsSize"));
  trckThumbsSize->setRange(kMinThumbnailSize, kMaxThumbnailSize);
  trckThumbsSize->setToolTip(tr("Thumbnail size"));
  edThumbsLinesCount = new TWholeNumberSpinBox(pnlThumbsProperties);
  edThumbsLinesCount->setObjectName(QStringLiteral("edThumbsLinesCount"));
  edThumbsLinesCount->setRange(0, TImageInfoFields::kFieldCount);
  // A count only ever shows more caption fields: the 13 of a "13" corrected to "12" would stay on,
  // so the count applies when it is finished (Return, leaving the box, the arrows).
  edThumbsLinesCount->setKeyboardTracking(false);
  edThumbsLinesCount->setToolTip(tr("Number of caption lines"));
  row->addWidget(trckThumbsSize, 1);
  row->addWidget(edThumbsLinesCount);
  connect(trckThumbsSize, &QSlider::valueChanged, this, [this](int value) {
    if (value != FThumbnailSize) SetThumbnailSize(value);
  });
  connect(edThumbsLinesCount, &QSpinBox::valueChanged, this, [this](int value) {
    if (value != FLinesCount) SetThumbnailLinesCount(value);
  });
}

void TFileListPanel::FillHistoryMenu(QMenu *menu, bool next) {
  menu->clear();
  const QString neighbour = NeighbourFolder ? NeighbourFolder(next) : QString();
  if (!neighbour.isEmpty() && neighbour != kNoNeighbourFolder) {
    menu->addAction(neighbour, this, [this, neighbour] { BrowseTo(neighbour); });
    menu->addSeparator();
  }
  const int current = FHistory.Index();
  const int step = next ? 1 : -1;
  for (int index = current + step; index >= 0 && index < FHistory.Count(); index += step)
    menu->addAction(FHistory.Entries().at(index), this, [this, index] { GoToHistoryEntry(index); });
}

void TFileListPanel::GoToHistoryEntry(int index) {
  if (index < 0 || index >= FHistory.Count()) return;
  const int before = FHistory.Index();
  FHistory.SetIndex(index);
  // A sub-folder that was left gets the focus in its parent.
  FFocusPath = FModel->RootFolder();
  if (!BrowseTo(FHistory.Current())) {
    FHistory.SetIndex(before);
    FFocusPath.clear();
  }
}

void TFileListPanel::SetImageLists(TdmImageLists *images) {
  FContext.Images = images;
  if (FFolderPopup) FFolderPopup->SetImageLists(images);
}

TfrmSelectFolderPopup *TFileListPanel::FolderPopup() {
  if (!FFolderPopup) {
    FFolderPopup = new TfrmSelectFolderPopup(this);
    FFolderPopup->SetImageLists(FContext.Images);
    FFolderPopup->OnFolderChosen = [this](const QString &folder) { BrowseTo(folder); };
  }
  return FFolderPopup;
}

void TFileListPanel::OpenFolderPopup() {
  TfrmSelectFolderPopup *popup = FolderPopup();
  // In collection mode the popup offers the folder shown before the collection, else pictures.
  QString folder = FModel->RootFolder();
  if (FModel->IsCollectionMode())
    folder = FHistory.Count() < 2 ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                  : FHistory.Entries().at(FHistory.Count() - 2);
  popup->resize(qMax(200, coDirectories->width()), 320);
  popup->move(coDirectories->mapToGlobal(QPoint(-4, coDirectories->height())));
  popup->SetFolder(folder);
  popup->show();
  popup->Tree()->setFocus();
}

void TFileListPanel::LayDirectoryBox(int toolbarWidth, bool smallIcons) {
  // At most that wide; a narrower list gives it what room it has.
  coDirectories->setMaximumWidth(DirectoryBoxWidth(toolbarWidth, smallIcons));
}

void TFileListPanel::SetSmallIcons(bool small) {
  FSmallIcons = small;
  LayDirectoryBox(window()->width(), small);
}

void TFileListPanel::SetThumbnailLinesCount(int lines) {
  FLinesCount = qMax(0, lines);
  FLayouts.Captions.SetVisibleCount(FLinesCount);
  const QVector<int> fields = FLayouts.CaptionFieldTags(FLinesCount);
  // More lines than caption fields show just the fields.
  FLinesCount = qMin(FLinesCount, static_cast<int>(fields.size()));
  SetThumbnailCaptionFields(fields, FLinesCount);
}

void TFileListPanel::SetShowCaption(bool show) {
  FContext.ShowFileName = show;
  FThumbs->viewport()->update();
}

void TFileListPanel::ApplyLayouts() {
  const int lines = qMin(FLinesCount, FLayouts.CaptionFieldCount());
  FLinesCount = qMax(0, lines);
  SetThumbnailCaptionFields(FLayouts.CaptionFieldTags(FLinesCount), FLinesCount);
  ApplyColumnLayout();
}

void TFileListPanel::ApplyColumnLayout() {
  FApplyingColumns = true;
  const bool folderColumn = FModel->ShowsFolderColumn();
  const QVector<int> tags = FLayouts.ReportColumnTags(folderColumn);
  if (tags != FModel->Columns()) FModel->SetColumns(tags);
  QHeaderView *header = FReport->header();
  for (int column = 0; column < FModel->columnCount(); ++column) {
    const int tag = FModel->ColumnTag(column);
    int width = tag == kFolderColumnTag ? 120 : 0;
    // The name column's width is the set's own: the file name is no field the set stores a width of.
    if (tag == 1) width = FLayouts.Columns.FileNameWidth;
    else if (const TImageInfoField *field = FLayouts.Columns.FieldByType(FieldTypeOfTag(tag)); field && field->Width > 0)
      width = field->Width;
    if (column > 0 && width <= 0) width = 120;
    if (width > 0) header->resizeSection(column, width);
    // The view keeps the model's order: undo moves the user made before the layout was stored.
    if (header->visualIndex(column) != column) header->moveSection(header->visualIndex(column), column);
  }
  ShowSortIndicator();
  FApplyingColumns = false;
}

void TFileListPanel::StoreColumnLayout() {
  QHeaderView *header = FReport->header();
  QVector<int> order;
  for (int visual = 1; visual < header->count(); ++visual) order.append(FModel->ColumnTag(header->logicalIndex(visual)));
  for (int column = 0; column < FModel->columnCount(); ++column) {
    const int tag = FModel->ColumnTag(column);
    // The set keeps the name column's width apart, as its Dummy field; the folder column's is not kept.
    const TImageDataItemType type = tag == 1 ? TImageDataItemType::Dummy : FieldTypeOfTag(tag);
    if (tag == 1 || type != TImageDataItemType::Dummy) FLayouts.Columns.SetWidth(type, header->sectionSize(column));
  }
  FLayouts.StoreColumnOrder(order);
  if (OnLayoutChanged) OnLayoutChanged();
}

bool TFileListPanel::IsFieldShown(int field) const { return FLayouts.IsFieldShown(field, FViewMode, FLinesCount); }

QString TFileListPanel::HintAt(const QPoint &viewportPosition) {
  TMyExplorerItem *item = FProxy->ItemAt(CurrentView()->indexAt(viewportPosition));
  if (!item || !FShowHint) return {};
  try {
    return BuildFileHint(*FModel, *item, FLayouts.HintSet(FViewMode), FModel->ShowsFolderColumn());
  } catch (const std::exception &) {
    return {};
  }
}

void TFileListPanel::ShowHint(QAbstractItemView *view, const QPoint &viewportPosition, const QPoint &globalPosition) {
  // With hints off nothing shows, not even a folder's path.
  const QString text = HintAt(viewportPosition);
  if (text.isEmpty()) {
    HideHint();
    return;
  }
  const QModelIndex index = view->indexAt(viewportPosition);
  TMyExplorerItem *item = FProxy->ItemAt(index);
  const bool withPicture = HasImageData(item) && FLayouts.HintSet(FViewMode).ShowThumbnail;
  // A thumbnail not made yet (the report view makes none) is asked for, and joins the open hint.
  if (withPicture && !item->ThumbnailMade) RequestThumbnail(*item);
  FHintItemId = withPicture ? item->Id : 0;
  if (!FHint) FHint = new TFileHint(this);
  const QRect cell = view->visualRect(index);
  FHint->ShowHint(globalPosition, text, withPicture ? item->Thumbnail : QImage(),
                  QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
}

void TFileListPanel::HideHint() {
  FHintItemId = 0;
  if (FHint) FHint->hide();
}

void TFileListPanel::SetSortField(int field) {
  TFileListSortState state = FProxy->SortState();
  state.Field = field <= 1 ? 1 : field;
  AddRecentSortField(FRecentSortFields, state.Field);
  FProxy->SetSortState(state);
  // The header's arrow follows a sort chosen in the menu as one chosen by a click on it.
  ShowSortIndicator();
  ApplySort();
  if (OnSortChanged) OnSortChanged();
}

void TFileListPanel::SetSortDescending(bool descending) {
  TFileListSortState state = FProxy->SortState();
  if (state.Descending == descending) return;
  state.Descending = descending;
  FProxy->SetSortState(state);
  ShowSortIndicator();
  ApplySort();
  if (OnSortChanged) OnSortChanged();
}

void TFileListPanel::SetSortTakenDateByUtc(bool byUtc) {
  TFileListSortState state = FProxy->SortState();
  state.TakenDateByUtc = byUtc;
  FProxy->SetSortState(state);
  if (state.Field == Ord(TImageDataItemType::ExifTakenDate)) ApplySort();
  if (OnSortChanged) OnSortChanged();
}

void TFileListPanel::ResetSortToName() {
  TFileListSortState state = FProxy->SortState();
  state.Field = 1;
  state.Descending = false;
  FProxy->SetSortState(state);
  ShowSortIndicator();
  if (OnSortChanged) OnSortChanged();
}

void TFileListPanel::HeaderClicked(int section) {
  const int tag = FModel->ColumnTag(section);
  if (tag == 0) return;
  const TFileListSortState &state = FProxy->SortState();
  const bool same = tag == state.Field || (tag == 1 && state.Field <= 1);
  // Clicking the sort column again turns its direction round; another column starts ascending.
  const bool descending = same ? !state.Descending : false;
  TFileListSortState next = state;
  next.Descending = descending;
  FProxy->SetSortState(next);
  SetSortField(tag);
  if (same && OnSortChanged) OnSortChanged();
}

void TFileListPanel::ShowSortIndicator() {
  const TFileListSortState &state = FProxy->SortState();
  const int field = state.Field <= 1 ? 1 : state.Field;
  int section = -1;
  for (int column = 0; column < FModel->columnCount() && section < 0; ++column)
    if (FModel->ColumnTag(column) == field) section = column;
  QHeaderView *header = FReport->header();
  header->setSortIndicatorShown(section >= 0);
  if (section >= 0) header->setSortIndicator(section, state.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QString TFileListPanel::SortHint() const {
  const TFileListSortState &state = FProxy->SortState();
  const int field = state.Field <= 1 ? 1 : state.Field;
  for (int column = 0; column < FModel->columnCount(); ++column)
    if (FModel->ColumnTag(column) == field)
      return tr("Select sort column") + QStringLiteral(" (%1, %2)").arg(
                                            FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                                            (state.Descending ? tr("Descending") : tr("Ascending")).toLower());
  return tr("Select sort column");
}

}  // namespace quorvel
