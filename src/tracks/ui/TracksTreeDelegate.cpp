#include "tracks/ui/TracksTreeDelegate.h"

#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>

namespace quorvel {

QSize TTracksTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const auto *model = qobject_cast<const TTracksTreeModel *>(index.model());
  const TTrackNode *node = model ? model->NodeOf(index) : nullptr;
  if (!node || !node->Track || node->Track->LastError.isEmpty()) return size;
  // The height the node would have with its first line alone.
  QStyleOptionViewItem single = option;
  initStyleOption(&single, index);
  // The item view has made the line break a line separator.
  static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{2028}]"));
  single.text = single.text.section(lineBreak, 0, 0);
  const QStyle *style = single.widget ? single.widget->style() : QApplication::style();
  size.setHeight(3 * style->sizeFromContents(QStyle::CT_ItemViewItem, &single, QSize(), single.widget).height());
  return size;
}

}  // namespace quorvel
