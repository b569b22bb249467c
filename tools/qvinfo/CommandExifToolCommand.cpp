// qvinfo exiftool-command, exiftool-feed: a user ExifTool command run on files as the program runs it,
// and the releases ExifTool's feed lists.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>
#include <optional>

#include "Registry.h"
#include "common/values/DateTimeValue.h"
#include "exiftool/ExifToolCommandExpand.h"
#include "exiftool/ExifToolCommandRun.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ExifToolVersionInfo.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

namespace {

using namespace quorvel;

const char kCommandUsage[] = "exiftool-command NAME FILE... [--commands XMLFILE] [--input CAPTION=VALUE]... "
                             "[--exiftool PATH]";

using qvinfo::Usage;

// Takes every "--name VALUE" out of the arguments; false when a value is missing.
bool TakeOptions(QStringList &args, const QString &name, QStringList &values) {
  // Removing a pair shifts the positions behind it, so the search starts again from the front each
  // time. The values keep their order: "--input a=1 --input b=2" gives "a=1", then "b=2". On
  // false, the pairs found earlier are already gone from the list.
  for (qsizetype at = args.indexOf(name); at >= 0; at = args.indexOf(name)) {
    if (at + 1 >= args.size()) return false;
    values << args[at + 1];
    args.remove(at, 2);
  }
  return true;
}

// Finds the command in its store, fills in the inputs, expands it to ExifTool arguments and runs
// these on the files, waiting for the end. The result is printed even if the run failed.
int RunCommand(const QStringList &arguments) {
  QStringList args = arguments;
  QStringList commandsFiles, inputs, exifTools;
  // After the options are out, at least two arguments must remain, the command name and one file.
  // The list form of the options allows the check that these two are given no more than once.
  if (!TakeOptions(args, QStringLiteral("--commands"), commandsFiles) ||
      !TakeOptions(args, QStringLiteral("--input"), inputs) || !TakeOptions(args, QStringLiteral("--exiftool"), exifTools) ||
      commandsFiles.size() > 1 || exifTools.size() > 1 || args.size() < 2)
    return Usage(kCommandUsage);
  const QString name = args.takeFirst();

  // The command store: a named commands file, else the one the settings keep.
  std::optional<TExifToolCommandTemplates> named;
  // These live at function level because the commands pointer below refers into one of them.
  // Whether the settings are filled also decides later which ExifTool is used.
  std::optional<TSettings> settings;
  std::optional<TExifToolCommandSettings> stored;
  const TExifToolCommandTemplates *commands = nullptr;
  if (!commandsFiles.isEmpty()) {
    named.emplace();
    if (!named->LoadFromFile(commandsFiles.first())) {
      qvinfo::PrintError(commandsFiles.first(), QStringLiteral("cannot read the commands file"));
      return 1;
    }
    commands = &*named;
  } else {
    settings.emplace(TSettingsFolders::Defaults(), MakeSettingsLists);
    stored.emplace(QFileInfo(settings->SettingsFile()).absolutePath());
    // The hook must be in place before the load: it runs with the settings' ini file and is what
    // fills the command store.
    settings->OnLoadKeys = [&stored](TIniFile &ini) { stored->LoadFromIni(ini); };
    settings->Load();
    commands = &stored->Commands();
  }
  const TExifToolCommand *found = commands->FindCommand(name);
  if (!found) {
    qvinfo::PrintError(name, QStringLiteral("no such command"));
    return 1;
  }
  // A copy, so that the input values set below do not reach the store.
  TExifToolCommand command = *found;
  if (!command.GetUnknownParams().isEmpty()) {
    qvinfo::PrintError(name, QStringLiteral("The parameters %1 are unknown.").arg(command.GetUnknownParams()));
    return 1;
  }
  // Each input is matched to the captions of the input parameters without regard to case, and
  // every match gets the value. Text after the first equals sign belongs to the value, further
  // equals signs included. A caption that matches none changes nothing.
  for (const QString &input : inputs) {
    const qsizetype equals = input.indexOf(u'=');
    if (equals < 0) return Usage(kCommandUsage);
    for (TExifToolCommandCustomParam &param : command.Params()) {
      if (param.Kind == pkInput && param.Caption.compare(input.left(equals), Qt::CaseInsensitive) == 0)
        param.Value = input.mid(equals + 1);
    }
  }
  // Belongs between the two steps: after all the inputs are set and before the expansion reads the
  // command.
  command.PropagateInputValues();
  const QStringList exifToolArguments = ExpandExifToolCommand(command, true, QStringLiteral(" "), {});
  // A path from --exiftool wins, then the one in the settings. With --commands the settings were
  // not loaded, so the plain name "exiftool" is used.
  const QString exifTool = exifTools.isEmpty() ? (settings ? settings->GetExifToolPath() : QStringLiteral("exiftool"))
                                               : exifTools.first();
  // Stays empty until the run reports its end, which is what the waiting loop tests. Declared
  // before the run, so that it outlives the object whose callback refers to it.
  std::optional<TExifToolCommandRunResult> result;
  TExifToolCommandRun run(exifTool, exifToolArguments, args);
  run.OnFinished = [&result](const TExifToolCommandRunResult &end) { result = end; };
  run.Start();
  while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  qvinfo::PrintJson({{"command", command.Name},
                     {"arguments", QJsonArray::fromStringList(exifToolArguments)},
                     {"files", QJsonArray::fromStringList(args)},
                     {"started", result->Started},
                     {"exit", result->ExitCode},
                     {"output", QString::fromUtf8(result->Output)},
                     {"errors", QString::fromUtf8(result->Errors)}});
  // A process that did not start fails here whatever its exit code says.
  return result->Started && result->ExitCode == 0 ? 0 : 1;
}

int RunFeed(const QStringList &args) {
  if (args.size() != 1) return Usage("exiftool-feed URL");
  TExifToolVersionInfo info;
  info.Read(args.first());
  for (const TExifToolVersionItem &item : info.Items()) {
    qvinfo::PrintJson({{"version", item.Version},
                       {"date", FromDateTimeValue(item.Date).toString(Qt::ISODate)},
                       {"zip", item.ZipUrl},
                       {"size", item.ZipSize},
                       {"changes", QJsonArray::fromStringList(item.Changes)}});
  }
  // The loop above prints nothing for an empty list, so this is where such a feed turns into an
  // error and exit code 1.
  if (info.Count() == 0) {
    qvinfo::PrintError(args.first(), QStringLiteral("no release read"));
    return 1;
  }
  return 0;
}

qvinfo::Register commandCommand(QStringLiteral("exiftool-command"),
                                {QString::fromLatin1(kCommandUsage),
                                 QStringLiteral("runs a user ExifTool command on files as the program does"), RunCommand});
qvinfo::Register feedCommand(QStringLiteral("exiftool-feed"),
                             {QStringLiteral("exiftool-feed URL"), QStringLiteral("the releases ExifTool's feed lists"),
                              RunFeed});

}  // namespace
