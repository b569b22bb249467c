/*
 * Holds the text side of a map log entry: the call and the error are cut to a limit on
 * construction, then formatted with or without the time.
 */
#include "map/GoogleMapLog.h"

namespace quorvel {

QString CutMapLogText(const QString &text) {
  if (text.size() <= kMapLogTextLimit) return text;
  // The mark comes on top of the limit, so a cut text is four characters longer than it.
  return text.left(kMapLogTextLimit) + QStringLiteral(" ...");
}

TGoogleMapLogItem::TGoogleMapLogItem(const QString &call, const QString &error)
    : m_Call(CutMapLogText(call)), m_Error(CutMapLogText(error)), m_Time(QDateTime::currentDateTime()) {}

QString TGoogleMapLogItem::DisplayText() const {
  if (HasError()) return QStringLiteral("ERROR: %1\r\n  %2").arg(m_Error, m_Call);
  return m_Call;
}

QString TGoogleMapLogItem::DisplayTextWithTime() const {
  const QString time = m_Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (HasError()) return QStringLiteral("%1 ERROR: %2\r\n  %3").arg(time, m_Error, m_Call);
  return QStringLiteral("%1 %2").arg(time, m_Call);
}

}  // namespace quorvel
