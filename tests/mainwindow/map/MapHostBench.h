// The window's side of the map built without the window, for its tests and those of the hosts beside it.
#pragma once

#include "../../map/MapPageHarness.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/layers/MapLayers.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "support/HostBench.h"

#include <QDockWidget>
#include <QTest>
#include <QWebEngineProfile>

#include <memory>

namespace quorvel::test {

// Once a test program, before the first page: the test tiles come from the browser's own scheme, and
// no request leaves the machine.
inline void ServeTestTiles() {
  TMapView::RestrictToLocalAddresses();
  TMapView::Profile()->installUrlSchemeHandler("qvtile", new TTileSchemeHandler(TMapView::Profile()));
}

// The map's host on a host bench whose program folder holds the map page and whose map shows the test
// tiles, over photos copied into its "photos" folder and listed without the list's widget, or shown by
// the real one. The map dock is hidden: the page loads once it is shown. The dock goes before the host,
// as the window's docks do.
struct TMapHostBench {
  THostBench Bench{kMapTestHome};
  std::unique_ptr<TMapWindowHost> Host;
  QDockWidget Dock;

  // The photos are copies of a photo of the shared fixtures (QUORVEL_SHARED_DIR): a test built on the
  // bench is left out without them.
  // browse: the list widget shows the photos' folder, for the hosts that read which folder it browses.
  // layers: the items of the layers file, the first the main layer. No host when the photos could not
  // be copied or shown, or the layers written.
  explicit TMapHostBench(const QStringList &photos, bool browse = false, const QByteArray &layers = TestTilesLayerItem()) {
    const QString folder = Bench.Home.Path(QStringLiteral("photos"));
    const bool listed = browse ? !CopyPhotos(folder, photos).isEmpty() && Bench.BrowsePanel(folder)
                               : !Bench.ListPhotos(photos).isEmpty();
    if (!listed || !WriteMapLayers(Bench.Home.Folders(), layers)) return;
    Bench.Settings->MapLayers().LoadFromFile(Bench.Settings->MapLayersFileName());
    Dock.resize(800, 600);
    Bench.Window.AddDock(MapDockName(), &Dock);
    Host = std::make_unique<TMapWindowHost>(Bench.Context);
  }

  TGoogleMap &Map() const { return Host->View().Map(); }
  // Shows the dock and waits until its page is ready.
  bool LoadPage() {
    Dock.show();
    return QTest::qWaitFor([this] { return Map().IsReady(); }, kPageWaitMs);
  }
  // Runs a script in the page; "" when it gave no value.
  QString Eval(const QString &script) const {
    TWebEngineMapBridge page(Host->View().page());
    return page.Evaluate(script).value_or(QVariant()).toString();
  }
};

}  // namespace quorvel::test
