#include "common/ui/TextQueryDialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QWidget>

namespace quorvel {

bool WidgetTextQuery(QObject *owner, const QString &caption, const QString &prompt, QString &value) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(qobject_cast<QWidget *>(owner), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = answer;
  return ok;
}

bool CancelledTextQuery(QObject *, const QString &, const QString &, QString &) { return false; }

}  // namespace quorvel
