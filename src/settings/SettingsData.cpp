/*
 * Moves the values of the [Data] and [ImageInfo] sections between the settings file and the fields
 * of TDataKeys. One binding routine serves both directions: the TSettingsIo passed in decides
 * whether a call reads or writes, so a key's name, field and default are stated once. Two values
 * that don't fit a single key, the recent code pages and the expanded groups, have helpers that
 * branch on the direction themselves. The remaining methods work on the bound fields in memory;
 * what they change reaches the file only when the keys are next written.
 */
#include "settings/SettingsData.h"

#include "common/storage/IniFile.h"
#include "platform/CodePageConversion.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsIo.h"

namespace quorvel {

namespace {

// Spreads the list over four numbered keys. On reading, a missing first key gives the system ANSI
// code page, so the list is never empty after a load; 0 in the other three marks an unused slot
// and is skipped.
void IptcCodepageList(TSettingsIo &io, QList<int> &pages) {
  if (io.Reading()) {
    int first = kSystemAnsiCodePage;
    io.Int("IptcCodepage1", first, kSystemAnsiCodePage);
    pages = {first};
    for (const char *key : {"IptcCodepage2", "IptcCodepage3", "IptcCodepage4"}) {
      int page = 0;
      io.Int(key, page, 0);
      if (page != 0) pages.append(page);
    }
    return;
  }
  // An empty list leaves the first key as it stands in the file.
  if (!pages.isEmpty()) io.WriteInt("IptcCodepage1", pages[0]);
  const char *keys[] = {"IptcCodepage2", "IptcCodepage3", "IptcCodepage4"};
  for (int i = 0; i < 3; ++i) {
    if (pages.size() > i + 1) {
      io.WriteInt(keys[i], pages[i + 1]);
    } else {
      // Without the deletion, a list that has become shorter would get its old entries back on the
      // next load. With two pages, keys 1 and 2 are written and 3 and 4 removed.
      io.Delete(keys[i]);
    }
  }
}

// Stores each group as "number,name" under the keys 1, 2, 3 and so on, in list order.
void ExpandedGroups(TSettingsIo &io, QList<QPair<int, QString>> &groups) {
  const QString section = QStringLiteral("ImageInfo\\ExpandedGroups");
  TIniFile &ini = io.Ini();
  if (io.Writing()) {
    // Clears the section first, since a shorter list would otherwise leave the higher-numbered
    // entries of the previous save behind.
    ini.EraseSection(section);
    for (qsizetype i = 0; i < groups.size(); ++i) {
      ini.WriteUtf8String(section, QString::number(i + 1),
                          QString::number(groups[i].first) + u',' + groups[i].second);
    }
    return;
  }
  groups.clear();
  for (const QString &key : ini.ReadSection(section)) {
    const QString value = TSettingsIo::DecodeText(ini.ReadString(section, key));
    // Splits at the first comma only, so a name may itself contain commas: "2,A,B" gives 2 and
    // "A,B". An entry without a comma or name is dropped.
    const qsizetype comma = value.indexOf(u',');
    const QString name = comma < 0 ? QString() : value.mid(comma + 1);
    if (name.isEmpty()) continue;
    bool ok = false;
    const int number = value.left(comma).trimmed().toInt(&ok);
    // An unreadable number becomes 1 rather than losing the group.
    groups.append({ok ? number : 1, name});
  }
}

}  // namespace

void TDataKeys::BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults) {
  io.Section(QStringLiteral("Data"));
  io.Bool("UseCurrentLanguageForCountries", UseCurrentLanguageForCountries, true);
  io.Text("TemplateFromImagePath", TemplateFromImagePath, defaults.PicturesFolder);
  io.Byte("ElevationService", ElevationService, 2);
  io.Bool("AutoAddFlickrKeywords", AutoAddFlickrKeywords, false);
  io.Bool("AutoAddCountryCode2Keywords", AutoAddCountryCode2Keywords, false);
  io.Bool("AutoAddCountry2Keywords", AutoAddCountry2Keywords, false);
  io.Bool("AutoAddState2Keywords", AutoAddState2Keywords, false);
  io.Bool("AutoAddCity2Keywords", AutoAddCity2Keywords, false);
  io.Bool("AutoAddSublocation2Keywords", AutoAddSublocation2Keywords, false);
  io.Text("DefaultTimeZoneID", DefaultTimeZoneID, QString());
  io.Bool("TimeZoneSelectionUseSystem", TimeZoneSelectionUseSystem, true);
  // Falls back to the field bound two lines earlier, so DefaultTimeZoneID has to be bound first.
  io.Text("TimeZoneSelectionID", TimeZoneSelectionID, DefaultTimeZoneID);
  io.Bool("TimeZoneConsiderDst", TimeZoneConsiderDst, true);
  // Every write stores true, so the flag reads as false only from a file that lacks the key or
  // holds false.
  if (io.Writing()) TimeZoneSaveToExifResetted = true;
  io.Bool("TimeZoneSaveToExifResetted", TimeZoneSaveToExifResetted, false);
  io.Bool("TimeZoneSaveToExif", TimeZoneSaveToExif, false);
  io.Bool("SaveLookAtPos", SaveLookAtPos, true);
  io.Bool("CopyTakenDateToAllExifDates", CopyTakenDateToAllExifDates, true);
  io.Bool("AutoSetCreateddateFromTakenDate", AutoSetCreateddateFromTakenDate, false);
  io.Bool("GetImageDirectionFromTrackDirectionIfEmpty", GetImageDirectionFromTrackDirectionIfEmpty, true);
  io.Bool("SetAutoFieldsAfterReading", SetAutoFieldsAfterReading, false);
  IptcCodepageList(io, IptcCodepages);

  io.Section(QStringLiteral("ImageInfo"));
  io.Byte("FileType", ImageInfoFileType, 0);
  io.Byte("Fields", ImageInfoFields, 0);
  io.Byte("GroupMode", ImageInfoGroupMode, 3);
  io.Bool("ShowHexdump", ImageInfoShowHexdump, false);
  io.Bool("ShowRawValues", ImageInfoShowRawValues, false);
  io.Bool("ShowEmptyFields", ImageInfoShowEmptyFields, false);
  io.Byte("CoordinateFormat", ImageInfoCoordinateFormat, 0);
  io.Byte("TagFormat", ImageInfoTagFormat, 0);
  io.Int("CaptionColumnWidth", ImageInfoCaptionColumnWidth, 150);
  io.Byte("FilterType", ImageInfoFilterType, 2);
  io.Blob("CustomFields", ImageInfoCustomFields);
  io.Bool("ShowWarnings", ImageInfoShowWarnings, true);
  io.Bool("ShowErrors", ImageInfoShowErrors, true);
  io.Text("Language", ImageInfoLanguage, QString());
  io.Bool("ShowTagNames", ImageInfoShowTagNames, false);
  ExpandedGroups(io, ImageInfoExpandedGroups);
}

