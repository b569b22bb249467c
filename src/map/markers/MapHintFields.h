#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

#include "imagedata/templates/ImageInfoFields.h"
#include "map/markers/MapInfoWindows.h"

namespace quorvel {

// The fields an image's map window shows when the user chose none: taken date, sublocation and the
// exposure values.
void SetMapHintDefaults(TImageInfoFields &fields);
// The map-hint layout of the settings blob; an empty blob gives the defaults.
void LoadMapHintFields(const QByteArray &blob, TImageInfoFields &fields);
// One row per visible field in layout order: its caption and the text fieldText gives for it.
QList<TMapInfoRow> MapHintRows(const TImageInfoFields &fields,
                               const std::function<QString(TImageDataItemType)> &fieldText);

}  // namespace quorvel
