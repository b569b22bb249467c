/*
 * Opens the real main window for tests and gives them access to the map page in it. PrepareBrowser
 * sets up the web profile, OpenWindow creates the window and waits for it and its page, and the
 * accessors then go from window to host to view to map. They dereference the window unchecked, so
 * OpenWindow has to come first.
 */
#include "MapWindowFixture.h"

#include <QBuffer>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWebEngineProfile>

#include "MapPageHarness.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"

namespace quorvel {

namespace {

// Applies to each of OpenWindow's two waits, so a failing start can take two minutes.
constexpr int kReadyMs = 60000;

}  // namespace

QByteArray TestTilePng(const QColor &fill, const QColor &border, const QString &label) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(fill);
  QPainter painter(&tile);
  if (border.isValid()) {
    painter.setPen(border);
    // The outline is one pixel larger than the given size, so 255 reaches the last row and column
    // of the 256 pixel tile.
    painter.drawRect(0, 0, 255, 255);
  }
  if (!label.isEmpty()) painter.drawText(tile.rect(), Qt::AlignCenter, label);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return bytes;
}

// Call this before OpenWindow, so that the page's first requests already pass the interceptor.
void TMapWindowFixture::PrepareBrowser(bool tileScheme) {
  SetPrompter(&FPrompter);
  QWebEngineProfile *profile = TMapView::Profile();
  if (tileScheme) {
    FTileScheme = new TTileSchemeHandler(profile);
    profile->installUrlSchemeHandler("qvtile", FTileScheme);
  }
  FInterceptor = new TLocalOnlyInterceptor(profile);
  profile->setUrlRequestInterceptor(FInterceptor);
}

bool TMapWindowFixture::OpenWindow(int mapWidth, const std::function<void()> &prepare) {
  return OpenWindow(TestFolders(FHome), mapWidth, prepare);
}

bool TMapWindowFixture::OpenWindow(const TSettingsFolders &folders, int mapWidth, const std::function<void()> &prepare) {
  FWindow = std::make_unique<TfrmQuorvelMain>(folders);
  FWindow->resize(1280, 800);
  // Runs while the window exists but is not yet shown, for setup that must precede showing.
  if (prepare) prepare();
  FWindow->show();
  if (mapWidth > 0) FWindow->resizeDocks({FWindow->Dock(QStringLiteral("aqdockMap"))}, {mapWidth}, Qt::Horizontal);
  // The map is looked up only after the window reports ready, because && skips the second wait if
  // the first fails.
  return QTest::qWaitFor([this] { return FWindow->Ready(); }, kReadyMs) &&
         QTest::qWaitFor([this] { return Map().IsReady(); }, kReadyMs);
}

TMapWindowHost &TMapWindowFixture::Host() { return *FWindow->MapHost(); }

TGoogleMap &TMapWindowFixture::Map() { return Host().View().Map(); }

QAction *TMapWindowFixture::MapTypeItem(const QString &name) {
  QMenu *menu = FWindow->findChild<QMenu *>(QStringLiteral("mnusubMapType"));
  if (!menu) return nullptr;
  // Emitted by hand so that entries filled in on opening exist without the menu popping up.
  Q_EMIT menu->aboutToShow();
  for (QAction *item : menu->actions())
    if (item->text() == name) return item;
  return nullptr;
}

// The web view takes mouse and key events through its focus proxy, so simulated input must go
// there.
QWidget *TMapWindowFixture::PageInput() { return Host().View().focusProxy(); }

// The element is a JavaScript expression, inserted as it is. Its centre is sampled every 200 ms
// until two samples in a row agree: (100,40), (120,40), (120,40) returns at the third. On timeout
// the test is marked failed and the last position returned.
QPoint TMapWindowFixture::ElementCentre(const QString &element) {
  const auto centreNow = [this, &element] {
    const QStringList parts = Eval(QStringLiteral("(function () { var r = %1.getBoundingClientRect();"
                                                  " return Math.round(r.left + r.width / 2) + ',' +"
                                                  " Math.round(r.top + r.height / 2); })()")
                                       .arg(element))
                                  .split(QLatin1Char(','));
    return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint();
  };
  QPoint last = centreNow();
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (waited.elapsed() >= kPageWaitMs) {
      QTest::qFail("the element never came to rest", __FILE__, __LINE__);
      return last;
    }
    QTest::qWait(200);
    const QPoint now = centreNow();
    if (now == last) return last;
    last = now;
  }
}

QString TMapWindowFixture::Eval(const QString &script) {
  TWebEngineMapBridge bridge(Host().View().page());
  const std::optional<QVariant> value = bridge.Evaluate(script);
  // No result and an empty text look the same to the caller.
  return value ? value->toString() : QString();
}

}  // namespace quorvel
