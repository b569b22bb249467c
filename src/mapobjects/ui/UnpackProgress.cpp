/*
 * Turns the steps of an unpacking into a progress dialog that appears late and can cancel the
 * work. The returned function keeps a TUnpackProgressState alive and passes each call to Step,
 * whose result tells whether to go on.
 */
#include "mapobjects/ui/UnpackProgress.h"

#include "common/text/Translation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace quorvel {

namespace {

class TUnpackProgressState {
 public:
  TUnpackProgressState(QWidget *owner, int delayMs) : FOwner(owner), FDelay(delayMs) { FClock.start(); }
  // The owner may have taken its child along.
  ~TUnpackProgressState() { delete FDialog.data(); }
  TUnpackProgressState(const TUnpackProgressState &) = delete;
  TUnpackProgressState &operator=(const TUnpackProgressState &) = delete;

  bool Step(qint64 done, qint64 total) {
    // The delay is checked only when a step is reported, so short jobs end without a dialog
    // flashing up.
    if (!FDialog && FClock.elapsed() >= FDelay) {
      FDialog = new QProgressDialog(TranslateText(QStringLiteral("Unpacking the archive (Esc cancels)...")),
                                    TranslateText(QStringLiteral("Cancel")), 0, 0, FOwner.data());
      FDialog->setObjectName(QStringLiteral("dlgUnpackProgress"));
      FDialog->setWindowModality(Qt::ApplicationModal);
      FDialog->setMinimumDuration(0);
      // Otherwise reaching the maximum would reset and hide the dialog by itself.
      FDialog->setAutoReset(false);
      FDialog->setAutoClose(false);
      // Esc rejects the dialog, which alone would only hide it.
      QObject::connect(FDialog, &QDialog::rejected, FDialog, &QProgressDialog::cancel);
      FDialog->show();
    }
    if (!FDialog) return true;
    FDialog->setMaximum(static_cast<int>(total));
    FDialog->setValue(static_cast<int>(done));
    // The caller holds the thread between steps, so a click on Cancel or Esc is delivered here,
    // just before the answer is read.
    QCoreApplication::processEvents();
    return !FDialog->wasCanceled();
  }

 private:
  QPointer<QWidget> FOwner;
  int FDelay;
  QElapsedTimer FClock;
  QPointer<QProgressDialog> FDialog;
};

}  // namespace

TUnpackProgress UnpackProgressDialog(QWidget *owner, int delayMs) {
  // Copies of the lambda share this one state; the last to go deletes the dialog.
  auto state = std::make_shared<TUnpackProgressState>(owner, delayMs);
  return [state](qint64 done, qint64 total) { return state->Step(done, total); };
}

}  // namespace quorvel
