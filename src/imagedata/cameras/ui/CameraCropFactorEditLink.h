#pragma once

#include "common/ui/NumberBoxes.h"

#include <QStyledItemDelegate>

namespace quorvel {

// The spin box of the crop-factor cell: three decimals from 0 to 20 in steps of 0.1; a typed ","
// is taken as the decimal point.
class TCropFactorSpinEdit : public TDecimalSpinBox {
  Q_OBJECT

 public:
  explicit TCropFactorSpinEdit(QWidget *parent = nullptr);

 protected:
  double valueFromText(const QString &text) const override;
};

// In-place editor of the factor column of the camera list. The model gives the factor as the edit
// role and the learned factor as kLearnedFactorRole; a changed factor is stored through setData.
// Enter ends the edit keeping the factor, Escape cancels it; Up, Down, Page Up and Page Down
// without modifiers go to the list, which moves to the neighbouring row.
class TCameraCropFactorEditLink : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kLearnedFactorRole = Qt::UserRole + 1;

  explicit TCameraCropFactorEditLink(QObject *parent = nullptr);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace quorvel
