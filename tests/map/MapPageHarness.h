#pragma once

#include <QAtomicInt>
#include <QImage>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace quorvel {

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

}  // namespace quorvel
