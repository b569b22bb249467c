/*
 * Gathers the model's reports of affected changes and shows them later, from the event loop, in a
 * single warning.
 */
#include "mainwindow/filelist/ui/ChangesAffectedNotice.h"

#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/FileListModel.h"

#include <QWidget>

#include <utility>

namespace quorvel {

TChangesAffectedNotice::TChangesAffectedNotice(TFileListModel &model, QWidget *owner)
    : QObject(owner), FOwner(owner) {
  model.OnChangesAffected = [this](const TChangesAffected &affected) {
    // Just the report that finds nothing pending queues a Show; later ones join it.
    const bool waiting = !FPending.IsEmpty();
    FPending.Add(affected);
    if (!waiting) QMetaObject::invokeMethod(this, [this] { Show(); }, Qt::QueuedConnection);
  };
}

void TChangesAffectedNotice::Show() {
  // Emptied before the box opens, so a report arriving meanwhile queues another.
  const TChangesAffected affected = std::exchange(FPending, {});
  if (affected.IsEmpty() || GetPrompter() == nullptr) return;
  TPromptRequest request;
  request.Owner = FOwner->window();
  request.Text = ChangesAffectedText(affected);
  request.Details = ChangesAffectedDetails(affected);
  request.Kind = mtWarning;
  request.Buttons = mbOK;
  GetPrompter()->Show(request);
}

}  // namespace quorvel
