/*
 * Builds log entries for the map: each keeps its call and error, cut to the limit, and the local
 * time it was made, then joins them for display.
 */
#include "map/page/GoogleMapLog.h"

namespace quorvel {

QString CutMapLogText(const QString &text) {
  // The mark is added on top of the limit: 1001 characters come back as 1004.
  if (text.size() <= kMapLogTextLimit) return text;
  return text.left(kMapLogTextLimit) + QStringLiteral(" ...");
}

TGoogleMapLogItem::TGoogleMapLogItem(const QString &call, const QString &error)
    : FCall(CutMapLogText(call)), FError(CutMapLogText(error)), FTime(QDateTime::currentDateTime()) {}

QString TGoogleMapLogItem::DisplayText() const {
  // One arg call fills both places, so a "%2" inside the error text is left alone.
  if (HasError()) return QStringLiteral("ERROR: %1\r\n  %2").arg(FError, FCall);
  return FCall;
}

QString TGoogleMapLogItem::DisplayTextWithTime() const {
  const QString time = FTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (HasError()) return QStringLiteral("%1 ERROR: %2\r\n  %3").arg(time, FError, FCall);
  return QStringLiteral("%1 %2").arg(time, FCall);
}

}  // namespace quorvel
