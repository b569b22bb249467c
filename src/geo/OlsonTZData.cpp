/*
 * Reads time-zone source files into zones and rule sets that are ready for lookups. ParseFile
 * splits the text and hands single lines to AddRuleLine and AddZoneLine; a zone line keeps just
 * the name of its rule, so rules and zones may come in any order. FinishLoading must run after the
 * last file: it resolves the names, makes daylight amounts positive, builds the transitions, adds
 * the links and sorts. The vectors own the objects and the hashes hold plain pointers to them,
 * which stay valid while the vectors grow or are sorted. A refused line is recorded by Problem and
 * loading goes on.
 */
#include "geo/OlsonTZData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/files/Logger.h"
#include "common/text/Formatting.h"
#include "geo/OlsonTZTables.h"
#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

// A keyword may be shortened to any prefix, as the files' own compiler accepts ("R" for "Rule").
bool IsKeyword(const QByteArray &token, const char *keyword) {
  // Just the token is lowered, so keywords must be passed in lower case. An empty token is refused
  // first because it is a prefix of everything.
  return !token.isEmpty() && QByteArray(keyword).startsWith(token.toLower());
}

// The one name of the list that starts with the token (ignoring case); -1 when none or several.
int MatchName(const QByteArray &token, const char *const *names, int count) {
  // "Ju" fits June and July and gives -1; "Jul" gives index 6, which ParseMonth returns as 7.
  const QByteArray lower = token.toLower();
  int found = -1;
  for (int i = 0; i < count && !lower.isEmpty(); ++i) {
    if (QByteArray(names[i]).startsWith(lower)) {
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

const char *const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};
const char *const kWeekdays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

std::optional<int> ParseMonth(const QByteArray &token) {
  const int i = MatchName(token, kMonths, 12);
  return i < 0 ? std::nullopt : std::optional<int>(i + 1);
}

std::optional<int> ParseWeekday(const QByteArray &token) {
  const int i = MatchName(token, kWeekdays, 7);
  return i < 0 ? std::nullopt : std::optional<int>(i + 1);
}

std::optional<int> ParseInt(const QByteArray &token) {
  bool ok = false;
  const int value = token.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// [-]h[:mm[:ss[.f]]] with an optional suffix letter from `suffixes`; "-" alone is 0. Hours may pass 24
// ("25:00" is one hour into the next day). Seconds, or nothing when unreadable.
std::optional<int64_t> ParseHms(QByteArray text, const char *suffixes, char *suffix = nullptr) {
  // Traced for "2:30u": the suffix is u, the parts build 2, then 2 * 60 + 30 = 150, and the
  // missing seconds part scales that to 9000. The lone "-" must be answered before the sign is
  // stripped, which would leave an empty text.
  if (suffix) *suffix = 0;
  if (text == "-") return 0;
  if (!text.isEmpty() && std::strchr(suffixes, text.back()) && !std::isdigit(static_cast<unsigned char>(text.back()))) {
    if (suffix) *suffix = text.back();
    text.chop(1);
  }
  bool negative = false;
  if (text.startsWith('-')) {
    negative = true;
    text.remove(0, 1);
  }
  const QList<QByteArray> parts = text.split(':');
  if (text.isEmpty() || parts.size() > 3) return std::nullopt;
  int64_t seconds = 0;
  for (int i = 0; i < parts.size(); ++i) {
    QByteArray part = parts[i];
    double fraction = 0;
    if (i == 2 && part.contains('.')) {
      bool ok = false;
      // The fraction only rounds the seconds: ".5" is read as 0.5 and adds one second, ".4" adds
      // none.
      fraction = ("0" + part.mid(part.indexOf('.'))).toDouble(&ok);
      if (!ok) return std::nullopt;
      part = part.left(part.indexOf('.'));
    }
    if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int64_t value = part.toLongLong();
    if (i > 0 && value > 59) return std::nullopt;
    if (i == 0 && value > 24 * 7) return std::nullopt;
    seconds = seconds * 60 + value;
    if (i == 2) seconds += std::llround(fraction);
  }
  // Each absent part still counts as a factor of 60, so "1" means one hour: 1 * 60 * 60 = 3600.
  for (int i = static_cast<int>(parts.size()); i < 3; ++i) seconds *= 60;
  return negative ? -seconds : seconds;
}

TOlsonTimeKind KindOf(char suffix) {
  switch (suffix) {
    case 's':
      return TOlsonTimeKind::Standard;
    case 'u':
    case 'g':
    case 'z':
      return TOlsonTimeKind::Universal;
    default:
      return TOlsonTimeKind::Wall;
  }
}

// ON: "15", "lastSun", "Sun>=8", "Sat<=30".
bool ParseDay(const QByteArray &on, int &day, int &weekday, bool &onOrBefore) {
  // A plain number leaves weekday 0, which marks a fixed date. "lastSun" gives day 100 and weekday
  // 7; "Sun>=8" splits at 3 and gives day 8 and weekday 7. The outputs count only when the result
  // is true, as a refused text may have changed some of them.
  onOrBefore = false;
  if (const auto number = ParseInt(on)) {
    day = *number;
    weekday = 0;
    return day >= 1 && day <= 31;
  }
  if (on.startsWith("last")) {
    const auto w = ParseWeekday(on.mid(4));
    if (!w) return false;
    day = 100;
    weekday = *w;
    return true;
  }
  int split = static_cast<int>(on.indexOf(">="));
  if (split < 0) {
    split = static_cast<int>(on.indexOf("<="));
    onOrBefore = split >= 0;
  }
  if (split < 0) return false;
  const auto w = ParseWeekday(on.left(split));
  const auto d = ParseInt(on.mid(split + 2));
  if (!w || !d || *d < 1 || *d > 31) return false;
  weekday = *w;
  day = *d;
  return true;
}

QString JoinedText(const QList<QByteArray> &tokens) { return QString::fromUtf8(tokens.join(' ')); }

}  // namespace

TOlsonTZZone::TOlsonTZZone(const QString &name) : Name(name) { ZoneCountryCodes(name, Alpha2, Alpha3); }

const QStringList &TOlsonTZData::SourceFileNames() {
  static const QStringList names{QStringLiteral("africa"),       QStringLiteral("antarctica"),
                                 QStringLiteral("asia"),         QStringLiteral("australasia"),
                                 QStringLiteral("backward"),     QStringLiteral("backzone"),
                                 QStringLiteral("etcetera"),     QStringLiteral("europe"),
                                 QStringLiteral("northamerica"), QStringLiteral("southamerica")};
  return names;
}

// Drops the zones and rules themselves, so pointers handed out earlier by FindZone, GetZone or
// FindRule dangle after a reload.
void TOlsonTZData::Clear() {
  FShiftedRules.clear();
  FZonesByName.clear();
  FAliases.clear();
  FRulesByName.clear();
  FZones.clear();
  FRules.clear();
  FProblems.clear();
}

void TOlsonTZData::Problem(const QString &text) {
  FProblems.append(text);
  GLog(lcError, QStringLiteral("Time-zone data: ") + text);
}

void TOlsonTZData::LoadFromFolder(const QString &folder) {
  Clear();
  QList<QPair<QString, QString>> links;
  const QDir dir(folder);
  if (dir.exists(CompactFileName())) {
    ParseFile(dir.filePath(CompactFileName()), links);
  } else {
    // The order matters, because the first definition of a zone wins and ParseFile skips later
    // ones. An absent region file is passed over without a problem entry.
    for (const QString &name : SourceFileNames()) {
      if (dir.exists(name)) ParseFile(dir.filePath(name), links);
    }
  }
  FinishLoading(links);
}

const TOlsonTZZone *TOlsonTZData::FindZone(const QString &name) const {
  const QString key = name.toLower();
  // A real zone hides a link of the same name.
  if (const auto zone = FZonesByName.constFind(key); zone != FZonesByName.cend()) return zone.value();
  return FAliases.value(key, nullptr);
}

const TOlsonTZRule *TOlsonTZData::FindRule(const QString &name) const {
  // Names differ in case only in the compact file ("U" for Uruguay, "u" for the United States): the
  // exact name first.
  if (TOlsonTZRule *rule = FRulesByName.value(name, nullptr)) return rule;
  for (const auto &rule : FRules) {
    // Shifted copies in FRules share their original's name but are not in FRulesByName; the second
    // test passes them over, so only rules as written are found.
    if (rule->Name.compare(name, Qt::CaseInsensitive) == 0 && FRulesByName.value(rule->Name) == rule.get())
      return rule.get();
  }
  return nullptr;
}

const TOlsonTZZone *TOlsonTZData::GetZone(int index) const {
  return index >= 0 && index < ZoneCount() ? FZones[static_cast<size_t>(index)].get() : nullptr;
}

TOlsonTZRule *TOlsonTZData::RuleForName(const QString &name) {
  // The reference points into the hash, so a new name's null entry is filled in place.
  TOlsonTZRule *&rule = FRulesByName[name];
  if (!rule) {
    FRules.push_back(std::make_unique<TOlsonTZRule>());
    rule = FRules.back().get();
    rule->Name = name;
  }
  return rule;
}

void TOlsonTZData::ParseFile(const QString &fileName, QList<QPair<QString, QString>> &links) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Problem(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    return;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  const QString shortName = QFileInfo(fileName).fileName();
  QString zoneName;
  bool inZone = false;    // the last zone line had an UNTIL: a continuation line follows
  bool skipZone = false;  // the zone's first line was refused: drop its continuation lines too
  for (int n = 0; n < lines.size(); ++n) {
    QByteArray line = lines[n];
    if (const auto hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
    const QList<QByteArray> tokens = line.simplified().split(' ');
    // A blank or comment-only line still splits into one empty token, so first() is valid here.
    if (tokens.first().isEmpty()) continue;
    const QString where = QStringLiteral("%1:%2: ").arg(shortName).arg(n + 1);

    // Keywords may be shortened as in the compact file ("R", "Z", "L").
    const bool keyword = IsKeyword(tokens.first(), "rule") || IsKeyword(tokens.first(), "zone") ||
                         IsKeyword(tokens.first(), "link");
    // A continuation line starts with an offset, so a keyword here means the zone broke off. Its
    // state is closed and the line is then read as a normal one.
    if (inZone && keyword) {
      Problem(where + QStringLiteral("zone %1 ends without a last line").arg(zoneName));
      inZone = false;
    }
    if (inZone) {
      // Offset, rules and format make three fields; more means an UNTIL, and so another line to
      // come. This is set even for a refused line, so that the lines after it are still read as
      // continuations. The first line counts two tokens more, hence its limit of 5.
      inZone = tokens.size() > 3;
      if (!skipZone && !AddZoneLine(zoneName, tokens)) Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
      continue;
    }
    if (IsKeyword(tokens.first(), "rule")) {
      if (tokens.size() != 10 || !AddRuleLine(tokens.mid(1))) Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
    } else if (IsKeyword(tokens.first(), "zone")) {
      if (tokens.size() < 5) {
        Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
        continue;
      }
      zoneName = QString::fromUtf8(tokens[1]);
      inZone = tokens.size() > 5;
      // AddZoneLine appends to a zone that already exists, so without this check a second
      // definition would extend the first one's lines.
      skipZone = FZonesByName.contains(zoneName.toLower());
      if (skipZone) {
        Problem(where + QStringLiteral("zone %1 is defined twice; the second is skipped").arg(zoneName));
      } else if (!AddZoneLine(zoneName, tokens.mid(2))) {
        Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
      }
    } else if (IsKeyword(tokens.first(), "link")) {
      if (tokens.size() == 3) {
        // The target may be defined later, so the pair waits for FinishLoading.
        links.append({QString::fromUtf8(tokens[1]), QString::fromUtf8(tokens[2])});
      } else {
        Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
      }
    } else {
      Problem(where + QStringLiteral("skipped: ") + JoinedText(tokens));
    }
  }
  if (inZone) Problem(QStringLiteral("%1: zone %2 ends without a last line").arg(shortName, zoneName));
}

bool TOlsonTZData::AddRuleLine(const QList<QByteArray> &fields) {
  // NAME FROM TO TYPE IN ON AT SAVE LETTER/S
  if (fields.size() < 9) return false;
  TOlsonTZRuleItem item;
  // A single "m" could mean minimum or maximum, so two letters are required. Year 0 stands for no
  // lower bound.
  if (IsKeyword(fields[1], "minimum") && fields[1].size() >= 2) {
    item.FromYear = 0;
  } else if (const auto from = ParseInt(fields[1])) {
    item.FromYear = *from;
  } else {
    return false;
  }
  if (IsKeyword(fields[2], "only")) {
    item.ToYear = item.FromYear;
  } else if (IsKeyword(fields[2], "maximum") && fields[2].size() >= 2) {
    item.ToYear = 3000;
  } else if (const auto to = ParseInt(fields[2])) {
    item.ToYear = *to;
  } else {
    return false;
  }
  const auto month = ParseMonth(fields[4]);
  if (!month || !ParseDay(fields[5], item.Day, item.Weekday, item.OnOrBefore)) return false;
  item.Month = *month;
  char suffix = 0;
  const auto at = ParseHms(fields[6], "wsugz", &suffix);
  const auto save = ParseHms(fields[7], "sd");
  if (!at || !save) return false;
  item.At = SecondsToDays(*at);
  item.AtKind = KindOf(suffix);
  item.Save = SecondsToDays(*save);
  // The rule set is looked up or created only once each field has passed, so a refused line leaves
  // no empty set behind.
  RuleForName(QString::fromUtf8(fields[0]))->Items.push_back(item);
  return true;
}

bool TOlsonTZData::AddZoneLine(const QString &zoneName, const QList<QByteArray> &fields) {
  // STDOFF RULES FORMAT [UNTIL: year [month [day [time]]]]
  if (zoneName.isEmpty() || fields.size() < 3 || fields.size() > 7) return false;
  TOlsonTZZoneItem item;
  // No suffix letters are allowed on an offset; one would fail the digit test in ParseHms.
  const auto offset = ParseHms(fields[0], "");
  if (!offset) return false;
  item.GmtOffset = SecondsToDays(*offset);
  item.RuleName = QString::fromUtf8(fields[1]);
  if (fields.size() > 3) {
    const auto year = ParseInt(fields[3]);
    // Parts left out of UNTIL mean the earliest moment: "1945" alone ends the line at 00:00 on 1
    // January 1945, wall time.
    int month = 1;
    int day = 1;
    int weekday = 0;
    bool onOrBefore = false;
    int64_t time = 0;
    char suffix = 0;
    if (!year) return false;
    if (fields.size() > 4) {
      const auto m = ParseMonth(fields[4]);
      if (!m) return false;
      month = *m;
    }
    if (fields.size() > 5 && !ParseDay(fields[5], day, weekday, onOrBefore)) return false;
    if (fields.size() > 6) {
      const auto t = ParseHms(fields[6], "wsugz", &suffix);
      if (!t) return false;
      time = *t;
    }
    // Days since 1970 become seconds: "1970 Jan 2 2:00" is 1 * 86400 + 7200 = 93600. Hours past 24
    // simply run into the next day.
    const int64_t seconds = TZCalendar::RuleDay(*year, month, day, weekday, onOrBefore) * 86400 + time;
    item.Until = TZCalendar::SecondsToDateTime(seconds);
    item.UntilKind = KindOf(suffix);
    if (item.Until <= kSmallestDateTime + 0.1) return false;
  }
  // The first accepted line creates the zone, and later ones append in file order.
  TOlsonTZZone *&zone = FZonesByName[zoneName.toLower()];
  if (!zone) {
    FZones.push_back(std::make_unique<TOlsonTZZone>(zoneName));
    zone = FZones.back().get();
  }
  zone->Items.push_back(item);
  return true;
}

void TOlsonTZData::FinishLoading(const QList<QPair<QString, QString>> &links) {
  int minYear = 1900;
  for (const auto &rule : FRules) {
    for (const TOlsonTZRuleItem &item : rule->Items) {
      // Year 0 means "min" and is left out, or it would pull the start of every zone's transitions
      // down to year 0.
      if (item.FromYear > 0) minYear = std::min(minYear, item.FromYear);
    }
  }
  for (const auto &zone : FZones) {
    for (TOlsonTZZoneItem &item : zone->Items) {
      if (item.Until < kLargestDateTime) minYear = std::min(minYear, TZCalendar::YearOf(item.Until));
      // This must come before the amount is parsed: ParseHms reads "-" as 0, which would mark the
      // line as having a fixed daylight amount.
      if (item.RuleName == QLatin1String("-")) continue;
      item.Rule = FindRule(item.RuleName);
      if (item.Rule) continue;
      // A text that names no rule may be an amount: "1:00" becomes a fixed 3600 seconds. With
      // neither, the line stays without daylight saving.
      if (const auto save = ParseHms(item.RuleName.toUtf8(), "sd")) {
        item.HasFixedSave = true;
        item.FixedSave = SecondsToDays(*save);
      } else {
        Problem(QStringLiteral("zone %1 names the unknown rule %2").arg(zone->Name, item.RuleName));
      }
    }
  }
  for (const auto &zone : FZones) {
    // The rewrite changes the offsets and rules the transitions are computed from, so it has to
    // come first.
    MakeDaylightAmountsPositive(*zone);
    zone->BuildTransitions(minYear);
  }

  // Every link answers for its target, also one without "/" ("CET" in releases that made it a link).
  for (const auto &[target, name] : links) FAliases.insert(name.toLower(), FindZone(target));
  // Added after the links, so it replaces an entry they made for this name; a zone of that name
  // still goes first in FindZone.
  FAliases.insert(QStringLiteral("asia/calcutta"), FindZone(QStringLiteral("Asia/Kolkata")));

  // Read once, so that all comparisons of the sort use the same moment and the order stays
  // consistent.
  const double now = TZCalendar::SecondsToDateTime(QDateTime::currentSecsSinceEpoch());
  std::stable_sort(FZones.begin(), FZones.end(), [now](const auto &a, const auto &b) {
    const double offsetA = a->UtcOffsetOrZeroAtUtc(now);
    const double offsetB = b->UtcOffsetOrZeroAtUtc(now);
    if (std::fabs(offsetA - offsetB) >= 1.0 / 86400000) return offsetA < offsetB;
    return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
  });
}

// The main form of the database gives some zones (Europe/Dublin, Africa/Windhoek, Africa/Casablanca)
// their summer offset as standard and a negative daylight amount in winter. Each such line is turned
// into the form with the winter offset as standard and positive amounts, as the database's "rearguard"
// form has it: the least amount the line's rules give in its years moves into the standard offset.
// Total offsets stay the same.
void TOlsonTZData::MakeDaylightAmountsPositive(TOlsonTZZone &zone) {
  // Each line starts in the year the previous one ends. Whole years are compared, so a rule active
  // in the shared year counts for both lines.
  int startYear = 0;
  for (TOlsonTZZoneItem &line : zone.Items) {
    const int endYear = line.Until < kLargestDateTime ? TZCalendar::YearOf(line.Until) : 3000;
    double least = 0;
    if (line.HasFixedSave) {
      least = std::min(least, line.FixedSave);
    } else if (line.Rule) {
      for (const TOlsonTZRuleItem &item : line.Rule->Items) {
        if (item.FromYear <= endYear && item.ToYear >= startYear) least = std::min(least, item.Save);
      }
    }
    startYear = endYear;
    // Whole seconds give the map below an exact key, which a fraction of a day would not: -1/24
    // becomes -3600. A line without negative amounts has 0 and is left alone.
    const int32_t shift = static_cast<int32_t>(std::llround(least * 86400.0));
    if (shift >= 0) continue;

    // With offset 1:00 and amounts 0 in summer and -1:00 in winter, the least is -1:00. The offset
    // becomes 0:00 and the amounts 1:00 and 0, so the totals are still 1:00 and 0:00.
    line.SaveShift = least;
    line.GmtOffset += least;
    // A time of day in local standard time means the old standard time.
    if (line.UntilKind == TOlsonTimeKind::Standard && line.Until < kLargestDateTime) line.Until += least;
    if (line.HasFixedSave) {
      line.FixedSave -= least;
      continue;
    }
    // Before the first rule starts the amount was 0, so it now has to make up for the lowered
    // offset: 1:00 in the same example.
    line.BaseSave = -least;
    // The original stays unchanged, since other lines may use it with another shift or none. Lines
    // with the same rule and shift share one copy, which FRules owns and which RuleCount leaves
    // out.
    TOlsonTZRule *&shifted = FShiftedRules[{line.Rule, shift}];
    if (!shifted) {
      FRules.push_back(std::make_unique<TOlsonTZRule>(*line.Rule));
      shifted = FRules.back().get();
      for (TOlsonTZRuleItem &item : shifted->Items) {
        item.Save -= least;
        // 1:00 standard time under offset 1:00 is 0:00 UTC; under the new offset 0:00 the same
        // moment reads 0:00. Wall times stay, because the total offset does, and UTC times do not
        // depend on it.
        if (item.AtKind == TOlsonTimeKind::Standard) item.At += least;
      }
    }
    line.Rule = shifted;
  }
}

}  // namespace quorvel
