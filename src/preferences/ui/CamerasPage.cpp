/*
 * Lets the user look through cameras and edit their crop factors on a working copy, which
 * ApplyCropFactors hands over to the global table. The list passes from FCropFactors through
 * FCameraRows and FCameraModel to the grid; the radio buttons and the filter field decide which
 * rows are filled in. Moving to a row or clicking it opens the factor's editor by a queued call. A
 * factor still being typed is known only to its editor, so actions that read or change the rows
 * call EndCropFactorEdit first.
 */
#include "preferences/ui/CamerasPage.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"
#include "preferences/ui/CameraCropFactorModel.h"
#include "preferences/ui/CameraGrid.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

TCamerasPage::TCamerasPage(int tag, const QList<QPair<QString, double>> &cameras) : TSettingsPage(tag) {
  // Edits go to this copy, so leaving the dialog without ApplyCropFactors keeps the global
  // factors. The cameras of the selected images are added to the copy only.
  FCropFactors.Assign(GCropFactors());
  AddSelectedCameras(FCropFactors, cameras);
  QStringList cameraNames;
  for (const auto &camera : cameras) cameraNames.append(camera.first.trimmed());
  FCameraRows = std::make_unique<TCameraCropFactorRows>(FCropFactors, GCropFactors(), cameraNames);
  auto *layout = new QVBoxLayout(this);
  acCamerasCopy2Clipboard = new QAction(Tr("Copy to Clipboard"), this);
  // The action is added to the page itself with a context that includes children, so the shortcut
  // works with the focus in the grid as well as in the filter field.
  acCamerasCopy2Clipboard->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_C));
  acCamerasCopy2Clipboard->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acCamerasCopy2Clipboard);
  auto *info = new QLabel(Tr("The crop factor (focal length multiplier) of a camera gives the 35 mm equivalent focal "
                             "length, from which the view angle on the map is drawn. Press %s to copy the list.")
                              .replace(QStringLiteral("%s"), acCamerasCopy2Clipboard->shortcut().toString(QKeySequence::NativeText)));
  info->setWordWrap(true);
  layout->addWidget(info);
  vtCameras = new TCameraGrid(this);
  FCameraModel = new TCameraCropFactorModel(*FCameraRows, vtCameras);
  // Has to come before the connection to selectionModel() below, since setModel gives the view a
  // new selection model.
  vtCameras->setModel(FCameraModel);
  vtCameras->setItemDelegateForColumn(1, new TCameraCropFactorEditLink(vtCameras));
  vtCameras->setSelectionBehavior(QAbstractItemView::SelectRows);
  vtCameras->setSelectionMode(QAbstractItemView::SingleSelection);
  vtCameras->verticalHeader()->hide();
  vtCameras->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The factor's column is as wide as its caption, which is wider than any factor.
  vtCameras->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // The view opens no editor by itself; EditCropFactorLater does so with an explicit edit() call,
  // which works without triggers.
  vtCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtCameras->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(vtCameras, 1);
  acCamerasResetToDefault = new QAction(Tr("Reset to Default"), this);
  connect(vtCameras, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // Commits the typed factor first, so that CanReset judges the row as the user sees it.
    EndCropFactorEdit();
    acCamerasResetToDefault->setEnabled(FCameraRows->CanReset(vtCameras->currentIndex().row()));
    QMenu menu(vtCameras);
    menu.addAction(acCamerasResetToDefault);
    menu.exec(vtCameras->viewport()->mapToGlobal(at));
  });
  connect(acCamerasResetToDefault, &QAction::triggered, this, [this] {
    // An editor left open could commit its old text over the factor just reset.
    EndCropFactorEdit();
    const int row = vtCameras->currentIndex().row();
    FCameraRows->Reset(row);
    FCameraModel->RowChanged(row);
  });
  connect(acCamerasCopy2Clipboard, &QAction::triggered, this, [this] {
    EndCropFactorEdit();
    const QByteArray text = FCameraRows->CopyText();
    // An empty list leaves the clipboard as it was and shows no message.
    if (text.isEmpty()) return;
    auto *mime = new QMimeData();
    mime->setText(QString::fromUtf8(text));
    // The clipboard takes ownership of mime, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    MessageDlgCentered(window(), Tr("Copied Cameras to clipboard..."), mtInformation, mbOK);
  });
  // Moving to a row and clicking one put its factor into edit mode; not a row the type-ahead search
  // moved to, nor a click while a factor is being edited (the click ends that edit).
  connect(vtCameras->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
    if (current.isValid() && IsCurrentPage() && !vtCameras->IsSearching()) EditCropFactorLater(current.row());
  });
  connect(vtCameras, &QAbstractItemView::clicked, this, [this](const QModelIndex &clicked) {
    if (!vtCameras->IsEditing()) EditCropFactorLater(clicked.row());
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
  auto *separator = new QFrame();
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  bar->addWidget(separator);
  bar->addWidget(new QLabel(Tr("Filter:")));
  bar->addWidget(edCamerasFilter, 1);
  layout->addLayout(bar);
  connect(btnCamerasShowAll, &QRadioButton::clicked, this, [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmAll); });
  connect(btnCamerasShowCustom, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmCustom); });
  connect(btnCamerasShowSelection, &QRadioButton::clicked, this,
          [this] { SetCamerasFilterMode(TCameraCropFactorRows::cmSelection); });
  timCameraFilter = new QTimer(this);
  timCameraFilter->setSingleShot(true);
  timCameraFilter->setInterval(300);
  // Each change restarts the 300 ms, so a burst of typing refills once: keys at 0, 100 and 200 ms
  // give a single fill at about 500 ms.
  connect(edCamerasFilter, &QLineEdit::textChanged, timCameraFilter, qOverload<>(&QTimer::start));
  connect(timCameraFilter, &QTimer::timeout, this, &TCamerasPage::FillCameraList);
}

