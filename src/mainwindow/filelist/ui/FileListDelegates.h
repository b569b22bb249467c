#pragma once

#include "common/ui/FilePaintInfo.h"

#include <QStyledItemDelegate>
#include <QVector>

#include <functional>

namespace quorvel {

class TFileListSortProxy;
class TMyExplorerItem;
class TdmImageLists;

// The field number of the rating, which both views draw as stars.
inline constexpr int kRatingField = 27;

// What both delegates need to know of the list besides the item.
struct TFileListPaintContext {
  const TFilePaintInfo *Colors = nullptr;
  TdmImageLists *Images = nullptr;
  const TMyExplorerItem *HoveredItem = nullptr;
  int HoveredStars = -1;
  // Thumbnail view: the caption fields and how many of them are shown.
  QVector<int> CaptionFields;
  int CaptionLines = 0;
  bool ShowFileName = true;
  std::function<bool(const TMyExplorerItem &)> IsFocused;
  // The wait animation's tick, and who is told that a cell drew a frame of it (to show the next one).
  int WaitTick = 0;
  std::function<void()> OnWaitIconDrawn;
};

// Draws five rating stars 12 pixels apart from left, vertically centred on centerY.
void DrawRatingStars(QPainter &painter, int left, int centerY, int rating, int hoveredCount, bool hovered,
                     int starImage, int pitch);

// Report view: text colours by state and load, italic computed focal lengths, stars for the rating.
class TReportDelegate : public QStyledItemDelegate {
 public:
  TReportDelegate(const TFileListSortProxy &proxy, const TFileListPaintContext &context, QObject *parent);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 protected:
  // The folder column's text shortened to the cell as the path-shortening routine does it.
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

 private:
  const TFileListSortProxy &FProxy;
  const TFileListPaintContext &FContext;
};

// Thumbnail view: the whole cell (background, picture or icon, caption lines, name, badges).
class TThumbnailDelegate : public QStyledItemDelegate {
 public:
  TThumbnailDelegate(const TFileListSortProxy &proxy, const TFileListPaintContext &context, QObject *parent);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  void SetCellSize(const QSize &size) { FCellSize = size; }
  // The top of the rating line inside a cell, or -1 when the rating is not among the shown lines.
  int RatingLineTop(const QFontMetrics &metrics) const;
  // Where a cell shows its file's name; empty when names are not shown.
  QRect NameRect(const QRect &cell, const QFontMetrics &metrics) const;

 private:
  const TFileListSortProxy &FProxy;
  const TFileListPaintContext &FContext;
  QSize FCellSize{120, 120};
};

}  // namespace quorvel
