/*
 * Keeps the user's commands and what is remembered about them between sessions. The commands live
 * in a file of their own; the running times, the last save folder and extension and the input
 * histories live in the ini file. LoadFromIni reads the commands first and then attaches the
 * remembered values to them by name, and SaveToIni writes both parts back. The two share
 * FFileUnreadable, which keeps a command file that failed to load from being overwritten. Key
 * names, their sort order and the numbering of history values have to match between loading and
 * saving.
 */
#include "exiftool/ExifToolCommandSettings.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/text/Formatting.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace quorvel {

namespace {

const QString kCommandsFileName = QStringLiteral("exifToolCommands.xml");

// A command name as the first part of a key: "." (the key's separator) and the characters a key
// cannot hold are escaped, so such a name keeps its values; other names stand as they are.
QString KeyName(const QString &name) {
  static const QString special = QStringLiteral("%.=[;");
  QString key;
  for (const QChar c : name) {
    // "v1.2" becomes "v1%2E2". The percent sign is escaped too, or a name that really contains
    // "%2E" would come back with a dot.
    if (special.contains(c)) key += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else key += c;
  }
  return key;
}

QString NameOfKey(const QString &key) {
  QString name;
  for (int i = 0; i < key.size(); ++i) {
    bool ok = false;
    const int code = key.at(i) == u'%' ? key.mid(i + 1, 2).toInt(&ok, 16) : 0;
    // Decodes only what KeyName escapes, so "%41" or a lone "%" stays as it is. Skipping the two
    // digits keeps "%252E" from being decoded twice: it gives "%2E".
    if (ok && code > 0 && QStringLiteral("%.=[;").contains(QChar(code))) {
      name += QChar(code);
      i += 2;
    } else {
      name += key.at(i);
    }
  }
  return name;
}

}  // namespace

void TRunningTime::Add(qint64 seconds, qint64 files) {
  TotalSeconds += seconds;
  TotalFiles += files;
}

// Scales the average time per file: 120 seconds for 40 files make 30 for 10. Without any files
// recorded the result is 0, which also avoids dividing by zero.
qint64 TRunningTime::Estimate(qint64 files) const {
  if (TotalFiles == 0) return 0;
  return std::llround(double(TotalSeconds) / double(TotalFiles) * double(files));
}

QString TRunningTime::ToText() const { return QStringLiteral("%1,%2").arg(TotalSeconds).arg(TotalFiles); }

// Each number is taken on its own: "12,x" sets the seconds and leaves the files as they were. Text
// without a comma changes nothing.
void TRunningTime::FromText(const QString &text) {
  const int comma = text.indexOf(u',');
  if (comma < 0) return;
  bool ok = false;
  const qint64 seconds = text.left(comma).trimmed().toLongLong(&ok);
  if (ok) TotalSeconds = seconds;
  const qint64 files = text.mid(comma + 1).trimmed().toLongLong(&ok);
  if (ok) TotalFiles = files;
}

TExifToolCommandSettings::TExifToolCommandSettings(const QString &folder, const QString &section)
    : FFolder(folder), FSection(section) {}

QString TExifToolCommandSettings::CommandsFile() const { return QDir(FFolder).filePath(kCommandsFileName); }

void TExifToolCommandSettings::AddRunningTime(qint64 seconds, qint64 files, bool write) {
  (write ? FWrite : FRead).Add(seconds, files);
}

qint64 TExifToolCommandSettings::EstimateSeconds(bool write, qint64 files) const {
  return RunningTime(write).Estimate(files);
}

std::vector<TExifToolCommand> TExifToolCommandSettings::DefaultCommands() {
  // Texts are translated when the commands are made, so they enter the list in the language of
  // that moment and are ordinary names from then on.
  auto tr = [](const char *text) { return TranslateText(QString::fromUtf8(text)); };
  const QString exportCategory = tr("Export");
  // The exports share all but their names and tags: they only read, make no backups and suggest
  // csv as the extension. Lines are joined with CR LF, as Args holds them.
  auto csv = [&](const char *name, const char *description, const char *tags) {
    return TExifToolCommand(exportCategory, tr(name), tr(description),
                            QStringLiteral("-csv\r\n-coordFormat %.6f\r\n") + QString::fromLatin1(tags), false, false,
                            QString(), QStringLiteral("csv"));
  };
  return {csv("Export Browser Tags to CSV", "Exports all Data shown in the Browser panel to CSV format",
              "{QUORVEL_BROWSER_PANEL_TAGS}"),
          csv("Export Info Panel Tags to CSV", "Exports all Data shown in the Info panel to CSV format",
              "{QUORVEL_INFO_PANEL_TAGS}"),
          csv("Export Location Data to CSV", "Exports location data to CSV format", "{LOCATION_TAGS}"),
          csv("Export Coordinates to CSV", "Exports coordinates data to CSV format", "{COORDINATE_TAGS}"),
          csv("All available Values", "Exports all existing ExifTool tags to CSV format", "-all"),
          TExifToolCommand(tr("Copy Data"), tr("Description -> JPEG Comment"), tr("Copy Description into JPEG Comment"),
                           QStringLiteral("-m\r\n-Comment<$IPTC:Caption-Abstract"), true, true, QString(), QString())};
}

