/*
 * Paints the cells of the file list, both as a report's columns and as thumbnails. Either delegate
 * gets its item from the sort proxy, and the colours, focus, hover and caption settings from a
 * paint context. From these it works out a state (selection and focus) and a load (whether the
 * record is loaded and changed), which together index the colour tables. The report delegate
 * adjusts an option and leaves the drawing to Qt's base class, adding just the stars. The
 * thumbnail delegate draws the whole cell itself, from the background up to the badges, so its
 * order of steps decides what covers what.
 */
#include "mainwindow/filelist/ui/FileListDelegates.h"

#include "common/files/Paths.h"
#include "common/ui/ImageLists.h"
#include "common/ui/WaitIcon.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/ThumbnailLayout.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace quorvel {

namespace {

// The star picture groups: fills of the filled and hovered stars per StarImage index.
QColor StarFill(int starImage, TStarLook look) {
  static const QColor filled[] = {QColor(255, 200, 0), QColor(255, 200, 0), QColor(200, 30, 40),
                                  QColor(255, 190, 0), QColor(254, 200, 146), QColor(255, 134, 135)};
  // The index is held within the six fills: 9 takes the last one and -1 the first.
  const QColor base = filled[qBound(0, starImage, 5)];
  return look == TStarLook::Hovered ? base.lighter(150) : base;
}

void DrawStar(QPainter &painter, const QPointF &center, qreal radius, TStarLook look, int starImage) {
  if (look == TStarLook::None) return;
  QPainterPath path;
  // Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it. The first
  // angle is -90 degrees, which points up because y grows downwards, so the star stands on two
  // tips.
  for (int i = 0; i < 10; ++i) {
    const qreal r = i % 2 == 0 ? radius : radius * 0.45;
    const qreal angle = M_PI / 5 * i - M_PI / 2;
    const QPointF point(center.x() + r * qCos(angle), center.y() + r * qSin(angle));
    if (i == 0) path.moveTo(point);
    else path.lineTo(point);
  }
  path.closeSubpath();
  painter.setPen(QPen(QColor(128, 128, 128), 0.8));
  painter.setBrush(look == TStarLook::Empty ? QBrush(Qt::NoBrush) : QBrush(StarFill(starImage, look)));
  painter.drawPath(path);
}

QIcon FileIcon(const QString &path, bool isFolder) {
  static QFileIconProvider provider;
  if (isFolder) return provider.icon(QFileIconProvider::Folder);
  // The type comes from the name alone, so the file is not opened and one that is gone still gets
  // an icon. The theme is asked for the exact type, then for the generic one, before the plain
  // file icon is used.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

// The current cell of the list with the keyboard gets the style's focus frame, as any list's item
// does; under the cell's picture and texts, which its tint would dull.
void DrawFocusFrame(QPainter &painter, const QStyleOptionViewItem &option) {
  QStyleOptionFocusRect frame;
  frame.QStyleOption::operator=(option);
  frame.rect = option.rect.adjusted(1, 1, -1, -1);
  // Some styles draw the frame only after keyboard navigation; setting the flag makes it show
  // after a mouse click too.
  frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
  frame.backgroundColor = option.palette.color(QPalette::Highlight);
  const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, option.widget);
}

bool IsChanged(TMyExplorerItem &item) { return item.HasRecord() && item.GetImageData().HasChanges(); }

bool IsLoaded(const TMyExplorerItem &item) {
  return item.HasRecord() && const_cast<TMyExplorerItem &>(item).GetImageData().IsLoaded();
}

}  // namespace

void DrawRatingStars(QPainter &painter, int left, int centerY, int rating, int hoveredCount, bool hovered,
                     int starImage, int pitch) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Each star is centred in a slot one pitch wide. With left 0 and pitch 16 the centres are at 8,
  // 24, 40, 56 and 72 and the radius is 7.2, so neighbours don't touch.
  for (int star = 0; star < 5; ++star)
    DrawStar(painter, QPointF(left + star * pitch + pitch / 2.0, centerY), pitch * 0.45,
             StarLook(star, rating, hoveredCount, hovered), starImage);
  painter.restore();
}

TReportDelegate::TReportDelegate(const TFileListSortProxy &proxy, const TFileListPaintContext &context,
                                 QObject *parent)
    : QStyledItemDelegate(parent), FProxy(proxy), FContext(context) {}

void TReportDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  TMyExplorerItem *item = FProxy.ItemAt(index);
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // Without image data or colours the cell keeps the base class's look; the code below relies on
  // having both.
  if (!HasImageData(item) || !FContext.Colors) {
    QStyledItemDelegate::paint(painter, opt, index);
    return;
  }
  const int tag = FProxy.headerData(index.column(), Qt::Horizontal, TFileListModel::FieldTagRole).toInt();
  const bool selected = opt.state & QStyle::State_Selected;
  const int state = PaintState(selected, FContext.IsFocused && FContext.IsFocused(*item));
  // A file that is gone shows struck through while its item keeps its changes.
  opt.font.setStrikeOut(item->Missing);
  TImageData &record = item->GetImageData();
  // Stays 0 while the record is not loaded, and such a row gets no stars in the rating column.
  int load = 0;
  if (record.IsLoaded()) {
    // Tag 1 and the folder column speak for the whole record, so a change to whichever field
    // colours them. Other columns follow their own field, and one without a field (Dummy) counts
    // as unchanged.
    const bool wholeRecord = tag == 1 || tag == kFolderColumnTag;
    const TImageDataItemType type = FieldTypeOfTag(tag);
    load = PaintLoad(true, wholeRecord ? record.HasChanges()
                                       : type != TImageDataItemType::Dummy && record.GetItemChanged(type));
    if ((tag == 7 && record.IsFocalLength35mmComputed()) || (tag == 6 && record.HasAssumedFocalLength()))
      opt.font.setItalic(true);
  }
  // The first index of the colour and star tables is 0 for the report and 1 for the thumbnails.
  const QColor color = FContext.Colors->TextColor[0][state][load];
  // Both roles are set because the style takes HighlightedText for a selected cell and Text for
  // the others.
  opt.palette.setColor(QPalette::Text, color);
  opt.palette.setColor(QPalette::HighlightedText, color);
  if (tag == kRatingField) {
    opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, index);
    if (load > 0) {
      const bool hovered = FContext.HoveredItem == item;
      DrawRatingStars(*painter, opt.rect.left(), opt.rect.center().y(), record.GetRating(TImageDataItemType::Rating),
                      FContext.HoveredStars, hovered, FContext.Colors->StarImage[0][state][load], kRatingStarPitch);
    }
    return;
  }
  QStyledItemDelegate::paint(painter, opt, index);
}

void TReportDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The base class's paint sets the option up again: the name's icon is part of that set-up.
  if (index.column() == 0) {
    const TMyExplorerItem *item = FProxy.ItemAt(index);
    option->icon = FileIcon(item ? item->GetFilePath() : QString(), item && item->IsFolder());
    option->features |= QStyleOptionViewItem::HasDecoration;
    return;
  }
  // Without a positive width there is nothing to fit the folder to, so its text stays whole.
  if (option->rect.width() <= 0 ||
      FProxy.headerData(index.column(), Qt::Horizontal, TFileListModel::FieldTagRole).toInt() != kFolderColumnTag)
    return;
  // A folder too long for its column keeps its last folders, which tell the files' folders apart.
  const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
  // The text is inset by this margin on both sides: with a style metric of 2 the margin is 3, and
  // a column of 100 pixels leaves 94 for the folder.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
  const QFontMetrics metrics(option->font);
  option->text = MinimizePathToWidth(
      option->text, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
      option->rect.width() - 2 * margin);
}

TThumbnailDelegate::TThumbnailDelegate(const TFileListSortProxy &proxy, const TFileListPaintContext &context,
                                       QObject *parent)
    : QStyledItemDelegate(parent), FProxy(proxy), FContext(context) {}

QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return FCellSize; }

// Gives the rating line's distance from the top of the cell, or -1 when the captions shown don't
// include it. It repeats the layout of paint, and the two must change together. With a cell height
// of 200, a line height of 15 and three captions, the caption block is 15 + 45 + 6 = 66 high; a
// rating on the second line is at 200 - 66 + 15 = 149.
int TThumbnailDelegate::RatingLineTop(const QFontMetrics &metrics) const {
  const int lineHeight = metrics.height();
  const int lines = qMin(FContext.CaptionLines, static_cast<int>(FContext.CaptionFields.size()));
  const int captionHeight = lineHeight + lines * lineHeight + 6;
  for (int line = 0; line < lines; ++line)
    if (FContext.CaptionFields[line] == kRatingField) return FCellSize.height() - captionHeight + line * lineHeight;
  return -1;
}

