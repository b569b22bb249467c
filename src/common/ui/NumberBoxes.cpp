#include "common/ui/NumberBoxes.h"

#include "common/interaction/Prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace quorvel {

TDecimalSpinBox::TDecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent) { setLocale(QLocale::c()); }

QValidator::State TDecimalSpinBox::validate(QString &input, int &pos) const {
  input.replace(u',', u'.');
  return QDoubleSpinBox::validate(input, pos);
}

bool RefuseUnreadableNumber(QLineEdit *edit) {
  if (!ReadUserNumber(edit->text()).IsUnreadable()) return false;
  const QWidget *focus = QApplication::focusWidget();
  if (focus && focus->window() == edit->window() && focus->objectName() == QLatin1String("btnCancel")) return false;
  MessageDlgCentered(edit->window(), UnreadableNumberMessage(), mtError, mbOK);
  edit->setFocus();
  return true;
}

}  // namespace quorvel
