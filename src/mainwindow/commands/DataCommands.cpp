/*
 * Carries out commands that change the data of image records, and supplies captions and template
 * files for pasting. The commands that set values open one change group and hand a record to the
 * history before touching it; those given a save queue also withdraw the records from it before
 * the first value changes. FindSameTimeImages changes nothing: its pairs are the input of
 * InsertDataFromSameTimeImages.
 */
#include "mainwindow/commands/DataCommands.h"

#include "common/text/Translation.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/MyExplorerItem.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace quorvel {

void TakenDateToGpsDate(const TRecordList &records, TChangesHistory &history) {
  TChangeGroup group(history);
  for (const auto &record : records) {
    // Comes before the assignment, while the record still holds its old GPS date.
    history.AddChange(record);
    record->SetGpsDateFromTakenDate();
  }
}

namespace {

// The taken date in whole seconds; UTC when asked.
qint64 TakenSecond(TImageData &record, bool utc) {
  const double days = utc ? record.GetTakenDateUtc() : record.GetValue(TImageDataItemType::ExifTakenDate).ToDouble();
  // Dates count in days, so 0.25 becomes second 21600. Rounding goes to the nearest second, not
  // down: 10.2 and 10.4 s both give 10, but 10.4 and 10.6 s give 10 and 11 and do not match.
  return std::llround(days * 86400.0);
}

}  // namespace

std::vector<TSameTimeMatch> FindSameTimeImages(const TRecordList &targets, const TRecordList &sources) {
  std::vector<TSameTimeMatch> matches;
  for (const auto &target : targets) {
    if (!target || target->HasPosition(0) || !target->HasTakenDate()) continue;
    const bool targetZone = target->IsTakenDateZoneKnown();
    for (const auto &source : sources) {
      if (!source || source == target || !source->HasPosition(0) || !source->HasTakenDate()) continue;
      // Two cameras' clocks compare in UTC only when both know their zone.
      const bool utc = targetZone && source->IsTakenDateZoneKnown();
      // The choice of UTC is made for each pair, so the target's second is worked out anew for
      // every source; both sides use the same basis, never UTC against local time.
      if (TakenSecond(*source, utc) != TakenSecond(*target, utc)) continue;
      matches.push_back({target, source});
      // The first hit ends the search, so the order of the sources decides between several images
      // of the same second.
      break;
    }
  }
  return matches;
}

TRecordList InsertDataFromSameTimeImages(const std::vector<TSameTimeMatch> &matches, TChangesHistory &history,
                                         TImageDataQueue *queue) {
  TRecordList changed;
  for (const TSameTimeMatch &match : matches) changed.push_back(match.Target);
  // Without matches no change group is opened.
  if (changed.empty()) return changed;
  TChangeGroup group(history);
  for (const auto &target : changed) history.AddChange(target);
  if (queue) queue->RemoveRecords(changed);
  for (const TSameTimeMatch &match : matches)
    match.Source->ApplyToRecord(*match.Target, {TImageDataItemType::GpsCoordinates, TImageDataItemType::GpsAltitude},
                                false, false, false, false, false, false, false, 0);
  return changed;
}

void ResetRecords(const std::vector<TMyExplorerItem *> &items, TChangesHistory &history) {
  for (TMyExplorerItem *item : items) {
    if (!HasImageData(item)) continue;
    TImageData &record = item->GetImageData();
    // An undo entry left here could bring back values from before the new reading.
    history.RemoveRecord(&record);
    // Queued for reading now, not left to a next use: a record no panel shows would stay unread.
    record.ReadAgain(*item);
  }
}

void PasteData(TImageData &source, const TRecordList &targets, TChangesHistory &history, TImageDataQueue *queue,
               const TPasteChoice &choice, bool addGeoTags, TImageDataItemTypeSet keywordFields) {
  TChangeGroup group(history);
  for (const auto &target : targets) history.AddChange(target);
  // Same order as in InsertDataFromSameTimeImages: history, then queue, then the new values.
  if (queue) queue->RemoveRecords(targets);
  source.ApplyToRecords(targets, choice.Fields, choice.KeywordChangesOnly, choice.ReplaceLists,
                        choice.SuppCategoryChangesOnly, choice.TakenZoneOnly, choice.CreatedZoneOnly,
                        choice.ReleaseZoneOnly, addGeoTags, keywordFields);
}

QString PasteCaption(const QString &templateName, bool fromCopyBuffer, const QString &sourceFile) {
  // A template name takes precedence over the copy buffer; the source file counts only when
  // neither applies.
  if (!templateName.isEmpty())
    return QStringLiteral("%1 (%2)").arg(TranslateText(QStringLiteral("Assign from Template")), templateName);
  if (fromCopyBuffer) return TranslateText(QStringLiteral("Paste from Clipboard"));
  // The text carries "%s" rather than Qt's "%1", so it is filled by replace, with the file name
  // without its folder.
  return TranslateText(QStringLiteral("Paste from File \"%s\""))
      .replace(QStringLiteral("%s"), QFileInfo(sourceFile).fileName());
}

QStringList DataTemplateFiles(const QString &dataFolder) {
  const QDir folder(QDir(dataFolder).filePath(QStringLiteral("templates")));
  QStringList files;
  // A missing folder gives an empty list; the pattern ignores case, so "A.XMP" is found too.
  for (const QString &name : folder.entryList({QStringLiteral("*.xmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files.append(folder.filePath(name));
  return files;
}

QString DataTemplateCaption(int number, const QString &fileName) {
  // Only the last ending is cut: number 3 and "Black & White.v2.xmp" give "&3 Black && White.v2".
  // The name is filled in last, so a "%1" within it stays as it is.
  return QStringLiteral("&%1 %2").arg(number).arg(QFileInfo(fileName).completeBaseName().replace(u'&', QStringLiteral("&&")));
}

}  // namespace quorvel
