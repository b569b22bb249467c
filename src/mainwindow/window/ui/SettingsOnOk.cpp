#include "mainwindow/window/ui/SettingsOnOk.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>

namespace quorvel {

namespace {

// A dialog that stays open a moment longer is looked at again this often.
constexpr int kRetryMs = 200;

}  // namespace

TSettingsOnOk::TSettingsOnOk(QObject *parent, std::function<void()> save, std::function<bool()> mayWrite)
    : QObject(parent), FSave(std::move(save)), FMayWrite(std::move(mayWrite)) {
  FWrite.setSingleShot(true);
  connect(&FWrite, &QTimer::timeout, this, [this] { Write(); });
  qApp->installEventFilter(this);
}

bool TSettingsOnOk::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (dialog && !qobject_cast<QMessageBox *>(dialog)) {
      // Once for each dialog, however often it shows.
      connect(dialog, &QDialog::accepted, this, &TSettingsOnOk::Accepted, Qt::UniqueConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

void TSettingsOnOk::Accepted() { FWrite.start(0); }

void TSettingsOnOk::Write() {
  // The dialog that opened this one, or the next question, decides first: its Ok writes what it keeps.
  if (QApplication::activeModalWidget()) {
    FWrite.start(kRetryMs);
    return;
  }
  if (FMayWrite()) FSave();
}

}  // namespace quorvel
