#pragma once

#include "preferences/CameraCropFactorRows.h"

#include <QAbstractTableModel>

namespace quorvel {

// The camera rows as a two-column table; the factor column is edited through the crop-factor editor.
class TCameraCropFactorModel : public QAbstractTableModel {
 public:
  TCameraCropFactorModel(TCameraCropFactorRows &rows, QObject *parent) : QAbstractTableModel(parent), FRows(rows) {}
  int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : FRows.RowCount(); }
  int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  // A row is edited in its factor: the view then also ends that edit when its current row moves on.
  QModelIndex buddy(const QModelIndex &index) const override { return index.siblingAtColumn(1); }
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  void Refill(TCameraCropFactorRows::TMode mode, const QString &filter);
  void RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, 1)); }

 private:
  TCameraCropFactorRows &FRows;
};

}  // namespace quorvel
