#include "common/ui/TextQueryDialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {

// The width a window needs to show the caption in its title bar. Window managers draw the title in
// their title font, bold and no smaller than the window's own text, beside the window icon and up to
// three buttons; a bar is about two lines of its title high and its buttons about as wide, and the
// title keeps a line's height apart from them within the frame.
int TitleWidth(const QWidget &dialog, const QString &caption) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setPointSizeF(std::max(font.pointSizeF(), dialog.font().pointSizeF()));
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int line = metrics.height();
  return metrics.horizontalAdvance(caption) + 4 * (2 * line) + 2 * line;
}

}  // namespace

bool WidgetTextQuery(QObject *owner, const QString &caption, const QString &prompt, QString &value) {
  QInputDialog dialog(qobject_cast<QWidget *>(owner));
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  // A window narrower than its title shows the title cut; the prompt's label widens it by itself. The
  // box takes its minimum width from its layout, so the label is made at least as wide.
  (void)dialog.minimumSizeHint();  // lays the box out
  auto *label = dialog.findChild<QLabel *>();
  if (label && dialog.layout()) {
    const QScreen *screen = dialog.screen();
    const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : QWIDGETSIZE_MAX;
    const QMargins margins = dialog.layout()->contentsMargins();
    label->setMinimumWidth(std::min(TitleWidth(dialog, caption), widest) - margins.left() - margins.right());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

bool CancelledTextQuery(QObject *, const QString &, const QString &, QString &) { return false; }

}  // namespace quorvel
