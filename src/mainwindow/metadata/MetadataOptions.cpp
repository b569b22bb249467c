#include "mainwindow/metadata/MetadataOptions.h"

#include "common/IniFile.h"

namespace quorvel {

namespace {

const QString kSection = QStringLiteral("ImageInfo");
const QString kExpandedSection = QStringLiteral("ImageInfo\\ExpandedGroups");

}  // namespace

void TMetadataOptions::Read(const TIniFile &ini) {
  Source = static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("FileType"), 0));
  Fields = static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("Fields"), 0));
  GroupMode = static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("GroupMode"), 3));
  const qint64 tagFormat = ini.ReadInteger(kSection, QStringLiteral("TagFormat"), 0);
  TagFormat = tagFormat == 1 ? TTagIdFormat::Hexadecimal : tagFormat == 2 ? TTagIdFormat::Decimal : TTagIdFormat::None;
  CoordinateFormat = static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("CoordinateFormat"), 0));
  ShowErrors = ini.ReadBool(kSection, QStringLiteral("ShowErrors"), true);
  ShowWarnings = ini.ReadBool(kSection, QStringLiteral("ShowWarnings"), true);
  ShowRawValues = ini.ReadBool(kSection, QStringLiteral("ShowRawValues"), false);
  ShowEmptyFields = ini.ReadBool(kSection, QStringLiteral("ShowEmptyFields"), false);
  ShowHexdump = ini.ReadBool(kSection, QStringLiteral("ShowHexdump"), false);
  Language = QString::fromUtf8(ini.ReadString(kSection, QStringLiteral("Language"))).toLower();
  ShowTagNames = ini.ReadBool(kSection, QStringLiteral("ShowTagNames"), false);
  const qint64 filter = ini.ReadInteger(kSection, QStringLiteral("FilterType"), 2);
  FilterType = filter == 0 ? TMetadataFilterMode::Names : filter == 1 ? TMetadataFilterMode::Values : TMetadataFilterMode::Both;
  CaptionColumnWidth = static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("CaptionColumnWidth"), 150));
  QStringList lines;
  for (const QString &key : ini.ReadSection(kExpandedSection))
    lines << key + QLatin1Char('=') + QString::fromUtf8(ini.ReadString(kExpandedSection, key));
  ExpandedGroups.FromLines(lines);
}

void TMetadataOptions::Write(TIniFile &ini) const {
  ini.WriteInteger(kSection, QStringLiteral("FileType"), Source);
  ini.WriteInteger(kSection, QStringLiteral("Fields"), Fields);
  ini.WriteInteger(kSection, QStringLiteral("GroupMode"), GroupMode);
  ini.WriteInteger(kSection, QStringLiteral("TagFormat"), static_cast<int>(TagFormat));
  ini.WriteInteger(kSection, QStringLiteral("CoordinateFormat"), CoordinateFormat);
  ini.WriteBool(kSection, QStringLiteral("ShowErrors"), ShowErrors);
  ini.WriteBool(kSection, QStringLiteral("ShowWarnings"), ShowWarnings);
  ini.WriteBool(kSection, QStringLiteral("ShowRawValues"), ShowRawValues);
  ini.WriteBool(kSection, QStringLiteral("ShowEmptyFields"), ShowEmptyFields);
  ini.WriteBool(kSection, QStringLiteral("ShowHexdump"), ShowHexdump);
  ini.WriteString(kSection, QStringLiteral("Language"), Language.toUtf8());
  ini.WriteBool(kSection, QStringLiteral("ShowTagNames"), ShowTagNames);
  ini.WriteInteger(kSection, QStringLiteral("FilterType"), static_cast<int>(FilterType));
  ini.WriteInteger(kSection, QStringLiteral("CaptionColumnWidth"), CaptionColumnWidth);
  ini.EraseSection(kExpandedSection);
  for (const QString &line : ExpandedGroups.ToLines()) {
    const qsizetype equals = line.lastIndexOf(QLatin1Char('='));
    ini.WriteString(kExpandedSection, line.left(equals), line.mid(equals + 1).toUtf8());
  }
}

int TMetadataOptions::ReadMode() const { return Fields >= 0 && Fields <= 4 ? Fields : 5; }

void TMetadataOptions::ApplyTo(TExifToolReadOptions &options, bool programDms, bool iptcIsUnicode) const {
  options.HexDump = ShowHexdump;
  options.DataSource = Source;
  if (ReadMode() != 5) options.ReadMode = ReadMode();
  options.Grouping = GroupMode;
  options.ShowEmptyFields = ShowEmptyFields;
  options.DmsCoordinates = CoordinateFormat == 0 ? programDms : CoordinateFormat == 2;
  options.ShowWarnings = ShowWarnings;
  options.ShowErrors = ShowErrors;
  options.RawValues = ShowRawValues;
  options.IptcLatinPass = !iptcIsUnicode;
  options.Language = Language;
  options.ShowTagNames = ShowTagNames;
}

}  // namespace quorvel