TCamerasPage::~TCamerasPage() = default;

void TCamerasPage::Fill(const TSettingsValues &) {
  SetCamerasFilterMode(FCameraRows->InitialMode());
  if (FCameraRows->RowCount() > 0) vtCameras->setCurrentIndex(FCameraModel->index(0, 0));
}

bool TCamerasPage::ApplyCropFactors() {
  EndCropFactorEdit();
  // The qualifier is needed because the member of the same name hides the free function.
  return quorvel::ApplyCropFactors(GCropFactors(), FCropFactors);
}

void TCamerasPage::EndCropFactorEdit() {
  // The current cell may be the name, while the editor sits in the factor column of that row.
  // Without an open editor the function does nothing. Committing has to precede closing, which
  // discards the editor and its text.
  if (QWidget *editor = vtCameras->indexWidget(vtCameras->currentIndex().siblingAtColumn(1))) {
    QAbstractItemDelegate *delegate = vtCameras->itemDelegateForColumn(1);
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor);
  }
}

void TCamerasPage::EditCropFactorLater(int row) {
  // Queued so that the move or click completes first; by then the list may have been refilled, so the
  // camera is named, and its row must still be the current one.
  QMetaObject::invokeMethod(this, [this, camera = FCameraRows->Name(row)] {
    const int current = vtCameras->currentIndex().row();
    // The negative check comes first so that having no current row can't pass as a match for a
    // camera no longer listed. If a refill has moved the camera away from the current row, the
    // request is dropped rather than opening another camera's factor.
    if (current < 0 || FCameraRows->RowOf(camera) != current || !IsCurrentPage()) return;
    const QModelIndex factor = FCameraModel->index(current, 1);
    // One mouse click can queue two requests, from the row change and from the click; the second
    // finds the editor open and leaves the typing alone.
    if (vtCameras->indexWidget(factor) == nullptr) vtCameras->edit(factor);
  }, Qt::QueuedConnection);
}

void TCamerasPage::SetCamerasFilterMode(TCameraCropFactorRows::TMode mode) {
  // Qt ignores unchecking the checked button of an exclusive group, but checking the wanted one
  // unchecks the others, so exactly one ends up checked. These calls don't emit clicked and so
  // don't come back here.
  btnCamerasShowAll->setChecked(mode == TCameraCropFactorRows::cmAll);
  btnCamerasShowCustom->setChecked(mode == TCameraCropFactorRows::cmCustom);
  btnCamerasShowSelection->setChecked(mode == TCameraCropFactorRows::cmSelection);
  {
    // Clearing the field would otherwise start the filter timer and refill the list a second time.
    const QSignalBlocker blocker(edCamerasFilter);
    edCamerasFilter->clear();
  }
  // Typing just before the switch may have left the timer running; the list is filled right below
  // instead.
  timCameraFilter->stop();
  FillCameraList();
}

void TCamerasPage::FillCameraList() {
  const QModelIndex current = vtCameras->currentIndex();
  // The index doesn't survive the model reset, so the camera is remembered by name and looked up
  // again in the new rows.
  const QString focused = current.isValid() ? FCameraRows->Name(current.row()) : QString();
  const auto mode = btnCamerasShowCustom->isChecked()      ? TCameraCropFactorRows::cmCustom
                    : btnCamerasShowSelection->isChecked() ? TCameraCropFactorRows::cmSelection
                                                           : TCameraCropFactorRows::cmAll;
  // Keeps the restored row from counting as a move by the user, which would open its editor and
  // take the focus from the filter field.
  const QSignalBlocker blocker(vtCameras->selectionModel());
  FCameraModel->Refill(mode, edCamerasFilter->text());
  const int row = FCameraRows->RowOf(focused);
  // A camera the new mode or filter leaves out isn't replaced by another, so no row is made
  // current then.
  if (row >= 0) {
    vtCameras->setCurrentIndex(FCameraModel->index(row, 0));
    // With the selection model's signals blocked the view isn't told of the new current row and
    // wouldn't scroll to it by itself.
    vtCameras->scrollTo(FCameraModel->index(row, 0));
  }
}

}  // namespace quorvel
