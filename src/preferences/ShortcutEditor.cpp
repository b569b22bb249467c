/*
 * Edits a private copy of the commands' shortcuts beside the table as built, so the actions keep
 * their keys until ApplyTo. The constructor reads the actions' current keys over that copy, and
 * the queries read the copy or compare it with the built table. Assign checks, looks for a holder,
 * asks, and only then writes.
 */
#include "preferences/ShortcutEditor.h"

#include "common/text/Translation.h"
#include "settings/actions/ShortcutKeys.h"

#include <QKeySequence>

namespace quorvel {

TShortcutEditor::TShortcutEditor(const TActionShortcuts &defaults, const QList<QAction *> &actions)
    : FDefaults(defaults), FWorking(defaults) {
  FWorking.ReadFromActions(actions);
}

quint16 TShortcutEditor::ShortCut(const QString &name) const {
  const TActionShortcut *entry = FWorking.FindByName(name);
  return entry ? entry->ShortCut : 0;
}

QString TShortcutEditor::ShortcutText(const QString &name) const {
  if (!HasEntry(name)) return {};
  const quint16 shortcut = ShortCut(name);
  // Zero alone is ambiguous: Compare tells a key taken away (-1, shown as "removed") from a
  // command that has none in the built table either.
  if (shortcut == 0) return Compare(name) == -1 ? TranslateText(QStringLiteral("removed")) : QString();
  return ShortcutToKeySequence(shortcut).toString(QKeySequence::NativeText);
}

QString TShortcutEditor::CommandHolding(quint16 shortcut) const {
  if (shortcut == 0) return {};
  const TActionShortcut *entry = FWorking.FindByShortCut(shortcut);
  return entry ? entry->ActionName : QString();
}

bool TShortcutEditor::CanAssign(const QString &name, quint16 shortcut) const {
  return HasEntry(name) && shortcut != ShortCut(name) && FWorking.IsShortCutAvailable(shortcut);
}

std::optional<quint16> TShortcutEditor::DefaultShortCut(const QString &name) const {
  const TActionShortcut *entry = FDefaults.FindByName(name);
  if (!entry) return std::nullopt;
  return entry->ShortCut;
}

bool TShortcutEditor::Assign(const QString &name, quint16 shortcut,
                             const std::function<bool(const QString &holder)> &confirm) {
  if (!CanAssign(name, shortcut)) return false;
  const QString holder = CommandHolding(shortcut);
  // CanAssign has refused the command's own key, so a holder found here is another command; a free
  // key is assigned without calling confirm.
  if (!holder.isEmpty() && !confirm(holder)) return false;
  FWorking.SetShortCut(name, shortcut);
  return true;
}

QString ShortcutMenuPath(const QStringList &captions, const QString &name) {
  QString path = captions.join(QStringLiteral(" | "));
  if (path.isEmpty()) path = name;
  return path.remove(u'&');
}

}  // namespace quorvel
