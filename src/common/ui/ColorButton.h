#pragma once

#include <QPushButton>
#include <functional>
#include <optional>

class QCheckBox;

namespace quorvel {

// Colours as the settings files keep them: 0x00BBGGRR, or a system colour (0x80000000 | index).
QColor TColorToQColor(quint32 color);
quint32 QColorToTColor(const QColor &color);

// Asks for a colour in the colour dialog; nullopt when it was cancelled. With an INI file and section,
// the dialog's custom colours are read from and kept in that section (a failure to keep them is only
// logged: the chosen colour still counts).
std::optional<quint32> ExecuteColorDialog(QWidget *owner, quint32 color, const QString &iniFile = QString(),
                                          const QString &iniSection = QString());

// A button that shows its colour as a swatch and lets the user choose another in the colour
// dialog. With IniFile and IniSection set, the dialog's custom colours are read from and kept in
// that section, so several buttons share them across runs.
class TQelColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TQelColorButton(QWidget *parent = nullptr);

  quint32 SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(quint32 color);
  QString IniSection() const { return FIniSection; }
  void SetIniSection(const QString &section) { FIniSection = section; }
  QString IniFile() const { return FIniFile; }
  void SetIniFile(const QString &fileName) { FIniFile = fileName; }

  // The swatch as drawn: 24 pixels wide, the button's height less 12 high, framed.
  QPixmap Glyph() const { return FGlyph; }

  // Runs after a colour was chosen, never when the dialog was cancelled.
  std::function<void()> OnClick;

  // The swatch follows the button's height, so the height the button asks for ignores it.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void ChooseColor();
  void DrawGlyph();

  quint32 FSelectedColor = 0;
  QString FIniSection;
  QString FIniFile;
  QPixmap FGlyph;
};

// Lets a check box with a long caption wrap it to the box's width less the margin, and gives the
// box the height of the wrapped text.
void WrapCheckBoxCaption(QCheckBox *box, int margin);

}  // namespace quorvel
