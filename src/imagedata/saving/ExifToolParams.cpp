#include "imagedata/saving/ExifToolParams.h"

#include "common/files/ShownFileName.h"
#include "common/text/TextTools.h"
#include "imagedata/record/ImageDataLines.h"
#include "platform/CodePageConversion.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace quorvel {

namespace {

bool HasPrefixIgnoringCase(const QByteArray &text, const QByteArray &prefix) {
  return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(),
                                                   static_cast<size_t>(prefix.size())) == 0;
}

bool SurvivesCodePage(const QString &text, int codePage) {
  return IsCodePageSafe(text, static_cast<quint16>(codePage));
}

// Copy lines of the mirror block: XMP tag, source tag.
constexpr const char *kMirrorBlock[][2] = {
    {"XMP:all", "EXIF:all"},
    {"XMP-tiff:Orientation", "IFD0:Orientation"},
    {"XMP:all", "GPS:all"},
    // XMP has no reference for a coordinate: the copies above lose the sign of one south or west.
    {"XMP-exif:GPSLatitude", "Composite:GPSLatitude"},
    {"XMP-exif:GPSLongitude", "Composite:GPSLongitude"},
    {"XMP-exif:GPSDestLatitude", "Composite:GPSDestLatitude"},
    {"XMP-exif:GPSDestLongitude", "Composite:GPSDestLongitude"},
    {"XMP:GPSDateTime", "Composite:GPSDateTime"},
    {"XMP-dc:Creator", "IPTC:By-line"},
    {"XMP-dc:Description", "IPTC:Caption-Abstract"},
    {"XMP-dc:Rights", "IPTC:CopyrightNotice"},
    {"XMP-dc:Subject", "IPTC:Keywords"},
    {"XMP-dc:Title", "IPTC:ObjectName"},
    {"XMP-photoshop:AuthorsPosition", "IPTC:By-lineTitle"},
    {"XMP-photoshop:CaptionWriter", "IPTC:Writer-Editor"},
    {"XMP-photoshop:Category", "IPTC:Category"},
    {"XMP-photoshop:City", "IPTC:City"},
    {"XMP-photoshop:Country", "IPTC:Country-PrimaryLocationName"},
    {"XMP-photoshop:Credit", "IPTC:Credit"},
    {"XMP-photoshop:Headline", "IPTC:Headline"},
    {"XMP-photoshop:Instructions", "IPTC:SpecialInstructions"},
    {"XMP-photoshop:Source", "IPTC:Source"},
    {"XMP-photoshop:State", "IPTC:Province-State"},
    {"XMP-photoshop:SupplementalCategories", "IPTC:SupplementalCategories"},
    {"XMP-photoshop:TransmissionReference", "IPTC:OriginalTransmissionReference"},
    {"XMP-photoshop:Urgency", "IPTC:Urgency"},
    {"XMP-iptcCore:CountryCode", "IPTC:Country-PrimaryLocationCode"},
    {"XMP-iptcCore:Location", "IPTC:Sub-location"},
    {"XMP-iptcCore:IntellectualGenre", "IPTC:ObjectAttributeReference"},
    {"XMP-iptcCore:SubjectCode", "IPTC:SubjectReference"},
    {"XMP-dc:Description", "EXIF:ImageDescription"},
    {"XMP-photoshop:DateCreated", "EXIF:DateTimeOriginal"},
    {"XMP-photoshop:DateCreated", "Composite:SubSecDateTimeOriginal"},
    // A later copy wins: the created date the file holds comes after the taken date, which stands in
    // only for a file without one.
    {"XMP-photoshop:DateCreated", "IPTC:DateCreated"},
    {"XMP-photoshop:DateCreated", "Composite:DateTimeCreated"},
    {"XMP-xmp:CreateDate", "Composite:SubSecCreateDate"},
    {"XMP-xmp:ModifyDate", "Composite:SubSecModifyDate"},
    // The copy of EXIF:all leaves the taken date without its fraction of a second and its offset.
    {"XMP-exif:DateTimeOriginal", "Composite:SubSecDateTimeOriginal"},
    {"XMP-dc:Rights", "EXIF:Copyright"},
    {"XMP-dc:Creator", "EXIF:Artist"},
};

