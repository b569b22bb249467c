#pragma once

#include <QString>

namespace quorvel {

// Numbers as the user types them, whatever the locale: ',' and '.' both stand for the decimal point
// and nothing groups digits, so "1,5" is one and a half and "1.234,5" no number at all.

enum class TUserNumberState { Empty, Number, Unreadable };

struct TUserNumber {
  TUserNumberState State = TUserNumberState::Empty;
  double Value = 0;  // only for a number

  bool IsNumber() const { return State == TUserNumberState::Number; }
  bool IsUnreadable() const { return State == TUserNumberState::Unreadable; }
};

// Blank text is empty; a finite number is read; anything else ("12x,5", "1'234", "5 m") is unreadable.
TUserNumber ReadUserNumber(const QString &text);

// What a box says when it refuses a number it cannot read (an emptied box is no such number: it
// removes the value).
QString UnreadableNumberMessage();

// What a whole-number box makes of its text while it is typed.
enum class TWholeNumberTyping {
  Digits,    // digits with an optional sign, or nothing yet: the box checks its range
  Fraction,  // a decimal point and maybe digits after it: unfinished until the fraction is dropped
  Refused,   // anything else: the key is not taken
};
TWholeNumberTyping ClassifyWholeNumberTyping(const QString &text);

// The whole number of a text whose fraction is zero ("60,0" and "60," give "60"); any other text
// unchanged, so a fraction such as "1,5" is never made into a different whole number.
QString DropZeroFraction(const QString &text);

// A typed text a whole-number box refuses when it is left: a fraction that is not zero ("1,5", ",5"),
// which no whole number stands for.
bool IsRefusedWholeNumber(const QString &text);

}  // namespace quorvel
