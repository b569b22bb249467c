#include "common/ui/TextQueryDialog.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {

// The width a window needs to show the caption in its title bar.
int TitleWidth(const QWidget &dialog, const QString &caption) {
  // Title bars commonly draw the title in bold, beside the window icon and up to three buttons, each
  // somewhat larger than a line of the text.
  QFont font = dialog.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(caption) + 4 * (metrics.height() + 10);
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
