// Evaluation of the time-zone tables. A zone's lines and rules are turned once into a sorted list of
// transitions, the way the database's own compiler does it: rule times and line ends are read as
// wall clock, standard time or UTC as their suffix says, and each rule change is placed in the year
// it belongs to. A lookup is then a binary search.
#include <algorithm>
#include <climits>
#include <cmath>

#include "geo/OlsonTZData.h"
#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

// Transitions are listed up to the end of this year; later moments are computed when asked.
constexpr int kTableLastYear = 2100;
constexpr int64_t kMinTime = LLONG_MIN / 4;

int32_t Seconds(double days) { return static_cast<int32_t>(std::llround(days * 86400.0)); }

int64_t LocalUntilSeconds(const TOlsonTZZoneItem &line) {
  return std::llround((line.Until - TZCalendar::SecondsToDateTime(0)) * 86400.0);
}

struct TransitionSink {
  std::vector<TOlsonTZTransition> &out;
  void Add(int64_t atSeconds, int32_t stdOffset, int32_t save, int line) {
    out.push_back({atSeconds * 1000, stdOffset, save, line});
  }
};

// State carried from line to line and year to year.
struct RunState {
  int32_t save = 0;          // daylight amount in force
  bool useStart = false;     // the line's start still needs its own transition
  int64_t startTime = kMinTime;
  int32_t startOffset = 0;   // total offset in force when the line starts
};

// The rule changes of one zone line in the years given, clipped to the line's start and end.
void RunRuleYears(const TOlsonTZZoneItem &line, int lineIndex, int firstYear, int lastYear, bool useUntil,
                  RunState &state, TransitionSink &sink) {
  const std::vector<TOlsonTZRuleItem> &rules = line.Rule->Items;
  const int32_t stdOffset = Seconds(line.GmtOffset);
  const int64_t untilLocal = useUntil ? LocalUntilSeconds(line) : 0;
  const int untilYear = useUntil ? TZCalendar::YearOf(line.Until) : INT_MAX;
  std::vector<int64_t> start(rules.size());
  std::vector<bool> todo(rules.size());
  for (int year = firstYear; year <= lastYear; ++year) {
    if (useUntil && year > untilYear) break;
    for (size_t j = 0; j < rules.size(); ++j) {
      todo[j] = rules[j].FromYear <= year && year <= rules[j].ToYear;
      if (todo[j]) start[j] = rules[j].StartSeconds(year);
    }
    for (;;) {
      int64_t untilTime = 0;
      if (useUntil) {
        untilTime = untilLocal;
        if (line.UntilKind != TOlsonTimeKind::Universal) untilTime -= stdOffset;
        if (line.UntilKind == TOlsonTimeKind::Wall) untilTime -= state.save;
      }
      // The rule of the year that takes effect first, in UTC.
      int k = -1;
      int64_t kTime = 0;
      for (size_t j = 0; j < rules.size(); ++j) {
        if (!todo[j]) continue;
        int64_t offset = rules[j].AtKind == TOlsonTimeKind::Universal ? 0 : stdOffset;
        if (rules[j].AtKind == TOlsonTimeKind::Wall) offset += state.save;
        const int64_t jTime = start[j] - offset;
        if (k < 0 || jTime < kTime) {
          k = static_cast<int>(j);
          kTime = jTime;
        }
      }
      if (k < 0) break;
      todo[static_cast<size_t>(k)] = false;
      if (useUntil && kTime >= untilTime) break;
      state.save = Seconds(rules[static_cast<size_t>(k)].Save);
      if (state.useStart && kTime == state.startTime) state.useStart = false;
      if (state.useStart && kTime < state.startTime) {
        state.startOffset = stdOffset + state.save;
        continue;
      }
      sink.Add(kTime, stdOffset, state.save, lineIndex);
    }
  }
}

}  // namespace

int64_t TOlsonTZRuleItem::StartSeconds(int year) const {
  return TZCalendar::RuleDay(year, Month, Day, Weekday, OnOrBefore) * 86400 + std::llround(At * 86400.0);
}