// The numbers whose copy by the lines above is ExifTool's rounded text (an f-number of 5.08 becomes 5.1, a
// focal length of 3.99 mm becomes 4): they are copied apart as the photo's numbers, which mean the same in
// EXIF and XMP. ExifTool reads a shutter speed it cannot read as 0, which would become 1 s in XMP: no copy.
constexpr const char *kExactNumbers[][2] = {
    {"FNumber", "EXIF:FNumber#"},
    {"ApertureValue", "EXIF:ApertureValue#"},
    {"MaxApertureValue", "EXIF:MaxApertureValue#"},
    {"ShutterSpeedValue", "${EXIF:ShutterSpeedValue#;$_=undef unless $_}"},
    {"ExposureTime", "EXIF:ExposureTime#"},
    {"ExposureCompensation", "EXIF:ExposureCompensation#"},
    {"FocalLength", "EXIF:FocalLength#"},
};

// A raw's IFD0 may describe its preview or thumbnail (a reduced-resolution image, or a CR2's preview, which
// no subfile type marks): its size and structure are then none of the photo's. A TIFF's or JPEG's stay.
constexpr const char *kIfd0Structure[] = {"ImageWidth",      "ImageHeight",         "BitsPerSample",
                                          "Compression",     "PhotometricInterpretation", "SamplesPerPixel",
                                          "PlanarConfiguration", "YCbCrSubSampling"};
constexpr const char *kIfd0NotThePhoto =
    "$_=undef if $self->{TIFF_TYPE} eq 'CR2' or ($self->GetValue('IFD0:SubfileType','ValueConv')//0) & 1"
    " or ($self->GetValue('IFD0:OldSubfileType','ValueConv')//0) == 2";

// The directories chained after IFD0 hold a thumbnail (IFD1), a smaller preview (a CR2's IFD2) or another
// page: none is the photo. Copied, the size and compression of a JPEG's thumbnail, which its IFD0 does not
// state, would become the photo's in XMP.
constexpr const char *kNoMirrorSources[] = {"IFD1:all", "IFD2:all"};

// The values the block copies that ExifTool makes of other tags, with the tags they are made of.
struct CompositeParts {
  const char *composite;
  std::array<const char *, 3> parts;  // nullptr after the last
};
const CompositeParts kComposites[] = {
    {"Composite:GPSLatitude", {"GPSLatitude", "GPSLatitudeRef", nullptr}},
    {"Composite:GPSLongitude", {"GPSLongitude", "GPSLongitudeRef", nullptr}},
    {"Composite:GPSDestLatitude", {"GPSDestLatitude", "GPSDestLatitudeRef", nullptr}},
    {"Composite:GPSDestLongitude", {"GPSDestLongitude", "GPSDestLongitudeRef", nullptr}},
    {"Composite:GPSDateTime", {"GPSDateStamp", "GPSTimeStamp", nullptr}},
    {"Composite:DateTimeCreated", {"DateCreated", "TimeCreated", nullptr}},
    {"Composite:SubSecDateTimeOriginal", {"DateTimeOriginal", "SubSecTimeOriginal", "OffsetTimeOriginal"}},
    {"Composite:SubSecCreateDate", {"CreateDate", "SubSecTimeDigitized", "OffsetTimeDigitized"}},
    {"Composite:SubSecModifyDate", {"ModifyDate", "SubSecTime", "OffsetTime"}},
};

// Values that stand for none: a blank text (ExifTool reads a raw's copyright of spaces as empty) or list
// entry, a date of blanks ("    :  :     :  :", as the EXIF standard writes an unknown one) or of zeros
// with whatever fraction of a second and zone, ExifTool's "undef" for a fraction of 0/0, "Unknown ()" for
// an empty code, and a GPS time whose date stamp is empty (" 00:00:00Z"). No copy writes one. The filter
// acts on every value its command writes, "-m" turning an expression's undef into an empty text included.
// The pattern reads the same in Perl and in Qt.
constexpr const char *kNoValue =
    R"(^(?:\s*|[\s0]*(?::[\s0]*){4}(?:\.\d*)?(?:[-+]\d\d:?\d\d|Z)?|undef|Unknown \(\s*\)|\s+\d\d:\d\d:\d\d\S*)$)";

bool IsFilteredValue(const TExifToolParam &param) {
  static const QRegularExpression noValue(QString::fromLatin1(kNoValue));
  return !param.Value().isEmpty() && noValue.match(param.Value()).hasMatch();
}

