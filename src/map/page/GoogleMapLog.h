#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace quorvel {

// One entry of the map's log: a script call or a page report, with the error it gave.
class TGoogleMapLogItem {
 public:
  TGoogleMapLogItem(const QString &call, const QString &error);

  QString Call() const { return FCall; }
  QString Error() const { return FError; }
  QDateTime Time() const { return FTime; }
  bool HasError() const { return !FError.isEmpty(); }

  QString DisplayText() const;
  QString DisplayTextWithTime() const;

 private:
  QString FCall;
  QString FError;
  QDateTime FTime;
};

// Texts longer than this are cut so that large JSON arguments do not fill memory.
inline constexpr int kMapLogTextLimit = 1000;
// A log holding more items than this is emptied before the next one is added.
inline constexpr int kMapLogItemLimit = 50000;

QString CutMapLogText(const QString &text);

}  // namespace quorvel
