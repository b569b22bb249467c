/*
 * Splits a toolbar's actions into named groups and keeps the order of the groups, the order of the
 * buttons within each and their visibility. Moves work inside one vector, so a button stays in the
 * group it was built into, also when a layout is copied or loaded. The actions are held as plain
 * pointers that are never deleted here and must outlive the layout. Saving and loading address
 * groups by name and buttons by object name, with places counted from 1 in the file and from 0 in
 * memory.
 */
#include "settings/actions/ToolbarGroups.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"

#include <QAction>

#include <algorithm>

namespace quorvel {

namespace {

// An empty prefix gives the bare section name, without a leading dot.
QString Section(const QString &prefix, const QString &rest) {
  return prefix.isEmpty() ? rest : prefix + u'.' + rest;
}

template <typename T>
void MoveTo(std::vector<T> &items, int from, int to) {
  // The target is the index the item has afterwards: moving 0 to 2 in a, b, c, d gives b, c, a, d.
  // The list must not be empty, as the upper bound would fall below the lower; callers make sure
  // by finding the item first.
  to = std::clamp(to, 0, static_cast<int>(items.size()) - 1);
  if (from == to) return;
  T moved = std::move(items[static_cast<size_t>(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + to, std::move(moved));
}

}  // namespace

QString TToolbarGroupControl::GetCaption() const {
  return Item ? QString(Item->text()).remove(u'&') : QString();
}

int TToolbarGroup::IndexOf(const QAction *item) const {
  for (int i = 0; i < ControlCount(); ++i) {
    if (Controls[static_cast<size_t>(i)].Item == item) return i;
  }
  return -1;
}

void TToolbarGroup::MoveControl(const QAction *item, int index) {
  const int at = IndexOf(item);
  if (at >= 0) MoveTo(Controls, at, index);
}

TToolbarGroups::TToolbarGroups(const QList<QAction *> &items) {
  // Starting as if after a separator lets the first named item open a group. A group is made only
  // when such an item arrives, so repeated or trailing separators leave no empty ones: separator,
  // separator, A, B, separator, C gives "1" with A and B, and "2" with C.
  bool separator = true;
  for (QAction *item : items) {
    if (item->isSeparator()) {
      separator = true;
      continue;
    }
    if (item->objectName().isEmpty()) continue;
    if (separator) {
      FGroups.push_back({QString::number(FGroups.size() + 1), QString(), {}});
      separator = false;
    }
    FGroups.back().Controls.push_back({item, true});
  }
}

TToolbarGroup *TToolbarGroups::GetGroup(int index) {
  return index >= 0 && index < Count() ? &FGroups[static_cast<size_t>(index)] : nullptr;
}

const TToolbarGroup *TToolbarGroups::GetGroup(int index) const {
  return index >= 0 && index < Count() ? &FGroups[static_cast<size_t>(index)] : nullptr;
}

int TToolbarGroups::IndexOfGroup(const QString &name) const {
  for (int i = 0; i < Count(); ++i) {
    if (FGroups[static_cast<size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// The pointer refers to a place in the vector; after MoveGroup another group may stand there.
TToolbarGroup *TToolbarGroups::FindGroupOfItem(const QAction *item) {
  for (TToolbarGroup &group : FGroups) {
    if (group.IndexOf(item) >= 0) return &group;
  }
  return nullptr;
}

const TToolbarGroupControl *TToolbarGroups::FindControlByName(const QString &objectName) const {
  for (const TToolbarGroup &group : FGroups) {
    for (const TToolbarGroupControl &control : group.Controls) {
      if (control.Item->objectName().compare(objectName, Qt::CaseInsensitive) == 0) return &control;
    }
  }
  return nullptr;
}

// The position counts within the item's own group, hidden buttons included, not across the
// toolbar.
int TToolbarGroups::GetItemPosition(const QAction *item) const {
  for (const TToolbarGroup &group : FGroups) {
    if (const int at = group.IndexOf(item); at >= 0) return at;
  }
  return -1;
}

bool TToolbarGroups::IsItemVisible(const QAction *item) const {
  for (const TToolbarGroup &group : FGroups) {
    if (const int at = group.IndexOf(item); at >= 0) return group.Controls[static_cast<size_t>(at)].Visible;
  }
  return false;
}

void TToolbarGroups::MoveGroup(const QString &name, int index) {
  const int at = IndexOfGroup(name);
  if (at >= 0) MoveTo(FGroups, at, index);
}

void TToolbarGroups::MoveItem(const QAction *item, int index) {
  if (TToolbarGroup *group = FindGroupOfItem(item)) group->MoveControl(item, index);
}

void TToolbarGroups::SetItemVisible(const QAction *item, bool visible) {
  TToolbarGroup *group = FindGroupOfItem(item);
  if (group) group->Controls[static_cast<size_t>(group->IndexOf(item))].Visible = visible;
}

void TToolbarGroups::Assign(const TToolbarGroups &other) {
  // Each in turn moves to its place in the other layout, so the order ends as the other's.
  std::vector<QString> names;
  // The names are copied first because MoveGroup reorders the vector that would otherwise be
  // walked.
  for (const TToolbarGroup &group : FGroups) names.push_back(group.Name);
  // A group missing from the other layout gives -1, which is raised to 0.
  for (const QString &name : names) MoveGroup(name, std::max(other.IndexOfGroup(name), 0));
  for (TToolbarGroup &group : FGroups) {
    // Copied for the same reason as the names: MoveControl shifts the controls during the loop.
    std::vector<QAction *> items;
    for (const TToolbarGroupControl &control : group.Controls) items.push_back(control.Item);
    for (QAction *item : items) {
      group.MoveControl(item, std::max(other.GetItemPosition(item), 0));
      SetItemVisible(item, other.IsItemVisible(item));
    }
  }
}

bool TToolbarGroups::DiffersFrom(const TToolbarGroups &other) const {
  for (int i = 0; i < Count(); ++i) {
    const TToolbarGroup &group = FGroups[static_cast<size_t>(i)];
    if (other.IndexOfGroup(group.Name) != i) return true;
    for (int j = 0; j < group.ControlCount(); ++j) {
      const TToolbarGroupControl &control = group.Controls[static_cast<size_t>(j)];
      if (other.GetItemPosition(control.Item) != j || other.IsItemVisible(control.Item) != control.Visible) return true;
    }
  }
  return false;
}

QList<QAction *> TToolbarGroups::Layout() const {
  QList<QAction *> items;
  for (const TToolbarGroup &group : FGroups) {
    // The null also precedes the first group, and a group whose buttons are all hidden still adds
    // one.
    items.append(nullptr);
    for (const TToolbarGroupControl &control : group.Controls) {
      if (control.Visible) items.append(control.Item);
    }
  }
  return items;
}

void TToolbarGroups::SaveToIni(TIniFile &ini, const QString &prefix) const {
  try {
    for (int i = 0; i < Count(); ++i) {
      const TToolbarGroup &group = FGroups[static_cast<size_t>(i)];
      ini.WriteString(Section(prefix, QStringLiteral("Groups")), QString::number(i + 1), group.Name.toUtf8());
      const QString controls = Section(prefix, QStringLiteral("Controls.") + group.Name);
      // Without erasing, higher numbers left from a longer group would stay in the file and be
      // read again by LoadFromIni.
      ini.EraseSection(controls);
      for (int j = 0; j < group.ControlCount(); ++j) {
        const TToolbarGroupControl &control = group.Controls[static_cast<size_t>(j)];
        // The second button of group "1" under the prefix "Toolbar.Files", if hidden, is written
        // to "Toolbar.Files.Controls.1" as key 2 with its object name and ",0".
        ini.WriteString(controls, QString::number(j + 1),
                        control.Item->objectName().toUtf8() + (control.Visible ? ",1" : ",0"));
      }
    }
  } catch (const std::exception &error) {
    // The error is logged and goes no further, so the caller does not learn that saving stopped
    // partway.
    GLog(lcError, QStringLiteral("TToolbarGroups.SaveToIni(%1, %2)").arg(ini.FileName(), prefix), &error);
  }
}

void TToolbarGroups::LoadFromIni(const TIniFile &ini, const QString &prefix) {
  // Places are filled from the front, so moving a group forward to c leaves the ones already
  // placed before it alone. With groups 1, 2, 3 and "3" stored first, the order becomes 3, 1, 2.
  for (int c = 0; c < Count(); ++c) {
    const QString name = QString::fromUtf8(ini.ReadString(Section(prefix, QStringLiteral("Groups")), QString::number(c + 1)));
    if (!name.isEmpty()) MoveGroup(name, c);
    // Fetched after the move, since the slot may now hold another group. Its own name selects the
    // section, which also works when the stored name was empty or unknown.
    TToolbarGroup &group = FGroups[static_cast<size_t>(c)];
    const QString controls = Section(prefix, QStringLiteral("Controls.") + group.Name);
    for (int i = 0; i < group.ControlCount(); ++i) {
      const QByteArray value = ini.ReadString(controls, QString::number(i + 1));
      if (value.isEmpty()) continue;
      const qsizetype comma = value.indexOf(',');
      const QString objectName = QString::fromUtf8(comma < 0 ? value : value.left(comma));
      const QByteArray rest = comma < 0 ? QByteArray() : value.mid(comma + 1);
      // The search covers all groups, but MoveItem below only moves the button within its own
      // group.
      const TToolbarGroupControl *control = FindControlByName(objectName);
      if (!control) continue;
      // The action is taken out before MoveItem shifts the elements that the control pointer
      // refers to.
      QAction *item = control->Item;
      // Only an exact "0" hides the button; a missing or different flag shows it.
      SetItemVisible(item, rest != "0");
      MoveItem(item, i);
    }
  }
}

}  // namespace quorvel