// The XMP lists the values may write. In the command that copies into them, an assignment adds to the
// copied entries and a removal finds nothing to remove: the copy needs a command of its own before them.
constexpr const char *kXmpListTags[] = {"Creator", "Subject", "SupplementalCategories", "ForeignKeys"};

bool EditsAnXmpList(const TExifToolParam &param) {
  if (!HasPrefixIgnoringCase(param.Tag(), "XMP")) return false;
  // An addition or removal goes by what the file holds, not by what the command copied.
  if (param.Operator() == "+=" || param.Operator() == "-=") return true;
  const QByteArray name = param.Tag().mid(param.Tag().lastIndexOf(':') + 1);
  return std::any_of(std::begin(kXmpListTags), std::end(kXmpListTags),
                     [&](const char *list) { return name.compare(list, Qt::CaseInsensitive) == 0; });
}

// ExifTool's C-string lines of argument files cannot hold "$" or "@": it keeps a backslash before them.
bool CanBeCString(const QByteArray &text) { return !text.contains('$') && !text.contains('@'); }

// An argument as a C-string line: its line breaks escaped, so that it takes one line.
QByteArray CStringLine(QByteArray text) {
  text.replace("\\", "\\\\");
  text.replace("\r", "\\r");
  text.replace("\n", "\\n");
  return "#[CSTR]" + text;
}

// Excerpt of a line that does not survive the code page: 1-based first and last character.
std::pair<qsizetype, qsizetype> ExcerptBounds(const QString &line, int codePage) {
  const qsizetype length = line.size();
  if (length < 20) return {1, length};
  for (qsizetype i = 0; i < length; ++i) {
    if (!SurvivesCodePage(QString(line.at(i)), codePage)) {
      // Start at a word boundary shortly before the character when there is one.
      qsizetype start = i;
      for (qsizetype j = i - 1; j >= 0 && j >= i - 20; --j) {
        if (QStringLiteral(" ,./").contains(line.at(j))) {
          start = j + 1;
          break;
        }
      }
      return {start + 1, std::min(length, start + 20)};
    }
  }
  return {1, length};
}

}  // namespace

// --- TExifToolParam

TExifToolParam::TExifToolParam(TImageDataItemType itemType, const QByteArray &tag, const QByteArray &op,
                               const QString &value, int codePage, bool utf8)
    : FItemType(itemType), FTag(tag), FOperator(op), FValue(value), FUtf8(utf8), FCodePage(codePage) {}

bool TExifToolParam::IsEncodable() const { return FUtf8 || SurvivesCodePage(FValue, FCodePage); }

QByteArray TExifToolParam::GetValueBytes() const {
  return FUtf8 ? FValue.toUtf8() : WideToCodePage(FValue, FCodePage);
}

QByteArray TExifToolParam::GetGroup() const {
  const qsizetype colon = FTag.indexOf(':');
  return colon < 0 ? QByteArray() : FTag.left(colon);
}

QByteArray TExifToolParam::GetArgsLine() const {
  if (IsOptionArgument()) return FValue.toUtf8();
  QByteArray value = GetValueBytes();
  QByteArray op = FOperator;
  if (value.contains('\n') || value.contains('\r')) {
    // A C-string line keeps the operator and takes every other byte literally.
    if (CanBeCString(value)) return CStringLine('-' + FTag + op + value);
    // ExifTool's C-string lines cannot hold "$" or "@": read the value as a "<" text, where "$/" is
    // a line break and "$$" a "$"; any other "$" would start an expression. ExifTool drops the blank
    // after "<"; it keeps a value that starts with "=" from reading as "<=" (value from a file).
    value.replace("$", "$$");
    value.replace("\r\n", "$/");
    value.replace("\n", "$/");
    op = "<";
    value.prepend(' ');
  } else if (op.endsWith('=') && value.startsWith(' ')) {
    value.prepend(' ');  // ExifTool drops one blank after "=" in argument files
  }
  return '-' + FTag + op + value;
}

// --- TExifToolParams

std::unique_ptr<TExifToolParam> TExifToolParams::Make(TImageDataItemType itemType, const QByteArray &tag,
                                                      const QByteArray &op, const QString &value,
                                                      bool utf8) const {
  return std::make_unique<TExifToolParam>(itemType, tag, op, value, FCodePage, utf8);
}

