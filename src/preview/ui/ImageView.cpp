/*
 * Shows one file's picture on a view and keeps two more at hand, in slots for the shown, the next
 * and the previous picture. A request goes from LoadImage through ShowFile, which takes the
 * picture from a slot or has StartLoad decode it on the pool. The answer comes back queued to
 * Loaded, then EndOfWork turns to a waiting file or gives the picture to PutOnView. Slot serials
 * tell a wanted answer from an outdated one, and stop flags end work early. Zoom, fit and keys act
 * on the view directly and report through callbacks.
 */
#include "preview/ui/ImageView.h"

#include "common/files/PoolJob.h"
#include "common/geometry/RectTools.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "imagedata/reader/EmbeddedPreviews.h"
#include "imagedata/reader/ImageDataIO.h"
#include "preview/ZoomSteps.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaObject>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// A file asked for again this soon after the last picture finished waits for the running load.
constexpr qint64 kWaitingWindowMs = 4320;

// An item that was not found counts as 0, which the fit code treats as an unknown size.
int ItemInt(TQelImageDataList &list, int kind) {
  TQelImageDataItem *item = list.FindItem(kind);
  return item ? int(item->GetValue().ToInt64()) : 0;
}

}  // namespace

TImageView::TImageView(QObject *parent)
    : QObject(parent), FView(new TPictureView), FLastFinish(QDateTime::currentDateTimeUtc()),
      FLoader([](const QString &file, int mode, const std::atomic_bool *stop) {
        return LoadPreviewPicture(file, mode, stop);
      }) {
  // One thread for the shown picture and one for the read-ahead.
  FPool.setMaxThreadCount(2);
  FView->SetBackground(Qt::black);
  FView->OnKeyDown = [this](QKeyEvent *event) { HandleKey(event); };
  FView->OnMouseMoved = [this](const QPointF &position) {
    const QImage &picture = FView->Picture();
    // Besides sparing work without a listener, this keeps the divisions below from a zero size.
    // The fractions can fall outside 0 to 1 when the mouse is beside the picture.
    if (!OnImagePoint || picture.isNull() || picture.width() == 0 || picture.height() == 0) return;
    const QPointF point = FView->ToPicture(position);
    OnImagePoint(point.x() / picture.width(), point.y() / picture.height());
  };
  FView->OnMouseLeft = [this] {
    if (OnImageMouseLeave) OnImageMouseLeave(this);
  };
  FView->OnDoubleClicked = [this] {
    if (OnViewDblClick) OnViewDblClick(this);
  };
  FView->OnResized = [this] { Refit(); };
}

// The flags are raised first so that running loaders can end early; then jobs not yet started are
// dropped and the rest waited for. The view widget is deleted here only while it has no parent,
// because a panel deletes its own children. If the panel did so already, the QPointer is null.
TImageView::~TImageView() {
  for (TSlot *slot : {&FShown, &FNext, &FPrevious}) StopLoad(*slot);
  FPool.clear();
  FPool.waitForDone();
  if (FView && FView->parent() == nullptr) delete FView;
}

