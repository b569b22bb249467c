#include "exiftool/ExifToolNames.h"

#include "common/files/Logger.h"
#include "exiftool/ExifToolLanguageItems.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace quorvel {

namespace {

// The words ExifTool's argument loop takes for options, its own and those of later versions, with their
// aliases, after the first "-", in lower case and without the marks IsExifToolOption strips. Those that
// take a number or an argument after the word ("-if2", "-progress:TITLE", "-csv=FILE") have it here.
const QRegularExpression kOptionWord(
    QStringLiteral(
        "^(?:"
        // Tag operations and the start-up ones ("-config", "-xpath")
        "(?:all|add)?tagsfromfile(?:=.*)?|x|exclude|config|xpath|"
        // Text formatting
        "args|argformat|b|binary|c|coordformat|charset|csv(?:\\+?=.*)?|csvdelim|d|dateformat|decimal|"
        "e|ec|eh|ex|escapec|escapehtml|escapexml|f|forceprint|(?:g|groupheadings|groupnames)[\\d:]*|h|htmlformat|"
        "hex|htmldump[-+]?\\d*|(?:j|json)(?:\\+?=.*)?|l|long|latin|lang|listitem|n|printconv|p|printformat|php|"
        "s\\d*|short\\d*|veryshort|sep|separator|sort|struct|t|tab|table|v\\d*|verbose\\d*|w|textout|tagout|"
        "wext|tagoutext|xmlformat|plot|"
        // Processing control
        "a|duplicates|composite|ee\\d*|extractembedded\\d*|ext|extension|fixbase[-+]?\\d*|f[-+]?\\d+|fast\\d*|"
        "fileorder\\d*|file\\d+|i|ignore|if\\d*|m|ignoreminorerrors|o|out|overwrite_original(?:_in_place)?|"
        "preserve|password|progress\\d*(?::.*)?|q|quiet|(?:r|recurse)\\.?|scanforxmp|u|unknown2?|wm|writemode|z|zip|"
        // Other options, special features and utilities
        "k|pause|list(?:[wfrdx]|wf|g\\d*|geo|_dir)?|ver|diff|validate|geotag|globaltimeshift|use|require|"
        "delete_original|restore_original|nop|purge\\d*|"
        // Advanced options
        "api|common_args|echo\\d*|efile\\d*|execute\\d*|srcfile|stay_open|userparam|"
        // Any single character ("-@", "-P", "-") and none ("--")
        ".?"
        ")$"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

// The marks ExifTool takes before and after an option word: "--a" and "-p-", "-w+!", "-ext+",
// "-delete_original!"; and "#", which after a tag name asks for its raw value.
const QString kOptionMarks = QStringLiteral("-+#!");

// A tag name, and a group name with the optional family number ExifTool takes before it.
const QRegularExpression kTagPart(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
const QRegularExpression kGroupPart(QStringLiteral("^([0-9]?)([A-Za-z][A-Za-z0-9_-]*)$"));

bool IsKnownGroupPart(const QString &part, const TExifToolLanguageItems &database) {
  const QRegularExpressionMatch match = kGroupPart.match(part);
  return match.hasMatch() && database.KnowsGroup(match.captured(2));
}

}  // namespace

bool IsExifToolOption(const QString &word) {
  // Marks are stripped, whatever the installed version accepts: the word is an option in any form.
  qsizetype first = 0, last = word.size();
  if (first < last && word[first] == u'-') ++first;
  while (last > first && kOptionMarks.contains(word[last - 1])) --last;
  return kOptionWord.match(word.sliced(first, last - first)).hasMatch();
}

bool IsExifToolFieldName(const QString &name, bool group, const TExifToolLanguageItems *database) {
  if (!database || database->IsEmpty()) return false;
  const QString argument = group ? name + QStringLiteral(":all") : name;
  if (IsExifToolOption(argument)) return false;
  const QStringList parts = argument.split(u':');
  for (qsizetype i = 0; i + 1 < parts.size(); ++i)
    if (!IsKnownGroupPart(parts[i], *database)) return false;
  const QString &tag = parts.last();
  return kTagPart.match(tag).hasMatch() &&
         ((parts.size() > 1 && tag.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) || database->KnowsTag(tag));
}

void LogUnknownName(const QString &kind, const QString &name) {
  static QMutex lock;
  static QSet<QString> logged;
  {
    const QMutexLocker locker(&lock);
    if (logged.contains(kind + u':' + name)) return;
    logged.insert(kind + u':' + name);
  }
  GLog(lcError, QStringLiteral("Not a %1 ExifTool lists, left out of its command line: \"%2\"").arg(kind, name));
}

QString KnownExifToolLanguage(const QString &code, const TExifToolLanguageItems *database) {
  // The database's own spelling, and only a code's letters even if its cache file was tampered with.
  static const QRegularExpression kCode(QStringLiteral("^[a-z]{2,3}(_[a-z]{2,4})?$"));
  const QString known = database ? database->FindLanguage(code) : QString();
  return kCode.match(known).hasMatch() ? known : QString();
}

}  // namespace quorvel
