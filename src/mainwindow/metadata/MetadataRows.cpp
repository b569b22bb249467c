/*
 * Turns the flat list of items from one read into rows for a two-level tree, filters them, and
 * makes their texts. Rows refer to each other by their index in one vector, so the indexes hold
 * only until the next Build or Clear. TMetadataPlace carries focus and selection across that gap
 * by tag hash and group name, with the expanded states going through TExpandedGroups. Remember
 * must therefore run while the old rows still exist, and Restore after the new ones are built.
 */
#include "mainwindow/metadata/MetadataRows.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"

#include <algorithm>

namespace quorvel {

bool TExpandedGroups::IsExpanded(const QString &group) const {
  for (const auto &[state, name] : FGroups)
    if (name == group) return state != 0;
  return true;
}

void TExpandedGroups::Set(const QString &group, bool expanded) {
  for (auto &[state, name] : FGroups) {
    if (name == group) {
      state = expanded ? 1 : 0;
      return;
    }
  }
  // The state comes first in the pair, as in the settings' list this writes through to.
  FGroups.append({expanded ? 1 : 0, group});
}

void TMetadataRows::Clear() {
  FRows.clear();
  FTopLevel.clear();
  FDataFromImage = FDataFromSidecar = false;
}

// A group row starts whenever the group differs from the previous item's. Items of one group must
// come together to share a row: groups A, A, B, A give three group rows, two of them named A.
void TMetadataRows::Build(const TExifToolItems &items) {
  Clear();
  int parent = -1;
  const TExifToolItem *previous = nullptr;
  for (const TExifToolItem &item : items) {
    // The source flags are taken before a repeated item is skipped, so a tag merged into one row
    // still counts for both image and sidecar.
    FDataFromImage = FDataFromImage || item.InImage;
    FDataFromSidecar = FDataFromSidecar || item.InSidecar;
    if (!previous || previous->Group != item.Group) {
      parent = -1;
      if (!item.Group.isEmpty()) {
        TMetadataRow group;
        group.IsGroup = true;
        group.GroupName = item.Group;
        FRows.push_back(group);
        // The parent is kept as an index because a reference into FRows would dangle once
        // push_back reallocates.
        parent = Count() - 1;
        FTopLevel.push_back(parent);
      }
    } else if (previous->Name == item.Name && previous->Value == item.Value) {
      // The same tag from image and sidecar: one row.
      previous = &item;
      continue;
    }
    previous = &item;
    TMetadataRow row;
    row.Item = item;
    row.Parent = parent;
    FRows.push_back(row);
    const int index = Count() - 1;
    if (parent >= 0)
      FRows[static_cast<size_t>(parent)].Children.push_back(index);
    else
      FTopLevel.push_back(index);
  }
}

void TMetadataRows::ApplyFilter(const QString &text, TMetadataFilterMode mode) {
  // Text of blanks only counts as no filter and shows everything.
  const QString wanted = text.trimmed().toUpper();
  for (TMetadataRow &row : FRows) {
    if (row.IsGroup || wanted.isEmpty()) {
      row.Visible = true;
      continue;
    }
    const bool inName = mode != TMetadataFilterMode::Values && row.Item.Name.toUpper().contains(wanted);
    const bool inValue = mode != TMetadataFilterMode::Names && row.Item.Value.toUpper().contains(wanted);
    row.Visible = inName || inValue;
  }
  // Groups need a second pass, since their visibility depends on children that the first pass has
  // just decided. Top-level tags keep their result from that pass.
  for (const int top : FTopLevel) {
    TMetadataRow &row = FRows[static_cast<size_t>(top)];
    if (row.IsGroup) row.Visible = VisibleChildCount(top) > 0;
  }
}

int TMetadataRows::VisibleChildCount(int groupRow) const {
  const auto &children = Row(groupRow).Children;
  return static_cast<int>(std::count_if(children.begin(), children.end(), [this](int child) { return Row(child).Visible; }));
}

QString TMetadataRows::StatusText() const {
  int items = 0, groups = 0;
  for (const int top : FTopLevel) {
    const auto &children = Row(top).Children;
    // Build gives each group at least one child, so a row without children is a tag and counts as
    // one item. Two top-level tags and groups of 4 and 3 give 9 items in 2 groups. Hidden rows
    // count too, unlike in a group's own caption.
    items += children.empty() ? 1 : static_cast<int>(children.size());
    if (!children.empty()) ++groups;
  }
  if (groups > 0) return SafeWideFormat(TranslateText(QStringLiteral("%d Items in %d Groups")), {items, groups});
  return SafeWideFormat(TranslateText(QStringLiteral("%d Items")), {items});
}

QString TMetadataRows::NameText(int row, TTagIdFormat format) const {
  const TMetadataRow &r = Row(row);
  if (r.IsGroup) return SafeWideFormat(QStringLiteral("%s (%d)"), {r.GroupName, VisibleChildCount(row)});
  // A tag id of -1 means the tag has none, so the name stands alone in every format.
  if (r.Item.TagId == -1 || format == TTagIdFormat::None) return r.Item.Name;
  if (format == TTagIdFormat::Decimal) return SafeWideFormat(QStringLiteral("%d: %s"), {r.Item.TagId, r.Item.Name});
  return QStringLiteral("0x%1: ").arg(r.Item.TagId, 4, 16, QLatin1Char('0')) + r.Item.Name;
}

QString TMetadataRows::CopyText(const std::vector<int> &rows, TTagIdFormat format) const {
  std::vector<int> sorted = rows;
  // The lines come out in the panel's order, whatever order the rows were selected in.
  std::sort(sorted.begin(), sorted.end());
  QStringList lines;
  for (const int row : sorted) {
    if (row < 0 || row >= Count()) continue;
    const TMetadataRow &r = Row(row);
    lines << (r.IsGroup ? NameText(row, format) : NameText(row, format) + QStringLiteral(": ") + r.Item.Value);
  }
  return lines.join(QStringLiteral("\r\n"));
}

void TMetadataPlace::Remember(const TMetadataRows &rows, int focusedRow, const std::vector<int> &selectedRows,
                              TExpandedGroups &expanded) {
  FocusHash = -1;
  FocusGroup.clear();
  Selected.clear();
  if (focusedRow >= 0 && focusedRow < rows.Count()) {
    const TMetadataRow &row = rows.Row(focusedRow);
    if (row.IsGroup)
      FocusGroup = row.GroupName;
    else
      FocusHash = row.Item.Hash;
  }
  for (const int index : selectedRows) {
    if (index < 0 || index >= rows.Count()) continue;
    const TMetadataRow &row = rows.Row(index);
    // Rows with hash 0 are left out, as the hash could not tell them apart later.
    if (!row.IsGroup && row.Item.Hash > 0) Selected.push_back(row.Item.Hash);
  }
  // States are stored by name, so when two group rows share a name the later one decides for both.
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Row(i).IsGroup) expanded.Set(rows.Row(i).GroupName, rows.Row(i).Expanded);
}

int TMetadataPlace::Restore(TMetadataRows &rows, const TExpandedGroups &expanded, std::vector<int> &selectedRows) const {
  int focus = -1;
  selectedRows.clear();
  for (int i = 0; i < rows.Count(); ++i) {
    TMetadataRow &row = rows.Row(i);
    if (row.IsGroup) {
      row.Expanded = expanded.IsExpanded(row.GroupName);
      // The first group row with the remembered name takes the focus; the test on focus keeps
      // later ones of that name from taking it over.
      if (focus < 0 && !FocusGroup.isEmpty() && row.GroupName == FocusGroup) {
        focus = i;
        selectedRows.push_back(i);
      }
      continue;
    }
    if (focus < 0 && FocusHash >= 0 && row.Item.Hash == FocusHash) {
      focus = i;
      // The focused row is selected even if it was not before. The else below keeps it from being
      // listed twice when its hash is also among the selected ones.
      selectedRows.push_back(i);
    } else if (row.Item.Hash > 0 && std::find(Selected.begin(), Selected.end(), row.Item.Hash) != Selected.end()) {
      selectedRows.push_back(i);
    }
  }
  return focus;
}

}  // namespace quorvel
