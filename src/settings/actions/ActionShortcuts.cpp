/*
 * Holds a table of command names with 16-bit shortcuts and a second list of reserved ones, and
 * uses both to judge the live QAction objects. The table stands for the built state: SaveToIni
 * compares each command's current shortcut with it, and LoadStored changes the commands but leaves
 * the table alone, so later saves still see what differs. Reserving takes an entry out of the
 * table, after which its command is no longer found by name and so is neither applied nor saved.
 * Names are compared without regard to case in the lookups, but exactly in the set tests.
 */
#include "settings/actions/ActionShortcuts.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "settings/actions/ShortcutKeys.h"

#include <QAction>
#include <QCryptographicHash>

#include <algorithm>

namespace quorvel {

// Hashing gives a name of fixed length without spaces or punctuation, whatever the search is
// called, so it can serve as object name and as settings key. Names differing only in case give
// different commands.
QString NamedSearchActionName(const QString &prefix, const QString &name) {
  return prefix + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

namespace {

// A sequence without stored form, such as two chords, becomes 0 here and looks like no shortcut.
// SaveToIni therefore converts for itself, to tell the two apart.
quint16 StoredShortcut(const QAction *action) { return KeySequenceToShortcut(action->shortcut()).value_or(0); }

QAction *FindAction(const QList<QAction *> &actions, const QString &name) {
  for (QAction *action : actions) {
    if (action->objectName().compare(name, Qt::CaseInsensitive) == 0) return action;
  }
  return nullptr;
}

}  // namespace

TActionShortcuts::TActionShortcuts(const QList<QAction *> &actions) {
  for (const QAction *action : actions) {
    if (action->isVisible() && !action->objectName().isEmpty())
      FEntries.push_back({action->objectName(), StoredShortcut(action)});
  }
}

// The pointer leads into the vector, so it holds only until entries are added or erased; the same
// goes for both find methods.
const TActionShortcut *TActionShortcuts::GetItem(int index) const {
  return index >= 0 && index < Count() ? &FEntries[static_cast<size_t>(index)] : nullptr;
}

const TActionShortcut *TActionShortcuts::FindByName(const QString &name) const {
  for (const TActionShortcut &entry : FEntries) {
    if (entry.ActionName.compare(name, Qt::CaseInsensitive) == 0) return &entry;
  }
  return nullptr;
}

const TActionShortcut *TActionShortcuts::FindByShortCut(quint16 shortcut) const {
  for (const TActionShortcut &entry : FEntries) {
    if (entry.ShortCut == shortcut) return &entry;
  }
  return nullptr;
}

void TActionShortcuts::SetShortCut(const QString &name, quint16 shortcut) {
  for (TActionShortcut &entry : FEntries) {
    // The name is tested first so that the command itself keeps the shortcut. With 0x4053 on A,
    // giving it to B leaves A with 0; giving B 0 takes nothing from the others, since many
    // commands may have none.
    if (entry.ActionName.compare(name, Qt::CaseInsensitive) == 0) entry.ShortCut = shortcut;
    else if (shortcut != 0 && entry.ShortCut == shortcut) entry.ShortCut = 0;
  }
}

bool TActionShortcuts::IsShortCutAvailable(quint16 shortcut) const {
  if (shortcut == 0) return true;
  // Only reserved entries count. A shortcut that an ordinary command holds is still available,
  // because it can be taken from that command.
  return std::none_of(FReserved.begin(), FReserved.end(),
                      [shortcut](const TActionShortcut &entry) { return entry.ShortCut == shortcut; });
}

void TActionShortcuts::ReserveShortCut(quint16 shortcut) {
  const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                               [shortcut](const TActionShortcut &entry) { return entry.ShortCut == shortcut; });
  if (it == FEntries.end()) {
    // The key is blocked without a command. The empty name cannot match in ReadFromActions, which
    // skips nameless commands first.
    FReserved.push_back({QString(), shortcut});
    return;
  }
  FReserved.push_back(*it);
  FEntries.erase(it);
}

void TActionShortcuts::ReserveUnlistedShortCuts(const QSet<QString> &listedNames) {
  // This drops fixed keys reserved earlier as well, so ReserveShortCut calls have to come after
  // this method.
  FReserved.clear();
  for (auto it = FEntries.begin(); it != FEntries.end();) {
    // Entries without a shortcut stay even when unlisted, as they have nothing to reserve. The set
    // lookup is case-sensitive.
    if (it->ShortCut != 0 && !listedNames.contains(it->ActionName)) {
      FReserved.push_back(*it);
      it = FEntries.erase(it);
    } else {
      ++it;
    }
  }
}

void TActionShortcuts::ReadFromActions(const QList<QAction *> &actions) {
  FEntries.clear();
  for (const QAction *action : actions) {
    if (!action->isVisible() || action->objectName().isEmpty()) continue;
    const quint16 shortcut = StoredShortcut(action);
    // A command holding a reserved shortcut gets no entry at all, rather than one with 0;
    // otherwise ApplyTo would clear its shortcut.
    if (!IsShortCutAvailable(shortcut)) continue;
    const bool reservedName = std::any_of(FReserved.begin(), FReserved.end(), [action](const TActionShortcut &entry) {
      return entry.ActionName.compare(action->objectName(), Qt::CaseInsensitive) == 0;
    });
    if (!reservedName) FEntries.push_back({action->objectName(), shortcut});
  }
}

void TActionShortcuts::ApplyTo(const QList<QAction *> &actions) const {
  for (QAction *action : actions) {
    // An entry with 0 clears the command's shortcut, while a command without an entry keeps what
    // it has.
    if (const TActionShortcut *entry = FindByName(action->objectName()))
      action->setShortcut(ShortcutToKeySequence(entry->ShortCut));
  }
}

int TActionShortcuts::CountDifferences(const TActionShortcuts &other) const {
  int count = 0;
  for (const TActionShortcut &entry : FEntries) {
    const TActionShortcut *counterpart = other.FindByName(entry.ActionName);
    // Names that stand in one table only are not counted.
    if (counterpart && counterpart->ShortCut != entry.ShortCut) ++count;
  }
  return count;
}

int TActionShortcuts::CompareShortCut(const TActionShortcuts &other, const QString &name) const {
  const TActionShortcut *mine = FindByName(name);
  const TActionShortcut *theirs = other.FindByName(name);
  if (!mine || !theirs) return mine && mine->ShortCut != 0 ? 1 : 0;
  if (mine->ShortCut == 0 && theirs->ShortCut != 0) return -1;
  return mine->ShortCut != theirs->ShortCut ? 1 : 0;
}

void TActionShortcuts::UpdateSearchActions(const QList<QAction *> &actions, const QStringList &names,
                                           const QList<QByteArray> &conditions,
                                           const std::function<void(QAction *)> &add) {
  QSet<QString> wanted;
  for (const QString &name : names) {
    wanted.insert(NamedSearchActionName(QStringLiteral("Search"), name));
    wanted.insert(NamedSearchActionName(QStringLiteral("Filter"), name));
  }
  QSet<QString> present;
  for (QAction *action : actions) {
    const QString name = action->objectName();
    // Every command with one of these prefixes is taken for a named search's and deleted below if
    // unwanted, so no other command in the list may have a name starting like this.
    if (!name.startsWith(QLatin1String("Search")) && !name.startsWith(QLatin1String("Filter"))) continue;
    if (wanted.contains(name)) {
      present.insert(name);
      continue;
    }
    // The entry goes with its command, or the table would keep a name that no command has. The
    // list passed in still holds the deleted pointer, so it is not read again below.
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [&name](const TActionShortcut &entry) { return entry.ActionName == name; }),
                   FEntries.end());
    delete action;
  }
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString search = NamedSearchActionName(QStringLiteral("Search"), names[i]);
    const QString filter = NamedSearchActionName(QStringLiteral("Filter"), names[i]);
    // The two commands are made as a pair, so finding one is enough to leave the search alone.
    if (present.contains(search) || present.contains(filter)) continue;
    for (const QString &name : {search, filter}) {
      // A single "&" would mark a menu key: "Cats & Dogs" is stored as "Cats && Dogs" and shown
      // with one "&".
      auto *action = new QAction(QString(names[i]).replace(u'&', QStringLiteral("&&")));
      action->setObjectName(name);
      action->setToolTip(QString::fromUtf8(conditions.value(i)));
      // The search's name rides with the command: indexes shift when searches come and go.
      action->setData(names[i]);
      // The action is created without a parent, so the callback has to take ownership of it.
      add(action);
      FEntries.push_back({name, 0});
    }
  }
}

