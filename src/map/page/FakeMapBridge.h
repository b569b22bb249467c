#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include "map/page/MapBridge.h"

namespace quorvel {

// A page stand-in for tests of the map logic: records the calls, answers reads from a table of
// element texts, and fails the calls of chosen functions with a chosen error and page text.
class TFakeMapBridge : public IMapBridge {
 public:
  QStringList Calls;                    // the texts run, "QVM." in front
  QHash<QString, QString> Elements;     // the page's element texts
  QHash<QString, QString> FailingCalls; // function name -> the script's error message
  QHash<QString, QString> PageErrors;   // function name -> the text the page writes into "error" when it fails
  bool HasPage = true;
  int Polls = 0;
  // Runs while a call waits for the page, as the host's event loop would run timers and input.
  std::function<void(const TMapCall &)> DuringCall;
  // The document shown instead of the page the map loaded; empty while that page is shown.
  QUrl OtherDocument;

  TMapCallResult RunCall(const TMapCall &call) override;
  std::optional<QString> ReadPageValue(const QString &id, bool clear) override;
  std::optional<TMapPageSnapshot> Poll() override;
  bool ShowsPage(const QUrl &) override { return OtherDocument.isEmpty(); }
};

}  // namespace quorvel
