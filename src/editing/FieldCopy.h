#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>

#include <vector>

namespace quorvel {

class TImageData;

// The fields whose values the edit dialog's field menu can insert from or copy to: IPTC/XMP texts of
// one line, several lines or a list, other than the given one.
std::vector<TImageDataItemType> FieldMenuFields(TImageDataItemType except);

// The text of a source field as it goes into a target field: a list's lines joined by "; " when the
// target is no list.
QString FieldTextFor(TImageDataItemType source, TImageDataItemType target, const QString &text);

// Adds a text to a field of a record: a list field takes it split at ";" and ",", merged with its
// entries; a multi-line text gets it appended; other fields are replaced.
void AddToField(TImageData &record, TImageDataItemType field, const QString &text);

}  // namespace quorvel
