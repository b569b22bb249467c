#pragma once

#include "imagedata/formats/FileFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

class TFileFilter;
class TImageData;
struct TFilesKeys;
struct TImageSearchReferencePoints;

// A named search of the search model: its name and its condition text.
struct TNamedSearch {
  QString Name;
  QByteArray Condition;
};

// Whether a file item is shown: the file name must pass the filter's name test; an unread record
// passes on its name alone; a read one must match every active group, measured from the points.
// A null record (a folder) always passes, and so does everything while the filter is off.
bool ItemPassesFilter(const TFileFilter &filter, TImageData *record, const QString &fileName,
                      const TImageSearchReferencePoints &points);
// The name test alone (the custom and file-type groups), which needs no record: true while the filter
// is off.
bool FileNamePassesFilter(const TFileFilter &filter, const QString &fileName);

// The conditions the name test is made of while the filter is on (the custom and file-type groups'
// texts); empty when it lets every name pass. A flat list scanned with one name test holds only the
// files that passed it.
QString FlatScanNameTest(const TFileFilter &filter);

// The filter as text: file type, rating, location and custom condition (the custom one by the
// name of the named search it equals), joined by " AND " or, multi-line, by a line break and "AND ".
QString FilterDescription(const TFileFilter &filter, const QList<TNamedSearch> &searches, bool multiLine);

// The filter as the settings keep it ([Files] FilterCustomCondition ... FiltersEnabled): the custom
// group with its own switch; a quick-filter group read from the file is on when it holds conditions.
void LoadFilterSettings(TFileFilter &filter, const TFilesKeys &keys);
void StoreFilterSettings(TFileFilter &filter, TFilesKeys &keys);

// The filter switches on when the custom group is active or a quick-filter group holds conditions.
bool FilterWantsOn(const TFileFilter &filter);

// The quick filters: choosing the checked entry empties the group, another entry replaces its
// conditions ("All" stands for no file-type condition).
void ChooseFileTypeFilter(TFileFilter &filter, TFileFormatGroupType type);
bool FileTypeFilterChecked(const TFileFilter &filter, TFileFormatGroupType type);
// Operators: 0 equal, 3 less or equal, 5 greater or equal.
void ChooseRatingFilter(TFileFilter &filter, int rating, int op);
bool RatingFilterChecked(const TFileFilter &filter, int rating, int op);
// Without (true) or with (false) a position; returns the new check state of the chosen entry.
bool ChoosePositionFilter(TFileFilter &filter, bool withoutPosition, bool wasChecked, bool filterOn);

// The text above the list naming the modes in effect; empty when none is.
QString FilterModeText(bool flatMode, bool collectionMode, bool filterOn, bool filesHidden, const QString &collection);

// The walk of a search over the list: from the start (every match) or after the start (the first
// match), wrapping once. Returns the matching indexes in walk order.
std::vector<int> FindMatches(int count, int start, bool fromStart, const std::function<bool(int index)> &matches,
                             const std::function<bool()> &cancelled = {});

}  // namespace quorvel
