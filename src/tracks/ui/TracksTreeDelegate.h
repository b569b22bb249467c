#pragma once

#include <QStyledItemDelegate>

namespace quorvel {

// Paints the tracks tree's nodes as the item view does, but gives a track whose reading failed (its
// error on a second line) three times the height of a one-line node.
class TTracksTreeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace quorvel
