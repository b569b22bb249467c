// qvinfo exiftool-read, exiftool-info: the metadata panel's ExifTool read of a file, and what the
// program knows of the installed ExifTool (version, languages, tag database).
#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>

#include "Registry.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolRead.h"
#include "exiftool/ExifToolTagCache.h"

namespace {

using namespace quorvel;

// Takes "--name VALUE" out of the arguments; false when the value is missing.
bool TakeOption(QStringList &args, const QString &name, QString &value) {
  // An absent option is no error and leaves the value alone, which is how callers keep their
  // defaults. Only the first occurrence is taken; a repeated one stays in the list. The argument
  // after the name is taken as the value whatever it looks like, even if it starts with two
  // dashes.
  const qsizetype at = args.indexOf(name);
  if (at < 0) return true;
  if (at + 1 >= args.size()) return false;
  value = args[at + 1];
  args.remove(at, 2);
  return true;
}

// Removes every occurrence, so a flag given twice does no harm to the count of the remaining
// arguments.
bool TakeFlag(QStringList &args, const QString &name) { return args.removeAll(name) > 0; }

// False means a missing value, a text that is no integer or a number outside low to high, both
// ends included. An absent option or an empty value leaves the number as the caller set it. After
// false the number may already be overwritten, so the caller must not go on with it.
bool TakeNumber(QStringList &args, const QString &name, int low, int high, int &number) {
  QString text;
  if (!TakeOption(args, name, text)) return false;
  if (text.isEmpty()) return true;
  bool ok = false;
  number = text.toInt(&ok);
  return ok && number >= low && number <= high;
}

using qvinfo::Usage;

const char kReadUsage[] =
    "exiftool-read FILE [--grouping N] [--mode N] [--lang CODE | --tag-names] [--raw] [--empty] [--dms] "
    "[--source N] [--iptc-codepage N] [--exiftool PATH]";

// Takes the options out of the list step by step until only the file name may be left, fills the
// job from them, runs the read and prints one line per item. Wrong usage ends before ExifTool is
// started.
int RunExifToolReadCommand(const QStringList &arguments) {
  QStringList args = arguments;
  TExifToolReadJob job;
  job.ExifToolPath = QStringLiteral("exiftool");
  int codePage = 0;
  // The chain stops at the first bad option. The options with values go before the flags, so that
  // each value is removed together with its name.
  if (!TakeNumber(args, QStringLiteral("--grouping"), 0, 3, job.Options.Grouping) ||
      !TakeNumber(args, QStringLiteral("--mode"), 0, 4, job.Options.ReadMode) ||
      !TakeNumber(args, QStringLiteral("--source"), 0, 2, job.Options.DataSource) ||
      !TakeNumber(args, QStringLiteral("--iptc-codepage"), 1, 65535, codePage) ||
      !TakeOption(args, QStringLiteral("--lang"), job.Options.Language) ||
      !TakeOption(args, QStringLiteral("--exiftool"), job.ExifToolPath))
    return Usage(kReadUsage);
  job.Options.Language = job.Options.Language.toLower();
  job.Options.ShowTagNames = TakeFlag(args, QStringLiteral("--tag-names"));
  job.Options.RawValues = TakeFlag(args, QStringLiteral("--raw"));
  job.Options.ShowEmptyFields = TakeFlag(args, QStringLiteral("--empty"));
  job.Options.DmsCoordinates = TakeFlag(args, QStringLiteral("--dms"));
  // Whatever the calls above did not take is still here. A misspelt option with a file leaves two
  // arguments, and a lone one is caught by its dashes and not mistaken for a file.
  if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) return Usage(kReadUsage);
  // Tag names and a language exclude each other, as the bar in the usage text shows.
  if (job.Options.ShowTagNames && !job.Options.Language.isEmpty()) return Usage(kReadUsage);
  job.FileName = QFileInfo(args.first()).absoluteFilePath();
  if (!QFileInfo(job.FileName).isFile()) {
    qvinfo::PrintError(args.first(), QStringLiteral("no such file"));
    return 1;
  }
  // Zero can only mean that the option was not given, since its range starts at 1. The tag
  // database is loaded just for this case, so a plain read is spared the version query and the
  // load.
  if (codePage != 0) {
    job.Options.IptcLatinPass = true;
    job.Options.IptcCodePage = codePage;
    const std::atomic<bool> never{false};
    const TExifToolTagCache cache;
    const QString version = TExifTool::QueryVersion(job.ExifToolPath);
    job.TagDatabase = LoadTagDatabase(job.ExifToolPath, version, cache, never);
  }
  // Const and false, so nothing raises it while the read runs.
  const std::atomic<bool> never{false};
  const TExifToolReadResult result = RunExifToolRead(job, never);
  for (const TExifToolItem &item : result.Items) {
    qvinfo::PrintJson({{"group", item.Group},
                       {"id", item.TagId},
                       {"name", item.Name},
                       {"value", item.Value},
                       {"order", item.Order},
                       {"image", item.InImage},
                       {"sidecar", item.InSidecar}});
  }
  // A failed read that still delivered items counts as success, with the items printed above. Only
  // a failure with nothing to show gives an error and exit code 1.
  if (result.Failed && result.Items.empty()) {
    qvinfo::PrintError(args.first(), QStringLiteral("ExifTool could not read the file"));
    return 1;
  }
  return 0;
}

