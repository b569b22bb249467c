#pragma once

#include "exiftool/ExifToolItem.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// How tag ids are shown before the names.
enum class TTagIdFormat { None = 0, Hexadecimal = 1, Decimal = 2 };
// What the search text is looked for in.
enum class TMetadataFilterMode { Names = 0, Values = 1, Both = 2 };

// One row of the metadata panel: a group, or a tag with its item.
struct TMetadataRow {
  bool IsGroup = false;
  QString GroupName;
  TExifToolItem Item;
  int Parent = -1;  // the group row, -1 at the top level
  std::vector<int> Children;
  bool Visible = true;
  bool Expanded = true;
};

// The expanded state of groups by name, kept across reads and program runs.
class TExpandedGroups {
 public:
  // A view on the settings' list of (state, group name): 0 collapsed, any other number expanded.
  explicit TExpandedGroups(QList<QPair<int, QString>> &groups) : FGroups(groups) {}
  bool IsExpanded(const QString &group) const;  // unknown groups are expanded
  void Set(const QString &group, bool expanded);

 private:
  QList<QPair<int, QString>> &FGroups;
};

// The rows of one read, their filter and the panel's status text. Rows are kept in tree order:
// a group row, then its tag rows.
class TMetadataRows {
 public:
  // Groups appear for items with a group; two consecutive items with equal name and value make one row.
  void Build(const TExifToolItems &items);
  void Clear();

  int Count() const { return static_cast<int>(FRows.size()); }
  const TMetadataRow &Row(int index) const { return FRows[static_cast<size_t>(index)]; }
  TMetadataRow &Row(int index) { return FRows[static_cast<size_t>(index)]; }
  const std::vector<int> &TopLevel() const { return FTopLevel; }

  bool DataFromImage() const { return FDataFromImage; }
  bool DataFromSidecar() const { return FDataFromSidecar; }

  // Shows the tag rows whose name or value holds the text (ignoring case); hides groups with none.
  void ApplyFilter(const QString &text, TMetadataFilterMode mode);
  int VisibleChildCount(int groupRow) const;

  // "%d Items in %d Groups" or "%d Items", counted over the top-level rows.
  QString StatusText() const;
  // The name column as shown: "0x0110: Model", "272: Model" or "Model"; a group row "Name (visible)".
  QString NameText(int row, TTagIdFormat format) const;
  // The rows, one line each ("name: value", groups by their text), CR LF between lines.
  QString CopyText(const std::vector<int> &rows, TTagIdFormat format) const;

 private:
  std::vector<TMetadataRow> FRows;
  std::vector<int> FTopLevel;
  bool FDataFromImage = false;
  bool FDataFromSidecar = false;
};

// The user's place in the panel, taken before a read clears it and put back after the next one.
struct TMetadataPlace {
  qint64 FocusHash = -1;  // the focused tag row's hash
  QString FocusGroup;     // or the focused group row's name
  std::vector<quint32> Selected;

  // Remembers focus, selection and the groups' expanded states.
  void Remember(const TMetadataRows &rows, int focusedRow, const std::vector<int> &selectedRows,
                TExpandedGroups &expanded);
  // Sets the groups' expanded states and gives the row to focus (-1 when none) and those to select.
  int Restore(TMetadataRows &rows, const TExpandedGroups &expanded, std::vector<int> &selectedRows) const;
};

}  // namespace quorvel
