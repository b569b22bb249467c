#include "exiftool/ExifToolNames.h"

#include "common/files/Logger.h"
#include "exiftool/ExifToolLanguageItems.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace quorvel {

namespace {

// The words ExifTool's argument loop takes for options, as it matches them after the first "-" (its
// "--x" forms, the ones with "=" or "!" and "progress:TITLE" included); the start-up ones ("-config",
// "-xpath") too.
const QRegularExpression kOptionWord(
    QStringLiteral(
        "^(?:"
        "execute\\d*|common_args|config|xpath|ver|@|api|use|userparam|require|srcfile|stay_open|password|"
        "list(?:[wfrdx]|wf|g\\d*)?|list_dir|listitem|(?:all|add)?tagsfromfile(?:=.*)?|"
        "-?(?:a|duplicates)|args|argformat|-?b(?:inary)?|c(?:oordformat)?|charset|csv(?:\\+?=.*)?|csvdelim|"
        "d|dateformat|decimal|delete_original!?|-?e|-?composite|escapehtml|ec|escapec|ex|escapexml|echo\\d?|"
        "(?:ee|extractembedded)\\d*|efile\\d?!?|-?ext(?:ension)?\\+?|f|forceprint|f[-+]?\\d*|"
        "fixbase[-+]?\\d*|fast\\d*|fileorder\\d*|globaltimeshift|g(?:roupheadings|roupnames)?[\\d:]*|geotag|"
        "h|htmlformat|hex|htmldump[-+]?\\d*|i(?:gnore)?|if\\d*|j(?:son)?(?:\\+?=.*)?|k|pause|l|long|latin|lang|"
        "m|ignoreminorerrors|-?n|-?printconv|nop|o(?:ut)?|overwrite_original(?:_in_place)?|p|printformat|"
        "preserve|progress\\d*(?::.*)?|q(?:uiet)?|r(?:ecurse)?\\.?|restore_original|veryshort|s(?:hort)?\\d*|"
        "scanforxmp|sep(?:arator)?|-?sort|-?struct|t(?:ab)?|table|u(?:nknown2?)?|v(?:erbose)?\\d*|"
        "(?:w|textout|tagout)[!+]*|-?(?:wext|tagoutext)|wm|writemode|x|exclude|xmlformat|php|z(?:ip)?|"
        "-|.?"
        ")$"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

// A tag name, and a group name with the optional family number ExifTool takes before it.
const QRegularExpression kTagPart(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
const QRegularExpression kGroupPart(QStringLiteral("^([0-9]?)([A-Za-z][A-Za-z0-9_-]*)$"));

bool IsKnownGroupPart(const QString &part, const TExifToolLanguageItems &database) {
  const QRegularExpressionMatch match = kGroupPart.match(part);
  return match.hasMatch() && database.KnowsGroup(match.captured(2));
}

}  // namespace

bool IsExifToolOption(const QString &word) { return kOptionWord.match(word).hasMatch(); }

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
