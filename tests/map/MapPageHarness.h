#pragma once

#include <QApplication>
#include <QAtomicInt>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

#include "mainwindow/window/ui/QuorvelApplication.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace quorvel {

// How long a test waits for the map page: generous, the page answers slowly while many tests run side
// by side.
constexpr int kPageWaitMs = 120000;

class TWebEngineMapBridge;

// Serves every tile of the "qvtile" scheme from memory: a grid picture, so screenshots show the tiles.
class TTileSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  explicit TTileSchemeHandler(QObject *parent);
  void requestStarted(QWebEngineUrlRequestJob *job) override;
  QAtomicInt Served;

 private:
  QByteArray Tile;
};

// Lets only local requests through; every other one is blocked and counted.
class TLocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo &info) override;
  QAtomicInt Blocked;
  QStringList BlockedUrls;
};

// The map page of the program folder in a browser view of 800 x 600 pixels, started as the map view
// starts it, with tiles from the scheme handler.
class TMapPageHarness {
 public:
  TMapPageHarness();
  ~TMapPageHarness();

  // Loads the page and runs init and setMainLayer; false when the page did not become ready.
  bool Start(QString &message);

  TWebEngineMapBridge &Bridge() { return *BridgePtr; }
  QWebEngineView &View() { return *ViewPtr; }
  TLocalOnlyInterceptor &Interceptor() { return *InterceptorPtr; }
  TTileSchemeHandler &Tiles() { return *TilesPtr; }

  // Runs a script and returns its value as text ("" when it gave none).
  QString Eval(const QString &script);
  // Waits until "command" holds a text, reads and empties it; "" after two seconds.
  QString NextCommand();
  // Lets the page work (tiles, animations) for the given time.
  static void Wait(int ms);

  static void RegisterSchemes();  // before the application object is made

 private:
  TTileSchemeHandler *TilesPtr = nullptr;
  TLocalOnlyInterceptor *InterceptorPtr = nullptr;
  QWebEngineProfile *ProfilePtr = nullptr;
  QWebEngineView *ViewPtr = nullptr;
  std::unique_ptr<TWebEngineMapBridge> BridgePtr;
};

// A map test's home: the program folder is the build's (it holds the map page).
inline const test::THomeLayout kMapTestHome{
    .Program = QStringLiteral(QUORVEL_BIN_DIR "/"), .Documents = QStringLiteral("Documents"), .AppData = QStringLiteral("data")};

// Settings folders in a test's home, laid out as kMapTestHome.
TSettingsFolders TestFolders(const QTemporaryDir &home);
// The layer item of tiles from the scheme handler, for WriteMapLayers.
QByteArray TestTilesLayerItem();
// Writes the map layers file the program reads from these folders; false when it could not.
bool WriteMapLayers(const TSettingsFolders &folders, const QByteArray &items);
// The same for TestFolders(home).
bool WriteMapLayers(const QTemporaryDir &home, const QByteArray &items);

// Runs a widget test that shows a map page, in the program's application object. The page's browser
// keeps its cache in a home of the test's own, and the tile scheme must be known before the
// application object is made.
template <class TTest>
int RunMapPageTest(int argc, char **argv) {
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
  TMapPageHarness::RegisterSchemes();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TQuorvelApplication app(argc, argv);
  TTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace quorvel
