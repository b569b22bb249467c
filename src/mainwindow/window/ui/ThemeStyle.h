#pragma once

#include <QColor>
#include <QProxyStyle>

namespace quorvel {

// Fusion, with the keyboard focus framed in the theme's focus colour. Fusion frames the focused
// control in a shade of the selection colour, which the dark theme keeps a grey close to its panels.
class TThemeStyle : public QProxyStyle {
  Q_OBJECT

 public:
  TThemeStyle();

  // An invalid colour leaves Fusion's frame.
  void SetFocusFrame(const QColor &colour) { FFocusFrame = colour; }

  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                          const QWidget *widget = nullptr) const override;

 private:
  QColor FFocusFrame;
};

}  // namespace quorvel
