#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorvel {

// The names in use in one list, and the free form of a further name: the name itself, else the name
// followed by the suffix pattern (one "%d") with firstNumber, firstNumber + 1, ...: the first that is not
// in use. Each base name remembers the last number it gave, so n copies of one name get their numbers in
// time linear in n; that holds while names are only added, as when a list is read.
class TUniqueNames {
 public:
  TUniqueNames(const QString &pattern, int firstNumber, bool caseSensitive);

  void Add(const QString &name);
  void Add(const QStringList &names);
  bool Contains(const QString &name) const;
  // The free form of the name; it is not added.
  QString Unique(const QString &name);
  // The free form of the name, added.
  QString Take(const QString &name);

 private:
  QString Key(const QString &name) const;
  QString Numbered(const QString &name, qint64 number) const;

  QString FPattern;
  qint64 FFirstNumber;
  bool FCaseSensitive;
  QSet<QString> FUsed;           // by Key
  QHash<QString, qint64> FNext;  // by the base name's Key: the number to try first
};

}  // namespace quorvel
