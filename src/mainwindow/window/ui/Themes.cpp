#include "mainwindow/window/ui/Themes.h"

#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QStyleFactory>

namespace quorvel {

namespace {

QString Rgb(const QColor &colour) { return colour.name(QColor::HexRgb); }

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
  palette.setColor(QPalette::PlaceholderText, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::Text, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, c.CaptionFont);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.CaptionFont);
  palette.setColor(QPalette::Mid, c.Splitter);
  return palette;
}

void ApplyTheme(QMainWindow &window, int theme) {
  const TThemeColours c = ThemeColoursFor(theme);
  // Another theme keeps the colours it had.
  if (!c.DockBackground.isValid()) return;
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  window.setStyleSheet(QStringLiteral("QDockWidget { color: %1; }"
                                      "QDockWidget::title { background: %2; color: %3; padding: 3px; }"
                                      "QMainWindow::separator { background: %4; width: 4px; height: 4px; }")
                           .arg(Rgb(c.ActiveCaptionFont), Rgb(c.ActiveCaptionStart), Rgb(c.ActiveCaptionFont),
                                Rgb(c.Splitter)));
  // After the style sheet: it restores the palette it found first whenever it changes.
  QApplication::setPalette(ThemePalette(theme));
  window.setPalette(ThemePalette(theme));
}

}  // namespace quorvel