const char kInfoUsage[] = "exiftool-info [--exiftool PATH] [--lang CODE] [GROUP:TAG...]";

// Prints one object about the installation first, then one for each remaining argument, taken as
// GROUP:TAG. With none left, the first object is the whole output.
int RunExifToolInfoCommand(const QStringList &arguments) {
  QStringList args = arguments;
  QString path = QStringLiteral("exiftool");
  QString language = QStringLiteral("en");
  if (!TakeOption(args, QStringLiteral("--exiftool"), path) || !TakeOption(args, QStringLiteral("--lang"), language))
    return Usage(kInfoUsage);
  const TExifToolTagCache cache;
  const QString version = TExifTool::QueryVersion(path);
  // An empty version is the sign that ExifTool did not start. Checked first, because the database
  // and the language query below depend on the same path.
  if (version.isEmpty()) {
    qvinfo::PrintError(path, QStringLiteral("ExifTool does not run"));
    return 1;
  }
  const std::atomic<bool> never{false};
  // Filled by the load below and read afterwards for the "database" and "cache" values of the
  // output.
  TTagDatabaseSource source;
  const TExifToolLanguageItemsPtr database = LoadTagDatabase(path, version, cache, never, &source);
  const TExifToolLanguages languages = TExifTool::QueryLanguages(path);
  QJsonArray languageList;
  // Codes and names are parallel lists: the same index belongs to the same language, and the names
  // must be at least as many as the codes.
  for (qsizetype i = 0; i < languages.Codes.size(); ++i)
    languageList.append(QJsonObject{{"code", languages.Codes[i]}, {"name", languages.Names[i]}});
  qvinfo::PrintJson({{"version", version},
                     {"languages", languageList},
                     {"database", source.FromCache ? QStringLiteral("cache") : QStringLiteral("built")},
                     {"cache", source.CacheFile},
                     {"tables", database->TableCount()},
                     {"tags", database->TagCount()}});
  int result = 0;
  for (const QString &groupTag : args) {
    // Only the first colon splits. "EXIF:Make" gives the group "EXIF" and the tag "Make", "Make"
    // alone gives an empty group, and "EXIF:" leaves no tag and is reported.
    const qsizetype colon = groupTag.indexOf(QLatin1Char(':'));
    const QString group = colon < 0 ? QString() : groupTag.left(colon);
    const QString tag = colon < 0 ? groupTag : groupTag.mid(colon + 1);
    if (tag.isEmpty()) {
      qvinfo::PrintError(groupTag, QStringLiteral("expected GROUP:TAG"));
      // The bad argument decides the exit code, but those after it are still looked up.
      result = 1;
      continue;
    }
    qvinfo::PrintJson({{"group", group},
                       {"tag", tag},
                       {"description", database->GetDescription(group, tag, language)},
                       {"iptc", database->IsIptcTag(group, tag)}});
  }
  return result;
}

// The usage constant begins with the command name for use in error output. Taking the sections
// from 1 on drops that first word, so that only the arguments are registered.
qvinfo::Register exifToolReadCommand(QStringLiteral("exiftool-read"),
                             {QString::fromLatin1(kReadUsage).section(QLatin1Char(' '), 1),
                              QStringLiteral("the metadata panel's ExifTool read of the file: one line per item "
                                             "(group, id, name, value, order, image, sidecar)"),
                              RunExifToolReadCommand});
qvinfo::Register exifToolInfoCommand(QStringLiteral("exiftool-info"),
                             {QString::fromLatin1(kInfoUsage).section(QLatin1Char(' '), 1),
                              QStringLiteral("the installed ExifTool: version, languages, the tag database (from "
                                             "the cache or built) and per GROUP:TAG its description and IPTC flag"),
                              RunExifToolInfoCommand});

}  // namespace
