#pragma once

#include "common/text/UserNumber.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSpinBox>

#include <type_traits>

class QLineEdit;

namespace quorvel {

// Spin boxes for typed numbers. Qt's boxes drop the locale's group separator, so "60,0" typed into a
// box of seconds became 600; here ',' and '.' are decimal points whatever the locale and nothing
// groups digits.

// What a dialog asks of its whole-number boxes before it takes their values.
class TWholeNumberInput {
 public:
  virtual ~TWholeNumberInput() = default;
  // A fraction that is not zero is typed: the box's value is not what the user meant.
  virtual bool HoldsFraction() const = 0;
};

// The box held a refused fraction when it lost the focus for this reason: says so and takes the
// focus back, unless the window lost it or the focus went to a button that decides (Cancel keeps
// nothing; Ok by the mouse refuses through RefuseTypedFractions). True when refused.
bool RefuseLeftFraction(QWidget *box, Qt::FocusReason reason);
// Says that the box's number is refused and puts the focus there, the typed text kept.
void SayRefusedNumber(QWidget *box);
// Before a dialog takes its values: refuses the first visible whole-number box in the window that
// holds a fraction. True when one did.
bool RefuseTypedFractions(QWidget *window);

// A box of whole numbers. A decimal point may be typed; when the box is left a zero fraction is
// dropped ("60,0" is 60) and any other fraction is refused with a word, the box keeping the text
// for correction: "1,5" never silently becomes 1.
template <class TBase>
class TWholeNumberBox : public TBase, public TWholeNumberInput {
 public:
  explicit TWholeNumberBox(QWidget *parent = nullptr) : TBase(parent) {
    if constexpr (std::is_same_v<TBase, QDoubleSpinBox>) this->setDecimals(0);
  }

  bool HoldsFraction() const override { return IsRefusedWholeNumber(Typed(this->text())); }

 protected:
  QValidator::State validate(QString &input, int &pos) const override {
    switch (ClassifyWholeNumberTyping(Typed(input))) {
      case TWholeNumberTyping::Digits: return TBase::validate(input, pos);
      case TWholeNumberTyping::Fraction: return QValidator::Intermediate;
      case TWholeNumberTyping::Refused: break;
    }
    return QValidator::Invalid;
  }

  // The base's fixup would remove the comma of "1,5" and make it 15.
  void fixup(QString &input) const override {
    const QString typed = Typed(input);
    if (ClassifyWholeNumberTyping(typed) != TWholeNumberTyping::Fraction) return;
    const QString whole = DropZeroFraction(typed);
    if (whole != typed) input = this->prefix() + whole + this->suffix();
  }

  // The base would put back the whole value held before the fraction was typed.
  void focusOutEvent(QFocusEvent *event) override {
    if (!HoldsFraction()) {
      TBase::focusOutEvent(event);
      return;
    }
    QCoreApplication::sendEvent(this->lineEdit(), event);
    QWidget::focusOutEvent(event);
    RefuseLeftFraction(this, event->reason());
  }

  // The base takes Return as leaving the box, and its dialog then closes with the value held before.
  void keyPressEvent(QKeyEvent *event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && HoldsFraction()) {
      event->accept();
      SayRefusedNumber(this);
      return;
    }
    TBase::keyPressEvent(event);
  }

 private:
  QString Typed(const QString &input) const {
    QString text = input;
    if (!this->prefix().isEmpty() && text.startsWith(this->prefix())) text.remove(0, this->prefix().size());
    if (!this->suffix().isEmpty() && text.endsWith(this->suffix())) text.chop(this->suffix().size());
    return text;
  }
};

using TWholeNumberSpinBox = TWholeNumberBox<QSpinBox>;
// For whole numbers beyond the range of int, such as a counter's start.
using TWholeNumberDoubleSpinBox = TWholeNumberBox<QDoubleSpinBox>;

// A box of decimal numbers, shown with '.'; a typed ',' is the decimal point.
class TDecimalSpinBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit TDecimalSpinBox(QWidget *parent = nullptr);

 protected:
  QValidator::State validate(QString &input, int &pos) const override;
};

// Leaving an edit whose text is no number (an empty one is none): says so and keeps the focus in
// the edit, unless the focus went to its dialog's Cancel, which keeps nothing typed. True when refused.
bool RefuseUnreadableNumber(QLineEdit *edit);

}  // namespace quorvel
