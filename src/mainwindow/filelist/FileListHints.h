#pragma once

#include <QString>

namespace quorvel {

class TFileListModel;
class TImageInfoFields;
class TMyExplorerItem;

// The hint of a file item: "Name: ..." when the set asks for the file name (the full path in flat
// and collection mode), then one "Caption: value" line per visible field, lines joined by CR LF.
// Folders get their path. An empty text means no hint, unless the set shows the thumbnail: then a
// single blank, so the hint still opens for the picture.
QString BuildFileHint(TFileListModel &model, TMyExplorerItem &item, const TImageInfoFields &fields, bool fullPath);

}  // namespace quorvel