void TActionShortcuts::SaveToIni(const QList<QAction *> &actions, TIniFile &ini, const QString &section) const {
  // Erasing first removes the lines of commands that are back at their built shortcut, since those
  // are not written again.
  ini.EraseSection(section);
  for (const QAction *action : actions) {
    const TActionShortcut *entry = FindByName(action->objectName());
    if (!entry) continue;
    // A shortcut without stored form is never written: the command keeps its built one.
    const std::optional<quint16> current = KeySequenceToShortcut(action->shortcut());
    // A removed shortcut is written as 0: a command built with 0x4053 and now without keys gets
    // the value 0, which LoadStored reads as "none".
    if (current && *current != entry->ShortCut) ini.WriteInteger(section, entry->ActionName, *current);
  }
}

std::vector<TActionShortcut> TActionShortcuts::StoredInIni(const TIniFile &ini, const QString &section) {
  std::vector<TActionShortcut> stored;
  for (const QString &name : ini.ReadSection(section))
    stored.push_back({name, static_cast<quint16>(ini.ReadInteger(section, name, 0) & 0xFFFF)});
  return stored;
}

void TActionShortcuts::LoadStored(const QList<QAction *> &actions, const std::vector<TActionShortcut> &stored) const {
  for (const TActionShortcut &entry : stored) {
    QAction *action = FindAction(actions, entry.ActionName);
    if (!action) continue;
    const quint16 shortcut = entry.ShortCut;
    const QKeySequence sequence = ShortcutToKeySequence(shortcut);
    // Without this check the empty sequence would clear the command's shortcut, as a stored 0 does
    // on purpose.
    if (shortcut != 0 && sequence.isEmpty()) {
      GLog(lcError, QStringLiteral("Shortcut %1 of %2 has no key here; ignored").arg(shortcut).arg(entry.ActionName));
      continue;
    }
    // Entries are handled in order, so when two of them store the same available shortcut, the
    // later one takes it from the earlier.
    if (IsShortCutAvailable(shortcut) && shortcut != 0) {
      for (QAction *other : actions) {
        if (other != action && other->shortcut() == sequence) other->setShortcut(QKeySequence());
      }
    }
    action->setShortcut(sequence);
  }
}

}  // namespace quorvel
