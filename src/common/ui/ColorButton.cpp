/*
 * Converts colours between their stored numbers and QColor, asks for them in the colour dialog and
 * paints them as a button's swatch. A click runs ChooseColor, which hands the button's colour and
 * INI place to ExecuteColorDialog and, once a colour is accepted, stores it, redraws the swatch
 * and calls OnClick. SetSelectedColor redraws too but does not call OnClick. WrapCheckBoxCaption
 * stands apart and works on a check box only.
 */
#include "common/ui/ColorButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/storage/CustomColors.h"
#include "common/storage/IniFile.h"

namespace quorvel {

namespace {

constexpr quint32 kSystemColorFlag = 0x80000000u;

// The system colours that settings files use, by their index.
QPalette::ColorRole SystemColorRole(quint32 index) {
  switch (index) {
    case 5: return QPalette::Base;            // window
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Dark;           // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;          // button highlight
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Button;         // button face and the rest
  }
}

}  // namespace

// The lowest byte is red: 0x000080FF gives red 255, green 128, blue 0. A system colour is looked
// up in the application's palette at each call, so 0x80000005 gives whatever Base is at that
// moment.
QColor TColorToQColor(quint32 color) {
  if (color & kSystemColorFlag) return QPalette().color(SystemColorRole(color & 0xFFu));
  return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

// The result is plain RGB: alpha is dropped, and a system colour that went through TColorToQColor
// does not get its flag and index back.
quint32 QColorToTColor(const QColor &color) {
  return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

TQelColorButton::TQelColorButton(QWidget *parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &TQelColorButton::ChooseColor);
  DrawGlyph();
}

QSize TQelColorButton::sizeHint() const {
  // A font 16 pixels high gives 28; below 13 the minimum of 25 takes over.
  return QSize(QPushButton::sizeHint().width(), qMax(25, fontMetrics().height() + 12));
}

QSize TQelColorButton::minimumSizeHint() const {
  return QSize(QPushButton::minimumSizeHint().width(), sizeHint().height());
}

void TQelColorButton::SetSelectedColor(quint32 color) {
  if (color == FSelectedColor) return;
  FSelectedColor = color;
  DrawGlyph();
}

std::optional<quint32> ExecuteColorDialog(QWidget *owner, quint32 color, const QString &iniFile,
                                          const QString &iniSection) {
  const bool keepsCustomColors = !iniFile.isEmpty() && !iniSection.isEmpty();
  QList<quint32> stored;
  if (keepsCustomColors) {
    // Kept beyond the loop, because the stored list is compared with the dialog's colours again
    // when they are saved. The loop needs kCustomColorCount entries in it.
    stored = ReadCustomColors(TIniFile(iniFile), iniSection);
    for (int i = 0; i < kCustomColorCount; ++i) {
      QColorDialog::setCustomColor(
          i, TColorToQColor(stored[i] == kNoCustomColor ? kEmptyCustomColorShown : stored[i]));
    }
  }
  QColorDialog dialog(TColorToQColor(color), owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Leaving here on cancel also skips the save, so the INI file keeps its former custom colours.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (keepsCustomColors) {
    QList<quint32> shown;
    for (int i = 0; i < kCustomColorCount; ++i) shown.append(QColorToTColor(QColorDialog::customColor(i)));
    try {
      TIniFile ini(iniFile);
      WriteCustomColors(ini, iniSection, CustomColorsFromDialog(stored, shown));
      ini.UpdateFile();
    } catch (const Error &e) {
      // Losing the custom colours is no reason to lose the chosen colour.
      GLog(lcError, QStringLiteral("Custom colours not saved to ") + iniFile, &e);
    }
  }
  // A system colour passed in comes back as a fixed colour, even when the user accepts it
  // unchanged.
  return QColorToTColor(dialog.selectedColor());
}

void TQelColorButton::ChooseColor() {
  const std::optional<quint32> chosen = ExecuteColorDialog(this, FSelectedColor, FIniFile, FIniSection);
  if (!chosen) return;
  FSelectedColor = *chosen;
  DrawGlyph();
  // The new colour is already in place, so the handler can read it with SelectedColor. It also
  // runs when the same colour was picked again.
  if (OnClick) OnClick();
}

void TQelColorButton::DrawGlyph() {
  // A button 25 pixels high gets a swatch of 13. At least 1 is kept because a pixmap without
  // height cannot be painted on.
  const int height = qMax(1, this->height() - 12);
  FGlyph = QPixmap(24, height);
  const QPalette &pal = palette();
  const bool enabled = isEnabled();
  // A disabled button shows the palette's button colour instead of the selected one, which stays
  // stored.
  FGlyph.fill(enabled ? TColorToQColor(FSelectedColor) : pal.color(QPalette::Button));
  QPainter painter(&FGlyph);
  painter.setPen(enabled ? pal.color(QPalette::WindowText) : pal.color(QPalette::Dark));
  // A one-pixel pen draws one pixel beyond the given size, so the 1 taken off keeps the right and
  // bottom edges inside the pixmap.
  painter.drawRect(0, 0, FGlyph.width() - 1, FGlyph.height() - 1);
  painter.end();
  setIcon(QIcon(FGlyph));
  setIconSize(FGlyph.size());
}

void TQelColorButton::changeEvent(QEvent *event) {
  QPushButton::changeEvent(event);
  // The swatch is a finished picture: its frame, its disabled look and a system colour change only
  // when it is painted anew.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) DrawGlyph();
}

void TQelColorButton::resizeEvent(QResizeEvent *event) {
  QPushButton::resizeEvent(event);
  DrawGlyph();
}

void WrapCheckBoxCaption(QCheckBox *box, int margin) {
  if (!box) return;
  const qreal width = qMax(1, box->width() - margin);
  QString wrapped;
  // Each line break already in the caption stays, since every part is wrapped on its own.
  for (const QString &paragraph : box->text().split(u'\n')) {
    QTextLayout layout(paragraph, box->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      if (!wrapped.isEmpty()) wrapped += u'\n';
      // A line's text includes the space it was broken at, which trimming removes.
      wrapped += paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  box->setText(wrapped);
  // The height must be asked for after the new text is set, as it depends on the number of lines.
  box->resize(box->width(), box->sizeHint().height());
}

}  // namespace quorvel
