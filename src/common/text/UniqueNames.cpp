#include "common/text/UniqueNames.h"

namespace quorvel {

TUniqueNames::TUniqueNames(const QString &pattern, int firstNumber, bool caseSensitive)
    : FPattern(pattern), FFirstNumber(firstNumber), FCaseSensitive(caseSensitive) {}

// Folding keeps the length of every character and answers as the comparison without case does.
QString TUniqueNames::Key(const QString &name) const { return FCaseSensitive ? name : name.toCaseFolded(); }

QString TUniqueNames::Numbered(const QString &name, qint64 number) const {
  QString suffix = FPattern;
  suffix.replace(QLatin1String("%d"), QString::number(number));
  return name + suffix;
}

void TUniqueNames::Add(const QString &name) { FUsed.insert(Key(name)); }

void TUniqueNames::Add(const QStringList &names) {
  for (const QString &name : names) Add(name);
}

bool TUniqueNames::Contains(const QString &name) const { return FUsed.contains(Key(name)); }

QString TUniqueNames::Unique(const QString &name) {
  if (!Contains(name)) return name;
  // Every number below the remembered one was in use when it was tried, and names are not removed.
  const QString key = Key(name);
  auto found = FNext.find(key);
  if (found == FNext.end()) found = FNext.insert(key, FFirstNumber);
  qint64 &next = found.value();
  QString candidate = Numbered(name, next);
  while (Contains(candidate)) candidate = Numbered(name, ++next);
  return candidate;
}

QString TUniqueNames::Take(const QString &name) {
  const QString unique = Unique(name);
  Add(unique);
  return unique;
}

}  // namespace quorvel
