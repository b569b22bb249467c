/*
 * Keeps typed numbers from being misread. The decimal box turns commas into points before Qt
 * checks the text, and the free functions decide whether to refuse a number when the focus leaves
 * a box or a dialog is about to take its values. Each refusal ends in SayRefusedNumber.
 */
#include "common/ui/NumberBoxes.h"

#include "common/interaction/Prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace quorvel {

TDecimalSpinBox::TDecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent) { setLocale(QLocale::c()); }

QValidator::State TDecimalSpinBox::validate(QString &input, int &pos) const {
  // The text is changed in place, so the box itself shows "1.5" for a typed "1,5"; one character
  // replaces one, so pos stays right.
  input.replace(u',', u'.');
  return QDoubleSpinBox::validate(input, pos);
}

namespace {

// The focus went to the dialog button of this name beside the box.
bool FocusWentTo(const QWidget *box, QLatin1String button) {
  const QWidget *focus = QApplication::focusWidget();
  return focus && focus->window() == box->window() && focus->objectName() == button;
}

}  // namespace

// The dialog's Cancel keeps nothing typed, so leaving for it is never refused.
bool RefuseUnreadableNumber(QLineEdit *edit) {
  if (!ReadUserNumber(edit->text()).IsUnreadable() || FocusWentTo(edit, QLatin1String("btnCancel"))) return false;
  SayRefusedNumber(edit);
  return true;
}

bool RefuseLeftFraction(QWidget *box, Qt::FocusReason reason) {
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  if (FocusWentTo(box, QLatin1String("btnCancel"))) return false;
  // Tabbing to Ok does not press it, so only the mouse is let through to the check made on the
  // click.
  if (reason == Qt::MouseFocusReason && FocusWentTo(box, QLatin1String("btnOk"))) return false;
  SayRefusedNumber(box);
  return true;
}

void SayRefusedNumber(QWidget *box) {
  // The message takes the focus while it is open, so the box gets it back only afterwards.
  MessageDlgCentered(box->window(), UnreadableNumberMessage(), mtError, mbOK);
  box->setFocus();
}

bool RefuseTypedFractions(QWidget *window) {
  // TWholeNumberInput is no QObject, so the search goes by Qt's base class and the cast picks out
  // the whole-number boxes.
  for (QAbstractSpinBox *box : window->findChildren<QAbstractSpinBox *>()) {
    const auto *input = dynamic_cast<const TWholeNumberInput *>(box);
    if (input && box->isVisibleTo(window) && box->isEnabled() && input->HoldsFraction()) {
      SayRefusedNumber(box);
      return true;
    }
  }
  return false;
}

}  // namespace quorvel
