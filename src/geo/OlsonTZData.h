#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace quorvel {

// Date-time limits of the time-zone tables (days since 1899-12-30).
inline constexpr double kSmallestDateTime = -657434.0;    // 0100-01-01 00:00
inline constexpr double kLargestDateTime = 2958465.99999;  // a moment on 9999-12-31

// How a time of day in the source files is read: local wall clock, local standard time, or UTC.
enum class TOlsonTimeKind { Wall, Standard, Universal };

// One "Rule" line.
struct TOlsonTZRuleItem {
  int FromYear = 0;  // 0 for "min"
  int ToYear = 0;    // 3000 for "max"
  int Month = 0;     // 1 to 12
  int Day = 0;       // day of the month, the bound of a ">=" or "<=" form, or 100 for "last"
  int Weekday = 0;   // 0 for a plain day, else 1 (Monday) to 7 (Sunday)
  bool OnOrBefore = false;  // a "<=" form
  double At = 0;            // time of day (fraction of a day; 24:00 is the next day)
  TOlsonTimeKind AtKind = TOlsonTimeKind::Wall;
  double Save = 0;  // daylight amount (fraction of a day, may be negative); 0 is standard time

  // Local calendar date and time of the start in that year, in seconds since 1970-01-01.
  int64_t StartSeconds(int year) const;
};

// All "Rule" lines of one name, in line order.
struct TOlsonTZRule {
  QString Name;
  std::vector<TOlsonTZRuleItem> Items;
};

// One line of a zone.
struct TOlsonTZZoneItem {
  const TOlsonTZRule *Rule = nullptr;  // the named rule set; null for "-" and for a fixed amount
  bool HasFixedSave = false;           // RULES held a fixed amount
  double FixedSave = 0;                // that amount (fraction of a day)
  double GmtOffset = 0;                // standard offset (fraction of a day)
  double Until = kLargestDateTime;     // local date-time the line ends at; the largest for the last line
  TOlsonTimeKind UntilKind = TOlsonTimeKind::Wall;
  QString RuleName;  // as written; resolved once every file is read
  // A line whose daylight amounts go below zero (winter time as "negative daylight saving") is turned
  // into the form with a positive amount on load: the least amount is moved into the standard offset
  // (SaveShift, 0 for other lines) and BaseSave is the amount before any of its rules starts.
  double SaveShift = 0;
  double BaseSave = 0;

  bool HasDaylightRule() const { return Rule != nullptr || HasFixedSave; }
};

// A moment from which a zone keeps one standard offset and one daylight amount.
struct TOlsonTZTransition {
  int64_t At;        // UTC, milliseconds since 1970-01-01
  int32_t StdOffset; // seconds
  int32_t Save;      // seconds
  int32_t Line;      // index into the zone's items
};

class TOlsonTZZone {
 public:
  explicit TOlsonTZZone(const QString &name);

  QString Name;
  QString Alpha2;
  QString Alpha3;
  std::vector<TOlsonTZZoneItem> Items;

  // Two forms of each question. The plain one takes the zone's own wall-clock date-time, as a camera
  // records it: a time in the hour skipped when clocks go forward takes the new offset, one in the
  // hour repeated when they go back the daylight reading. The "AtUtc" form takes a UTC date-time.

  // The zone line in force; null when the zone has none.
  const TOlsonTZZoneItem *ItemAt(double localDateTime) const;
  const TOlsonTZZoneItem *ItemAtUtc(double utcDateTime) const;
  // Standard offset; false without a line.
  bool GetUtcOffset(double &offset, double localDateTime) const;
  bool GetUtcOffsetAtUtc(double &offset, double utcDateTime) const;
  double UtcOffsetOrZero(double localDateTime) const;
  double UtcOffsetOrZeroAtUtc(double utcDateTime) const;
  // Daylight amount (0 in standard time); false when the line in force has no rule.
  bool GetDstSave(double &amount, double localDateTime) const;
  bool GetDstSaveAtUtc(double &amount, double utcDateTime) const;
  double DstSaveOrZero(double localDateTime) const;
  double DstSaveOrZeroAtUtc(double utcDateTime) const;

  // Computes the zone's transitions from the first year that any rule or line names; done once
  // after loading.
  void BuildTransitions(int firstYear);

