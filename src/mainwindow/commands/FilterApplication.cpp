/*
 * Tests file names and records against a filter built of four condition groups, carries that
 * filter to and from the settings, and backs the quick-filter choices. The name test comes first
 * and needs no record; a record's own data counts only once it is loaded. The choosing functions
 * change one group in place and then derive its switch from whether it still holds conditions.
 * They leave the filter's main switch alone, and FilterWantsOn tells whether it is wanted. The
 * search walk at the end is independent of the filter and works on indexes and callbacks.
 */
#include "mainwindow/commands/FilterApplication.h"

#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "search/FileFilter.h"
#include "search/ImageSearch.h"
#include "settings/SettingsFiles.h"

namespace quorvel {

namespace {

using Op = TImageSearchCompareOperator;

// A code other than 3 and 5 means equality, so 0 and also an unknown value such as 7 give Equal.
Op RatingOperator(int op) {
  switch (op) {
    case 3: return Op::LessOrEqual;
    case 5: return Op::GreaterOrEqual;
    default: return Op::Equal;
  }
}

bool HasConditions(const TImageSearchItemsGroup &group) { return group.GetCount() > 0; }

}  // namespace

bool FileNamePassesFilter(const TFileFilter &filter, const QString &fileName) {
  if (!filter.Enabled) return true;
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  return (!custom.IsActive() || custom.MatchFileName(fileName)) &&
         filter.GetGroup(TFileFilter::FileTypeGroup)->MatchFileName(fileName);
}

// The groups are taken in a fixed order, so the same conditions give the same text and two results
// can be compared. An active filter whose two name groups are both inactive gives an empty text,
// just as a switched-off filter does.
QString FlatScanNameTest(const TFileFilter &filter) {
  if (!filter.Enabled) return {};
  QStringList parts;
  for (const int index : {int(TFileFilter::CustomGroup), int(TFileFilter::FileTypeGroup)}) {
    TImageSearchItemsGroup &group = *filter.GetGroup(index);
    if (group.IsActive()) parts.append(QString::fromUtf8(group.GetText()));
  }
  return parts.join(u'\n');
}

bool ItemPassesFilter(const TFileFilter &filter, TImageData *record, const QString &fileName,
                      const TImageSearchReferencePoints &points) {
  if (!filter.Enabled || !record) return true;
  // The answer can turn from true to false when the record is loaded: with a rating condition set,
  // an unread file passes on its name and may fail once its rating is known. An item let through
  // unread has to be tested again after the read.
  if (!FileNamePassesFilter(filter, fileName)) return false;
  // Until the record is read the name alone decides.
  return !record->IsLoaded() || filter.MatchesImageData(*record, points);
}

QString FilterDescription(const TFileFilter &filter, const QList<TNamedSearch> &searches, bool multiLine) {
  QStringList parts;
  for (const int index : {int(TFileFilter::FileTypeGroup), int(TFileFilter::RatingGroup), int(TFileFilter::LocationGroup)}) {
    TImageSearchItemsGroup &group = *filter.GetGroup(index);
    // A quick-filter group is described by the conditions it holds, even when it is not active,
    // while the custom group below has to be active.
    if (HasConditions(group)) parts.append(QString::fromUtf8(group.GetText()));
  }
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  if (custom.IsActive()) {
    const QByteArray text = custom.GetText();
    QString shown = QString::fromUtf8(text);
    for (const TNamedSearch &search : searches) {
      // The comparison is byte for byte and the first equal search wins, so a condition spelled
      // differently appears as its raw text.
      if (search.Condition == text) {
        shown = u'"' + search.Name + u'"';
        break;
      }
    }
    parts.append(shown);
  }
  return parts.join(multiLine ? QStringLiteral("\r\nAND ") : QStringLiteral(" AND "));
}

namespace {

struct TFilterKey {
  int Group;
  // A pointer to the settings member lets loading and storing walk the same table, so a group
  // cannot be read from one key and written to another.
  QString TFilesKeys::*Condition;
};

constexpr TFilterKey kFilterKeys[] = {{TFileFilter::CustomGroup, &TFilesKeys::FilterCustomCondition},
                                      {TFileFilter::FileTypeGroup, &TFilesKeys::FilterFileTypeCondition},
                                      {TFileFilter::RatingGroup, &TFilesKeys::FilterRatingCondition},
                                      {TFileFilter::LocationGroup, &TFilesKeys::FilterLocationCondition}};

}  // namespace

void LoadFilterSettings(TFileFilter &filter, const TFilesKeys &keys) {
  for (const TFilterKey &key : kFilterKeys) {
    TImageSearchItemsGroup &group = *filter.GetGroup(key.Group);
    // The text has to be parsed before the switch is set, because a quick-filter group's switch
    // comes from the count of parsed conditions.
    group.ParseText((keys.*key.Condition).toUtf8());
    group.SetEnabled(key.Group == TFileFilter::CustomGroup ? keys.FilterCustomEnabled : group.GetCount() > 0);
  }
  filter.Enabled = keys.FiltersEnabled;
}

void StoreFilterSettings(TFileFilter &filter, TFilesKeys &keys) {
  // Conditions are written whether or not their group is active. Only the custom group has a
  // switch of its own in the settings.
  for (const TFilterKey &key : kFilterKeys) keys.*key.Condition = QString::fromUtf8(filter.GetGroup(key.Group)->GetText());
  keys.FilterCustomEnabled = filter.GetGroup(TFileFilter::CustomGroup)->IsActive();
  keys.FiltersEnabled = filter.Enabled;
}

bool FilterWantsOn(const TFileFilter &filter) {
  return filter.GetGroup(TFileFilter::CustomGroup)->IsActive() ||
         HasConditions(*filter.GetGroup(TFileFilter::FileTypeGroup)) ||
         HasConditions(*filter.GetGroup(TFileFilter::RatingGroup)) ||
         HasConditions(*filter.GetGroup(TFileFilter::LocationGroup));
}

bool FileTypeFilterChecked(const TFileFilter &filter, TFileFormatGroupType type) {
  const TImageSearchItemsGroup &group = *filter.GetGroup(TFileFilter::FileTypeGroup);
  // "All" is not a condition but the absence of every file-type item, so a single one found
  // unchecks it.
  if (type == TFileFormatGroupType::All) {
    for (int i = 0; i < kFileFormatGroupTypeCount; ++i) {
      if (group.HasFileTypeItem(static_cast<TFileFormatGroupType>(i))) return false;
    }
    return true;
  }
  return group.HasFileTypeItem(type);
}

void ChooseFileTypeFilter(TFileFilter &filter, TFileFormatGroupType type) {
  TImageSearchItemsGroup &group = *filter.GetGroup(TFileFilter::FileTypeGroup);
  // The checked state must be asked before the group changes. "All" clears the group whether
  // checked or not, so choosing it twice has the same result as once.
  if (FileTypeFilterChecked(filter, type) || type == TFileFormatGroupType::All) group.Clear();
  else group.SetFileTypeFilter(type);
  group.SetEnabled(HasConditions(group));
}

bool RatingFilterChecked(const TFileFilter &filter, int rating, int op) {
  return filter.GetGroup(TFileFilter::RatingGroup)->HasRatingItem(rating, RatingOperator(op));
}

void ChooseRatingFilter(TFileFilter &filter, int rating, int op) {
  TImageSearchItemsGroup &group = *filter.GetGroup(TFileFilter::RatingGroup);
  // Choosing rating 3 with operator 5 sets "at least 3", the same choice again clears it, and
  // rating 3 with operator 0 replaces it by "exactly 3". Test and setting share RatingOperator, so
  // they agree on the operator.
  if (RatingFilterChecked(filter, rating, op)) group.Clear();
  else group.SetRatingFilter(rating, RatingOperator(op));
  group.SetEnabled(HasConditions(group));
}

bool ChoosePositionFilter(TFileFilter &filter, bool withoutPosition, bool wasChecked, bool filterOn) {
  TImageSearchItemsGroup &group = *filter.GetGroup(TFileFilter::LocationGroup);
  // Only a checked entry of a filter that is on gets unchecked. With the filter off, choosing a
  // checked entry keeps it checked, so the choice applies the condition instead of removing it.
  const bool checked = !(wasChecked && filterOn);
  if (withoutPosition) {
    // The opposite condition is taken out first, so that the two do not stand in the group
    // together.
    group.SetWithPositionFilter(false);
    group.SetWithoutPositionFilter(checked);
  } else {
    group.SetWithoutPositionFilter(false);
    group.SetWithPositionFilter(checked);
  }
  group.SetEnabled(HasConditions(group));
  return checked;
}

QString FilterModeText(bool flatMode, bool collectionMode, bool filterOn, bool filesHidden, const QString &collection) {
  QString text;
  // The combined cases must come before the single ones, or "Flat Mode activated" would hide that
  // a filter is on too. Flat mode wins over collection mode in the wording, but the collection's
  // name is still added below.
  if (flatMode && filterOn) text = TranslateText(QStringLiteral("Filter and Flat Mode activated"));
  else if (collectionMode && filterOn) text = TranslateText(QStringLiteral("Filter and Collection Mode activated"));
  else if (flatMode) text = TranslateText(QStringLiteral("Flat Mode activated"));
  else if (collectionMode) text = TranslateText(QStringLiteral("Collection Mode activated"));
  else if (filterOn || filesHidden) text = TranslateText(QStringLiteral("Filter activated"));
  if (collectionMode && !collection.isEmpty()) text += QStringLiteral(" (\"") + collection + QStringLiteral("\")");
  return text;
}

std::vector<int> FindMatches(int count, int start, bool fromStart, const std::function<bool(int)> &matches,
                             const std::function<bool()> &cancelled) {
  std::vector<int> found;
  // An empty list ends here too, since no start is below a count of 0.
  if (start < 0 || start >= count) return found;
  // With 5 items and start 3, a walk from the start visits 3, 4, 0, 1, 2. A walk after the start
  // visits 4, 0, 1, 2 and never tests item 3 itself.
  int index = fromStart ? start : start + 1;
  bool wrapped = false;
  for (;;) {
    if (index >= count) {
      if (wrapped) break;
      wrapped = true;
      index = 0;
    }
    if (wrapped && index == start) break;
    // A cancelled walk returns the matches found so far, and the result alone does not tell it
    // from a finished one.
    if (cancelled && cancelled()) break;
    if (matches(index)) {
      found.push_back(index);
      if (!fromStart) break;
    }
    ++index;
  }
  return found;
}

}  // namespace quorvel