void TExifToolParams::Add(TImageDataItemType itemType, const QByteArray &tag, const QByteArray &op,
                          const QString &value, bool utf8) {
  FParams.push_back(Make(itemType, tag, op, value, utf8));
}

void TExifToolParams::Insert(int index, TImageDataItemType itemType, const QByteArray &tag,
                             const QByteArray &op, const QString &value, bool utf8) {
  index = std::clamp(index, 0, GetCount());
  FParams.insert(FParams.begin() + index, Make(itemType, tag, op, value, utf8));
}

void TExifToolParams::AddOption(const char *option, const QString &argument) {
  InsertOption(GetCount(), option);
  Add(TImageDataItemType::Dummy, {}, {}, argument, true);
}

void TExifToolParams::InsertOption(int index, const char *option) {
  Insert(index, TImageDataItemType::Dummy, QByteArray(option), {}, {}, true);
}

void TExifToolParams::InsertOption(int index, const char *option, const char *argument) {
  InsertOption(index, option);
  Insert(index + 1, TImageDataItemType::Dummy, {}, {}, QString::fromUtf8(argument), true);
}

const TExifToolParam *TExifToolParams::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FParams[static_cast<size_t>(index)].get();
}

int TExifToolParams::IndexOfTag(const QByteArray &prefix) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (HasPrefixIgnoringCase(FParams[static_cast<size_t>(i)]->Tag(), prefix)) return i;
  }
  return -1;
}

bool TExifToolParams::AllEncodable() const {
  return std::all_of(FParams.begin(), FParams.end(), [](const auto &param) { return param->IsEncodable(); });
}

void TExifToolParams::RemoveUnencodable() {
  std::erase_if(FParams, [](const auto &param) { return !param->IsEncodable(); });
}

void TExifToolParams::AddMirrorBlock(bool overwriteOriginal, bool preserveDate, bool ignoreMinorErrors) {
  // Otherwise the copy goes with the values: ExifTool copies from the file as it reads it, and a later
  // assignment to a single value replaces the copied one. A value of the user's that the copy's filter
  // takes for none (a blank, "undef") is written, out of its reach.
  const bool ownCommand = std::any_of(FParams.begin(), FParams.end(), [](const auto &param) {
    return EditsAnXmpList(*param) || IsFilteredValue(*param);
  });
  // The copy leaves out the EXIF and IPTC tags the values write, and what ExifTool makes of them: it
  // reads the file before they are written and would put their old values into XMP groups that no value
  // replaces (EXIF:ImageDescription goes to XMP-tiff as well as to XMP-dc).
  QList<QByteArray> leftOut;
  const auto add = [&leftOut](const QByteArray &tag) {
    if (std::none_of(leftOut.begin(), leftOut.end(),
                     [&](const QByteArray &other) { return other.compare(tag, Qt::CaseInsensitive) == 0; }))
      leftOut << tag;
  };
  for (const auto &param : FParams) {
    const QByteArray &tag = param->Tag();
    if (!HasPrefixIgnoringCase(tag, "EXIF:") && !HasPrefixIgnoringCase(tag, "IPTC:")) continue;
    add(tag);
    const QByteArray name = tag.mid(tag.indexOf(':') + 1);
    const auto isPart = [&](const char *part) {
      return part != nullptr && name.compare(part, Qt::CaseInsensitive) == 0;
    };
    for (const CompositeParts &composite : kComposites) {
      if (std::any_of(composite.parts.begin(), composite.parts.end(), isPart)) add(composite.composite);
    }
  }
  int at = 0;
  InsertOption(at, "api", (QByteArray("FilterW=$_=undef if /") + kNoValue + '/').constData());
  at += 2;
  for (const auto &line : kMirrorBlock) {
    Insert(at++, TImageDataItemType::Dummy, QByteArray(line[0]), "<", QString::fromLatin1(line[1]), true);
  }
  // An exclusion takes a tag out of the copies before it only.
  for (const auto &[name, source] : kExactNumbers) {
    Insert(at++, TImageDataItemType::Dummy, "-EXIF:" + QByteArray(name), {}, {}, true);
    Insert(at++, TImageDataItemType::Dummy, "XMP-exif:" + QByteArray(name), "<", QString::fromLatin1(source), true);
  }
  for (const char *name : kIfd0Structure) {
    Insert(at++, TImageDataItemType::Dummy, "-IFD0:" + QByteArray(name), {}, {}, true);
    Insert(at++, TImageDataItemType::Dummy, "XMP-tiff:" + QByteArray(name), "<",
           QStringLiteral("${IFD0:%1;%2}").arg(QLatin1String(name), QLatin1String(kIfd0NotThePhoto)), true);
  }
  for (const char *group : kNoMirrorSources) {
    Insert(at++, TImageDataItemType::Dummy, QByteArray("-") + group, {}, {}, true);
  }
  for (const QByteArray &tag : leftOut) Insert(at++, TImageDataItemType::Dummy, '-' + tag, {}, {}, true);
  if (!ownCommand) return;
  InsertOption(at++, "execute");
  if (overwriteOriginal) InsertOption(at++, "overwrite_original");
  if (preserveDate) InsertOption(at++, "P");
  if (ignoreMinorErrors) InsertOption(at++, "m");
}

