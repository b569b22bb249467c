/*
 * Builds the hint text of one list entry: special entries are answered at once, and a file with
 * image data gets its lines in the order of the field set.
 */
#include "mainwindow/filelist/FileListHints.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "imagedata/templates/ImageInfoFields.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/ShownNames.h"

#include <QStringList>

namespace quorvel {

QString BuildFileHint(TFileListModel &model, TMyExplorerItem &item, const TImageInfoFields &fields, bool fullPath) {
  // Asked before the folder case, since a folder can have such a name too.
  if (!item.NameIsText()) return NameNotTextHint(item.IsFolder());
  if (item.IsFolder()) return ShownFileName(item.GetFilePath());
  if (!HasImageData(&item)) return {};
  QStringList lines;
  if (fields.ShowFileName)
    lines.append(SafeWideFormat(TranslateText(QStringLiteral("Name: %s")),
                                ShownFileName(fullPath ? item.GetFilePath() : item.FileName())));
  for (int i = 0; i < fields.GetVisibleCount(); ++i) {
    const TImageInfoField *field = fields.GetVisibleField(i);
    const int tag = Ord(field->FieldType);
    QString value;
    // GetItemColumnText gives an empty text for the rating, so its number is taken from the record
    // here.
    if (field->FieldType == TImageDataItemType::Rating)
      value = QString::number(item.GetImageData().GetRating(TImageDataItemType::Rating));
    else
      value = model.GetItemColumnText(item, tag);
    lines.append(field->GetCaption() + QStringLiteral(": ") + value);
  }
  QString text = lines.join(QStringLiteral("\r\n"));
  // Joining no lines at all gives an empty text, which happens when the set has neither the file
  // name nor a visible field.
  if (text.isEmpty() && fields.ShowThumbnail) text = QStringLiteral(" ");
  return text;
}

}  // namespace quorvel
