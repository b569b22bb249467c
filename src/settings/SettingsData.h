#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace quorvel {

class TSettingsIo;
struct TSettingsDefaults;

// [Data] (automatic data, time zones and what the saves read) and [ImageInfo] with its expanded
// groups.
struct TDataKeys {
  // [Data]
  bool UseCurrentLanguageForCountries = true;
  QString TemplateFromImagePath;
  quint8 ElevationService = 2;
  bool AutoAddFlickrKeywords = false;
  bool AutoAddCountryCode2Keywords = false;
  bool AutoAddCountry2Keywords = false;
  bool AutoAddState2Keywords = false;
  bool AutoAddCity2Keywords = false;
  bool AutoAddSublocation2Keywords = false;
  QString DefaultTimeZoneID;
  bool TimeZoneSelectionUseSystem = true;
  QString TimeZoneSelectionID;
  bool TimeZoneConsiderDst = true;
  bool TimeZoneSaveToExifResetted = false;  // every full save writes true
  bool TimeZoneSaveToExif = false;
  bool SaveLookAtPos = true;
  bool CopyTakenDateToAllExifDates = true;
  bool AutoSetCreateddateFromTakenDate = false;
  bool GetImageDirectionFromTrackDirectionIfEmpty = true;
  bool SetAutoFieldsAfterReading = false;
  QList<int> IptcCodepages;  // the recent IPTC code pages, newest first, at most 4

  // [ImageInfo]
  quint8 ImageInfoFileType = 0;
  quint8 ImageInfoFields = 0;
  quint8 ImageInfoGroupMode = 3;
  bool ImageInfoShowHexdump = false;
  bool ImageInfoShowRawValues = false;
  bool ImageInfoShowEmptyFields = false;
  quint8 ImageInfoCoordinateFormat = 0;
  quint8 ImageInfoTagFormat = 0;
  int ImageInfoCaptionColumnWidth = 150;
  quint8 ImageInfoFilterType = 2;
  QByteArray ImageInfoCustomFields;
  bool ImageInfoShowWarnings = true;
  bool ImageInfoShowErrors = true;
  QString ImageInfoLanguage;
  bool ImageInfoShowTagNames = false;
  // [ImageInfo\ExpandedGroups]: a number and a group name each.
  QList<QPair<int, QString>> ImageInfoExpandedGroups;

  void BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults);

  // The recent IPTC code pages (IptcCodepages): the newest, or the system's ANSI code page without one.
  int GetIptcCodePage() const { return GetRecentIptcCodePage(0); }
  // The entry, or the system's ANSI code page outside the list.
  int GetRecentIptcCodePage(int index) const;
  int RecentIptcCodePageCount() const { return static_cast<int>(IptcCodepages.size()); }
  // Puts the page first, once, and keeps the four newest.
  void AddRecentIptcCodePage(int codePage);
  static constexpr int kMaxRecentIptcCodePages = 4;

  // The location fields whose values go into the keywords automatically (the AutoAdd*2Keywords keys).
  TImageDataItemTypeSet AutoKeywordFields() const;
};

}  // namespace quorvel
