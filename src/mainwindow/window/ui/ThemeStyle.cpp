#include "mainwindow/window/ui/ThemeStyle.h"

#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>

#include <functional>

namespace quorvel {

namespace {

using TDraw = std::function<void(const QStyleOption &)>;

// Draws with the focus colour as the selection colour Fusion takes its frame from; the option is
// copied whole, as its own type, or not at all.
template <typename TOption>
bool DrawAs(const QStyleOption &option, const QColor &colour, const TDraw &draw) {
  const auto *typed = qstyleoption_cast<const TOption *>(&option);
  if (!typed || typed->type != TOption::Type) return false;
  TOption copy(*typed);
  copy.palette.setColor(QPalette::Highlight, colour);
  draw(copy);
  return true;
}

void DrawFramed(const QStyleOption &option, const QColor &colour, const TDraw &draw) {
  const bool drawn = DrawAs<QStyleOptionFocusRect>(option, colour, draw) || DrawAs<QStyleOptionButton>(option, colour, draw) ||
                     DrawAs<QStyleOptionFrame>(option, colour, draw) || DrawAs<QStyleOptionToolButton>(option, colour, draw) ||
                     DrawAs<QStyleOptionComboBox>(option, colour, draw) || DrawAs<QStyleOptionSpinBox>(option, colour, draw) ||
                     DrawAs<QStyleOption>(option, colour, draw);
  if (!drawn) draw(option);
}

// The parts Fusion draws a focus frame on: the frame itself, and the outlines of the controls that
// show their focus in it. A selection, which also takes the selection colour, is none of them.
bool FramesFocus(QStyle::PrimitiveElement element, const QStyleOption &option) {
  if (element == QStyle::PE_FrameFocusRect) return true;
  if (!(option.state & QStyle::State_HasFocus)) return false;
  switch (element) {
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_PanelButtonBevel:
    case QStyle::PE_PanelButtonTool:
    case QStyle::PE_FrameButtonTool:
    case QStyle::PE_FrameDefaultButton:
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_IndicatorRadioButton:
    case QStyle::PE_IndicatorCheckBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

TThemeStyle::TThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const {
  if (!FFocusFrame.isValid() || !option || !FramesFocus(element, *option)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const auto draw = [&](const QStyleOption &framed) { QProxyStyle::drawPrimitive(element, &framed, painter, widget); };
  if (element != PE_FrameFocusRect) {
    DrawFramed(*option, FFocusFrame, draw);
    return;
  }
  // Fusion also tints what the frame surrounds, under an item's texts: that tint keeps the theme's
  // colours, so the texts read as before; the frame's line takes the focus colour.
  draw(*option);
  painter->save();
  painter->setClipRegion(QRegion(option->rect) - QRegion(option->rect.adjusted(1, 1, -1, -1)), Qt::IntersectClip);
  DrawFramed(*option, FFocusFrame, draw);
  painter->restore();
}

void TThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const {
  const bool framed = control == CC_ComboBox || control == CC_SpinBox;
  if (!FFocusFrame.isValid() || !option || !framed || !(option->state & State_HasFocus)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  DrawFramed(*option, FFocusFrame, [&](const QStyleOption &recoloured) {
    QProxyStyle::drawComplexControl(control, qstyleoption_cast<const QStyleOptionComplex *>(&recoloured), painter, widget);
  });
}

}  // namespace quorvel
