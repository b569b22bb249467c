/*
 * The browser side of a map view: it loads the map page, follows each load to its end, and keeps a
 * timer running for as long as the map logic wants the page polled. Requested loads pass through
 * Navigate, which registers them with FLoads; LoadChanged then decides whether the end of a load
 * leads to LoadFinished. After a finished load, a poll, a polling switch or the loss of the page's
 * process, AfterPageWork brings the error page and the timer in line with FMap. FErrorPageLoading
 * keeps the error page's own load from being reported as a finished map. The browser profile is
 * shared by the views and belongs to the application.
 */
#include "map/ui/MapView.h"

#include <QAuthenticator>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/TempFiles.h"
#include "common/ui/ControlTools.h"
#include "map/page/MapErrorPage.h"
#include "map/ui/WebEngineMapBridge.h"

namespace quorvel {

namespace {

// The map page may not open message boxes of its own, and the view never leaves it: the program's own
// loads and a reload of the page pass; a link the user clicks is handed to OnLinkClicked; every
// other navigation of the view is refused.
class TMapPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

  // Set by the view's constructor. While it is empty, a clicked link is refused like the other
  // navigations.
  std::function<void(const QUrl &)> OnLinkClicked;

 protected:
  void javaScriptAlert(const QUrl &, const QString &) override {}
  // The script gets the answer of a cancelled dialog at once, so it is not held up waiting for a
  // user.
  bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
  bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
  // Without this override Qt would write the page's console messages to the program's log output.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

  bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool isMainFrame) override {
    // Frames inside the page may go anywhere. A load through setUrl counts as typed, which is how
    // Navigate gets past this check.
    if (!isMainFrame || type == NavigationTypeTyped) return true;
    // The fragment is left out of the comparison, so a jump from map.html to map.html#a counts as
    // staying on the page.
    if (target.adjusted(QUrl::RemoveFragment) == url().adjusted(QUrl::RemoveFragment)) return true;
    if (type == NavigationTypeLinkClicked && OnLinkClicked) OnLinkClicked(target);
    return false;
  }
};

bool IsLoopbackHost(const QString &host) {
  return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
         host == QLatin1String("[::1]");
}

// Network addresses other than the loopback are blocked; local files and the program's own schemes
// pass.
class TLocalAddressesOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo &info) override {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    // QUrl keeps the scheme in lower case, so plain comparisons are enough. A scheme outside this
    // list is left untouched.
    const bool network = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("ws") || scheme == QLatin1String("wss") ||
                         scheme == QLatin1String("ftp");
    if (network && !IsLoopbackHost(url.host())) info.block(true);
  }
};

}  // namespace

// The profile is made on the first call and the same pointer is returned afterwards. The
// application object must exist by then, because it becomes the parent and deletes the profile at
// its own end.
QWebEngineProfile *TMapView::Profile() {
  static QWebEngineProfile *profile = [] {
    auto *created = new QWebEngineProfile(QStringLiteral("map"), QCoreApplication::instance());
    // The generic cache location carries no program name, so the program's own subfolder is added
    // here.
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/quorvel/map");
    QDir().mkpath(cache);
    created->setCachePath(cache);
    created->setPersistentStoragePath(cache + QStringLiteral("/storage"));
    created->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    created->setHttpUserAgent(QStringLiteral("Quorvel"));
    return created;
  }();
  return profile;
}

// The interceptor sits on the shared profile, so it applies to every map view, those already open
// included. It works in addition to the one ConfigurePage sets on each page.
void TMapView::RestrictToLocalAddresses() {
  QWebEngineProfile *profile = Profile();
  // The profile does not take ownership of an interceptor; being its parent makes it delete the
  // object.
  profile->setUrlRequestInterceptor(new TLocalAddressesOnly(profile));
}

// The order of construction matters: the bridge needs the page, and the map logic needs the
// bridge. FBridge is declared before FMap in the class, so on destruction the logic goes first and
// does not outlive the bridge it refers to.
TMapView::TMapView(const QString &versionText, double latitude, double longitude, int zoom,
                   const QString &defaultMapFile, QWidget *parent)
    : QWebEngineView(parent) {
  setObjectName(QStringLiteral("wbMap"));
  auto *page = new TMapPage(Profile(), this);
  // The view's own OnLinkClicked is looked up at the moment of the click, so a handler assigned
  // after construction is used as well.
  page->OnLinkClicked = [this](const QUrl &url) {
    if (OnLinkClicked)
      OnLinkClicked(url);
    else
      OpenWebLink(url.toString(QUrl::FullyEncoded));
  };
  setPage(page);
  TWebEngineMapBridge::ConfigurePage(page);
  // A file dropped on a browser view would otherwise be taken by the browser instead of reaching
  // the surrounding window.
  setAcceptDrops(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  FBridge = std::make_unique<TWebEngineMapBridge>(page);
  FMap = std::make_unique<TGoogleMap>(*FBridge, versionText, latitude, longitude, zoom, defaultMapFile);
  // Only the interval is set; AfterPageWork starts the timer once the logic asks for polling.
  FPollTimer.setInterval(500);
  connect(&FPollTimer, &QTimer::timeout, this, &TMapView::PollTimer);
  // This signal carries the address of the load, which FLoads needs to tell one load from another.
  connect(page, &QWebEnginePage::loadingChanged, this, &TMapView::LoadChanged);
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            FMap->PageProcessEnded(status == QWebEnginePage::KilledTerminationStatus
                                       ? QStringLiteral("killed")
                                       : QStringLiteral("exit code %1").arg(exitCode));
            // The process may have died with the error page in it. With the flag cleared,
            // AfterPageWork can load that page again.
            FErrorPageLoading = false;
            AfterPageWork();
          });
  connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
          [this](const QUrl &, QAuthenticator *authenticator, const QString &) {
            // FProxy is read when the proxy asks, so a later SetProxy takes effect without
            // connecting again.
            authenticator->setUser(FProxy.User);
            authenticator->setPassword(FProxy.Password);
          });
}

