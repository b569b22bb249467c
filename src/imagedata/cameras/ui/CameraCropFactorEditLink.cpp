/*
 * Edits one crop factor inside its list cell. The view asks the delegate for a spin box, fills it
 * through setEditorData and, on commit, has setModelData compare the typed text with the model's
 * factor and store it if it changed. The event filter sees the box's key presses first and decides
 * which of them commit, cancel or go on to the list.
 */
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "imagedata/cameras/CropFactorEdit.h"

namespace quorvel {

TCropFactorSpinEdit::TCropFactorSpinEdit(QWidget *parent) : TDecimalSpinBox(parent) {
  setDecimals(3);
  setRange(0, 20);
  setSingleStep(0.1);
  setFrame(false);
  // Over its cell: the cell's own text must not show through around the arrows.
  setAutoFillBackground(true);
}

// The value held so far goes along with the text, so the reader has a number at hand besides what
// was typed.
double TCropFactorSpinEdit::valueFromText(const QString &text) const {
  return ReadCropFactorText(text, value());
}

TCameraCropFactorEditLink::TCameraCropFactorEditLink(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *TCameraCropFactorEditLink::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                 const QModelIndex &) const {
  return new TCropFactorSpinEdit(parent);
}

// A role the model leaves unset reads as 0 here, so a camera without a learned factor passes 0 as
// the second argument. The cast relies on createEditor making no other kind of editor.
void TCameraCropFactorEditLink::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *spin = static_cast<TCropFactorSpinEdit *>(editor);
  spin->setValue(CropFactorEditStartValue(index.data(Qt::EditRole).toDouble(),
                                          index.data(kLearnedFactorRole).toDouble()));
}

void TCameraCropFactorEditLink::setModelData(QWidget *editor, QAbstractItemModel *model,
                                             const QModelIndex &index) const {
  auto *spin = static_cast<TCropFactorSpinEdit *>(editor);
  const double current = index.data(Qt::EditRole).toDouble();
  // Reads the text in the box rather than its value, so the result does not depend on the text
  // having been interpreted before.
  const double edited = ReadCropFactorText(spin->cleanText(), current);
  if (CropFactorChanged(current, edited)) model->setData(index, edited, Qt::EditRole);
}

// Returning true consumes the key. Events other than key presses, and keys not listed here, keep
// the base delegate's handling.
bool TCameraCropFactorEditLink::eventFilter(QObject *watched, QEvent *event) {
  auto *editor = qobject_cast<TCropFactorSpinEdit *>(watched);
  if (!editor || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      editor->interpretText();
      // The view answers commitData by calling setModelData, so it has to come before closeEditor,
      // which gives the editor up.
      Q_EMIT commitData(editor);
      Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
      return true;
    case Qt::Key_Escape:
      // Without commitData the model is not written, and the typed text is lost with the editor.
      Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // The keypad modifier is not in the mask, so the arrows of the numeric keypad count as plain
      // keys.
      if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // The list moves to the neighbouring row; leaving the row commits the edit.
        QWidget *view = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
        // An item view parents its editors to its viewport, hence the two steps up. Where no view
        // is found, the key falls through to the spin box.
        if (qobject_cast<QAbstractItemView *>(view)) {
          // Posted, not sent: the row change can close this editor, which must not happen while it
          // is still handling the key. The event queue takes ownership of the event.
          QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key->key(), Qt::NoModifier));
          return true;
        }
      }
      return false;  // Shift+Up and the like step the spin box
    default:
      return QStyledItemDelegate::eventFilter(watched, event);
  }
}

}  // namespace quorvel
