/*
 * Builds a one-link rich text from a text and an address, and rebuilds it when the label's palette
 * or enabled state changes.
 */
#include "common/ui/LinkLabel.h"

#include <QEvent>

namespace quorvel {

TLinkLabel::TLinkLabel(const QString &text, const QString &url, QWidget *parent)
    : QLabel(parent), FText(text), FUrl(url) {
  setTextFormat(Qt::RichText);
  setOpenExternalLinks(true);
  setToolTip(url);
  ShowLink();
}

QColor TLinkLabel::LinkColour() const {
  return isEnabled() ? palette().color(QPalette::Link) : palette().color(QPalette::Disabled, QPalette::WindowText);
}

void TLinkLabel::ShowLink() {
  // All three values go in at once, so a %2 inside the address stays as it is.
  setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
              .arg(FUrl.toHtmlEscaped(), LinkColour().name(), FText.toHtmlEscaped()));
}

void TLinkLabel::changeEvent(QEvent *event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) ShowLink();
}

}  // namespace quorvel
