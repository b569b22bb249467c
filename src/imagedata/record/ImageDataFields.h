#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {

// Every metadata field the program knows, in catalogue order. The ordinal is not the persistent
// field number: stored layouts keep field numbers.
enum class TImageDataItemType : uint8_t {
  Dummy,
  Filename,
  FileSize,
  FileDate,
  ExifMake,
  ExifModel,
  ExifFocalLength,
  ExifFocalLength35mm,
  ExifAperture,
  ExifExposureTime,
  ExifISO,
  ExifLens,
  ExifOwner,
  ImageResolution,
  ImageMPixels,
  GpsCoordinates,
  GpsAltitude,
  GpsDate,
  GpsSpeed,
  GpsDestCoordinates,
  GpsImageDirection,
  GpsTrackDirection,
  IptcCountryCode,
  IptcCountry,
  IptcState,
  IptcCity,
  IptcSublocation,
  Rating,
  ColorLabel,
  IptcCaption,
  IptcSpecialInstructions,
  IptcObjectName,
  IptcHeadline,
  IptcCredit,
  IptcCopyright,
  Artist,
  IptcCaptionWriter,
  IptcSource,
  IptcUrl,
  IptcCategory,
  IptcSuppCategories,
  IptcKeywords,
  People,
  ExifTakenDate,
  IptcCreatedDate,
  IptcReleaseDate,
  IptcEditStatus,
  IptcPriority,
  IptcObjectCycle,
  IptcSoftware,
  IptcSoftwareVersion,
  IptcByline,
  IptcBylineTitle,
  IptcContactAddress,
  IptcContactCity,
  IptcContactPostalCode,
  IptcContactRegion,
  IptcContactCountry,
  IptcContactPhone,
  IptcContactEMail,
  IptcContactUrl,
  QuorvelForeignKeys,
};
// The short name for code that lists many fields.
using TField = TImageDataItemType;

inline constexpr int kImageDataItemTypeCount = 62;
inline constexpr TImageDataItemType kFirstRecordItem = TImageDataItemType::Filename;
inline constexpr TImageDataItemType kLastRecordItem = TImageDataItemType::QuorvelForeignKeys;

inline int Ord(TImageDataItemType type) { return static_cast<int>(type); }
inline TImageDataItemType ItemTypeFromOrd(int ordinal) { return static_cast<TImageDataItemType>(ordinal); }

using TImageDataItemTypeDynArray = std::vector<TImageDataItemType>;

// A set of fields, bit n = the field of ordinal n.
using TImageDataItemTypeSet = uint64_t;
inline TImageDataItemTypeSet ItemTypeBit(TImageDataItemType type) { return uint64_t(1) << Ord(type); }

enum TImageDataItemCategory : int {
  CategoryFile = 1,
  CategoryImage = 2,
  CategoryCamera = 3,
  CategoryGps = 4,
  CategoryText = 5,
};

enum TImageDataItemGroup : int {
  GroupLocation = 1,
  GroupSourceDescription = 2,
  GroupCategoriesKeywords = 3,
  GroupDate = 4,
  GroupContact = 5,
  GroupCamera = 6,
  GroupFile = 7,
};

enum class TImageDataValueKind : uint8_t { None = 0, Line = 1, Text = 2, List = 3, Date = 4, Number = 5 };

enum TImageDataSource : int {
  SourceCurrent = 0,
  SourceExif = 1,
  SourceIptc = 2,
  SourceXmp = 3,
  SourceSidecar = 4,
};
inline constexpr int kImageDataSourceCount = 5;

QByteArray GetImageDataItemKey(TImageDataItemType type);
TImageDataItemType FindImageDataItemType(const QByteArray &key);
int GetImageDataItemFieldNumber(TImageDataItemType type);
TImageDataItemType FindImageDataItemTypeByFieldNumber(int number);
// Raise the assertion "Category doesn't exist" for Dummy and values outside the catalogue.
int GetImageDataItemCategory(TImageDataItemType type);
int GetImageDataItemGroup(TImageDataItemType type);
TImageDataValueKind GetImageDataItemValueKind(TImageDataItemType type);
bool IsImageDataItemInSource(TImageDataItemType type, int source);
bool IsTextValueKind(TImageDataValueKind kind);

// Translated captions. The contact prefix puts "Contact" before the byline and contact fields.
QString GetImageDataItemGroupCaption(int group);
QString GetImageDataItemCaption(TImageDataItemType type, bool contactPrefix);
// The caption through a translator of another language (TextTranslatorFor).
QString GetImageDataItemCaptionWith(TImageDataItemType type, bool contactPrefix,
                                    const std::function<QString(const QString &)> &translate);
// The caption with its unit ("Altitude [m]", or "[ft]" when imperial).
QString AddImageDataItemUnit(TImageDataItemType type, const QString &caption, bool imperial);

TImageDataItemTypeDynArray GetLocationItemTypes();
TImageDataItemTypeDynArray GetGpsItemTypes();

}  // namespace quorvel
