/*
 * Presents the camera rows to a table view, with the name in column 0 and the crop factor in
 * column 1. The model stores no data: each call reads or writes the shared TCameraCropFactorRows,
 * which must outlive its use here. Code that changes those rows directly has to call RowChanged,
 * or the view keeps showing the old values.
 */
#include "preferences/ui/CameraCropFactorModel.h"

#include "common/text/Translation.h"
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace quorvel {

QVariant TCameraCropFactorModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? Tr("Make and Model") : Tr("Crop Factor");
}

Qt::ItemFlags TCameraCropFactorModel::flags(const QModelIndex &index) const {
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return index.column() == 1 ? flags | Qt::ItemIsEditable : flags;
}

QVariant TCameraCropFactorModel::data(const QModelIndex &index, int role) const {
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole: return index.column() == 0 ? FRows.Name(row).trimmed() : FRows.FactorText(row);
    case Qt::EditRole: return FRows.EditValue(row);
    case TCameraCropFactorEditLink::kLearnedFactorRole: return FRows.EditValue(row);
    case Qt::TextAlignmentRole:
      return int(Qt::AlignVCenter | (index.column() == 1 ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole: {
      if (!FRows.IsBold(row)) return {};
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case Qt::ForegroundRole:
      // Bold takes precedence: a row that is both grey and bold keeps the normal text colour.
      return FRows.IsGrey(row) && !FRows.IsBold(row) ? QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text))
                                                      : QVariant();
    default: return {};
  }
}

bool TCameraCropFactorModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role != Qt::EditRole || index.column() != 1) return false;
  FRows.SetFactor(index.row(), value.toDouble());
  // Both cells are announced because the font and colour depend on the row, so a new factor can
  // restyle the name too.
  Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
  return true;
}

void TCameraCropFactorModel::Refill(TCameraCropFactorRows::TMode mode, const QString &filter) {
  // The reset makes views drop their current index and selection, so a caller that wants to keep
  // the row must find it again afterwards.
  beginResetModel();
  FRows.Fill(mode, filter);
  endResetModel();
}

}  // namespace quorvel
