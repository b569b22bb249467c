/*
 * Builds the command line of one ExifTool read, runs it for the image and then for its sidecar,
 * and merges the printed lines into one sorted item list. RunExifToolRead drives this:
 * BuildReadArguments makes the arguments both passes share, ParseReadOutput adds each run's lines,
 * and AddUnknownFields reports the custom fields that were left out. Builder and parser depend on
 * each other: the tag number at the start of a line, the group headings and the echoed Latin
 * marker are asked for by the one and expected by the other. A hex dump bypasses the parser and is
 * returned as raw output.
 */
#include "exiftool/ExifToolRead.h"

#include "common/base/SafeFormat.h"
#include "common/files/Paths.h"
#include "common/files/Process.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "exiftool/ExifToolNames.h"
#include "imagedata/formats/CompanionFiles.h"
#include "platform/CodePageConversion.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorvel {

namespace {

// Printed between the two parts of a read with a Latin pass, so the parser knows where it begins.
const QString kLatinMarker = QStringLiteral("{quorvel-latin-pass}");

// Read mode 1 asks for these in its first part, with or without the Latin pass.
const char *const kOwnFieldsA[] = {
    "XMP:SupplementalCategories", "XMP:Subject", "EXIF:DateTimeOriginal", "EXIF:CreateDate", "EXIF:ModifyDate",
    "EXIF:TimeZoneOffset", "EXIF:DateTimeOriginal", "EXIF:TimeZoneOffset", "EXIF:SubSecTime",
    // The zones the file states for its dates, shown with them.
    "EXIF:OffsetTimeOriginal", "EXIF:OffsetTimeDigitized", "EXIF:OffsetTime",
    "XMP:DateTimeOriginal", "XMP:DateTimeDigitized", "XMP:ModifyDate", "EXIF:GPSSatellites", "EXIF:GPSLatitude",
    "EXIF:GPSLongitude", "EXIF:GPSLatitudeRef", "EXIF:GPSLongitudeRef", "EXIF:GPSMapDatum", "EXIF:GPSDateStamp",
    "EXIF:GPSTimeStamp", "EXIF:GPSAltitude", "EXIF:GPSAltitudeRef", "EXIF:GPSSpeed", "EXIF:GPSSpeedRef",
    "EXIF:GPSImgDirection", "EXIF:GPSImgDirectionRef", "EXIF:GPSDestLatitude", "EXIF:GPSDestLatitudeRef",
    "EXIF:GPSDestLongitude", "EXIF:GPSDestLongitudeRef", "XMP:GPSLatitude", "XMP:GPSLongitude", "XMP:GPSDateTime",
    "XMP:GPSAltitude", "XMP:GPSAltitudeRef", "XMP:GPSSpeed", "XMP:GPSSpeedRef", "XMP:GPSImgDirection",
    "XMP:GPSImgDirectionRef", "XMP:GPSDestLatitude", "XMP:GPSDestLatitudeRef", "XMP:GPSDestLongitude",
    "XMP:GPSDestLongitudeRef", "XMP:Creator", "XMP:AuthorsPosition", "XMP:CountryCode", "XMP:Country",
    "XMP:State", "XMP:City", "XMP:Location", "XMP:Description", "XMP:Instructions", "XMP:Title", "XMP:Headline",
    "XMP:Credit", "XMP:Rights", "XMP:CaptionWriter", "XMP:Source", "XMP:Category", "XMP:DateCreated",
    "XMP:CreatorContactInfoCiAdrExtadr", "XMP:CreatorContactInfoCiAdrPcode", "XMP:CreatorContactInfoCiAdrCity",
    "XMP:CreatorContactInfoCiAdrRegion", "XMP:CreatorContactInfoCiAdrCtry", "XMP:CreatorContactInfoCiTelWork",
    "XMP:CreatorContactInfoCiEmailWork", "XMP:CreatorContactInfoCiUrlWork", "XMP:RatingPercent", "XMP:Rating",
    "XMP:Label"};

// Read mode 1 asks for these only when IptcLatinPass is set, in the part after "-execute".
const char *const kOwnFieldsB[] = {
    "Photoshop:Url", "IPTC:By-LineTitle", "IPTC:CodedCharacterSet", "IPTC:DateCreated", "IPTC:TimeCreated",
    "IPTC:ReleaseDate", "IPTC:SpecialInstructions", "IPTC:City", "IPTC:Sub-Location", "IPTC:ReleaseTime",
    "IPTC:Province-State", "IPTC:SupplementalCategories", "IPTC:Caption-Abstract", "IPTC:ObjectName",
    "IPTC:Keywords", "EXIF:Copyright", "IPTC:Country-PrimaryLocationName", "IPTC:By-Line", "IPTC:Category",
    "IPTC:Country-PrimaryLocationCode", "IPTC:Headline", "IPTC:OriginatingProgram", "IPTC:Contact",
    "IPTC:Writer-Editor", "IPTC:Source", "IPTC:CopyrightNotice", "IPTC:Credit"};

// Taking the array by reference keeps its length N, so the loop needs no count or end mark.
template <size_t N>
void AddTags(QStringList &arguments, const char *const (&tags)[N]) {
  for (const char *tag : tags) arguments << QLatin1Char('-') + QLatin1String(tag);
}

QStringList BaseOptions(const TExifToolReadOptions &options) {
  // "-D" puts the decimal tag number first on each line, where ParseReadOutput expects it; "-a"
  // keeps tags that occur more than once.
  QStringList arguments{QStringLiteral("-D"), QStringLiteral("-a")};
  // Grouping is one above ExifTool's family number: 1 gives "-g0" and 3 gives "-g2". Any value
  // outside 1 to 3 adds no option.
  if (options.Grouping >= 1 && options.Grouping <= 3) arguments << QStringLiteral("-g%1").arg(options.Grouping - 1);
  if (options.RawValues) arguments << QStringLiteral("-n");
  if (options.ShowEmptyFields) arguments << QStringLiteral("-f");
  // To ExifTool these are tags like others, so a read that names its tags has to name them too.
  arguments << QStringLiteral("-Error") << QStringLiteral("-Warning");
  return arguments;
}

// "-execute" ends the first command and starts a second one, which does not inherit the first
// one's options, so the base options are repeated. "-s" makes it print tag names instead of
// descriptions, which the parser needs to look the tags up in the database.
QStringList LatinPart(const TExifToolReadOptions &options) {
  return QStringList{QStringLiteral("-execute"), QStringLiteral("-echo"), kLatinMarker} + BaseOptions(options) +
         QStringList{QStringLiteral("-L"), QStringLiteral("-s")};
}

// Position of the first entry with exactly this name, case included, or -1. ParseReadOutput uses
// it as the item's sort order.
int CustomIndex(const TExifToolCustomFields *fields, const QString &name) {
  if (!fields) return -1;
  for (size_t i = 0; i < fields->size(); ++i)
    if ((*fields)[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Tag 256 "ImageWidth" in group "EXIF" is hashed as "256_EXIF_ImageWidth". The value is not part
// of it, so items that differ only in value share a hash.
quint32 ItemHash(const TExifToolItem &item) {
  return HashWideText(QString::number(item.TagId) + QLatin1Char('_') + item.Group + QLatin1Char('_') + item.Name);
}

// Decides whether an item is kept. Warnings starting with "Some character(s)" are dropped whatever
// the options say. With "-f" ExifTool prints "-" for a tag the file lacks, so an error or warning
// with that value is no real message and is dropped as well.
bool Survives(const TExifToolItem &item, const TExifToolReadOptions &options) {
  if (item.IsWarning() && item.Value.startsWith(QLatin1String("Some character(s)"))) return false;
  if (item.IsError()) return options.ShowErrors && item.Value != QLatin1String("-");
  if (item.IsWarning()) return options.ShowWarnings && item.Value != QLatin1String("-");
  return true;
}

// The user sees each field of the custom list that was not read, among ExifTool's own warnings.
void AddUnknownFields(const TExifToolReadJob &job, TExifToolItems &items) {
  const TExifToolReadOptions &options = job.Options;
  if (options.HexDump || options.ReadMode != 5 || !job.CustomFields) return;
  for (const TExifToolCustomField &field : *job.CustomFields) {
    // The same test decides in BuildReadArguments which fields are named, so a field is either
    // read or reported here, never both. Without a database all of them are reported.
    if (IsExifToolFieldName(field.Name, field.IsGroup, job.TagDatabase.get())) continue;
    LogUnknownName(field.IsGroup ? QStringLiteral("group") : QStringLiteral("tag"), field.Name);
    TExifToolItem item;
    item.Name = QStringLiteral("Warning");
    item.Group = options.Grouping == 0 ? QString() : QStringLiteral("ExifTool");
    item.Value = SafeWideFormat(field.IsGroup ? Tr("Unknown group, not read: %s") : Tr("Unknown tag, not read: %s"),
                                field.Name);
    // The same order ParseReadOutput gives errors and warnings that are not in the custom list.
    item.Order = -1;
    // The message concerns the request, not one of the two files, so it is marked as belonging to
    // both.
    item.InImage = item.InSidecar = true;
    item.Hash = ItemHash(item);
    if (Survives(item, options)) items.push_back(std::move(item));
  }
}

}  // namespace

// Tag names take precedence over any language, then comes the chosen language if the database
// lists it, then the interface language. An interface language of "de_AT" is cut to "de" and gives
// "-lang de"; "pt_BR" is cut to "pt", which is not in the list, so no option is added and ExifTool
// uses its default.
QStringList GetExifToolLanguageArgument(const TExifToolReadOptions &options, const QString &interfaceLanguage,
                                        const TExifToolLanguageItems *database) {
  if (options.ShowTagNames) return {QStringLiteral("-s")};
  const QString chosen = KnownExifToolLanguage(options.Language, database);
  if (!chosen.isEmpty()) return {QStringLiteral("-lang"), chosen};
  static const QStringList known{"de", "cs", "es", "fr", "it", "ja", "nl", "ru", "sv", "pl"};
  const QString prefix = interfaceLanguage.left(2).toLower();
  // Any Chinese interface language ends up as "zh_cn", because only the first two letters are
  // compared.
  if (prefix == QLatin1String("zh")) return {QStringLiteral("-lang"), QStringLiteral("zh_cn")};
  if (known.contains(prefix)) return {QStringLiteral("-lang"), prefix};
  return {};
}

QStringList BuildReadArguments(const TExifToolReadOptions &options, const TExifToolCustomFields &customFields,
                               const QString &interfaceLanguage, const TExifToolLanguageItems *database) {
  // A hex dump ignores the read mode, grouping, language and custom fields.
  if (options.HexDump) return {QStringLiteral("-htmldump"), QStringLiteral("-a")};
  QStringList arguments = BaseOptions(options);
  // The format is one argument; with degrees, minutes and seconds its seconds mark is a double quote.
  arguments << QStringLiteral("-c")
            << (options.DmsCoordinates ? QStringLiteral("%d deg %d' %.2f\"") : QStringLiteral("%.6f degrees"));
  const QStringList language = GetExifToolLanguageArgument(options, interfaceLanguage, database);
  switch (options.ReadMode) {
    case 1:
      arguments << language;
      AddTags(arguments, kOwnFieldsA);
      // The Latin part must come after all arguments of the first part, since whatever follows
      // "-execute" belongs to the second command.
      if (options.IptcLatinPass) {
        arguments << LatinPart(options);
        AddTags(arguments, kOwnFieldsB);
      }
      break;
    case 2:
      arguments << QStringLiteral("-exif:all") << language;
      break;
    case 3:
      arguments << QStringLiteral("-xmp:all") << language;
      break;
    case 4:
      // Only IPTC is read here, so one command is enough and there is no "-execute"; the whole
      // output is Latin.
      if (options.IptcLatinPass)
        arguments << QStringLiteral("-echo") << kLatinMarker << QStringLiteral("-L") << QStringLiteral("-s")
                  << QStringLiteral("-iptc:all");
      else
        arguments << QStringLiteral("-iptc:all") << language;
      break;
    case 5:
      arguments << language;
      for (const TExifToolCustomField &field : customFields)
        if (IsExifToolFieldName(field.Name, field.IsGroup, database))
          arguments << QLatin1Char('-') + field.Name + (field.IsGroup ? QStringLiteral(":all") : QString());
      break;
    default:
      arguments << QStringLiteral("-all") << QStringLiteral("--exiftoolversion") << language;
      // "--iptc:all" takes IPTC out of the first part, so that its values come only from the Latin
      // part and are not listed twice.
      if (options.IptcLatinPass)
        arguments << QStringLiteral("--iptc:all") << LatinPart(options) << QStringLiteral("-iptc:all");
      break;
  }
  // Arguments after "-common_args" apply to every command split off by "-execute". The caller
  // appends the file name last, so it lands there and both parts read the same file; without this
  // only the second part would get it.
  if (arguments.contains(QStringLiteral("-execute"))) arguments << QStringLiteral("-common_args");
  return arguments;
}

QString FindSidecarFile(const QString &fileName) { return FindFileWithExtension(fileName, QStringLiteral(".xmp")); }

// Handles a line such as "256 Image Width : 4000": the first word is the tag number, the text up
// to the first colon the name, the remainder the value. The items of an earlier pass must still be
// in the list, so that equal ones can be merged.
void ParseReadOutput(const QByteArray &output, int pass, const TExifToolReadJob &job, TExifToolItems &items) {
  const TExifToolReadOptions &options = job.Options;
  bool latin = false;
  QString group;
  const QList<QByteArray> lines = output.split('\n');
  for (int lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
    const QByteArray line = lines[lineIndex].trimmed();
    if (line.isEmpty()) continue;
    // From the marker to the end of this output the lines belong to the Latin part.
    if (line == kLatinMarker.toLatin1()) {
      latin = true;
      continue;
    }
    const qsizetype blank = line.indexOf(' ');
    const QByteArray idWord = blank < 0 ? line : line.left(blank);
    QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
    // A group heading such as "---- EXIF ----" leaves "EXIF", which holds for the lines after it
    // until the next heading.
    if (idWord == "----") {
      QByteArray header = rest.trimmed();
      if (header.endsWith("----")) header.chop(4);
      group = QString::fromUtf8(header.trimmed());
      continue;
    }
    bool isNumber = false;
    const int tagId = idWord.toInt(&isNumber);
    const qsizetype colon = rest.indexOf(':');
    if (colon < 0) continue;  // not a tag line
    const QByteArray tag = rest.left(colon).trimmed();
    qsizetype valueStart = colon;
    while (valueStart < rest.size() && rest[valueStart] == ':') ++valueStart;
    const QByteArray value = rest.mid(valueStart).trimmed();

    TExifToolItem item;
    // A first word that is no number, such as the "-" of a tag without a numeric ID, is stored as
    // -1.
    item.TagId = isNumber ? tagId : -1;
    item.Group = options.Grouping == 0 ? QString() : group;
    const QString tagName = QString::fromUtf8(tag);
    // The bytes are decoded with the IPTC code page only for tags the database knows as IPTC;
    // other lines are read as UTF-8. Mode 4 is tested separately, so it does not depend on the
    // marker.
    const bool iptcLatin = (latin || (options.IptcLatinPass && options.ReadMode == 4)) && !options.ShowTagNames &&
                           job.TagDatabase && job.TagDatabase->IsIptcTag(item.Group, tagName);
    if (iptcLatin) {
      // The Latin part prints tag names, so the description is looked up here to match the
      // descriptions of the other lines.
      item.Name = job.TagDatabase->GetDescription(item.Group, tagName, options.Language);
      item.Value = CodePageToWide(value, options.IptcCodePage);
    } else {
      item.Name = tagName;
      item.Value = QString::fromUtf8(value);
    }
    if (!Survives(item, options)) continue;

    // A tag with the same name, group and value in image and sidecar becomes one item with both
    // marks; if the values differ, both items stay. Equal lines within one run are merged too.
    const auto same = std::find_if(items.begin(), items.end(), [&item](const TExifToolItem &other) {
      return other.Name == item.Name && other.Group == item.Group && other.Value == item.Value;
    });
    const bool isNew = same == items.end();
    // A new item is moved into the list here, so the code below has to use target and no longer
    // item.
    TExifToolItem &target = isNew ? items.emplace_back(std::move(item)) : *same;
    if (isNew) {
      target.Hash = ItemHash(target);
      const int custom = CustomIndex(job.CustomFields.get(), target.Name);
      if (custom >= 0)
        target.Order = custom;
      else
        target.Order = target.IsError() || target.IsWarning() ? -1 : 10000 + lineIndex;
    }
    (pass == 1 ? target.InImage : target.InSidecar) = true;
  }
}

// The name must be exactly the one passed to ExifTool, or nothing is found to replace. "a<b>.jpg"
// becomes "a&lt;b&gt;.jpg"; a name that escaping leaves unchanged returns the dump as it is.
QByteArray EscapeFileNameInHtmlDump(const QByteArray &dump, const QString &fileName) {
  const QByteArray raw = QFile::encodeName(fileName);
  const QByteArray escaped = fileName.toHtmlEscaped().toUtf8();
  if (raw.isEmpty() || raw == escaped) return dump;
  return QByteArray(dump).replace(raw, escaped);
}

TExifToolReadResult RunExifToolRead(const TExifToolReadJob &job, const std::atomic<bool> &cancel) {
  TExifToolReadResult result;
  const QString image = QFileInfo(job.FileName).absoluteFilePath();
  const QString sidecar = FindSidecarFile(image);
  result.SidecarExists = !sidecar.isEmpty();
  const QStringList arguments = BuildReadArguments(
      job.Options, job.CustomFields ? *job.CustomFields : TExifToolCustomFields(), job.InterfaceLanguage,
      job.TagDatabase.get());
  const int source = job.Options.DataSource;
  for (int pass = 1; pass <= 2; ++pass) {
    const QString file = pass == 1 ? image : sidecar;
    if (pass == 1 && source != 0 && source != 1) continue;
    // The sidecar can be the selected file itself when that is an .xmp file; it is then not read a
    // second time.
    if (pass == 2 && ((source != 0 && source != 2) || sidecar.isEmpty() || sidecar == image)) continue;
    // Cancelling before a pass skips the remaining runs, but the items read so far are still
    // completed and sorted.
    if (cancel) break;
    // The path is absolute, so ExifTool never takes it for an option.
    const TRunResult run = RunAndCapture(job.ExifToolPath, arguments + QStringList{file}, kNoRunTimeout, &cancel);
    // Stored before the exit check, so the output of a failed run is kept too. A second run
    // replaces the output of the first.
    result.RawOutput = run.Output;
    // A failed pass adds no items but does not stop the other one; Failed stays set even if the
    // other succeeds.
    if (!run.Exited() || run.ExitCode != 0) {
      result.Failed = true;
      continue;
    }
    if (job.Options.HexDump)
      result.RawOutput = EscapeFileNameInHtmlDump(run.Output, file);
    else
      ParseReadOutput(run.Output, pass, job, result.Items);
  }
  AddUnknownFields(job, result.Items);
  // BuildReadArguments has already fallen back from a language the database does not list; here
  // that is only logged. An empty setting is the normal default and is not reported.
  if (!job.Options.Language.isEmpty() && KnownExifToolLanguage(job.Options.Language, job.TagDatabase.get()).isEmpty())
    LogUnknownName(QStringLiteral("language"), job.Options.Language);
  // The stable sort keeps items that compare equal in the order they were read, image before
  // sidecar.
  std::stable_sort(result.Items.begin(), result.Items.end(), CompareExifToolItems);
  return result;
}

}  // namespace quorvel
