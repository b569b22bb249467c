#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class QAction;

namespace quorvel {

class TIniFile;

// The command name of a named search: "Search" or "Filter" followed by the MD5 digest of the
// name's UTF-8 bytes as 32 upper-case hexadecimal digits.
QString NamedSearchActionName(const QString &prefix, const QString &name);

// One command's shortcut in the stored 16-bit form (0 = none); a reserved entry may have no name.
struct TActionShortcut {
  QString ActionName;
  quint16 ShortCut = 0;
};

// The shortcuts the commands had when the program was built, the reserved ones, and the reading
// and writing of the changed ones in the settings file.
class TActionShortcuts {
 public:
  TActionShortcuts() = default;
  // One entry for every visible command, with its current shortcut.
  explicit TActionShortcuts(const QList<QAction *> &actions);

  int Count() const { return static_cast<int>(FEntries.size()); }
  const TActionShortcut *GetItem(int index) const;
  const TActionShortcut *FindByName(const QString &name) const;
  const TActionShortcut *FindByShortCut(quint16 shortcut) const;
  // The command's entry gets the shortcut; every other entry that had it loses it.
  void SetShortCut(const QString &name, quint16 shortcut);
  bool IsShortCutAvailable(quint16 shortcut) const;
  // Moves the entry holding the shortcut to the reserved ones, or reserves it without a command.
  void ReserveShortCut(quint16 shortcut);

  // The entries holding a shortcut whose command is in none of the listed names become reserved
  // (the reserved list is emptied first).
  void ReserveUnlistedShortCuts(const QSet<QString> &listedNames);
  // The entries afresh from the commands: every visible one whose shortcut is available and whose
  // name no reserved entry has.
  void ReadFromActions(const QList<QAction *> &actions);
  // Every command with an entry gets the entry's shortcut.
  void ApplyTo(const QList<QAction *> &actions) const;
  // Entries whose shortcut differs from the other table's entry of the same name.
  int CountDifferences(const TActionShortcuts &other) const;
  // 0 same; 1 differs (or only this table has it, with a shortcut); -1 this one has none where the
  // other has one.
  int CompareShortCut(const TActionShortcuts &other, const QString &name) const;

  // Keeps one "Search" and one "Filter" command per named search: commands of searches that are gone
  // leave the table and are deleted; for a new search both are made (caption, hint) and handed to `add` and the
  // table gets entries without shortcut. A command's data is its search's name.
  void UpdateSearchActions(const QList<QAction *> &actions, const QStringList &names,
                           const QList<QByteArray> &conditions, const std::function<void(QAction *)> &add);

  // Erases the section and writes, per command, its shortcut when it differs from the built one.
  void SaveToIni(const QList<QAction *> &actions, TIniFile &ini, const QString &section) const;
  // The shortcuts a settings file's section stores, by command name, in the file's order.
  static std::vector<TActionShortcut> StoredInIni(const TIniFile &ini, const QString &section);
  // Gives the stored shortcuts to the commands; an available one is first taken from the others.
  void LoadStored(const QList<QAction *> &actions, const std::vector<TActionShortcut> &stored) const;

 private:
  std::vector<TActionShortcut> FEntries;
  std::vector<TActionShortcut> FReserved;
};

}  // namespace quorvel
