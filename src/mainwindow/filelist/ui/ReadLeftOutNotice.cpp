#include "mainwindow/filelist/ui/ReadLeftOutNotice.h"

#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/FileListModel.h"

#include <QWidget>

namespace quorvel {

TReadLeftOutNotice::TReadLeftOutNotice(TFileListModel &model, QWidget *owner) : QObject(owner), FOwner(owner) {
  model.OnReadLeftOut = [this](const QString &photo, const QStringList &leftOut) { FLeftOut.Add(photo, leftOut); };
}

void TReadLeftOutNotice::ListRead() {
  if (FLeftOut.IsEmpty() || FQueued || FShowing) return;
  FQueued = true;
  // A modal box inside the list's count would run the next reads' notices inside it.
  QMetaObject::invokeMethod(this, [this] { Show(); }, Qt::QueuedConnection);
}

void TReadLeftOutNotice::Show() {
  FQueued = false;
  if (FLeftOut.IsEmpty()) return;
  TPromptRequest request;
  request.Owner = FOwner->window();
  request.Text = FLeftOut.Text();
  request.Details = FLeftOut.Details();
  request.Kind = mtWarning;
  request.Buttons = mbOK;
  FLeftOut.Take();
  if (GetPrompter() == nullptr) return;
  FShowing = true;
  GetPrompter()->Show(request);
  FShowing = false;
  // Records read while the box was open: the list was read before, so they are told at once.
  ListRead();
}

}  // namespace quorvel