 private:
  // The state at a UTC moment (milliseconds): the transition in force, or nothing.
  bool StateAt(int64_t atMs, TOlsonTZTransition &state) const;
  // The state at a wall-clock moment (milliseconds of the local date-time read as if UTC).
  bool StateAtLocal(int64_t localMs, TOlsonTZTransition &state) const;
  // The state in force at fromMs, then every transition after it up to toMs (UTC milliseconds).
  void Timeline(int64_t fromMs, int64_t toMs, std::vector<TOlsonTZTransition> &states) const;
  // Transitions of the last line's rules in the years given, for moments past the table.
  void PastTable(int firstYear, int lastYear, const TOlsonTZTransition &state,
                 std::vector<TOlsonTZTransition> &out) const;

  std::vector<TOlsonTZTransition> FTransitions;
  TOlsonTZTransition FInitial{};  // the state before the first transition
  int64_t FTableEnd = 0;          // transitions are complete up to here (milliseconds)
};

// A row of the zone lists: a zone with its offset and daylight saving over a set of dates.
struct TOlsonTZSimpleItem {
  QString Name;
  QString Alpha2;
  QString Alpha3;
  double UtcOffset = 0;
  double DstSave = 0;
  int DateCount = 0;
  int DstCount = 0;
};

// The IANA time-zone database read from its source files. Read-only once loaded, so several threads
// may ask it at once.
class TOlsonTZData {
 public:
  // The whole database in one file, as the system's tzdata package ships it.
  static QString CompactFileName() { return QStringLiteral("tzdata.zi"); }
  // The region files read from a folder without the compact file, in this order; the others are ignored.
  static const QStringList &SourceFileNames();

  // Replaces all tables by the compact file of the folder, or else by its region files. Lines that
  // cannot be read are skipped and logged; so is a file that cannot be read.
  void LoadFromFolder(const QString &folder);

  // A zone by name ignoring case, else by link name (whose zone may be null); null when unknown.
  const TOlsonTZZone *FindZone(const QString &name) const;
  // A rule by its exact name, else ignoring case.
  const TOlsonTZRule *FindRule(const QString &name) const;
  // Zones sorted by their offset now, then by name.
  const TOlsonTZZone *GetZone(int index) const;
  int ZoneCount() const { return static_cast<int>(FZones.size()); }
  int RuleCount() const { return static_cast<int>(FRulesByName.size()); }

  // As the zone's own forms: wall-clock date-times, or UTC ones.
  bool GetUtcOffset(const QString &zone, double &offset, double localDateTime) const;
  bool GetUtcOffsetAtUtc(const QString &zone, double &offset, double utcDateTime) const;
  bool GetDstSave(const QString &zone, double &amount, double localDateTime) const;
  bool GetDstSaveAtUtc(const QString &zone, double &amount, double utcDateTime) const;
  // One item per zone, in the zones' sorted order; the offset is the one at the first date. The dates
  // are wall-clock ones of each zone (the taken dates of images).
  void FillSimpleItems(const QList<double> &dates, bool countDaylight, QList<TOlsonTZSimpleItem> &list) const;

  // Reading one file or one line, for loading and for tests. Links collect (target, name) pairs.
  void ParseFile(const QString &fileName, QList<QPair<QString, QString>> &links);
  bool AddRuleLine(const QList<QByteArray> &fields);
  bool AddZoneLine(const QString &zoneName, const QList<QByteArray> &fields);
  // Resolves rule names, turns negative daylight amounts positive, adds the links, computes
  // transitions and sorts the zones.
  void FinishLoading(const QList<QPair<QString, QString>> &links);

  // What the last load skipped, one text per line or file.
  const QStringList &Problems() const { return FProblems; }

 private:
  void Clear();
  void Problem(const QString &text);
  TOlsonTZRule *RuleForName(const QString &name);
  void MakeDaylightAmountsPositive(TOlsonTZZone &zone);

  std::vector<std::unique_ptr<TOlsonTZRule>> FRules;
  std::vector<std::unique_ptr<TOlsonTZZone>> FZones;
  QHash<QString, TOlsonTZRule *> FRulesByName;        // names as written
  std::map<std::pair<const TOlsonTZRule *, int32_t>, TOlsonTZRule *> FShiftedRules;  // by rule and shift (s)
  QHash<QString, TOlsonTZZone *> FZonesByName;        // lower-case names
  QHash<QString, const TOlsonTZZone *> FAliases;      // lower-case alias names
  QStringList FProblems;
};

}  // namespace quorvel
