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
  FTransitions.clear();
  FInitial = {kMinTime, 0, 0, 0};
  const int count = static_cast<int>(Items.size());
  std::vector<TOlsonTZTransition> raw;
  TransitionSink sink{raw};
  RunState state;
  for (int i = 0; i < count; ++i) {
    const TOlsonTZZoneItem &line = Items[static_cast<size_t>(i)];
    // Each line starts in standard time until one of its own rules says otherwise.
    state.save = Seconds(line.BaseSave);
    state.useStart = i > 0 && state.startTime > kMinTime;
    const bool useUntil = i < count - 1;
    const int32_t stdOffset = Seconds(line.GmtOffset);
    state.startOffset = stdOffset + state.save;
    if (!line.Rule) {
      state.save = line.HasFixedSave ? Seconds(line.FixedSave) : 0;
      if (state.useStart) {
        sink.Add(state.startTime, stdOffset, state.save, i);
        state.useStart = false;
      } else if (i == 0) {
        FInitial = {kMinTime, stdOffset, state.save, 0};
      }
    } else {
      if (i == 0) FInitial = {kMinTime, stdOffset, state.save, 0};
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
  // (the compiler's rule); a change that changes nothing is dropped. A new line whose standard offset
  // took in a negative daylight amount is kept: it tells which reading is standard time.
  for (const TOlsonTZTransition &t : raw) {
    if (!FTransitions.empty()) {
      const TOlsonTZTransition &last = FTransitions.back();
      const TOlsonTZTransition &beforeLast =
          FTransitions.size() >= 2 ? FTransitions[FTransitions.size() - 2] : FInitial;
      if (t.At + 1000LL * (last.StdOffset + last.Save) <=
          last.At + 1000LL * (beforeLast.StdOffset + beforeLast.Save)) {
        const int64_t at = last.At;
        FTransitions.back() = t;
        FTransitions.back().At = at;
        continue;
      }
    }
    const TOlsonTZTransition &previous = FTransitions.empty() ? FInitial : FTransitions.back();
    if (FTransitions.empty() || previous.StdOffset != t.StdOffset || previous.Save != t.Save ||
        Items[static_cast<size_t>(previous.Line)].HasDaylightRule() !=
            Items[static_cast<size_t>(t.Line)].HasDaylightRule() ||
        Items[static_cast<size_t>(previous.Line)].SaveShift != Items[static_cast<size_t>(t.Line)].SaveShift) {
      FTransitions.push_back(t);
    }
  }
  FTableEnd = TZCalendar::DaysFromCivil(kTableLastYear + 1, 1, 1) * 86400000LL - 2 * 86400000LL;
}

void TOlsonTZZone::PastTable(int firstYear, int lastYear, const TOlsonTZTransition &state,
                             std::vector<TOlsonTZTransition> &out) const {
  TransitionSink sink{out};
  RunState run;
  run.save = state.Save;
  RunRuleYears(Items.back(), state.Line, firstYear, lastYear, false, run, sink);
}

bool TOlsonTZZone::StateAt(int64_t atMs, TOlsonTZTransition &state) const {
  if (Items.empty()) return false;
  const auto next = std::upper_bound(FTransitions.begin(), FTransitions.end(), atMs,
                                     [](int64_t at, const TOlsonTZTransition &t) { return at < t.At; });
  state = next == FTransitions.begin() ? FInitial : *(next - 1);
  const TOlsonTZZoneItem &last = Items.back();
  if (atMs < FTableEnd || !last.Rule || state.Line != static_cast<int>(Items.size()) - 1) return true;

  // Past the table: the last line's rules of the years around the moment.
  const int year = TZCalendar::YearOf(TZCalendar::SecondsToDateTime(atMs / 1000));
  std::vector<TOlsonTZTransition> around;
  PastTable(year - 1, year + 1, state, around);
  for (const TOlsonTZTransition &t : around) {
    if (t.At <= atMs) state = t;
  }
  return true;
}

void TOlsonTZZone::Timeline(int64_t fromMs, int64_t toMs, std::vector<TOlsonTZTransition> &states) const {
  states.clear();
  TOlsonTZTransition state;
  if (!StateAt(fromMs, state)) return;
  states.push_back(state);
  for (auto t = std::upper_bound(FTransitions.begin(), FTransitions.end(), fromMs,
                                 [](int64_t at, const TOlsonTZTransition &s) { return at < s.At; });
       t != FTransitions.end() && t->At <= toMs && t->At < FTableEnd; ++t) {
    states.push_back(*t);
  }
  if (toMs < FTableEnd || !Items.back().Rule) return;
  TOlsonTZTransition tableEnd;
  StateAt(FTableEnd - 1, tableEnd);
  if (tableEnd.Line != static_cast<int>(Items.size()) - 1) return;
  std::vector<TOlsonTZTransition> past;
  PastTable(TZCalendar::YearOf(TZCalendar::SecondsToDateTime(std::max(fromMs, FTableEnd) / 1000)) - 1,
            TZCalendar::YearOf(TZCalendar::SecondsToDateTime(toMs / 1000)) + 1, tableEnd, past);
  for (const TOlsonTZTransition &t : past) {
    if (t.At > fromMs && t.At <= toMs && t.At >= FTableEnd) states.push_back(t);
  }
}

bool TOlsonTZZone::StateAtLocal(int64_t localMs, TOlsonTZTransition &state) const {
  // Offsets stay within a day, so two days either side hold every state the wall clock can meet.
  constexpr int64_t kMargin = 2 * 86400000LL;
  std::vector<TOlsonTZTransition> states;
  Timeline(localMs - kMargin, localMs + kMargin, states);
  if (states.empty()) return false;
  // State k reads wall-clock times from its start plus its own offset up to the next start plus the
  // same offset; a time no state reads lies in a skipped hour, one that two read in a repeated hour.
  const auto offsetMs = [](const TOlsonTZTransition &t) { return 1000LL * (t.StdOffset + t.Save); };
  const TOlsonTZTransition *found = nullptr;
  for (size_t k = 0; k < states.size(); ++k) {
    const int64_t begin = k == 0 ? LLONG_MIN : states[k].At + offsetMs(states[k]);
    const int64_t end = k + 1 < states.size() ? states[k + 1].At + offsetMs(states[k]) : LLONG_MAX;
    if (localMs < begin) {
      if (!found) found = &states[k];  // skipped: the offset after the change
      break;
    }
    if (localMs >= end) continue;
    if (!found || (found->Save <= 0 && states[k].Save > 0)) found = &states[k];
  }
  state = found ? *found : states.back();
  return true;
}

namespace {

int64_t Milliseconds(double dateTime) { return TZCalendar::DateTimeToMilliseconds(dateTime); }

}  // namespace

const TOlsonTZZoneItem *TOlsonTZZone::ItemAt(double localDateTime) const {
  TOlsonTZTransition state;
  if (!StateAtLocal(Milliseconds(localDateTime), state)) return nullptr;
  return &Items[static_cast<size_t>(state.Line)];
}

const TOlsonTZZoneItem *TOlsonTZZone::ItemAtUtc(double utcDateTime) const {
  TOlsonTZTransition state;
  if (!StateAt(Milliseconds(utcDateTime), state)) return nullptr;
  return &Items[static_cast<size_t>(state.Line)];
}

namespace {

bool OffsetOf(bool found, const TOlsonTZTransition &state, double &offset) {
  if (found) offset = state.StdOffset / 86400.0;
  return found;
}

bool SaveOf(bool found, const TOlsonTZTransition &state, const std::vector<TOlsonTZZoneItem> &items,
            double &amount) {
  if (!found || !items[static_cast<size_t>(state.Line)].HasDaylightRule()) return false;
  amount = state.Save / 86400.0;
  return true;
}

}  // namespace

bool TOlsonTZZone::GetUtcOffset(double &offset, double localDateTime) const {
  TOlsonTZTransition state;
  return OffsetOf(StateAtLocal(Milliseconds(localDateTime), state), state, offset);
}

bool TOlsonTZZone::GetUtcOffsetAtUtc(double &offset, double utcDateTime) const {
  TOlsonTZTransition state;
  return OffsetOf(StateAt(Milliseconds(utcDateTime), state), state, offset);
}

double TOlsonTZZone::UtcOffsetOrZero(double localDateTime) const {
  double offset = 0;
  return GetUtcOffset(offset, localDateTime) ? offset : 0;
}

double TOlsonTZZone::UtcOffsetOrZeroAtUtc(double utcDateTime) const {
  double offset = 0;
  return GetUtcOffsetAtUtc(offset, utcDateTime) ? offset : 0;
}

bool TOlsonTZZone::GetDstSave(double &amount, double localDateTime) const {
  TOlsonTZTransition state;
  return SaveOf(StateAtLocal(Milliseconds(localDateTime), state), state, Items, amount);
}

bool TOlsonTZZone::GetDstSaveAtUtc(double &amount, double utcDateTime) const {
  TOlsonTZTransition state;
  return SaveOf(StateAt(Milliseconds(utcDateTime), state), state, Items, amount);
}

double TOlsonTZZone::DstSaveOrZero(double localDateTime) const {
  double amount = 0;
  return GetDstSave(amount, localDateTime) ? amount : 0;
}

double TOlsonTZZone::DstSaveOrZeroAtUtc(double utcDateTime) const {
  double amount = 0;
  return GetDstSaveAtUtc(amount, utcDateTime) ? amount : 0;
}

bool TOlsonTZData::GetUtcOffset(const QString &zone, double &offset, double localDateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetUtcOffset(offset, localDateTime);
}

bool TOlsonTZData::GetUtcOffsetAtUtc(const QString &zone, double &offset, double utcDateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetUtcOffsetAtUtc(offset, utcDateTime);
}

bool TOlsonTZData::GetDstSave(const QString &zone, double &amount, double localDateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetDstSave(amount, localDateTime);
}

bool TOlsonTZData::GetDstSaveAtUtc(const QString &zone, double &amount, double utcDateTime) const {
  const TOlsonTZZone *found = FindZone(zone);
  return found && found->GetDstSaveAtUtc(amount, utcDateTime);
}

void TOlsonTZData::FillSimpleItems(const QList<double> &dates, bool countDaylight,
                                   QList<TOlsonTZSimpleItem> &list) const {
  if (dates.isEmpty()) return;
  for (const auto &zone : FZones) {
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