TMapView::~TMapView() {
  FPollTimer.stop();
  FMap->SetPolling(false);
}

void TMapView::LoadMapFile(const QString &mapFile, bool forceNewCopy) {
  // The timer stops first, so that no tick polls the old page while the new one is being prepared.
  FPollTimer.stop();
  FMap->LoadMapFile(mapFile, forceNewCopy, GetTempFolder());
  // This must be cleared before Navigate, or LoadFinished would take the end of the map's load for
  // that of the error page and skip it.
  FErrorPageLoading = false;
  FLoaded = true;
  // A refused copy leaves no page; the empty document then leads to the error page.
  Navigate(FMap->PageUrl());
}

void TMapView::LoadChanged(const QWebEngineLoadingInfo &load) {
  if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    // Every status other than a start is treated as an end, so a failed or stopped load also
    // reaches FLoads.Ended and may lead to LoadFinished.
    FLoads.Started(load.url());
    return;
  }
  if (FLoads.Ended(load.url())) LoadFinished();
}

void TMapView::Navigate(const QUrl &url) {
  // The request is registered before setUrl, so that FLoads already knows the address when the
  // browser reports the start.
  FLoads.Request(url);
  setUrl(url);
}

void TMapView::LoadFinished() {
  // The error page is no map document, so its end is not passed on to the logic.
  if (FErrorPageLoading) return;
  FMap->DocumentComplete();
  AfterPageWork();
}

void TMapView::PollTimer() {
  FMap->Poll();
  AfterPageWork();
}

// The one place that starts the timer. Code that may change what FMap wants calls it afterwards.
void TMapView::AfterPageWork() {
  if (FMap->IsErrorPageShown() && !FErrorPageLoading) ShowErrorPage();
  if (FMap->WantsPolling()) {
    // Starting a running timer would begin its 500 ms anew, and frequent calls could keep putting
    // off the next poll.
    if (!FPollTimer.isActive()) FPollTimer.start();
  } else {
    FPollTimer.stop();
  }
}

void TMapView::ShowErrorPage() {
  // Set before anything is loaded, so that the next AfterPageWork does not ask for the error page
  // a second time.
  FErrorPageLoading = true;
  FPollTimer.stop();
  const QString file = GetTempFolder() + QStringLiteral("MapError.html");
  QString error;
  // The path is stored only after a successful write. If a later write fails, the file of an
  // earlier one is shown again.
  if (TryWriteFileSafely(file, MapErrorPageHtml(FMap->MapFileName()).toUtf8(), &error)) FErrorPageFile = file;
  if (FErrorPageFile.isEmpty()) {
    GLog(lcError, error);
    // With no file to load, the page goes to the view as text. This path does not register a
    // request with FLoads.
    setHtml(MapErrorPageHtml(FMap->MapFileName()));
    return;
  }
  Navigate(QUrl::fromLocalFile(FErrorPageFile));
}

void TMapView::SetPolling(bool on) {
  FMap->SetPolling(on);
  AfterPageWork();
}

bool TMapView::IsSettled() const {
  // Markers waiting for a page that is gone wait for the next load, not for this one.
  return FMap->IsErrorPageShown() || (FMap->IsReady() && !FMap->HasPendingMarkerWork());
}

void TMapView::SetProxy(const TProxy &proxy) {
  // An unchanged proxy costs neither the cache nor a reload.
  if (proxy == FProxy) return;
  FProxy = proxy;
  // Before the first LoadMapFile there is no page to load again; storing the proxy is enough.
  if (!FLoaded) return;
  // The cache belongs to the shared profile, so this empties it for every map view.
  Profile()->clearHttpCache();
  LoadMap(FMap->MapFileName());
}

bool TMapView::IsWindowKey(const QKeyEvent &event) {
  // The keypad flag is dropped, so Ctrl with the keypad's plus counts as plain Ctrl. Ctrl+Shift+S
  // does not match, while F1 to F12 match with any modifiers.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::ControlModifier || (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12);
}

// Keys with exactly Ctrl, and the function keys, are the window's commands; the page never sees them.
bool TMapView::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (IsWindowKey(*key)) {
      if (type == QEvent::ShortcutOverride) {
        // An ignored override tells Qt to go on and look for a matching shortcut; returning true
        // below keeps the event from the page.
        event->ignore();
      } else if (QWidget *top = window(); top != this) {
        // The key goes straight to the top-level window. If the view is that window itself, the
        // event is simply consumed.
        QCoreApplication::sendEvent(top, event);
      }
      return true;
    }
  }
  return QWebEngineView::eventFilter(watched, event);
}

void TMapView::childEvent(QChildEvent *event) {
  // The browser takes its keys in a child widget that is added after construction, so a filter on
  // the view alone would miss them. The child may be only partly constructed here, which is enough
  // for installing a filter.
  if (event->added()) event->child()->installEventFilter(this);
  QWebEngineView::childEvent(event);
}

}  // namespace quorvel
