/*
 * Counts the list's files in one walk over the rows and words the status line from those counts.
 * The text is built from the counters alone, so it never touches a record. AllRecordsLoaded
 * answers one of the questions without the full walk.
 */
#include "mainwindow/filelist/FileCounts.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/FileListModel.h"

#include <cmath>

namespace quorvel {

namespace {

template <typename... Args>
QString F(const QString &english, const Args &...args) {
  // The text is looked up with its placeholders still in it, since with the numbers filled in each
  // count would be another text to translate.
  return SafeWideFormat(TranslateText(english), args...);
}

}  // namespace

TFileCounts CountFiles(const TFileListModel &model, const std::function<bool(const TMyExplorerItem &)> &isSelected,
                       const TImageDataQueue *queue) {
  TFileCounts c;
  for (int row = 0; row < model.ItemCount(); ++row) {
    TMyExplorerItem *item = model.Item(row);
    if (!item->NameIsText()) ++c.NamesNotText;
    if (!HasImageData(item)) continue;
    TImageData &record = item->GetImageData();
    const bool selected = isSelected && isSelected(*item);
    ++c.FilesTotal;
    // A change made since the file's save was queued is not in it.
    const bool unsaved = record.HasChanges() && !(queue && queue->HoldsChangesOf(record));
    ++(unsaved ? c.FilesUnsaved : c.FilesSaved);
    const bool loaded = record.IsLoaded();
    // A record that has not been read is not asked for its position, so the position counts grow
    // while the files are being read.
    const bool position = loaded && record.HasPosition(0);
    if (loaded) {
      ++c.FilesLoaded;
      if (item->MarkerShown) ++c.FilesMarkerShown;
      if (position) {
        ++c.FilesWithPosition;
        if (item->Visible) ++c.VisibleWithPosition;
        if (selected) ++c.SelectedWithPosition;
      }
    } else {
      c.AllLoaded = false;
    }
    // The counts above take in files that are not shown; from here on hidden ones are left out, so
    // VisibleUnsaved and VisibleSaved add up to VisibleFiles.
    if (!item->Visible) continue;
    ++c.VisibleFiles;
    ++(unsaved ? c.VisibleUnsaved : c.VisibleSaved);
    if (!selected) continue;
    ++c.VisibleSelected;
    if (!loaded) continue;
    if (position && !record.HasImageDirection()) ++c.SelectedWithoutDirection;
    // A track direction without an image direction is a mismatch as well. The tolerance lets 90
    // and 90.005 pass as equal, while 90 and 90.02 differ.
    if (record.HasTrackDirection() &&
        (!record.HasImageDirection() || std::fabs(record.GetTrackDirection() - record.GetImageDirection()) > 0.01))
      ++c.SelectedDirectionMismatch;
  }
  return c;
}

// Stops at the first record not read; a list without files gives true.
bool AllRecordsLoaded(const TFileListModel &model) {
  for (int row = 0; row < model.ItemCount(); ++row) {
    TMyExplorerItem *item = model.Item(row);
    if (HasImageData(item) && !item->GetImageData().IsLoaded()) return false;
  }
  return true;
}

QString BuildFilesStatusText(const TFileCounts &c, int foldersFound, bool filterOn) {
  QString text;
  // A folder count wins over the filter: then the total is shown without the number of visible
  // files.
  if (foldersFound != 0)
    text = F(QStringLiteral("%d Images in %d Directories"), c.FilesTotal, foldersFound);
  else if (filterOn)
    text = F(QStringLiteral("%d/%d Images"), c.VisibleFiles, c.FilesTotal);
  else
    text = F(QStringLiteral("%d Images"), c.FilesTotal);
  if (c.FilesLoaded != c.FilesTotal) {
    text += QStringLiteral(" , ") + F(QStringLiteral("Reading %d%%"), RoundedPercent(c.FilesLoaded, c.FilesTotal));
  }
  if (c.VisibleFiles > 0) {
    text += QLatin1Char(' ');
    if (filterOn)
      text += F(QStringLiteral("(%d/%d with Geo Data)"), c.VisibleWithPosition, c.FilesWithPosition);
    else
      text += F(QStringLiteral("(%d with Geo Data)"), c.FilesWithPosition);
  }
  bool selectedText = false;
  if (c.VisibleSelected > 0) {
    selectedText = true;
    text += QStringLiteral(" - ") + F(QStringLiteral("%d selected"), c.VisibleSelected);
    // Left out when no visible file or every one of them has a position, as the number would then
    // tell nothing new.
    if (c.VisibleWithPosition > 0 && c.VisibleWithPosition != c.VisibleFiles)
      text += QLatin1Char(' ') + F(QStringLiteral("(%d with Geo Data)"), c.SelectedWithPosition);
  }
  if (c.FilesUnsaved > 0) {
    // The comma joins to the selection part: " - 2 selected, 1 Changed", but "12 Images (3 with
    // Geo Data) 1 Changed".
    if (selectedText) text += QLatin1Char(',');
    text += QLatin1Char(' ') + F(QStringLiteral("%d Changed"), c.FilesUnsaved);
  }
  if (c.NamesNotText > 0) text += QStringLiteral(" - ") + F(QStringLiteral("%d Names not UTF-8"), c.NamesNotText);
  return text;
}

// With the usual rounding mode lrint takes halves to the even number: 1 of 8 is 12.5 and gives 12,
// 3 of 8 is 37.5 and gives 38.
int RoundedPercent(int part, int whole) {
  if (whole <= 0) return 0;
  return static_cast<int>(std::lrint(100.0 / whole * part));
}

}  // namespace quorvel
