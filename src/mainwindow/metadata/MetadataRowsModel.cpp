/*
 * Shows the flat rows of TMetadataRows to Qt's views as a tree. Each model index carries its row's
 * flat index as internal id, and parents and children are looked up from that number, so no
 * pointers into the rows are held. SetRows swaps the rows inside a model reset, which makes older
 * indexes invalid. Changes made in place through Rows() reach the view only when RowsChanged is
 * called afterwards.
 */
#include "mainwindow/metadata/MetadataRowsModel.h"

#include "common/text/Translation.h"

#include <QColor>
#include <QFont>

#include <algorithm>

namespace quorvel {

TMetadataRowsModel::TMetadataRowsModel(QObject *parent) : QAbstractItemModel(parent) {}

void TMetadataRowsModel::SetRows(TMetadataRows rows, TTagIdFormat format, bool sourceBoth) {
  beginResetModel();
  FRows = std::move(rows);
  FFormat = format;
  FSourceBoth = sourceBoth;
  endResetModel();
}

// The tag id format is kept for the next read.
void TMetadataRowsModel::Clear() { SetRows(TMetadataRows(), FFormat, false); }

void TMetadataRowsModel::RowsChanged() {
  if (FRows.Count() == 0) return;
  Q_EMIT dataChanged(IndexOf(0), IndexOf(FRows.Count() - 1, 1));
  // A group's caption holds its count of visible children, so each group's name cell is reported
  // separately.
  for (const int top : FRows.TopLevel())
    if (FRows.Row(top).IsGroup) Q_EMIT dataChanged(IndexOf(top), IndexOf(top));
}

int TMetadataRowsModel::RowOf(const QModelIndex &index) const {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

// Qt wants the place among the siblings, not the flat index. With a group at row 0 and its tags at
// 1 and 2, row 2 becomes row 1 under the group. The place is found by a linear search. A row out
// of range, such as the parent -1 of a top-level row, gives the invalid index that stands for the
// root.
QModelIndex TMetadataRowsModel::IndexOf(int row, int column) const {
  if (row < 0 || row >= FRows.Count()) return QModelIndex();
  const TMetadataRow &r = FRows.Row(row);
  const std::vector<int> &siblings = r.Parent < 0 ? FRows.TopLevel() : FRows.Row(r.Parent).Children;
  const auto at = std::find(siblings.begin(), siblings.end(), row);
  return createIndex(static_cast<int>(at - siblings.begin()), column, static_cast<quintptr>(row));
}

QModelIndex TMetadataRowsModel::index(int row, int column, const QModelIndex &parent) const {
  const std::vector<int> &rows = parent.isValid() ? FRows.Row(RowOf(parent)).Children : FRows.TopLevel();
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column > 1) return QModelIndex();
  return createIndex(row, column, static_cast<quintptr>(rows[static_cast<size_t>(row)]));
}

QModelIndex TMetadataRowsModel::parent(const QModelIndex &child) const {
  if (!child.isValid()) return QModelIndex();
  return IndexOf(FRows.Row(RowOf(child)).Parent);
}

int TMetadataRowsModel::rowCount(const QModelIndex &parent) const {
  if (!parent.isValid()) return static_cast<int>(FRows.TopLevel().size());
  // By Qt's convention only the first column has children.
  if (parent.column() != 0) return 0;
  return static_cast<int>(FRows.Row(RowOf(parent)).Children.size());
}

int TMetadataRowsModel::columnCount(const QModelIndex &) const { return 2; }

QVariant TMetadataRowsModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return QVariant();
  const int row = RowOf(index);
  const TMetadataRow &r = FRows.Row(row);
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == 0) return FRows.NameText(row, FFormat);
      return r.IsGroup ? QString() : r.Item.Value;
    case Qt::FontRole: {
      QFont font;
      if (r.IsGroup) {
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() + 2);
        return font;
      }
      // Errors and warnings are bold in the value column only; their names keep the normal font.
      if (index.column() == 1 && (r.Item.IsError() || r.Item.IsWarning())) {
        font.setBold(true);
        return font;
      }
      return QVariant();
    }
    case Qt::ForegroundRole:
      // A tag of only the image or only the sidecar stands out while both are shown.
      if (!r.IsGroup && FSourceBoth && r.Item.InImage != r.Item.InSidecar) return QColor(Qt::black);
      return QVariant();
    case RowIndexRole:
      // This is the flat index that Rows() takes, while index.row() counts only within the parent.
      return row;
    default:
      return QVariant();
  }
}

QVariant TMetadataRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  return section == 0 ? TranslateText(QStringLiteral("Name")) : TranslateText(QStringLiteral("Value"));
}

}  // namespace quorvel
