/*
 * Runs a widget's own painting against a device that has no pixels and collects the texts and
 * picture rectangles it paints. The helpers at the end render the widget into a fresh recorder;
 * the painter asks that for its engine, which stores the calls of interest and drops the rest. The
 * lists come back in painting order, as copies that outlive the recorder.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace quorvel::test {

// A text a widget painted, and where its baseline starts (widget coordinates).
struct TPaintedText {
  QString Text;
  QPointF At;
};

// A paint device that keeps the texts painted on it and draws nothing: what a delegate shows, read
// without reading pixels.
class TTextRecorder : public QPaintDevice {
 public:
  explicit TTextRecorder(QSize size) : FSize(size) {}
  QPaintEngine *paintEngine() const override { return &FEngine; }
  const std::vector<TPaintedText> &Texts() const { return FEngine.Texts; }
  // Where pictures (icons, thumbnails) were drawn, in device coordinates.
  const std::vector<QRectF> &Pictures() const { return FEngine.Pictures; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return FSize.width();
      case PdmHeight: return FSize.height();
      // Millimetres at 96 dots per inch, in whole numbers: 96 pixels give 96 * 254 / 960 = 25.
      // This must agree with the 96 returned for the dpi metrics below.
      case PdmWidthMM: return FSize.width() * 254 / 960;
      case PdmHeightMM: return FSize.height() * 254 / 960;
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      // Qt reads this ratio as a fixed-point number, so the scale factor itself stands for a ratio
      // of 1.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    // Claiming every feature makes the painter hand over its calls without emulating any, so
    // coordinates arrive untransformed and the draw methods map them.
    TEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Clears nothing: a second painter on the same recorder adds to the lists.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // The clip is ignored along with the rest of the state, so a text painted outside it can still
    // be recorded.
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &rect, const QPixmap &, const QRectF &) override {
      Pictures.push_back(painter()->deviceTransform().mapRect(rect));
    }
    void drawImage(const QRectF &rect, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {
      Pictures.push_back(painter()->deviceTransform().mapRect(rect));
    }
    // Tiled pixmaps are not counted among the pictures.
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override {
      // QPainter may split one string into several items, for example where the script changes, so
      // a string can fill several entries.
      Texts.push_back({item.text(), painter()->deviceTransform().map(at)});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<TPaintedText> Texts;
    std::vector<QRectF> Pictures;
  };

  QSize FSize;
  // Mutable because paintEngine() is const but must return an engine that painting changes.
  mutable TEngine FEngine;
};

// The texts the widget paints now, its children left out.
inline std::vector<TPaintedText> PaintedTexts(QWidget *widget) {
  TTextRecorder recorder(widget->size());
  // The empty region means the whole widget; naming the flags replaces Qt's default, which
  // includes DrawChildren.
  widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return recorder.Texts();
}

// Where the widget paints pictures now, its children left out.
inline std::vector<QRectF> PaintedPictures(QWidget *widget) {
  TTextRecorder recorder(widget->size());
  widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return recorder.Pictures();
}

}  // namespace quorvel::test
