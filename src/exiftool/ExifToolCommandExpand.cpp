/*
 * Turns a command's argument text into the list of arguments for ExifTool, and such a list into a
 * line to read. ExpandExifToolCommand walks the text once and checks at each position whether a
 * parameter to be replaced starts there; tag parameters get their arguments from TagArgumentsOf.
 * Inserted text is not scanned again, so blanks, quotes or backslashes typed into an input cannot
 * split the argument. A parameter that is not replaced runs through the normal scan like other
 * text.
 */
#include "exiftool/ExifToolCommandExpand.h"

#include "exiftool/ExifToolMappings.h"
#include "exiftool/ExifToolNames.h"

#include <map>

namespace quorvel {

namespace {

// The arguments a tag parameter stands for; nothing for the other kinds.
QStringList TagArgumentsOf(int kind, const TExifToolCommandFields &fields) {
  switch (kind) {
    case pkEditTags: return TExifToolMappings::TagArguments(fields.EditFields);
    case pkBrowserTags: return TExifToolMappings::TagArguments(fields.BrowserFields);
    case pkInfoPanelTags: return fields.InfoPanelArguments;
    case pkLocationTags:
      return TExifToolMappings::TagArguments({int(TField::GpsCoordinates), int(TField::IptcCountryCode),
                                              int(TField::IptcCountry), int(TField::IptcState), int(TField::IptcCity),
                                              int(TField::IptcSublocation)});
    case pkCoordinateTags:
      return TExifToolMappings::TagArguments({int(TField::GpsCoordinates), int(TField::GpsAltitude),
                                              int(TField::GpsDate), int(TField::GpsSpeed),
                                              int(TField::GpsDestCoordinates), int(TField::GpsImageDirection),
                                              int(TField::GpsTrackDirection)});
    default: return {};
  }
}

bool Replaced(const TExifToolCommandCustomParam &param, bool withInputs) {
  return param.Kind != pkUnknown && (param.Kind != pkInput || withInputs);
}

bool IsBlankChar(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

QStringList ExpandExifToolCommand(const TExifToolCommand &command, bool withInputs, const QString &separator,
                                  const TExifToolCommandFields &fields) {
  const QString &args = command.Args();
  std::map<int, const TExifToolCommandCustomParam *> replacements;
  for (const TExifToolCommandCustomParam &param : command.Params()) {
    // Position counts from 1, the scan below from 0.
    if (Replaced(param, withInputs)) replacements[param.Position - 1] = &param;
  }
  QStringList result;
  QString current;
  bool inArgument = false;
  bool inQuotes = false;
  // The flag, not the length of current, decides whether there is an argument: "" gives an empty
  // one, while several blanks in a row give none.
  auto finish = [&] {
    if (inArgument) result << current;
    current.clear();
    inArgument = false;
  };
  const int n = static_cast<int>(args.size());
  int p = 0;
  while (p < n) {
    const auto found = replacements.find(p);
    if (found != replacements.end()) {
      const TExifToolCommandCustomParam &param = *found->second;
      // The index just behind the "}". In "-a {X}" Position is 4 and Length 2, so p is 3 and end
      // is 6, the end of the text.
      const int end = p + param.Length + 1;
      if (param.Kind == pkInput) {
        current += param.Value;
        // An empty value standing alone gives no argument at all; in quotes it gives an empty one,
        // as the quote has already set the flag.
        inArgument = inArgument || !param.Value.isEmpty();
      } else {
        const QStringList tags = TagArgumentsOf(param.Kind, fields);
        // With the tags -A and -B and "," as separator, a parameter standing alone adds two
        // arguments, while x directly before it gives the single argument x-A,-B.
        const bool wholeArgument = !inArgument && !inQuotes && (end >= n || IsBlankChar(args.at(end)));
        if (wholeArgument) {
          result << tags;
        } else {
          current += tags.join(separator);
          inArgument = true;
        }
      }
      p = end;
      continue;
    }
    const QChar c = args.at(p);
    // Backslashes matter only in front of a quote: each pair becomes one, and an odd one left over
    // makes the quote literal, so three and a quote give \". After an even count the quote stays
    // for the next pass, which opens or closes a group. Elsewhere, as in C:\Temp, they are kept.
    if (c == u'\\') {
      int count = 0;
      while (p < n && args.at(p) == u'\\') {
        ++count;
        ++p;
      }
      if (p < n && args.at(p) == u'"') {
        current += QString(count / 2, u'\\');
        if (count % 2 == 1) {
          current += u'"';
          ++p;
        }
      } else {
        current += QString(count, u'\\');
      }
      inArgument = true;
      continue;
    }
    if (c == u'"') {
      inQuotes = !inQuotes;
      inArgument = true;
    } else if (IsBlankChar(c) && !inQuotes) {
      finish();
    } else if (c == u'\r' || c == u'\n') {
      // A quote open across a line break: the lines are joined with one blank.
      if (c == u'\n' || p + 1 >= n || args.at(p + 1) != u'\n') current += u' ';
    } else {
      current += c;
      inArgument = true;
    }
    ++p;
  }
  // The last argument has no blank behind it to end it; one with an unclosed quote ends here too.
  finish();
  return result;
}

QStringList InfoPanelTagArguments(const TCustomFieldList &fields, const TExifToolLanguageItems *database) {
  QStringList arguments;
  for (const TCustomField &field : fields) {
    const QString name = field.Name.trimmed();
    if (name.isEmpty()) continue;
    if (!IsExifToolFieldName(name, field.Group, database)) {
      LogUnknownName(field.Group ? QStringLiteral("group") : QStringLiteral("tag"), name);
      continue;
    }
    arguments << u'-' + name + (field.Group ? QStringLiteral(":all") : QString());
  }
  return arguments;
}

QString QuoteArgumentsForDisplay(const QStringList &arguments) {
  QStringList shown;
  for (const QString &argument : arguments) {
    // An empty argument is quoted as well, since it would be invisible in the line otherwise.
    const bool quote = argument.isEmpty() || argument.contains(u' ') || argument.contains(u'\t') ||
                       argument.contains(u'"');
    if (!quote) {
      shown << argument;
      continue;
    }
    QString text = argument;
    text.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    shown << u'"' + text + u'"';
  }
  return shown.join(u' ');
}

}  // namespace quorvel