void TImageView::SetParentPanel(QWidget *panel) {
  if (!panel || !FView) return;
  if (!panel->layout()) {
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  panel->layout()->addWidget(FView);
  AdjustToParent();
}

void TImageView::AdjustToParent() {
  // Sized at once rather than when the layout next runs, so that the fit below uses the panel's
  // present size.
  if (FView && FView->parentWidget()) FView->resize(FView->parentWidget()->contentsRect().size());
  Refit();
}

// Runs on the caller's thread before the picture is loaded. A failed read leaves the sizes and
// orientation at 0 and FHasMetadata false, which makes fit mode 3 fall back to fitting the whole
// picture.
void TImageView::ReadMetadata(const QString &fileName) {
  FHasMetadata = false;
  FOrientation = FPixelWidth = FPixelHeight = 0;
  try {
    TQelImageDataList list;
    list.AddItem(ikOrientation);
    list.AddItem(ikImageWidth);
    list.AddItem(ikImageHeight);
    TQelImageDataIO reader;
    if (!reader.ReadFile(fileName, &list, false)) return;
    FOrientation = LowerExtension(fileName) == QLatin1String(".crw")
                       ? CrwRotationToOrientation(GetCrwOrientation(fileName))
                       : ItemInt(list, ikOrientation);
    FPixelWidth = ItemInt(list, ikImageWidth);
    FPixelHeight = ItemInt(list, ikImageHeight);
    FHasMetadata = true;
  } catch (const std::exception &) {
    FHasMetadata = false;
    FOrientation = FPixelWidth = FPixelHeight = 0;
  }
}

// A file that is empty, missing or of an unsupported kind clears the view and still reports
// OnImageShown. While the shown slot is loading, a new request replaces the waiting one: with A
// loading, asking for B and then C shows C and never starts B. The read-ahead is skipped then, as
// the next request may well change it.
void TImageView::LoadImage(const QString &fileName, const QString &nextFileName, int direction) {
  FCurrentFile = fileName;
  FTransitionDirection = direction;
  FHasMetadata = false;
  FOrientation = 0;
  bool skipReadAhead = false;
  if (!fileName.isEmpty() && CanShowFile(fileName) && QFileInfo(fileName).isFile()) {
    ReadMetadata(fileName);
    FView->StopTransition();
    const bool recentFinish = FLastFinish.msecsTo(QDateTime::currentDateTimeUtc()) < kWaitingWindowMs;
    if (FShown.Loading || (!FWaitingFile.isEmpty() && recentFinish)) {
      FWaitingFile = fileName;
      // Just the flag, not StopLoad: that would change the serial, Loaded would drop the answer,
      // and EndOfWork would never start the waiting file.
      if (FShown.Loading) FShown.Stop->store(true);
      skipReadAhead = true;
    } else {
      FWaitingFile.clear();
      ShowFile(fileName);
    }
  } else {
    FWaitingFile.clear();
    StopLoad(FShown);
    FShown.Clear();
    FView->Clear();
    if (OnImageShown) OnImageShown(this);
  }
  if (skipReadAhead || nextFileName.isEmpty() || !QFileInfo(nextFileName).isFile() || !CanShowFile(nextFileName) ||
      IsRawFile(nextFileName)) {
    return;
  }
  // Nothing to read ahead when the next file is loading already or is held by a slot.
  if ((FNext.FileName == nextFileName && (FNext.Loading || FNext.Holds(nextFileName))) ||
      FPrevious.Holds(nextFileName) || FShown.Holds(nextFileName)) {
    return;
  }
  StopLoad(FNext);
  StartLoad(FNext, nextFileName);
}

// Expects the shown slot not to be loading. Stepping back swaps two slots: with B shown and A
// previous, asking for A leaves A shown and B previous, so going to and fro needs no decoding. A
// step back is shown without a fade.
void TImageView::ShowFile(const QString &fileName) {
  const bool fromPrevious = FPrevious.Holds(fileName);
  if (fromPrevious || FNext.Holds(fileName)) {
    const bool transition = !fromPrevious && FTransition.GetEffect() != 0 && FTransitionDuration > 0;
    if (transition) FView->CaptureForTransition();
    // A copy, because FPrevious may be overwritten before the picture reaches FShown.
    TSlot found = fromPrevious ? FPrevious : FNext;
    // The picture shown so far becomes the one to step back to.
    if (!FShown.Loading && !FShown.Stopped && !FShown.Picture.isNull()) FPrevious = FShown;
    else if (fromPrevious) FPrevious.Clear();
    StopLoad(FShown);
    FShown = found;
    PutOnView(FShown.Picture, transition);
    return;
  }
  // Kept before StartLoad empties the slot. The view itself goes on showing the old picture until
  // the new one arrives.
  if (!FShown.Loading && !FShown.Stopped && !FShown.Picture.isNull()) FPrevious = FShown;
  if (FTransition.GetEffect() != 0) FView->CaptureForTransition();
  StopLoad(FShown);
  StartLoad(FShown, fileName);
}

// The job gets copies of the loader, mode, file name and serial, so later changes to the view do
// not reach a running load. The shared flag outlives the slot's use of it, since the slot may be
// cleared or loaded anew before the job ends.
void TImageView::StartLoad(TSlot &slot, const QString &fileName) {
  const bool shownSlot = &slot == &FShown;
  slot.FileName = fileName;
  slot.Picture = QImage();
  slot.Loading = true;
  slot.Stopped = false;
  slot.Serial = ++FSerial;
  slot.Stop = std::make_shared<std::atomic_bool>(false);
  const quint64 serial = slot.Serial;
  const std::shared_ptr<std::atomic_bool> stop = slot.Stop;
  const TPreviewLoader loader = FLoader;
  const int mode = FLoadMode;
  QPointer<TImageView> self(this);
  StartPoolJob(FPool, [self, loader, fileName, mode, stop, serial, shownSlot] {
    QImage picture;
    // A job stopped while still queued skips the decoding but posts its empty answer all the same,
    // because a waiting file depends on it.
    if (!stop->load()) {
      try {
        picture = loader(fileName, mode, stop.get()).Picture;
      } catch (const std::exception &) {
        picture = QImage();  // an unreadable file leaves the view empty
      }
    }
    if (!self) return;
    // Queued so that Loaded runs on the thread of this object; the slots have no lock and must not
    // be touched from the pool.
    QMetaObject::invokeMethod(
        self.data(), [self, shownSlot, serial, picture] {
          if (self) self->Loaded(shownSlot, serial, picture);
        },
        Qt::QueuedConnection);
  });
}

// Returns without waiting for the job. The slot is free for a new load at once, as the changed
// serial makes Loaded ignore the old answer.
void TImageView::StopLoad(TSlot &slot) {
  if (!slot.Loading) return;
  slot.Stop->store(true);
  slot.Loading = false;
  slot.Stopped = true;
  ++slot.Serial;  // its answer is no longer wanted
}

void TImageView::Loaded(bool shownSlot, quint64 serial, const QImage &picture) {
  TSlot &slot = shownSlot ? FShown : FNext;
  if (slot.Serial != serial) return;
  // The flag may have been raised after the decoder finished. The picture is dropped then too, so
  // a stopped slot never counts as holding its file.
  const bool stopped = slot.Stop->load();
  slot.Loading = false;
  slot.Stopped = stopped;
  slot.Picture = stopped ? QImage() : picture;
  if (shownSlot) EndOfWork(stopped);
}

// A waiting file goes before the picture just loaded, which is not put on the view. A stopped load
// with nothing waiting leaves the view as it is.
void TImageView::EndOfWork(bool stopped) {
  FLastFinish = QDateTime::currentDateTimeUtc();
  if (!FWaitingFile.isEmpty()) {
    const QString waiting = FWaitingFile;
    FWaitingFile.clear();
    ShowFile(waiting);
    return;
  }
  if (stopped) return;
  // Comes before the message, since setting a picture clears any message.
  PutOnView(FShown.Picture, FTransition.GetEffect() != 0 && FTransitionDuration >= 1);
  // A file the preview should show but no decoder could read says so rather than staying blank.
  if (FShown.Picture.isNull())
    FView->SetMessage(TranslateText(QStringLiteral("The picture of this file cannot be decoded.")));
}

// The picture is set before Refit because the fit zoom depends on its size, and the fade starts
// last, over the final position. OnImageShown is called for a null picture as well.
void TImageView::PutOnView(const QImage &picture, bool transition) {
  FView->SetPicture(picture);
  Refit();
  if (transition && !picture.isNull()) FView->RunTransition(FTransitionDuration);
  else FView->StopTransition();
  if (OnImageShown) OnImageShown(this);
}

// The slots hold pictures made in the old mode, so they are emptied and the shown file is decoded
// again. The read-ahead stays empty until the next LoadImage.
void TImageView::SetLoadMode(int mode) {
  if (mode == FLoadMode) return;
  FLoadMode = mode;
  StopLoad(FNext);
  StopLoad(FPrevious);
  FNext.Clear();
  FPrevious.Clear();
  // Copied because Clear empties the slot's name.
  const QString shown = FShown.FileName;
  if (shown.isEmpty()) return;
  StopLoad(FShown);
  FShown.Clear();
  StartLoad(FShown, shown);
}

void TImageView::ApplyFitMode() {
  if (!FView || FView->IsEmpty()) return;
  switch (FFitMode) {
    case 1: FView->SetZoom(FView->FitWidthZoom()); break;
    case 2: FView->SetZoom(FView->FitHeightZoom()); break;
    // Fills the view and lets the longer side run over. A 4000 x 3000 picture in an 800 x 500 view
    // would fit whole at about 667 x 500, narrower than the view, so the width decides: 20 %, or
    // 800 x 600.
    case 3: {
      int width = FPixelWidth;
      int height = FPixelHeight;
      if (OrientationTransposes(FOrientation)) std::swap(width, height);
      if (!FHasMetadata || width == 0 || height == 0) {
        FView->SetZoom(FView->FitZoom());
        break;
      }
      const QRect client = FView->rect();
      const QRect fitted = FitRectKeepAspect(client, QRect(0, 0, width, height));
      FView->SetZoom(fitted.width() < client.width() ? FView->FitWidthZoom() : FView->FitHeightZoom());
      break;
    }
    default: FView->SetZoom(FView->FitZoom()); break;
  }
  if (OnZoomChanged) OnZoomChanged(this);
}

// Zoom comes first, then the centring. With auto fit off the zoom carries over to the next
// picture.
void TImageView::Refit() {
  if (FAutoFit) ApplyFitMode();
  if (FAutoCenter && FView) FView->Center();
}

void TImageView::SetFitMode(int mode) {
  FFitMode = mode;
  Refit();
}

void TImageView::SetAutoFit(bool on) {
  FAutoFit = on;
  Refit();
}

void TImageView::SetAutoCenter(bool on) {
  FAutoCenter = on;
  if (on && FView) FView->Center();
}

void TImageView::FitImage() {
  ApplyFitMode();
  if (FAutoCenter && FView) FView->Center();
}

// With auto fit on, this zoom lasts until the next Refit, such as a resize or a new picture.
void TImageView::SetZoom(double percent) {
  if (!FView) return;
  FView->SetZoom(percent);
  if (FAutoCenter) FView->Center();
  if (OnZoomChanged) OnZoomChanged(this);
}

int TImageView::GetZoom() const { return FView ? qRound(FView->Zoom()) : 0; }

bool TImageView::IsEmpty() const { return !FView || FView->IsEmpty(); }

void TImageView::SetBackgroundColor(const QColor &colour) {
  if (FView) FView->SetBackground(colour);
}

void TImageView::SetTransitionEffect(int index) { FTransition.SetEffect(index); }

void TImageView::SetHint(const QString &text) {
  if (FView) FView->setToolTip(PlainToolTip(text));
}

// Works on the picture now on the view, so call it once that is shown; the next picture removes
// the marks. Fractions are cut to whole pixels: 0.25 of 1001 gives 250.
void TImageView::MarkRegion(double x, double y, double width, double height) {
  if (!FView || FView->IsEmpty()) return;
  const QImage &picture = FView->Picture();
  FView->AddRegion(QRect(int(x * picture.width()), int(y * picture.height()), int(width * picture.width()),
                         int(height * picture.height())));
}

void TImageView::HandleKey(QKeyEvent *event) {
  // Keys the view has no use for go on to its window: Esc and Enter answer the dialog it is part of,
  // Esc stops a dialog's run.
  event->ignore();
  // Called before the zoom is read, so a zoom set by the handler is the one stepped from. Plus and
  // minus zoom even if the handler accepted the event.
  if (OnViewKeyDown) OnViewKeyDown(event);
  const double zoom = FView->Zoom();
  // The main keyboard's plus key is "=" unshifted on some layouts.
  const bool plus = event->key() == Qt::Key_Plus ||
                    (event->key() == Qt::Key_Equal && !(event->modifiers() & Qt::ShiftModifier));
  if (plus) {
    event->accept();
    const double next = NextZoomStep(zoom);
    // At the end of the table the step equals the zoom, and nothing is set or reported.
    if (next != zoom) SetZoom(next);
  } else if (event->key() == Qt::Key_Minus) {
    event->accept();
    const double previous = PreviousZoomStep(zoom);
    if (previous != zoom) SetZoom(previous);
  }
}

TImageView *CreateDialogPreview(QWidget *panel) {
  auto *view = new TImageView(panel);
  view->SetParentPanel(panel);
  // A click lets its keys zoom; Tab passes it by, and a dialog never opens with the focus on it.
  view->View()->setFocusPolicy(Qt::ClickFocus);
  view->SetBackgroundColor(Qt::black);
  view->SetLoadMode(kLoadModeEmbedded);
  view->SetFitMode(0);
  view->SetTransitionEffect(0);
  view->SetAutoFit(true);
  view->SetAutoCenter(true);
  return view;
}

}  // namespace quorvel
