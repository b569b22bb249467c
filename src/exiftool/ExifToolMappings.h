#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvel {

// The ExifTool tags that hold each of the program's metadata fields.
class TExifToolMappings {
 public:
  // The tags of a field, in order; empty for fields no tag holds.
  static QStringList TagsOf(TImageDataItemType field);
  // "-" + tag for every tag of every listed field, in list order.
  static QStringList TagArguments(const QVector<int> &fields);
  // The same joined with the separator.
  static QString GetTags(const QVector<int> &fields, const QString &separator);
};

}  // namespace quorvel