QString ShownExifToolMessages(const QString &errors, const QStringList &fileNames) {
  QStringList skipped{QStringLiteral("EXIF:ShutterSpeedValue")};
  for (const char *name : kIfd0Structure) skipped << QStringLiteral("IFD0:") + QLatin1String(name);
  QString messages = errors;
  for (const QString &name : fileNames)
    if (const QString shown = ShownFileName(name); shown != name) messages.replace(name, shown);
  QStringList kept;
  for (const QString &line : messages.split(u'\n')) {
    // A copy skipped because the expression left the value out, or because the file lacks the tag; a
    // copy of its own that found nothing to copy.
    const bool isSkip =
        line.startsWith(QLatin1String("Warning: No writable tags set from ")) ||
        std::any_of(skipped.begin(), skipped.end(), [&](const QString &tag) {
          return line.contains(QStringLiteral("Advanced formatting expression returned undef for '%1'").arg(tag)) ||
                 line.contains(QStringLiteral("Tag '%1' not defined").arg(tag));
        });
    if (!isSkip && !kept.contains(line)) kept << line;
  }
  return kept.join(u'\n');
}

void TExifToolParams::AddOptions(bool overwriteOriginal, bool preserveDate, bool ignoreMinorErrors) {
  int at = 0;
  if (overwriteOriginal) InsertOption(at++, "overwrite_original");
  if (preserveDate) InsertOption(at++, "P");
  if (ignoreMinorErrors) InsertOption(at++, "m");

  const int firstIptc = IndexOfTag("IPTC");
  if (firstIptc >= 0) {
    const bool codePageIptc = std::any_of(FParams.begin(), FParams.end(), [](const auto &param) {
      return !param->IsUtf8() && HasPrefixIgnoringCase(param->Tag(), "IPTC:");
    });
    Insert(firstIptc, TImageDataItemType::Dummy, "IPTC:CodedCharacterSet", "=",
           codePageIptc ? QString() : QStringLiteral("UTF8"), true);
  }

  // Plain ASCII is the same bytes in every code page and in UTF-8, which ExifTool turns into the IPTC's
  // code page: such values need no command of their own, which would read and write the file again.
  const bool codePageBytes = std::any_of(FParams.begin(), FParams.end(), [](const auto &param) {
    return !param->IsUtf8() && !IsAsciiText(param->Value());
  });
  if (!codePageBytes) return;
  std::vector<std::unique_ptr<TExifToolParam>> codePageParams;
  for (auto &param : FParams) {
    if (!param->IsUtf8()) codePageParams.push_back(std::move(param));
  }
  std::erase(FParams, nullptr);
  if (codePageParams.empty()) return;
  for (const char *option : {"execute", "overwrite_original", "P"}) InsertOption(GetCount(), option);
  if (ignoreMinorErrors) InsertOption(GetCount(), "m");
  InsertOption(GetCount(), "L");
  for (auto &param : codePageParams) FParams.push_back(std::move(param));
}

void TExifToolParams::AddIptcDigestUpdate(bool ignoreMinorErrors) {
  AddHeldTagUpdate("Photoshop:IPTCDigest", "new", ignoreMinorErrors);
}

