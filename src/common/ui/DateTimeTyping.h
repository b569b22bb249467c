#pragma once

#include <QObject>

class QDateTimeEdit;

namespace quorvel {

// Typing into a date or time box section by section, as people type dates: Home selects the first
// section, so digits typed next replace it; a section filled by its digits moves on to the next one by
// itself, and the Tab or separator a person presses after it then moves no further; a Backspace right
// after that move goes back and takes the last digit of the filled section.
class TDateTimeTyping : public QObject {
  Q_OBJECT

 public:
  // The box owns the object.
  static void Install(QDateTimeEdit *edit);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  explicit TDateTimeTyping(QDateTimeEdit *edit);
  QDateTimeEdit *FEdit;
  // The last key filled a section and the box moved on to the next one.
  bool FMovedOn = false;
};

}  // namespace quorvel
