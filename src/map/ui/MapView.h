#pragma once

#include <QTimer>
#include <QWebEngineView>

#include <functional>
#include <memory>

#include "map/page/GoogleMap.h"
#include "map/page/MapPageLoads.h"
#include "settings/internet/ProxySettings.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace quorvel {

class TWebEngineMapBridge;

// The browser that shows the map page, with the map logic on top of it: loads the page through its
// temporary copy, tells the logic when the document is complete, polls the page every 500 ms and
// shows the error page when the page cannot be used.
class TMapView : public QWebEngineView {
  Q_OBJECT

 public:
  TMapView(const QString &versionText, double latitude, double longitude, int zoom, const QString &defaultMapFile,
           QWidget *parent = nullptr);
  ~TMapView() override;

  // The one browser profile of every map view: a disk cache in the user's cache folder and the
  // program's name as user agent.
  static QWebEngineProfile *Profile();
  // Only file, data and loopback addresses are reached from now on (unattended runs).
  static void RestrictToLocalAddresses();

  TGoogleMap &Map() { return *FMap; }

  // A link the user clicked on the page, which the view does not follow; unset, a web address opens
  // in the desktop's browser and anything else is dropped.
  std::function<void(const QUrl &)> OnLinkClicked;

  void LoadMap(const QString &mapFile) { LoadMapFile(mapFile, false); }
  void LoadMapFile(const QString &mapFile, bool forceNewCopy);
  // The proxy in effect, which the application's already is: the page answers the proxy's question
  // with its user and password; on a change the cache is emptied and the page loaded again.
  void SetProxy(const TProxy &proxy);
  void SetPolling(bool on);
  // The page is ready or shows the error page, and nothing waits to be sent.
  bool IsSettled() const;
  QString ErrorPageFile() const { return FErrorPageFile; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void childEvent(QChildEvent *event) override;

 private:
  void LoadChanged(const QWebEngineLoadingInfo &load);
  void LoadFinished();
  void Navigate(const QUrl &url);
  void PollTimer();
  void AfterPageWork();
  void ShowErrorPage();
  static bool IsWindowKey(const QKeyEvent &event);

  std::unique_ptr<TWebEngineMapBridge> FBridge;
  std::unique_ptr<TGoogleMap> FMap;
  QTimer FPollTimer;
  QString FErrorPageFile;
  bool FErrorPageLoading = false;
  TMapPageLoads FLoads;
  bool FLoaded = false;
  TProxy FProxy;
};

}  // namespace quorvel