void TExifToolParams::AddHeldTagUpdate(const QByteArray &tag, const QByteArray &value, bool ignoreMinorErrors) {
  // Alone, it is the only command.
  if (GetCount() > 0) InsertOption(GetCount(), "execute");
  for (const char *option : {"overwrite_original", "P"}) InsertOption(GetCount(), option);
  if (ignoreMinorErrors) InsertOption(GetCount(), "m");
  // Set from the tag the file holds, so that a file without one gets none (also under "-m", which
  // reads a missing tag as empty) and no command has to ask first; the warnings such a file gives ("not
  // defined", "no writable tags") are not the user's.
  InsertOption(GetCount(), "q");
  InsertOption(GetCount(), "q");
  Add(TImageDataItemType::Dummy, tag, "<",
      QStringLiteral("${%1;$_=length($_)?'%2':undef}").arg(QString::fromLatin1(tag), QString::fromLatin1(value)));
}

QByteArray TExifToolParams::GetArgsText() const {
  QList<QByteArray> lines;
  for (const auto &param : FParams) lines << param->GetArgsLine();
  return lines.join("\r\n");
}

QStringList TExifToolParams::GetArguments() const {
  QStringList arguments;
  for (const auto &param : FParams) {
    arguments << (param->IsOptionArgument() ? param->Value()
                                            : QString::fromUtf8('-' + param->Tag() + param->Operator()) + param->Value());
  }
  return arguments;
}

QByteArray TExifToolParams::GetCommandLineText() const {
  QList<QByteArray> parts;
  for (const auto &param : FParams) {
    QByteArray value = param->GetValueBytes();
    if (!value.isEmpty()) value = '"' + value.replace("\"", "\\\"") + '"';
    parts << (param->IsOptionArgument() ? value : '-' + param->Tag() + param->Operator() + value);
  }
  return parts.join(' ');
}

QString TExifToolParams::GetEncodingProblemText() const {
  QString result;
  for (const auto &param : FParams) {
    if (param->IsEncodable()) continue;
    const QStringList wideLines = SplitLines(param->Value());
    const QStringList byteLines = SplitLines(CodePageToWide(param->GetValueBytes(), FCodePage));
    QString wideText;
    QString byteText;
    for (qsizetype i = 0; i < wideLines.size(); ++i) {
      const QString &line = wideLines.at(i);
      if (SurvivesCodePage(line, FCodePage)) continue;
      const auto [first, last] = ExcerptBounds(line, FCodePage);
      if (!wideText.isEmpty()) wideText += u';';
      if (!byteText.isEmpty()) byteText += u';';
      if (first > 1) {
        wideText += QStringLiteral("...");
        byteText += QStringLiteral("...");
      }
      wideText += line.mid(first - 1, last - first + 1);
      if (i < byteLines.size()) byteText += byteLines.at(i).mid(first - 1, last - first + 1);
      if (last < line.size()) {
        wideText += QStringLiteral("...");
        byteText += QStringLiteral("...");
      }
    }
    if (!result.isEmpty()) result += QStringLiteral("\r\n");
    result += QStringLiteral("%1:%2: %3 -> %4")
                  .arg(QString::fromUtf8(param->GetGroup()), GetImageDataItemCaption(param->ItemType(), true),
                       wideText, byteText);
  }
  return result;
}

QString TExifToolParams::GetLengthProblemText() const {
  QString result;
  for (const auto &param : FParams) {
    const qsizetype limit = IptcDatasetLimit(param->Tag());
    const qsizetype size = param->GetValueBytes().size();
    if (limit == 0 || size <= limit) continue;
    if (!result.isEmpty()) result += QStringLiteral("\r\n");
    result += QStringLiteral("%1: %2 bytes, the dataset holds %3 and the rest is cut: %4")
                  .arg(QString::fromUtf8(param->Tag()))
                  .arg(size)
                  .arg(limit)
                  .arg(param->Value().size() > 60 ? param->Value().left(60) + QStringLiteral("...") : param->Value());
  }
  return result;
}

