/*
 * Answers the bridge's operations from in-memory tables. A failing call can leave an error text
 * among the elements, which a later read or poll then collects.
 */
#include "map/page/FakeMapBridge.h"

namespace quorvel {

TMapCallResult TFakeMapBridge::RunCall(const TMapCall &call) {
  if (!HasPage) return {false, QStringLiteral("no page")};
  Calls.append(QStringLiteral("QVM.") + call.Text());
  // The hook runs after the call is recorded but before its failure is looked up, so it can still
  // decide how this call ends.
  if (DuringCall) DuringCall(call);
  const auto failing = FailingCalls.constFind(call.Function);
  if (failing == FailingCalls.cend()) return {true, {}};
  if (PageErrors.contains(call.Function)) Elements.insert(MapElement::Error, PageErrors.value(call.Function));
  return {false, failing.value()};
}

std::optional<QString> TFakeMapBridge::ReadPageValue(const QString &id, bool clear) {
  if (!HasPage) return std::nullopt;
  // A missing element reads as an empty text; nullopt stands for a missing page.
  const QString text = Elements.value(id);
  if (clear) Elements.remove(id);
  return text;
}

std::optional<TMapPageSnapshot> TFakeMapBridge::Poll() {
  if (!HasPage) return std::nullopt;
  ++Polls;
  TMapPageSnapshot snapshot;
  for (const QString &id : MapPolledKeptElements()) snapshot.Values.insert(id, Elements.value(id));
  for (const QString &id : MapPolledClearedElements()) snapshot.Values.insert(id, Elements.take(id));
  return snapshot;
}

}  // namespace quorvel
