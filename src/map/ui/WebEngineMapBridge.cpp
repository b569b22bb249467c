/*
 * Runs scripts in the map page and turns the asynchronous answers of the browser into return
 * values. RunCall, ReadPageValue and Poll each build one script and pass it to Evaluate, which
 * waits in a local event loop until the answer or the time-out comes. ConfigurePage prepares a
 * page beforehand, opening local files to it and narrowing them to its own folder through an
 * interceptor.
 */
#include "map/ui/WebEngineMapBridge.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

#include "map/page/MapJson.h"

namespace quorvel {

namespace {

// Shared with the page's callback, which may come after the wait gave up.
struct TPendingResult {
  bool Done = false;
  QVariant Value;
  // Set only while Evaluate is waiting; null tells the callback that there is no loop to end.
  QEventLoop *Loop = nullptr;
};

// Builds a JavaScript array literal: the ids a and b become ["a","b"], and an empty list becomes
// [].
QString JsonStringList(const QStringList &ids) {
  QStringList quoted;
  for (const QString &id : ids) quoted.append(JsonString(id));
  return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A file may be read by the page only from the page's own folder and below it: the map's scripts,
// styles and pictures. Nothing a map object or a popup names elsewhere on the disk is loaded.
class TOwnFolderOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo &info) override {
    const QUrl url = info.requestUrl();
    // The main frame is the map page itself, so it passes; the folder rule is for what that page
    // loads.
    if (!url.isLocalFile() || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    const QUrl page = info.firstPartyUrl();
    // A page that does not come from a file, such as one set as text, has no folder of its own and
    // gets no local files.
    if (!page.isLocalFile()) {
      info.block(true);
      return;
    }
    // The closing slash makes the comparison end at a folder name: /tmp/map2/a.js does not pass
    // for a page in /tmp/map.
    const QString folder = QFileInfo(page.toLocalFile()).absolutePath() + QLatin1Char('/');
    // Cleaning resolves dot segments first, so /tmp/map/../a.js is compared as /tmp/a.js and
    // blocked.
    if (!QDir::cleanPath(url.toLocalFile()).startsWith(folder)) info.block(true);
  }
};

}  // namespace

TWebEngineMapBridge::TWebEngineMapBridge(QWebEnginePage *page, int timeoutMs) : Page(page), TimeoutMs(timeoutMs) {}

void TWebEngineMapBridge::ConfigurePage(QWebEnginePage *page) {
  QWebEngineSettings *settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  // A failed load leaves the browser's built-in error page out, so it does not take the place of
  // the program's own.
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  // The attribute above allows local files in general; this interceptor limits them. The page is
  // its parent and deletes it.
  page->setUrlRequestInterceptor(new TOwnFolderOnly(page));
}

// Fragments are ignored, so a page that has moved to one of its own anchors still counts as the
// same page.
bool TWebEngineMapBridge::ShowsPage(const QUrl &page) {
  return !Page.isNull() && Page->url().adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
}

// Timers and page signals keep running during the wait, so a caller's state may have changed by
// the time this returns.
std::optional<QVariant> TWebEngineMapBridge::Evaluate(const QString &script) {
  if (Page.isNull() || Page->url().isEmpty()) return std::nullopt;
  auto pending = std::make_shared<TPendingResult>();
  Page->runJavaScript(script, QWebEngineScript::MainWorld, [pending](const QVariant &value) {
    pending->Done = true;
    pending->Value = value;
    if (pending->Loop != nullptr) pending->Loop->quit();
  });
  // If the answer is already there, no loop is entered, since nothing would end it before the
  // time-out.
  if (!pending->Done) {
    QEventLoop loop;
    pending->Loop = &loop;
    // The loop is the context of the timer, so an early answer that destroys the loop also cancels
    // the time-out.
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop lives on the stack. A late answer must find null here instead of a loop that no
    // longer exists.
    pending->Loop = nullptr;
  }
  // Done, not the value, tells a time-out from a script that returned undefined.
  if (!pending->Done) return std::nullopt;
  return pending->Value;
}

TMapCallResult TWebEngineMapBridge::RunCall(const TMapCall &call) {
  const QString script = QStringLiteral(
                             "(function () { try { QVM.%1; return 'ok'; } catch (e) {"
                             " return 'error:' + (e && e.message !== undefined ? e.message : String(e)); } })()")
                             .arg(call.Text());
  const std::optional<QVariant> value = Evaluate(script);
  if (!value) return {false, QStringLiteral("The map page did not answer")};
  const QString text = value->toString();
  if (text == QLatin1String("ok")) return {true, {}};
  // The prefix has six characters: "error:x is null" is reported as "x is null".
  if (text.startsWith(QLatin1String("error:"))) return {false, text.mid(6)};
  return {false, QStringLiteral("The map page did not answer")};
}

std::optional<QString> TWebEngineMapBridge::ReadPageValue(const QString &id, bool clear) {
  // Reading and clearing happen in one script, so the page cannot write a text in between that
  // would be lost. A missing element reads as an empty text, while no answer at all gives nothing.
  // Both arguments go in with one arg call, so a percent sign in the id is not taken for a place
  // marker.
  const QString script = QStringLiteral(
                             "(function (id, clear) { var e = document.getElementById(id); if (!e) return '';"
                             " var t = e.textContent; if (clear) e.textContent = ''; return t; })(%1, %2)")
                             .arg(JsonString(id), JsonBool(clear));
  const std::optional<QVariant> value = Evaluate(script);
  if (!value || !value->isValid()) return std::nullopt;
  return value->toString();
}

std::optional<TMapPageSnapshot> TWebEngineMapBridge::Poll() {
  const QString script = QStringLiteral(
                             "(function (cleared, kept) { var r = {};"
                             " kept.forEach(function (id) { var e = document.getElementById(id);"
                             " r[id] = e ? e.textContent : ''; });"
                             " cleared.forEach(function (id) { var e = document.getElementById(id);"
                             " r[id] = e ? e.textContent : ''; if (e) e.textContent = ''; });"
                             " return r; })(%1, %2)")
                             .arg(JsonStringList(MapPolledClearedElements()), JsonStringList(MapPolledKeptElements()));
  const std::optional<QVariant> value = Evaluate(script);
  // A usable answer arrives as a map from element id to text; any other type counts as no answer.
  if (!value || value->typeId() != QMetaType::QVariantMap) return std::nullopt;
  TMapPageSnapshot snapshot;
  const QVariantMap map = value->toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it) snapshot.Values.insert(it.key(), it.value().toString());
  return snapshot;
}

}  // namespace quorvel