qsizetype IptcDatasetLimit(const QByteArray &tag) {
  static const std::pair<const char *, qsizetype> kLimits[] = {
      {"By-Line", 32},          {"By-LineTitle", 32},     {"Country-PrimaryLocationCode", 3},
      {"Country-PrimaryLocationName", 64}, {"Province-State", 32}, {"City", 32},
      {"Sub-Location", 32},     {"Caption-Abstract", 2000}, {"SpecialInstructions", 256},
      {"ObjectName", 64},       {"Headline", 256},        {"Credit", 32},
      {"CopyrightNotice", 128}, {"Writer-Editor", 32},    {"Source", 32},
      {"Category", 3},          {"SupplementalCategories", 32}, {"Keywords", 64},
      {"OriginatingProgram", 32}, {"Contact", 128}};
  if (!tag.startsWith("IPTC:")) return 0;
  const QByteArray name = tag.mid(5);
  for (const auto &[dataset, limit] : kLimits) {
    if (name.compare(dataset, Qt::CaseInsensitive) == 0) return limit;
  }
  return 0;
}

// --- command line of a save

namespace {

// ExifTool prints only the first warning of a write unless it is told to allow duplicates, and a later
// one may say that it left a block unwritten. A copy takes duplicate tags whether told so or not.
const QByteArray kAllWarnings = "-a";

}  // namespace

QByteArray FileNameLine(const QString &fileName) {
  const QByteArray name = fileName.toUtf8();
  if (!name.contains('\n') && !name.contains('\r')) return name;
  return CanBeCString(name) ? CStringLine(name) : name;
}

bool PipeCanCarry(const QString &fileName) {
  const QByteArray line = FileNameLine(fileName);
  return !line.contains('\n') && !line.contains('\r');
}

TExifToolCommandLine BuildSaveCommandLine(const QString &argFile, const QByteArray &before,
                                          const QByteArray &after, bool ignoreMinorErrors,
                                          const TExifToolParams &params, const QString &fileName) {
  const QStringList executeOptions = ignoreMinorErrors
                                         ? QStringList{"-overwrite_original", "-P", "-m"}
                                         : QStringList{"-overwrite_original", "-P"};
  auto extra = [&](const QByteArray &text) {
    QStringList arguments;
    QString line = QString::fromUtf8(text);
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    for (const QString &argument : QProcess::splitCommand(line)) {
      arguments << argument;
      if (argument.compare(QLatin1String("-execute"), Qt::CaseInsensitive) == 0) arguments << executeOptions;
    }
    return arguments;
  };

  QByteArray text = " -@ \"" + argFile.toUtf8() + '"';
  if (!before.trimmed().isEmpty()) text = before.trimmed() + ' ' + text;
  if (!after.trimmed().isEmpty()) text += ' ' + after.trimmed();
  const QByteArray replacement =
      ignoreMinorErrors ? "-execute -overwrite_original -P -m  " : "-execute -overwrite_original -P ";
  for (qsizetype at = 0; (at = text.toLower().indexOf("-execute ", at)) >= 0; at += replacement.size()) {
    text.replace(at, 9, replacement);
  }
  // Any "-execute" of the extra arguments, numbered ones ("-execute2") too, starts a command of its own
  // that needs the file as well.
  const bool commonArgs = params.IndexOfTag("execute") >= 0 || text.toLower().contains("-execute");
  if (commonArgs) text += " -common_args";
  text += " " + kAllWarnings + " \"" + fileName.toUtf8() + '"';

  TExifToolCommandLine result;
  result.Arguments << extra(before) << QStringLiteral("-@") << argFile << extra(after);
  if (commonArgs) result.Arguments << QStringLiteral("-common_args");
  result.Arguments << QString::fromLatin1(kAllWarnings) << fileName;
  result.Text = text;

  QList<QByteArray> sequence;
  for (const QString &argument : extra(before)) sequence << argument.toUtf8();
  for (int i = 0; i < params.GetCount(); ++i) sequence << params.GetItem(i)->GetArgsLine();
  for (const QString &argument : extra(after)) sequence << argument.toUtf8();
  QList<QByteArray> command;
  const auto close = [&] {
    // An "-execute" at the end leaves nothing to run; with "-common_args" ExifTool would only list the file.
    if (!command.isEmpty()) result.Commands << (command << kAllWarnings << FileNameLine(fileName));
    command.clear();
  };
  for (const QByteArray &argument : sequence) {
    if (argument.toLower().startsWith("-execute")) {
      close();
    } else {
      command << argument;
    }
  }
  close();
  return result;
}

}  // namespace quorvel