// Adds the defaults beside the commands already there and replaces none. The names of the category
// are collected anew for each default, so one added a moment ago counts as well.
void TExifToolCommandSettings::MergeDefaultCommands() {
  for (const TExifToolCommand &command : DefaultCommands()) {
    QStringList sameCategory;
    for (int i = 0; i < FCommands.Count(); ++i) {
      const TExifToolCommand *item = FCommands.GetItem(i);
      if (item->Category.compare(command.Category, Qt::CaseInsensitive) == 0) sameCategory << item->Name;
    }
    auto copy = std::make_unique<TExifToolCommand>(command);
    copy->Name = GetUniqueName(command.Name, sameCategory, QStringLiteral(" (%d)"), false);
    FCommands.Add(std::move(copy));
  }
}

void TExifToolCommandSettings::LoadFromIni(TIniFile &ini) {
  FCommands.Clear();
  FFileUnreadable = false;
  const QString file = CommandsFile();
  const bool exists = QFileInfo::exists(file);
  // A missing file is a normal first start, whereas one that exists but cannot be read sets the
  // flag SaveToIni obeys.
  if (exists && !FCommands.LoadFromFile(file)) {
    FFileUnreadable = true;
    GLog(lcError, QStringLiteral("Cannot read \"%1\"; it is kept as it is").arg(file));
  }
  // With the file present and the flag set nothing is merged, so defaults the user has deleted do
  // not return at each start.
  if (!exists || !ini.ReadBool(FSection, QStringLiteral("DefaultsCreated"), false)) {
    MergeDefaultCommands();
    ini.WriteBool(FSection, QStringLiteral("DefaultsCreated"), true);
  }
  FRead.FromText(ini.ReadUtf8String(FSection, QStringLiteral("RunningTimesForRead")));
  FWrite.FromText(ini.ReadUtf8String(FSection, QStringLiteral("RunningTimesForWrite")));

  const QString params = FSection + QStringLiteral(".Params");
  QStringList keys = ini.ReadSection(params);
  // Sorting brings the keys of one command together, so it is looked up once per group, and puts
  // its history values in ascending order, the oldest first.
  std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  bool first = true;
  QString lastName;
  TExifToolCommand *command = nullptr;
  QString lastNumber;
  int position = -1;
  for (const QString &key : keys) {
    // Splitting at dots works because KeyName leaves none in the command's name. The parts are
    // name, kind and, for a history value, the input's number and the value's number.
    const QStringList parts = key.split(u'.');
    const QString name = NameOfKey(parts.value(0));
    // The first flag is needed for an empty name, which would equal the initial lastName and never
    // be looked up.
    if (first || name != lastName) {
      first = false;
      lastName = name;
      command = FindCommand(name);
      lastNumber.clear();
      position = -1;
    }
    // Values of a command that no longer exists are passed over; the next SaveToIni drops them.
    if (!command || parts.size() < 2) continue;
    const QString value = ini.ReadAnsiString(params, key);
    const QString kind = parts.at(1);
    if (kind.compare(QLatin1String("lastSaveDir"), Qt::CaseInsensitive) == 0) {
      command->LastSaveDir = value;
    } else if (kind.compare(QLatin1String("lastSaveExt"), Qt::CaseInsensitive) == 0) {
      command->LastSaveExt = value;
    } else if (kind.compare(QLatin1String("param"), Qt::CaseInsensitive) == 0 && parts.size() >= 3) {
      if (parts.at(2) != lastNumber) {
        lastNumber = parts.at(2);
        ++position;
      }
      // Each added value becomes the most recent, so reading the oldest first restores the saved
      // order.
      command->AddParamValue(position, value);
    }
  }
}

void TExifToolCommandSettings::SaveToIni(TIniFile &ini) const {
  // Only the command file is held back; the settings below are still written.
  if (FFileUnreadable) {
    GLog(lcError, QStringLiteral("\"%1\" could not be read and is not overwritten").arg(CommandsFile()));
  } else {
    FCommands.SaveToFile(CommandsFile());
  }
  // Loading merged the defaults when they were due.
  ini.WriteBool(FSection, QStringLiteral("DefaultsCreated"), true);
  ini.WriteUtf8String(FSection, QStringLiteral("RunningTimesForRead"), FRead.ToText());
  ini.WriteUtf8String(FSection, QStringLiteral("RunningTimesForWrite"), FWrite.ToText());
  const QString params = FSection + QStringLiteral(".Params");
  // Emptied first, or the keys of deleted or renamed commands and of histories that became shorter
  // would remain.
  ini.EraseSection(params);
  for (int i = 0; i < FCommands.Count(); ++i) {
    const TExifToolCommand *command = FCommands.GetItem(i);
    const QString name = KeyName(command->Name);
    if (!command->LastSaveDir.isEmpty())
      ini.WriteUtf8String(params, name + QStringLiteral(".lastSaveDir"), command->LastSaveDir);
    if (!command->LastSaveExt.isEmpty())
      ini.WriteUtf8String(params, name + QStringLiteral(".lastSaveExt"), command->LastSaveExt);
    for (int j = 0; j < command->ParamHistoryCount(); ++j) {
      const QStringList &list = *command->GetParamHistory(j);
      const int n = static_cast<int>(list.size());
      for (int k = 0; k < n; ++k) {
        // A line of the file cannot hold a line break: such a value is not remembered.
        if (list.at(k).contains(u'\n') || list.at(k).contains(u'\r')) continue;
        // The most recent value gets the highest number: c, b, a are saved as 03, 02, 01, and
        // loading adds a, b, c, which puts c in front again. Two digits make the sort by text
        // agree with the numbers, since "10" would come before "9". A gap left by a skipped value
        // does no harm, as only the order counts.
        ini.WriteUtf8String(params, name + QStringLiteral(".Param.") + TwoDigits(j) + u'.' + TwoDigits(n - k),
                            list.at(k));
      }
    }
  }
}

}  // namespace quorvel
