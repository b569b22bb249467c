/*
 * Keeps one set of export options in step with an INI file, either the last used options in the
 * main section or a named template in a numbered section. The main section also holds the register
 * of templates: the key "07-Template" stores a name, and the options lie in the section ending in
 * "-07". LoadTemplate, SaveTemplate and DeleteTemplate each open the file, find the number through
 * FindTemplate and hand the work to ReadSection or WriteSection. Changes are gathered in the
 * TIniFile object and end with UpdateFile.
 */
#include "mapobjects/ExportGoogleEarthSettings.h"

#include "common/storage/IniFile.h"

namespace quorvel {

namespace {

// The pattern must hold exactly one int conversion, since asprintf cannot check it. "%.2d" pads to
// two digits: 7 becomes "07".
QString Numbered(const char *pattern, int number) {
  return QString::asprintf(pattern, number);
}

QString TemplateKey(int number) { return Numbered("%.2d-Template", number); }

}  // namespace

TExportGoogleEarthSettings::TExportGoogleEarthSettings(const QString &settingsFile, const QString &section)
    : FSettingsFile(settingsFile), FSection(section) {}

QString TExportGoogleEarthSettings::TemplateSection(int number) const {
  return FSection + Numbered("-%.2d", number);
}

// Returns 0 when there is no such template, which is why numbers start at 1. Deleted templates
// leave gaps, so a missing key does not end the search.
int TExportGoogleEarthSettings::FindTemplate(const TIniFile &ini, const QString &name) const {
  for (int n = 1; n <= kMaxTemplates; ++n) {
    if (!ini.ValueExists(FSection, TemplateKey(n))) continue;
    if (ini.ReadUtf8String(FSection, TemplateKey(n)).compare(name, Qt::CaseInsensitive) == 0) return n;
  }
  return 0;
}

// A missing key yields the default given here, which matches the member's initial value in the
// class; change both together. Otherwise a new object and one loaded from an empty section would
// differ.
void TExportGoogleEarthSettings::ReadSection(const TIniFile &ini, const QString &section, bool optionsOnly) {
  CaptionType = static_cast<int>(ini.ReadInteger(section, "CaptionType", 0));
  CustomCaption = ini.ReadUtf8String(section, "CustomCaption");
  ExportImageDateTime = ini.ReadBool(section, "ExportImageDateTime", false);
  IncludeTracks = ini.ReadBool(section, "IncludeTracks", true);
  ExportTracksAsWaypoints = ini.ReadBool(section, "ExportTracksAsWaypoints", false);
  TrackColorFromMap = ini.ReadBool(section, "TrackColorFromMap", true);
  TrackColorCustom = static_cast<quint32>(ini.ReadInteger(section, "TrackColorCustom", 255));
  TrackWidth = static_cast<int>(ini.ReadInteger(section, "TrackWidth", 4));
  ThumbnailSize = static_cast<int>(ini.ReadInteger(section, "ThumbnailSize", 160));
  ThumbnailQuality = static_cast<int>(ini.ReadInteger(section, "ThumbnailQuality", 80));
  LinkToOriginals = ini.ReadBool(section, "LinkToOriginals", false);
  UseOriginals = ini.ReadBool(section, "UseOriginals", false);
  WebAddress = ini.ReadString(section, "WebAddress");
  // Loading starts from the defaults, not from the fields of the options loaded before.
  Fields.SetDefaults();
  Fields.LoadFromIni(ini, section, "Fields");
  FieldsWithLineBreaks = ini.ReadBool(section, "FieldsWithLineBreaks", false);
  Language = QString::fromUtf8(ini.ReadString(section, "Language", "en"));
  MarkerType = static_cast<int>(ini.ReadInteger(section, "MarkerType", 2));
  // Templates stop here, so choosing one leaves the recent lists and the template names as they
  // are.
  if (optionsOnly) return;

  RecentCustomCaptions.clear();
  RecentWebAddresses.clear();
  for (int n = 1; n <= kMaxTemplates; ++n) {
    const QString key = Numbered("%.2d_MRUCustomCaption", n);
    if (ini.ValueExists(section, key)) RecentCustomCaptions.append(ini.ReadUtf8String(section, key));
  }
  for (int n = 1; n <= kMaxTemplates; ++n) {
    const QString key = Numbered("%.2d_MRUWebAddress", n);
    if (ini.ValueExists(section, key)) RecentWebAddresses.append(ini.ReadString(section, key));
  }
  ReadTemplateNames(ini);
}

void TExportGoogleEarthSettings::WriteSection(TIniFile &ini, const QString &section) const {
  ini.WriteInteger(section, "CaptionType", CaptionType);
  ini.WriteUtf8String(section, "CustomCaption", CustomCaption);
  ini.WriteBool(section, "ExportImageDateTime", ExportImageDateTime);
  ini.WriteBool(section, "IncludeTracks", IncludeTracks);
  ini.WriteBool(section, "ExportTracksAsWaypoints", ExportTracksAsWaypoints);
  ini.WriteBool(section, "TrackColorFromMap", TrackColorFromMap);
  ini.WriteInteger(section, "TrackColorCustom", TrackColorCustom);
  ini.WriteInteger(section, "TrackWidth", TrackWidth);
  ini.WriteInteger(section, "ThumbnailSize", ThumbnailSize);
  ini.WriteInteger(section, "ThumbnailQuality", ThumbnailQuality);
  ini.WriteBool(section, "LinkToOriginals", LinkToOriginals);
  ini.WriteBool(section, "UseOriginals", UseOriginals);
  ini.WriteString(section, "WebAddress", WebAddress);
  Fields.SaveToIni(ini, section, "Fields");
  ini.WriteBool(section, "FieldsWithLineBreaks", FieldsWithLineBreaks);
  ini.WriteString(section, "Language", Language.toUtf8());
  ini.WriteInteger(section, "MarkerType", MarkerType);
  // Keys beyond the end of the list are deleted. If it shrank from five entries to three, 04 and
  // 05 would otherwise come back at the next load. Entries after the 99th are not stored.
  for (int n = 1; n <= kMaxTemplates; ++n) {
    const QString key = Numbered("%.2d_MRUCustomCaption", n);
    if (n <= RecentCustomCaptions.size())
      ini.WriteUtf8String(section, key, RecentCustomCaptions.at(n - 1));
    else
      ini.DeleteKey(section, key);
  }
  for (int n = 1; n <= kMaxTemplates; ++n) {
    const QString key = Numbered("%.2d_MRUWebAddress", n);
    if (n <= RecentWebAddresses.size())
      ini.WriteString(section, key, RecentWebAddresses.at(n - 1));
    else
      ini.DeleteKey(section, key);
  }
}

void TExportGoogleEarthSettings::ReadTemplateNames(const TIniFile &ini) {
  FTemplateNames.clear();
  for (int n = 1; n <= kMaxTemplates; ++n) {
    if (ini.ValueExists(FSection, TemplateKey(n))) FTemplateNames.append(ini.ReadUtf8String(FSection, TemplateKey(n)));
  }
  // The names are in alphabetical order, so a position in this list says nothing about a
  // template's number; FindTemplate has to look it up.
  FTemplateNames.sort(Qt::CaseInsensitive);
}

void TExportGoogleEarthSettings::LoadTemplate(const QString &name) {
  const TIniFile ini(FSettingsFile);
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    ReadSection(ini, FSection, false);
    return;
  }
  // An unknown name leaves the current options untouched and reports nothing.
  if (const int number = FindTemplate(ini, trimmed)) ReadSection(ini, TemplateSection(number), true);
}

