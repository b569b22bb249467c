#pragma once

#include "settings/actions/ActionShortcuts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAction;

namespace quorvel {

// The Shortcuts page's rules: a working copy of the commands' shortcuts, compared with the table
// as built. The commands get the working shortcuts only when the dialog is confirmed.
class TShortcutEditor {
 public:
  // The working table starts as the built one read afresh from the commands' current shortcuts.
  TShortcutEditor(const TActionShortcuts &defaults, const QList<QAction *> &actions);

  const TActionShortcuts &Working() const { return FWorking; }
  const TActionShortcuts &Defaults() const { return FDefaults; }
  bool HasEntry(const QString &name) const { return FWorking.FindByName(name) != nullptr; }
  // The command's working shortcut; 0 without one or without entry.
  quint16 ShortCut(const QString &name) const;
  // 0 same as built, 1 changed, -1 removed (only the built table has one).
  int Compare(const QString &name) const { return FWorking.CompareShortCut(FDefaults, name); }
  // The shortcut column: the key's text, "removed" where only the built table has one, empty
  // without entry.
  QString ShortcutText(const QString &name) const;
  // The first command (in table order) holding the shortcut; empty for none and for 0.
  QString CommandHolding(quint16 shortcut) const;
  // "Assign": the command has an entry and the shortcut is another than its own and not reserved.
  bool CanAssign(const QString &name, quint16 shortcut) const;
  bool CanSetToDefault(const QString &name) const { return HasEntry(name) && Compare(name) != 0; }
  std::optional<quint16> DefaultShortCut(const QString &name) const;
  // Gives the command the shortcut, taking it from the command holding it once confirm (asked with
  // that command's name) agrees. False when nothing changed.
  bool Assign(const QString &name, quint16 shortcut, const std::function<bool(const QString &holder)> &confirm);
  int DifferenceCount() const { return FWorking.CountDifferences(FDefaults); }
  void ResetAll() { FWorking = FDefaults; }
  void ApplyTo(const QList<QAction *> &actions) const { FWorking.ApplyTo(actions); }

 private:
  TActionShortcuts FDefaults;
  TActionShortcuts FWorking;
};

// A command's menu path as the page shows it: the captions from the top menu down, joined with
// " | ", without "&"; the command's name when it lies in no menu.
QString ShortcutMenuPath(const QStringList &captions, const QString &name);

}  // namespace quorvel
