#include "common/ui/DateTimeTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvel {

TDateTimeTyping::TDateTimeTyping(QDateTimeEdit *edit) : QObject(edit), FEdit(edit) {}

void TDateTimeTyping::Install(QDateTimeEdit *edit) { edit->installEventFilter(new TDateTimeTyping(edit)); }

bool TDateTimeTyping::eventFilter(QObject *watched, QEvent *event) {
  if (watched != FEdit) return false;
  if (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseButtonPress) FMovedOn = false;
  if (event->type() != QEvent::KeyPress) return false;
  auto *key = static_cast<QKeyEvent *>(event);
  const bool movedOn = FMovedOn;
  FMovedOn = false;
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const QString text = key->text();
  const int section = FEdit->currentSectionIndex();
  switch (key->key()) {
    case Qt::Key_Home:
      // The box's own Home puts the cursor before the first digit, where no digit can be typed.
      FEdit->setCurrentSectionIndex(0);
      FEdit->setSelectedSection(FEdit->sectionAt(0));
      return true;
    case Qt::Key_Tab:
      return movedOn;
    case Qt::Key_Backspace:
      if (movedOn && section > 0) {
        // Back to the end of the section just filled; the box's Backspace then takes its last digit.
        FEdit->setCurrentSectionIndex(section - 1);
        FEdit->setSelectedSection(FEdit->sectionAt(section - 1));
        if (auto *line = FEdit->findChild<QLineEdit *>()) {
          const int end = line->selectionEnd();
          line->deselect();
          line->setCursorPosition(end);
        }
      }
      return false;
    default:
      break;
  }
  if (text.size() != 1) return false;
  if (text.front().isDigit()) {
    static_cast<QObject *>(FEdit)->event(event);
    FMovedOn = FEdit->currentSectionIndex() > section;
    return true;
  }
  // A separator typed after the move would skip the section the box moved on to.
  return movedOn && text.front().isPrint() && !text.front().isLetterOrNumber();
}

}  // namespace quorvel