void TExportGoogleEarthSettings::SaveTemplate(const QString &name) {
  TIniFile ini(FSettingsFile);
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    WriteSection(ini, FSection);
  } else if (const int number = FindTemplate(ini, trimmed)) {
    // The options are replaced, but the registered name keeps its old spelling, even if the new
    // one differs in case.
    WriteSection(ini, TemplateSection(number));
  } else {
    // Takes the first gap: with 01 and 03 in use, a new template becomes 02.
    int free = 1;
    while (free <= kMaxTemplates && ini.ValueExists(FSection, TemplateKey(free))) ++free;
    if (free > kMaxTemplates) return;
    ini.WriteUtf8String(FSection, TemplateKey(free), trimmed);
    WriteSection(ini, TemplateSection(free));
    // Reads from the same ini object, so the name just registered is already in the list.
    ReadTemplateNames(ini);
  }
  ini.UpdateFile();
}

void TExportGoogleEarthSettings::DeleteTemplate(const QString &name) {
  TIniFile ini(FSettingsFile);
  const int number = FindTemplate(ini, name.trimmed());
  if (!number) return;
  // Only the name is removed. The numbered section stays behind, no longer reachable by name, and
  // is written over when a new template takes the number.
  ini.DeleteKey(FSection, TemplateKey(number));
  ReadTemplateNames(ini);
  ini.UpdateFile();
}

}  // namespace quorvel
