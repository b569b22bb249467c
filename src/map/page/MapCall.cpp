/*
 * Joins a function name and its already encoded arguments into script text; no arguments give
 * "showInfo()".
 */
#include "map/page/MapCall.h"

#include <QStringList>

namespace quorvel {

QString TMapCall::Text() const {
  QStringList parts;
  parts.reserve(Args.size());
  for (const TMapCallArg &a : Args) parts.append(a.Text);
  return Function + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace quorvel
