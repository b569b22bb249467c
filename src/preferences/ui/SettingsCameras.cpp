// The Cameras page: the crop factors of the cameras, filtered by what the list shows.
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"
#include "preferences/ui/CameraCropFactorModel.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

// Builds the page with the table of cameras and their crop factors, and refills that table when
// the mode or the filter text changes. FCameraRows holds the rows and FCameraModel shows them to
// the table, and the handlers use the table's row numbers directly on FCameraRows. A click on a
// mode button goes through SetCamerasFilterMode straight to FillCameraList, while typing gets
// there through timCameraFilter. The page has to be built before the other two methods run, since
// they work on its widgets.
QWidget *TfrmSettings::BuildCamerasPage() {
  auto *page = new QWidget();
  auto *layout = new QVBoxLayout(page);
  acCamerasCopy2Clipboard = new QAction(Tr("Copy to Clipboard"), page);
  acCamerasCopy2Clipboard->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_C));
  acCamerasCopy2Clipboard->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  page->addAction(acCamerasCopy2Clipboard);
  auto *info = new QLabel(Tr("The crop factor (focal length multiplier) of a camera gives the 35 mm equivalent focal "
                             "length, from which the view angle on the map is drawn. Press %s to copy the list.")
                              .replace(QStringLiteral("%s"), acCamerasCopy2Clipboard->shortcut().toString(QKeySequence::NativeText)));
  info->setWordWrap(true);
  layout->addWidget(info);
  vtCameras = new QTableView(page);
  FCameraModel = new TCameraCropFactorModel(*FCameraRows, vtCameras);
  vtCameras->setModel(FCameraModel);
  vtCameras->setItemDelegateForColumn(1, new TCameraCropFactorEditLink(vtCameras));
  vtCameras->setSelectionBehavior(QAbstractItemView::SelectRows);
  vtCameras->setSelectionMode(QAbstractItemView::SingleSelection);
  vtCameras->verticalHeader()->hide();
  vtCameras->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  vtCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtCameras->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(vtCameras, 1);
  acCamerasResetToDefault = new QAction(Tr("Reset to Default"), page);
  connect(vtCameras, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The menu works on the current row; the position only places it, in viewport coordinates as a
    // scroll area reports them.
    acCamerasResetToDefault->setEnabled(FCameraRows->CanReset(vtCameras->currentIndex().row()));
    QMenu menu(vtCameras);
    menu.addAction(acCamerasResetToDefault);
    menu.exec(vtCameras->viewport()->mapToGlobal(at));
  });
  connect(acCamerasResetToDefault, &QAction::triggered, this, [this] {
    const int row = vtCameras->currentIndex().row();
    FCameraRows->Reset(row);
    // Reset changes the row data without going through the model, so the model has to be told
    // which row changed.
    static_cast<TCameraCropFactorModel *>(FCameraModel)->RowChanged(row);
  });
  connect(acCamerasCopy2Clipboard, &QAction::triggered, this, [this] {
    const QByteArray text = FCameraRows->CopyText();
    if (text.isEmpty()) return;
    auto *mime = new QMimeData();
    mime->setText(QString::fromUtf8(text));
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    MessageDlgCentered(this, Tr("Copied Cameras to clipboard..."), mtInformation, mbOK);
  });
  // Moving to a row puts its factor into edit mode, as a click does; queued so the move completes first.
  connect(vtCameras->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
    // This needs the page itself to be the tab in pcMain; wrapped in another widget it would not
    // match, and no editor would open.
    if (!current.isValid() || pcMain->currentWidget() != vtCameras->parentWidget()) return;
    QMetaObject::invokeMethod(this, [this, row = current.row()] {
      // The list may be refilled before this queued call runs: row 5 of a list now 3 rows long is
      // dropped.
      if (row < FCameraRows->RowCount()) vtCameras->edit(FCameraModel->index(row, 1));
    }, Qt::QueuedConnection);
  });
  auto *bar = new QHBoxLayout();
  btnCamerasShowAll = new QRadioButton(Tr("Show All"));
  btnCamerasShowAll->setToolTip(Tr("Show all available camera models"));
  btnCamerasShowCustom = new QRadioButton(Tr("Show Custom"));
  btnCamerasShowCustom->setToolTip(Tr("Show all camera models customized by youself"));
  btnCamerasShowSelection = new QRadioButton(Tr("Show Selection"));
  btnCamerasShowSelection->setToolTip(Tr("Show all camera models identified for selected images in main window"));
  edCamerasFilter = new QLineEdit();
  for (QWidget *widget : std::initializer_list<QWidget *>{btnCamerasShowAll, btnCamerasShowCustom, btnCamerasShowSelection})
    bar->addWidget(widget);
  bar->addWidget(new QLabel(Tr("Filter:")));
  bar->addWidget(edCamerasFilter, 1);
  layout->addLayout(bar);
  // Unlike toggled, clicked is not sent by setChecked, so SetCamerasFilterMode can set the buttons
  // without being called again.
  connect(btnCamerasShowAll, &QRadioButton::clicked, this, [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmAll); });
  connect(btnCamerasShowCustom, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmCustom); });
  connect(btnCamerasShowSelection, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmSelection); });
  timCameraFilter = new QTimer(this);
  timCameraFilter->setSingleShot(true);
  timCameraFilter->setInterval(300);
  // A change restarts the 300 ms wait: keys at 0, 100 and 200 ms give one fill at about 500 ms.
  connect(edCamerasFilter, &QLineEdit::textChanged, timCameraFilter, qOverload<>(&QTimer::start));
  connect(timCameraFilter, &QTimer::timeout, this, &TfrmSettings::FillCameraList);
  return page;
}

// Starts the mode unfiltered: it drops the filter text and fills the list at once, without the
// timer's delay.
void TfrmSettings::SetCamerasFilterMode(TCameraCropFactorRows::TMode mode) {
  btnCamerasShowAll->setChecked(mode == TCameraCropFactorRows::cmAll);
  btnCamerasShowCustom->setChecked(mode == TCameraCropFactorRows::cmCustom);
  btnCamerasShowSelection->setChecked(mode == TCameraCropFactorRows::cmSelection);
  {
    // Unblocked, clear() would start the timer and fill the list a second time.
    const QSignalBlocker blocker(edCamerasFilter);
    edCamerasFilter->clear();
  }
  // Typing just before the click may have left a fill pending.
  timCameraFilter->stop();
  FillCameraList();
}

// Keeps the current camera by name, because its row number can differ after the refill: row 7 of
// all cameras may be row 0 of the custom ones. If the new list lacks the camera, no row is made
// current here.
void TfrmSettings::FillCameraList() {
  const QModelIndex current = vtCameras->currentIndex();
  const QString focused = current.isValid() ? FCameraRows->Name(current.row()) : QString();
  const auto mode = btnCamerasShowCustom->isChecked()      ? TCameraCropFactorRows::cmCustom
                    : btnCamerasShowSelection->isChecked() ? TCameraCropFactorRows::cmSelection
                                                           : TCameraCropFactorRows::cmAll;
  // Without this, restoring the row would reach the currentRowChanged handler, which opens an
  // editor and so takes the focus from the filter field.
  const QSignalBlocker blocker(vtCameras->selectionModel());
  static_cast<TCameraCropFactorModel *>(FCameraModel)->Refill(mode, edCamerasFilter->text());
  const int row = FCameraRows->RowOf(focused);
  if (row >= 0) {
    vtCameras->setCurrentIndex(FCameraModel->index(row, 0));
    vtCameras->scrollTo(FCameraModel->index(row, 0));
  }
}

}  // namespace quorvel
