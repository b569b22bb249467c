#pragma once

#include "common/text/UserNumber.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

class QLineEdit;

#include <type_traits>

namespace quorvel {

// Spin boxes for typed numbers. Qt's boxes drop the locale's group separator, so "60,0" typed into a
// box of seconds became 600; here ',' and '.' are decimal points whatever the locale and nothing
// groups digits.

// A box of whole numbers. A decimal point may be typed; when the box is left a zero fraction is
// dropped ("60,0" is 60) and any other fraction is refused, the box keeping the whole value it held.
template <class TBase>
class TWholeNumberBox : public TBase {
 public:
  explicit TWholeNumberBox(QWidget *parent = nullptr) : TBase(parent) {
    if constexpr (std::is_same_v<TBase, QDoubleSpinBox>) this->setDecimals(0);
  }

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
