#include "preferences/ConfigRestoreCheck.h"

#include "common/storage/IniFile.h"
#include "common/text/Translation.h"

#include <QStringList>

namespace quorvel {

namespace {

struct TRiskyKey {
  const char *Section;
  const char *Key;
};

constexpr TRiskyKey kRiskyKeys[] = {
    {"ExifTool", "CustomPath"},
    {"ExifTool", "UseAdditionalCommandsBefore"},
    {"ExifTool", "AdditionalCommandsBefore"},
    {"ExifTool", "UseAdditionalCommandsAfter"},
    {"ExifTool", "AdditionalCommandsAfter"},
    {"GpsBabel", "Path"},
    {"Map", "Filename"},
    {"Map", "NominatimWebserviceUrl"},
    {"Configuration", "path"},
    {"GeoNames", "PublicUrl2"},
    {"GeoNames", "CommercialUrl"},
    {"GeoNames", "AccountUrl"},
    {"Misc", "DonationSite"},
};

// The user's ExifTool commands live in this section and in sections below it ("ExifToolCommands.Params").
bool IsCommandSection(const QString &section) {
  static const QString base = QStringLiteral("ExifToolCommands");
  if (section.compare(base, Qt::CaseInsensitive) == 0) return true;
  return section.size() > base.size() && section.startsWith(base, Qt::CaseInsensitive) &&
         (section[base.size()] == QLatin1Char('.') || section[base.size()] == QLatin1Char('\\'));
}

std::optional<QByteArray> StoredValue(const TIniFile &ini, const QString &section, const QString &key) {
  if (!ini.ValueExists(section, key)) return std::nullopt;
  return ini.ReadString(section, key);
}

void AddIfChanged(std::vector<TConfigRestoreChange> &changes, const TIniFile &current, const TIniFile &restored,
                  const QString &section, const QString &key) {
  TConfigRestoreChange change{section, key, StoredValue(current, section, key), StoredValue(restored, section, key)};
  if (change.Current != change.Restored) changes.push_back(std::move(change));
}

QString Shown(const std::optional<QByteArray> &value) {
  if (!value) return TranslateText(QStringLiteral("(not set)"));
  return QStringLiteral("\"%1\"").arg(QString::fromUtf8(*value));
}

}  // namespace

std::vector<TConfigRestoreChange> FindRiskyConfigChanges(const TIniFile &current, const TIniFile &restored) {
  std::vector<TConfigRestoreChange> changes;
  for (const TRiskyKey &risky : kRiskyKeys)
    AddIfChanged(changes, current, restored, QString::fromLatin1(risky.Section), QString::fromLatin1(risky.Key));
  // Every command section of either file, each key once, in the order the files list them.
  QStringList sections;
  for (const TIniFile *ini : {&current, &restored})
    for (const QString &section : ini->ReadSections())
      if (IsCommandSection(section) && !sections.contains(section, Qt::CaseInsensitive)) sections.append(section);
  for (const QString &section : sections) {
    QStringList keys;
    for (const TIniFile *ini : {&current, &restored})
      for (const QString &key : ini->ReadSection(section))
        if (!keys.contains(key, Qt::CaseInsensitive)) keys.append(key);
    for (const QString &key : keys) AddIfChanged(changes, current, restored, section, key);
  }
  return changes;
}

void KeepCurrentValues(TIniFile &restored, const std::vector<TConfigRestoreChange> &changes) {
  for (const TConfigRestoreChange &change : changes) {
    if (change.Current)
      restored.WriteString(change.Section, change.Key, *change.Current);
    else
      restored.DeleteKey(change.Section, change.Key);
  }
  // A command section the current settings lack leaves no empty heading behind.
  for (const QString &section : restored.ReadSections())
    if (IsCommandSection(section) && restored.ReadSection(section).isEmpty()) restored.EraseSection(section);
}

QString ConfigRestoreQuestion(const std::vector<TConfigRestoreChange> &changes) {
  QString text = TranslateText(
      QStringLiteral("The restored settings change programs, commands or service addresses that the program "
                     "uses. ExifTool arguments can run Perl code and a map page runs script:"));
  text += QStringLiteral("\r\n");
  for (const TConfigRestoreChange &change : changes) {
    text += QStringLiteral("\r\n[%1] %2\r\n    %3: %4\r\n    %5: %6")
                .arg(change.Section, change.Key, TranslateText(QStringLiteral("current")), Shown(change.Current),
                     TranslateText(QStringLiteral("restored")), Shown(change.Restored));
  }
  text += QStringLiteral("\r\n\r\n");
  text += TranslateText(
      QStringLiteral("Yes: restore these values as well.\r\nNo: restore the other settings and keep the current "
                     "values of these.\r\nCancel: return to the selection."));
  return text;
}

}  // namespace quorvel
