#pragma once

#include "imagedata/templates/ImageInfoFields.h"

#include <QString>
#include <QVector>

namespace quorvel {

struct TFilesKeys;

// The field sets of the file list: its report columns, the caption lines under thumbnails and the
// hints of both views, read from and written to their settings blobs; with them the map's hints, which
// the same dialog edits.
class TFileListLayouts {
 public:
  TFileListLayouts();

  // An empty or damaged blob gives the set's defaults.
  void Load(const TFilesKeys &keys);
  void Store(TFilesKeys &keys) const;
  // Every set back to its defaults.
  void SetDefaults();

  // Tags of the report columns after the name column, in their order. The folder column comes
  // directly after the name in flat and collection mode.
  QVector<int> ReportColumnTags(bool withFolderColumn) const;
  // The first lines visible fields of the thumbnail-caption set.
  QVector<int> CaptionFieldTags(int lines) const;
  int CaptionFieldCount() const { return Captions.GetVisibleCount(); }
  // Moves the report fields to the order the columns now show (tags after the name column).
  void StoreColumnOrder(const QVector<int> &tags);
  // The hint set of a view (0 report, 1 thumbnails).
  const TImageInfoFields &HintSet(int viewMode) const { return viewMode == 1 ? HintsThumbs : Hints; }
  // Whether the field shows in the view: among the report columns, or among the first lines captions.
  bool IsFieldShown(int field, int viewMode, int lines) const;

  TImageInfoFields Columns;
  TImageInfoFields Captions;
  TImageInfoFields Hints;
  TImageInfoFields HintsThumbs;
  TImageInfoFields MapHints;

 private:
  void SetColumnDefaults();
  void SetCaptionDefaults();
  void SetHintDefaults(TImageInfoFields &fields, bool showThumbnail);
  void SetMapHintDefaults();
};

}  // namespace quorvel