void TOlsonTZZone::BuildTransitions(int firstYear) {
  fTransitions.clear();
  fInitial = {kMinTime, 0, 0, 0};
  const int count = static_cast<int>(Items.size());
  std::vector<TOlsonTZTransition> raw;
  TransitionSink sink{raw};
  RunState state;
  for (int i = 0; i < count; ++i) {
    const TOlsonTZZoneItem &line = Items[static_cast<size_t>(i)];
    // Each line starts in standard time until one of its own rules says otherwise.
    state.save = 0;
    state.useStart = i > 0 && state.startTime > kMinTime;
    const bool useUntil = i < count - 1;
    const int32_t stdOffset = Seconds(line.GmtOffset);
    state.startOffset = stdOffset;
    if (!line.Rule) {
      state.save = line.HasFixedSave ? Seconds(line.FixedSave) : 0;
      if (state.useStart) {
        sink.Add(state.startTime, stdOffset, state.save, i);
        state.useStart = false;
      } else if (i == 0) {
        fInitial = {kMinTime, stdOffset, state.save, 0};
      }
    } else {
      if (i == 0) fInitial = {kMinTime, stdOffset, 0, 0};
      RunRuleYears(line, i, firstYear, kTableLastYear, useUntil, state, sink);
    }
    if (state.useStart) sink.Add(state.startTime, stdOffset, state.startOffset - stdOffset, i);
    if (useUntil) {
      state.startTime = LocalUntilSeconds(line);
      if (line.UntilKind == TOlsonTimeKind::Wall) state.startTime -= state.save;
      if (line.UntilKind != TOlsonTimeKind::Universal) state.startTime -= stdOffset;
    }
  }

  std::stable_sort(raw.begin(), raw.end(), [](const auto &a, const auto &b) { return a.At < b.At; });
  // A change whose local time does not pass the previous change's local time replaces that change
  // (the compiler's rule); a change that changes nothing is dropped.
  for (const TOlsonTZTransition &t : raw) {
    if (!fTransitions.empty()) {
      const TOlsonTZTransition &last = fTransitions.back();
      const TOlsonTZTransition &beforeLast =
          fTransitions.size() >= 2 ? fTransitions[fTransitions.size() - 2] : fInitial;
      if (t.At + 1000LL * (last.StdOffset + last.Save) <=
          last.At + 1000LL * (beforeLast.StdOffset + beforeLast.Save)) {
        const int64_t at = last.At;
        fTransitions.back() = t;
        fTransitions.back().At = at;
        continue;
      }
    }
    const TOlsonTZTransition &previous = fTransitions.empty() ? fInitial : fTransitions.back();
    if (fTransitions.empty() || previous.StdOffset != t.StdOffset || previous.Save != t.Save ||
        Items[static_cast<size_t>(previous.Line)].HasDaylightRule() !=
            Items[static_cast<size_t>(t.Line)].HasDaylightRule()) {
      fTransitions.push_back(t);
    }
  }
  fTableEnd = TZCalendar::DaysFromCivil(kTableLastYear + 1, 1, 1) * 86400000LL - 2 * 86400000LL;
}

bool TOlsonTZZone::StateAt(int64_t atMs, TOlsonTZTransition &state) const {
  if (Items.empty()) return false;
  const auto next = std::upper_bound(fTransitions.begin(), fTransitions.end(), atMs,
                                     [](int64_t at, const TOlsonTZTransition &t) { return at < t.At; });
  state = next == fTransitions.begin() ? fInitial : *(next - 1);
  const TOlsonTZZoneItem &last = Items.back();
  if (atMs < fTableEnd || !last.Rule || state.Line != static_cast<int>(Items.size()) - 1) return true;

  // Past the table: the last line's rules of the years around the moment.
  const int year = TZCalendar::YearOf(TZCalendar::SecondsToDateTime(atMs / 1000));
  std::vector<TOlsonTZTransition> around;
  TransitionSink sink{around};
  RunState run;
  run.save = state.Save;
  RunRuleYears(last, state.Line, year - 1, year + 1, false, run, sink);
  for (const TOlsonTZTransition &t : around) {
    if (t.At <= atMs) state = t;
  }
  return true;
}

const TOlsonTZZoneItem *TOlsonTZZone::ItemAt(double dateTime) const {
  TOlsonTZTransition state;
  if (!StateAt(TZCalendar::DateTimeToMilliseconds(dateTime), state)) return nullptr;
  return &Items[static_cast<size_t>(state.Line)];
}

bool TOlsonTZZone::GetUtcOffset(double &offset, double dateTime) const {
  TOlsonTZTransition state;
  if (!StateAt(TZCalendar::DateTimeToMilliseconds(dateTime), state)) return false;
  offset = state.StdOffset / 86400.0;
  return true;
}

double TOlsonTZZone::UtcOffsetOrZero(double dateTime) const {
  double offset = 0;
  return GetUtcOffset(offset, dateTime) ? offset : 0;
}

bool TOlsonTZZone::GetDstSave(double &amount, double dateTime) const {
  TOlsonTZTransition state;
  if (!StateAt(TZCalendar::DateTimeToMilliseconds(dateTime), state)) return false;
  if (!Items[static_cast<size_t>(state.Line)].HasDaylightRule()) return false;
  amount = state.Save / 86400.0;
  return true;
}

double TOlsonTZZone::DstSaveOrZero(double dateTime) const {
  double amount = 0;
  return GetDstSave(amount, dateTime) ? amount : 0;
}

bool TOlsonTZData::GetUtcOffset(const QString &zone, double &offset, double dateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetUtcOffset(offset, dateTime);
}

bool TOlsonTZData::GetDstSave(const QString &zone, double &amount, double dateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetDstSave(amount, dateTime);
}

void TOlsonTZData::FillSimpleItems(const QList<double> &dates, bool countDaylight,
                                   QList<TOlsonTZSimpleItem> &list) const {
  if (dates.isEmpty()) return;
  for (const auto &zone : fZones) {
    TOlsonTZSimpleItem item;
    item.Name = zone->Name;
    item.Alpha2 = zone->Alpha2;
    item.Alpha3 = zone->Alpha3;
    item.DateCount = static_cast<int>(dates.size());
    item.UtcOffset = zone->UtcOffsetOrZero(dates.first());
    if (countDaylight) {
      for (const double date : dates) {
        const double save = zone->DstSaveOrZero(date);
        if (std::fabs(save) >= 1.0 / 86400000) {
          item.DstSave = save;
          ++item.DstCount;
        }
      }
    }
    list.append(item);
  }
}

}  // namespace quorvel