// An index outside the list yields the system ANSI code page instead of failing.
int TDataKeys::GetRecentIptcCodePage(int index) const {
  return index >= 0 && index < IptcCodepages.size() ? IptcCodepages[index] : kSystemAnsiCodePage;
}

void TDataKeys::AddRecentIptcCodePage(int codePage) {
  // Removing the page before prepending it moves a known page to the front: adding 1250 to {1252,
  // 1250} gives {1250, 1252}.
  IptcCodepages.removeOne(codePage);
  IptcCodepages.prepend(codePage);
  while (IptcCodepages.size() > kMaxRecentIptcCodePages) IptcCodepages.removeLast();
}

// Combines the bits of the switched-on fields into one set; with all five options off the result
// is 0.
TImageDataItemTypeSet TDataKeys::AutoKeywordFields() const {
  const std::pair<bool, TField> fields[] = {{AutoAddCountryCode2Keywords, TField::IptcCountryCode},
                                       {AutoAddCountry2Keywords, TField::IptcCountry},
                                       {AutoAddState2Keywords, TField::IptcState},
                                       {AutoAddCity2Keywords, TField::IptcCity},
                                       {AutoAddSublocation2Keywords, TField::IptcSublocation}};
  TImageDataItemTypeSet set = 0;
  for (const auto &[on, field] : fields)
    if (on) set |= ItemTypeBit(field);
  return set;
}

}  // namespace quorvel
