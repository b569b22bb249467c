#include "settings/updates/ReleaseDate.h"

#include "common/base/Errors.h"

#include <QDate>

namespace quorvel {

namespace {

// The text up to the first of the stop characters (or the end); the rest stays in `text`.
QString CutPart(QString &text, const QString &stops) {
  qsizetype end = 0;
  while (end < text.size() && !stops.contains(text[end])) ++end;
  const QString part = text.left(end);
  text = text.mid(end + 1);
  return part;
}

int PartNumber(const QString &part) {
  bool ok = false;
  const int value = part.trimmed().toInt(&ok);
  return ok ? value : -1;
}

}  // namespace

double ParseReleaseDate(const QString &text) {
  QString rest = text.trimmed();
  const int day = PartNumber(CutPart(rest, QStringLiteral(".")));
  const int month = PartNumber(CutPart(rest, QStringLiteral(".")));
  const int year = PartNumber(CutPart(rest, QStringLiteral(" \t")));
  if (day < 0 || month < 0 || year < 0) return 0;
  const QDate date(year, month, day);
  if (!date.isValid() || year < 1)
    throw Error(QStringLiteral("\"%1\" is not a valid release date.").arg(text.trimmed()));
  return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

}  // namespace quorvel
