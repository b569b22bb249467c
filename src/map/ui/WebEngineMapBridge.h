#pragma once

#include <QPointer>
#include <QVariant>

#include "map/page/MapBridge.h"

class QWebEnginePage;

namespace quorvel {

// The bridge on a browser page. Each call waits for the page's answer (a local event loop, at most
// the time-out), as the map view's callers need the result at once.
class TWebEngineMapBridge : public IMapBridge {
 public:
  explicit TWebEngineMapBridge(QWebEnginePage *page, int timeoutMs = 10000);

  // Settings a map page shown from a local file needs: scripts on, and local content may load
  // remote tiles; of the local files only those in the page's own folder.
  static void ConfigurePage(QWebEnginePage *page);

  TMapCallResult RunCall(const TMapCall &call) override;
  std::optional<QString> ReadPageValue(const QString &id, bool clear) override;
  std::optional<TMapPageSnapshot> Poll() override;
  bool ShowsPage(const QUrl &page) override;

  // Runs a script in the page's own scripting world and waits for its value; nothing on a time-out
  // or when there is no page.
  std::optional<QVariant> Evaluate(const QString &script);

 private:
  QPointer<QWebEnginePage> Page;
  int TimeoutMs;
};

}  // namespace quorvel