// The name's line at the bottom of the cell, which paint draws into; empty when names are off. In
// a cell 200 high with a line height of 15 it begins 181 below the top, just under the captions,
// which end at 179.
QRect TThumbnailDelegate::NameRect(const QRect &cell, const QFontMetrics &metrics) const {
  if (!FContext.ShowFileName) return {};
  return QRect(cell.left(), cell.bottom() - metrics.height() - 3, cell.width(), metrics.height());
}

void TThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  TMyExplorerItem *item = FProxy.ItemAt(index);
  // Leaves before the painter is saved; every later way out has to restore it, the early one for
  // folders included.
  if (!item || !FContext.Colors) return;
  const TFilePaintInfo &colors = *FContext.Colors;
  painter->save();
  const QRect cell = option.rect;
  const QFontMetrics metrics(option.font);
  const int lineHeight = metrics.height();
  const bool selected = option.state & QStyle::State_Selected;
  const int state = PaintState(selected, FContext.IsFocused && FContext.IsFocused(*item));
  const bool loaded = IsLoaded(*item);
  // A folder has no record to load or change, so it takes the fixed load 1.
  const int load = item->IsFolder() ? 1 : PaintLoad(loaded, loaded && IsChanged(*item));
  const int lines = qMin(FContext.CaptionLines, static_cast<int>(FContext.CaptionFields.size()));
  const int captionHeight = item->IsFolder() ? lineHeight : lineHeight + lines * lineHeight + 6;
  const auto width = [&](const QString &text) { return metrics.horizontalAdvance(text); };

  painter->fillRect(cell, colors.ThumbBackground[state][load]);
  if (option.state & QStyle::State_HasFocus) DrawFocusFrame(*painter, option);
  painter->setFont(option.font);
  if (item->IsFolder()) {
    painter->setPen(colors.FolderPen[state]);
    painter->drawRect(cell.adjusted(2, 2, -3, -3));
    // Half the smaller side after a margin of 10, at most 256: a cell of 170 x 200 gives an icon
    // of 80.
    const int size = qMin(256, qRound(qMin(cell.width() - 10, cell.height() - 10) / 2.0));
    const QRect icon(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
    if (FContext.Images)
      FContext.Images->DrawFolderIcon(*painter, icon.left(), icon.top(), size, item->GetFolderKind(),
                                      FContext.HoveredItem == item);
    else
      FileIcon(item->GetFilePath(), true).paint(painter, icon);
    painter->setPen(colors.TextColor[1][state][1]);
    painter->drawText(QRect(cell.left(), icon.bottom() + 2, cell.width(), lineHeight), Qt::AlignHCenter,
                      ShortenThumbnailCaption(item->DisplayName(), cell.width(), width));
  }
  painter->setPen(colors.ThumbFrame[state]);
  painter->drawRect(cell.adjusted(0, 0, -1, -1));
  // Folders end here, as the rest of the cell needs an image file's thumbnail and record.
  if (item->IsFolder()) {
    painter->restore();
    return;
  }

  // The caption block is kept free whether or not the record is loaded, so the picture doesn't
  // move when the captions appear. A cell of 170 x 200 with a block of 66 leaves 158 x 122.
  const QRect picture(cell.left() + 6, cell.top() + 6, cell.width() - 12, cell.height() - 12 - captionHeight);
  const QRect iconArea(cell.left() + 2, cell.top() + 2, cell.width() - 4, cell.height() - 4 - captionHeight);
  // A thumbnail is drawn if there is one. ThumbnailMade without a picture means that the attempt
  // is over and brought none; otherwise the result is still to come and the wait icon shows.
  if (!item->Thumbnail.isNull()) {
    // Smaller thumbnails are enlarged as well: 100 x 50 in a space of 158 x 122 becomes 158 x 79,
    // with 21 pixels free above it.
    const QSize fitted = item->Thumbnail.size().scaled(picture.size(), Qt::KeepAspectRatio);
    const QRect target(picture.left() + (picture.width() - fitted.width()) / 2,
                       picture.top() + (picture.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->drawImage(target, item->Thumbnail);
  } else if (item->ThumbnailMade) {
    // The file has no picture: its icon stands for it.
    const int side = FileIconSize(iconArea.width(), iconArea.height());
    FileIcon(item->GetFilePath(), false)
        .paint(painter, QRect(iconArea.center().x() - side / 2, iconArea.center().y() - side / 2, side, side));
  } else {
    DrawWaitIcon(*painter, iconArea, WaitIconSize(iconArea.width(), iconArea.height()),
                 WaitIconFrame(index.row(), FContext.WaitTick));
    // Called just for cells that drew a wait icon, so the listener learns that a painted cell is
    // still waiting.
    if (FContext.OnWaitIconDrawn) FContext.OnWaitIconDrawn();
  }

  // The 1 makes up for QRect's bottom(), which is the last row inside the cell; without it the
  // lines would be one pixel off RatingLineTop.
  int y = cell.bottom() - captionHeight + 1;
  if (loaded) {
    TImageData &record = item->GetImageData();
    auto *model = dynamic_cast<const TFileListModel *>(FProxy.sourceModel());
    for (int line = 0; line < lines; ++line, y += lineHeight) {
      const int field = FContext.CaptionFields[line];
      const TImageDataItemType type = FieldTypeOfTag(field);
      // Each line is coloured by its own field's change, while the background and the name follow
      // the whole record.
      const int fieldLoad = PaintLoad(true, type != TImageDataItemType::Dummy && record.GetItemChanged(type));
      if (field == kRatingField) {
        const int rating = record.GetRating(TImageDataItemType::Rating);
        const bool hovered = FContext.HoveredItem == item;
        // A rated item that is not hovered centres just its own stars; an unrated or hovered one
        // takes the room of all five. At a line height of 16, three stars begin 24 pixels left of
        // the centre and five begin 40 left.
        const int shown = rating > 0 && !hovered ? rating : 5;
        DrawRatingStars(*painter, cell.center().x() - shown * lineHeight / 2, y + lineHeight / 2, rating,
                        FContext.HoveredStars, hovered, colors.StarImage[1][state][fieldLoad], lineHeight);
        continue;
      }
      // Passed on to FitCoordinatesText below, which can ask for the coordinates again with
      // another length limit. When the proxy's source is not a TFileListModel the text is empty.
      const auto columnText = [&](int maxLength) {
        return model ? const_cast<TFileListModel *>(model)->GetItemColumnText(*item, field, maxLength) : QString();
      };
      QString text = columnText(0);
      text = type == TImageDataItemType::GpsCoordinates ? FitCoordinatesText(text, cell.width() - 11, columnText, width)
                                                        : ElideTextEnd(text, cell.width() - 11, width);
      // Starts from the option's font on every line, so that italics don't carry over to the next
      // field.
      QFont font = option.font;
      font.setItalic((field == 7 && record.IsFocalLength35mmComputed()) || (field == 6 && record.HasAssumedFocalLength()));
      painter->setFont(font);
      painter->setPen(colors.TextColor[1][state][fieldLoad]);
      painter->drawText(QRect(cell.left(), y, cell.width(), lineHeight), Qt::AlignHCenter, text);
    }
    // The last caption may have left italics set; the code after this expects the plain font.
    painter->setFont(option.font);
  }
  if (FContext.ShowFileName) {
    painter->setPen(colors.TextColor[1][state][load]);
    // A long name keeps its end (the extension and the numbers before it) after "..."; what still does
    // not fit, as a name of a few wide characters, is cut at its end.
    const QString name = ShortenThumbnailCaption(item->DisplayName(), cell.width(), width);
    QFont font = option.font;
    font.setStrikeOut(item->Missing);
    painter->setFont(font);
    painter->drawText(NameRect(cell, metrics), Qt::AlignHCenter, ElideTextEnd(name, cell.width() - 11, width));
    painter->setFont(option.font);
  }

  // Badges: waiting to be saved, position, direction, destination.
  if (loaded && FContext.Images) {
    TImageData &record = item->GetImageData();
    const auto *model = dynamic_cast<const TFileListModel *>(FProxy.sourceModel());
    // Without a model or a queue the item counts as not waiting to be saved.
    const QVector<int> badges =
        ThumbnailBadgeImages(model && model->Queue() && model->Queue()->IsQueued(record), record.HasPosition(0),
                             record.HasImageDirection(), record.HasPosition(1));
    // With no badges the box is left out too, rather than drawn empty over the picture.
    if (!badges.isEmpty()) {
      painter->setPen(colors.BadgePen[state]);
      painter->setBrush(colors.BadgeBrush[state]);
      painter->drawRect(cell.left() + 1, cell.top() + 1, BadgeBoxWidth(static_cast<int>(badges.size())), 20);
      // The pictures are 16 pixels apart, starting 2 inside the cell, so the third one begins at
      // 34.
      for (int i = 0; i < badges.size(); ++i)
        FContext.Images->GetImages16(true)->Draw(*painter, cell.left() + 2 + i * 16, cell.top() + 3, badges[i]);
    }
  }
  painter->restore();
}

}  // namespace quorvel
