#pragma once

#include "mainwindow/metadata/MetadataRows.h"

#include <QAbstractItemModel>

namespace quorvel {

// The metadata panel's rows as a two-column tree (name, value) for its view.
class TMetadataRowsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum { RowIndexRole = Qt::UserRole + 1 };

  explicit TMetadataRowsModel(QObject *parent = nullptr);

  // Replaces the rows; sourceBoth: the read asked for image and sidecar and a sidecar exists, so
  // tags from only one of them stand out.
  void SetRows(TMetadataRows rows, TTagIdFormat format, bool sourceBoth);
  void Clear();
  TMetadataRows &Rows() { return FRows; }
  const TMetadataRows &Rows() const { return FRows; }
  // Tells the view that visibility or group counts changed.
  void RowsChanged();
  // Tells the view that the column captions changed (another language).
  void CaptionsChanged() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

  int RowOf(const QModelIndex &index) const;
  QModelIndex IndexOf(int row, int column = 0) const;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  TMetadataRows FRows;
  TTagIdFormat FFormat = TTagIdFormat::None;
  bool FSourceBoth = false;
};

}  // namespace quorvel
