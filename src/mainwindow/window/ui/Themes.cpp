#include "mainwindow/window/ui/Themes.h"

#include "mainwindow/window/ui/ThemeStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

namespace quorvel {

namespace {

QString Rgb(const QColor &colour) { return colour.name(QColor::HexRgb); }

// Fusion draws the arrows of a toolbar's extension button dark grey on any background; they take
// the theme's text colour. Qt names these buttons so.
void TintExtensionButtons(QWidget &root, const QColor &colour) {
  for (auto *button : root.findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
    const auto *toolbar = qobject_cast<const QToolBar *>(button->parentWidget());
    const QIcon arrows = button->style()->standardIcon(toolbar && toolbar->orientation() == Qt::Vertical
                                                           ? QStyle::SP_ToolBarVerticalExtensionButton
                                                           : QStyle::SP_ToolBarHorizontalExtensionButton,
                                                       nullptr, button);
    QIcon tinted;
    for (const QSize &size : arrows.availableSizes()) {
      QImage image = arrows.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), colour);
      painter.end();
      tinted.addPixmap(QPixmap::fromImage(image));
    }
    button->setIcon(tinted);
  }
}

}  // namespace

QPalette ThemePalette(int theme) {
  const TThemeColours c = ThemeColoursFor(theme);
  QPalette palette = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
  if (!c.DockBackground.isValid()) return palette;
  const bool dark = theme == thDark;
  const QColor text = c.TreeFont;
  const QColor button = dark ? QColor(60, 60, 60) : QColor(240, 240, 240);
  palette.setColor(QPalette::Window, c.DockBackground);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, c.TreeBackground);
  palette.setColor(QPalette::AlternateBase, dark ? QColor(55, 55, 55) : QColor(245, 245, 245));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::ToolTipBase, c.DockBackground);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Highlight, c.FolderPopupHighlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  // A list or tree without the keyboard draws its selection in the inactive colours: muted, so that
  // the one the arrow keys move stands out (and all of them while the window is in the background).
  palette.setColor(QPalette::Inactive, QPalette::Highlight, dark ? QColor(74, 74, 74) : palette.color(QPalette::Midlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  palette.setColor(QPalette::PlaceholderText, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::Text, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.CaptionFont);
  palette.setColor(QPalette::Mid, c.Splitter);
  // Fusion's dark blue links are lost on the dark grey: a light blue (and violet once visited) reads.
  if (dark) {
    palette.setColor(QPalette::Link, QColor(110, 170, 255));
    palette.setColor(QPalette::LinkVisited, QColor(200, 150, 255));
  }
  // Fusion etches a disabled text with a shadow in the disabled Light colour: in the panels' own
  // colour it vanishes, where a light one doubles the grey text on the dark theme.
  palette.setColor(QPalette::Disabled, QPalette::Light, c.DockBackground);
  return palette;
}

void ApplyTheme(QMainWindow &window, int theme) {
  const TThemeColours c = ThemeColoursFor(theme);
  // Another theme keeps the colours it had.
  if (!c.DockBackground.isValid()) return;
  auto *style = qobject_cast<TThemeStyle *>(QApplication::style());
  if (!style) {
    style = new TThemeStyle;
    QApplication::setStyle(style);
  }
  style->SetFocusFrame(c.FocusFrame);
  window.setStyleSheet(QStringLiteral("QDockWidget { color: %1; }"
                                      "QDockWidget::title { background: %2; color: %3; padding: 3px; }"
                                      "QMainWindow::separator { background: %4; width: 4px; height: 4px; }")
                           .arg(Rgb(c.ActiveCaptionFont), Rgb(c.ActiveCaptionStart), Rgb(c.ActiveCaptionFont),
                                Rgb(c.Splitter)));
  // After the style sheet: it restores the palette it found first whenever it changes.
  QApplication::setPalette(ThemePalette(theme));
  window.setPalette(ThemePalette(theme));
  // Else the menu bar, the toolbars and the status bar keep the theme before.
  InheritPalettes(window);
  TintExtensionButtons(window, window.palette().color(QPalette::ButtonText));
}

void InheritPalettes(QWidget &root) {
  for (QWidget *child : root.findChildren<QWidget *>())
    if (child->palette().resolveMask() == 0) child->setPalette(QPalette());
}

}  // namespace quorvel
