// Speed goals of the map panel, run by hand: 10,000 clustered markers sent until the page holds them
// (goal below 2 s), and one poll of the page (goal below 5 ms). Runs offscreen without network.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>

#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"

using namespace quorvel;

// Shows the map page offscreen, waits up to a minute for it to become ready, then times sending
// the markers and polling the page. The exit code is 1 when the page never becomes ready, 2 when a
// goal is missed and 0 otherwise.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Qt reads this attribute and the platform variable while the application object is built, so
  // both must be set before it.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TMapView::RestrictToLocalAddresses();
  TMapView view(QStringLiteral("bench"), 48.1, 11.5, 10, QString());
  view.resize(800, 600);
  view.show();
  TGoogleMap &map = view.Map();
  map.SetMainLayer(0, QStringLiteral("none"), QStringLiteral("file:///nonexistent/{z}/{x}/{y}.png"), QStringLiteral("{}"));
  view.LoadMap(QStringLiteral(QUORVEL_BIN_DIR "/map/map.html"));
  QElapsedTimer wait;
  wait.start();
  // Each pass runs the event loop for 50 ms, because the page loads through events and would not
  // progress in a plain sleep.
  while (!map.IsReady() && !map.IsErrorPageShown() && wait.elapsed() < 60000) {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (!map.IsReady()) {
    std::fprintf(stderr, "the map page did not become ready\n");
    return 1;
  }
  map.SetUseClustering(true);

  TGooglePhotoMarkerList markers;
  for (int i = 0; i < 10000; ++i) {
    TGooglePhotoMarker marker;
    marker.Id = i + 1;
    // The markers form a grid of 100 by 100 in steps of 0.002 degrees: i = 250 gives latitude 48.0
    // + 50 * 0.002 = 48.1 and longitude 11.4 + 2 * 0.002 = 11.404.
    marker.Position = {48.0 + (i % 100) * 0.002, 11.4 + (i / 100) * 0.002};
    marker.Direction = (i * 7) % 360;
    marker.FocalLength = 35;
    markers.append(marker);
  }
  TWebEngineMapBridge bridge(view.page());
  QElapsedTimer timer;
  timer.start();
  map.AddPhotoMarkers(markers, false);
  // Asking the page for its count before reading the clock makes the time include the page's
  // answer, not just the sending call.
  const QString count = bridge.Evaluate(QStringLiteral("String(QV.photoMarkerCount())")).value_or(QVariant()).toString();
  const qint64 sendMs = timer.elapsed();
  std::printf("10000 clustered markers on the page (%s held): %lld ms (goal < 2000 ms)\n", qPrintable(count),
              static_cast<long long>(sendMs));

  const int polls = 50;
  timer.restart();
  for (int i = 0; i < polls; ++i) map.Poll();
  const double pollMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / polls;
  std::printf("one poll: %.2f ms (goal < 5 ms)\n", pollMs);
  return sendMs < 2000 && pollMs < 5 ? 0 : 2;
}
