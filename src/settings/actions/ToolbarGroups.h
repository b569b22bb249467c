#pragma once

#include <QList>
#include <QString>

#include <vector>

class QAction;

namespace quorvel {

class TIniFile;

// One button of a toolbar group and whether it is shown.
struct TToolbarGroupControl {
  QAction *Item = nullptr;
  bool Visible = true;
  // The command's caption without "&".
  QString GetCaption() const;
};

// A run of toolbar buttons between separators, named "1", "2" ... or by the window.
struct TToolbarGroup {
  QString Name;
  QString Caption;
  std::vector<TToolbarGroupControl> Controls;
  // The display caption, else the name.
  QString GetCaption() const { return Caption.isEmpty() ? Name : Caption; }
  int ControlCount() const { return static_cast<int>(Controls.size()); }
  int IndexOf(const QAction *item) const;
  // The index is clamped; nothing happens for an item of another group.
  void MoveControl(const QAction *item, int index);
};

// The order of a toolbar's groups and of the buttons in them, and which buttons are shown. Items
// are the toolbar's actions; a separator ends a group. The layout is stored under a prefix
// ("Toolbar.Files"): the groups' names in "<prefix>.Groups", the buttons of each group as
// "objectName,1" (shown) or ",0" (hidden) in "<prefix>.Controls.<name>".
class TToolbarGroups {
 public:
  TToolbarGroups() = default;
  // Groups from the toolbar's items in order: separators split them; unnamed items are left out.
  explicit TToolbarGroups(const QList<QAction *> &items);

  int Count() const { return static_cast<int>(FGroups.size()); }
  TToolbarGroup *GetGroup(int index);
  const TToolbarGroup *GetGroup(int index) const;
  int IndexOfGroup(const QString &name) const;
  TToolbarGroup *FindGroupOfItem(const QAction *item);
  const TToolbarGroupControl *FindControlByName(const QString &objectName) const;
  int GetItemPosition(const QAction *item) const;
  bool IsItemVisible(const QAction *item) const;

  // New indexes are clamped; names and items not found change nothing.
  void MoveGroup(const QString &name, int index);
  void MoveItem(const QAction *item, int index);
  void SetItemVisible(const QAction *item, bool visible);

  // Takes the other layout's group order, button order and visibility (what it lacks goes first, hidden).
  void Assign(const TToolbarGroups &other);
  bool DiffersFrom(const TToolbarGroups &other) const;

  // The toolbar's items as they are to be shown: each group preceded by a separator (null), hidden
  // buttons left out.
  QList<QAction *> Layout() const;

  void SaveToIni(TIniFile &ini, const QString &prefix) const;
  // Unknown groups and buttons are ignored; a button value without "," is shown.
  void LoadFromIni(const TIniFile &ini, const QString &prefix);

 private:
  std::vector<TToolbarGroup> FGroups;
};

}  // namespace quorvel
