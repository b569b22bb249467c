/*
 * Runs the real map page in an off-the-record browser view for tests. The constructor puts a tile
 * handler and a request filter into one profile, builds the page on it and wraps the page in the
 * bridge; Start then loads map.html and sends the first calls. Eval and NextCommand talk to the
 * page through that bridge, so they need a started page to give useful answers. Tiles come from
 * memory under the qvtile scheme, which RegisterSchemes announces to the browser engine. The
 * functions at the end lay out a test's settings folders and write its map layers file.
 */
#include "MapPageHarness.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include "map/page/MapCalls.h"
#include "map/ui/WebEngineMapBridge.h"
#include "support/SettingsHome.h"
#include "support/WriteFile.h"

namespace quorvel {

namespace {

QByteArray DrawTile() {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(QColor(0xE8, 0xEE, 0xD8));
  QPainter p(&image);
  p.setPen(QPen(QColor(0xB0, 0xBC, 0xA0), 1));
  // The line at 256 falls just outside the image, whose last pixel is 255; the next tile's line at
  // 0 closes the grid there.
  for (int i = 0; i <= 256; i += 32) {
    p.drawLine(i, 0, i, 256);
    p.drawLine(0, i, 256, i);
  }
  p.setPen(QPen(QColor(0x80, 0x90, 0xC0), 3));
  p.drawLine(0, 128, 256, 128);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TTileSchemeHandler::TTileSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent), Tile(DrawTile()) {}

void TTileSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  // The job owns the buffer, so the bytes stay readable for as long as the request lives and go
  // away with it.
  auto *buffer = new QBuffer(job);
  buffer->setData(Tile);
  buffer->open(QIODevice::ReadOnly);
  job->reply("image/png", buffer);
  Served.fetchAndAddRelaxed(1);
}

void TLocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
  const QString scheme = info.requestUrl().scheme();
  if (scheme == QLatin1String("file") || scheme == QLatin1String("qvtile") || scheme == QLatin1String("data") ||
      scheme == QLatin1String("blob") || info.requestUrl().host() == QLatin1String("127.0.0.1")) {
    return;
  }
  info.block(true);
  Blocked.fetchAndAddRelaxed(1);
  BlockedUrls.append(info.requestUrl().toString());
}

void TMapPageHarness::RegisterSchemes() {
  QWebEngineUrlScheme scheme("qvtile");
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

TMapPageHarness::TMapPageHarness() {
  ProfilePtr = new QWebEngineProfile();  // off the record: nothing is written to disk
  TilesPtr = new TTileSchemeHandler(ProfilePtr);
  InterceptorPtr = new TLocalOnlyInterceptor(ProfilePtr);
  ProfilePtr->setUrlRequestInterceptor(InterceptorPtr);
  ProfilePtr->installUrlSchemeHandler("qvtile", TilesPtr);
  ViewPtr = new QWebEngineView();
  auto *page = new QWebEnginePage(ProfilePtr, ViewPtr);
  ViewPtr->setPage(page);
  ViewPtr->resize(800, 600);
  TWebEngineMapBridge::ConfigurePage(page);
  BridgePtr = std::make_unique<TWebEngineMapBridge>(page);
}

// The order matters: the bridge works on the page, the view owns the page, and a page must be gone
// before its profile. The handler and the filter are the profile's children and go with it.
TMapPageHarness::~TMapPageHarness() {
  BridgePtr.reset();
  delete ViewPtr;
  delete ProfilePtr;
}

bool TMapPageHarness::Start(QString &message) {
  ViewPtr->show();
  // The spy is set up before load is called, so the end of the load cannot be missed.
  QSignalSpy loaded(ViewPtr, &QWebEngineView::loadFinished);
  ViewPtr->load(QUrl::fromLocalFile(QStringLiteral(QUORVEL_BIN_DIR "/map/map.html")));
  if (!loaded.wait(30000) || !loaded.first().first().toBool()) {
    message = QStringLiteral("the page did not load");
    return false;
  }
  const std::optional<QString> status = BridgePtr->ReadPageValue(QStringLiteral("status"), false);
  if (!status || status->isEmpty()) {
    message = QStringLiteral("no status after loading");
    return false;
  }
  const TMapCall calls[] = {
      MapCalls::Init(QStringLiteral("0.1.0 (Build 1)"), 48.137, 11.575, 13),
      MapCalls::SetMainLayer(0, QStringLiteral("Test tiles"), QStringLiteral("qvtile://tiles/{z}/{x}/{y}.png"),
                             QStringLiteral("{\"maxZoom\":19,\"attribution\":\"&copy; <a href='https://tiles.example/"
                                            "copyright'>Test tiles</a>\"}")),
  };
  for (const TMapCall &call : calls) {
    const TMapCallResult result = BridgePtr->RunCall(call);
    if (!result.Ok) {
      message = call.Text() + QStringLiteral(": ") + result.Error;
      return false;
    }
  }
  // A value that could not be read compares unequal to "ok", so it fails here as well.
  if (BridgePtr->ReadPageValue(QStringLiteral("status"), false) != QStringLiteral("ok")) {
    message = QStringLiteral("status is not ok after init");
    return false;
  }
  return true;
}

QString TMapPageHarness::Eval(const QString &script) {
  const std::optional<QVariant> value = BridgePtr->Evaluate(script);
  return value ? value->toString() : QString();
}

// Polls 40 times with 50 ms between, which makes the two seconds. A read empties the element, so a
// command is handed out once.
QString TMapPageHarness::NextCommand() {
  for (int i = 0; i < 40; ++i) {
    const std::optional<QString> text = BridgePtr->ReadPageValue(QStringLiteral("command"), true);
    if (text && !text->isEmpty()) return *text;
    Wait(50);
  }
  return {};
}

// Runs an event loop instead of sleeping, since the page's answers arrive as events of this
// thread.
void TMapPageHarness::Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TSettingsFolders TestFolders(const QTemporaryDir &home) { return test::HomeFolders(home.path(), kMapTestHome); }

QByteArray TestTilesLayerItem() {
  return "<item><type>tile</type><id>1</id><wms>false</wms><name>Test tiles</name>"
         "<url>qvtile://tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
         "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>true</visible></item>";
}

// The items go in as they are, so they must already be well-formed XML.
bool WriteMapLayers(const TSettingsFolders &folders, const QByteArray &items) {
  return test::WriteFile(folders.AppDataFolder + QStringLiteral("/Quorvel_beta/map_layers.xml"),
                         "<layers><items>" + items + "</items></layers>");
}

bool WriteMapLayers(const QTemporaryDir &home, const QByteArray &items) { return WriteMapLayers(TestFolders(home), items); }

}  // namespace quorvel
