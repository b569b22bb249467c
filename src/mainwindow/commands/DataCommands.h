#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quorvel {

class TChangesHistory;
class TImageData;
class TImageDataQueue;
class TMyExplorerItem;

using TRecordList = std::vector<std::shared_ptr<TImageData>>;

// The GPS date of every record becomes its taken date in UTC, in one undo group.
void TakenDateToGpsDate(const TRecordList &records, TChangesHistory &history);

// Every item's record forgets its values and changes and is read again in the background, whose report
// tells the window of it as of any read; its undo entries go.
void ResetRecords(const std::vector<TMyExplorerItem *> &items, TChangesHistory &history);

// What the field-selection dialog chose for a paste.
struct TPasteChoice {
  TImageDataItemTypeDynArray Fields;
  bool KeywordChangesOnly = false;
  bool ReplaceLists = false;
  bool SuppCategoryChangesOnly = false;
  bool TakenZoneOnly = false;
  bool CreatedZoneOnly = false;
  bool ReleaseZoneOnly = false;
};

// Copies the chosen fields of the source onto the targets in one undo group; their waiting saves are
// withdrawn first (a null queue has none).
void PasteData(TImageData &source, const TRecordList &targets, TChangesHistory &history, TImageDataQueue *queue,
               const TPasteChoice &choice, bool addGeoTags, TImageDataItemTypeSet keywordFields);

// A record without a position and the record taken at the same time whose position it takes.
struct TSameTimeMatch {
  std::shared_ptr<TImageData> Target;
  std::shared_ptr<TImageData> Source;
};

// For every target without a position and with a taken date, the first source (in list order, never the
// target itself) that has a position and was taken in the same second: in UTC when both know their
// taken date's zone, else by the taken dates as they stand.
std::vector<TSameTimeMatch> FindSameTimeImages(const TRecordList &targets, const TRecordList &sources);

// Each target takes its source's position and altitude, in one undo group; their waiting saves are
// withdrawn first (a null queue has none). Returns the changed records.
TRecordList InsertDataFromSameTimeImages(const std::vector<TSameTimeMatch> &matches, TChangesHistory &history,
                                         TImageDataQueue *queue);

// The dialog title of a paste: from a template, from the copied data, or from another file.
QString PasteCaption(const QString &templateName, bool fromCopyBuffer, const QString &sourceFile);

// The data templates of the data folder ("templates/*.xmp", not in sub-folders), sorted by name.
QStringList DataTemplateFiles(const QString &dataFolder);
// A template's menu caption: "&N name", an "&" of the name doubled so it shows as itself.
QString DataTemplateCaption(int number, const QString &fileName);

}  // namespace quorvel
