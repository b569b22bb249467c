#pragma once

#include "imagedata/record/FieldTexts.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ImageDataItemStore.h"
#include "imagedata/record/ImageDataPerson.h"

#include "common/values/IntArray.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel {

class TImageData;
class TImageDataFileItem;
class TImageDataRefreshThread;
struct TImageDataSaveArgs;
class TImageDataLogItems;
class TFileFormatOptions;

using TImageDataRefreshedEvent = std::function<void(TImageData &sender)>;

// The EXIF dates whose zone a file may state in an offset tag of their own, in the order of those tags
// (OffsetTime, OffsetTimeOriginal, OffsetTimeDigitized).
enum TExifDateOffset : int { ExifModifyOffset, ExifOriginalOffset, ExifDigitizedOffset, kExifDateOffsetCount };

// What the reader met in a source beside the fields' own tags (bits per source): further copies of a
// value, which a change has to reach, and values made of another field's, which are the file's own only
// as long as that field keeps its value.
enum TSourceTrait : uint8_t {
  HoldsTiffDescription = 1,      // XMP: tiff:ImageDescription, XMP's copy of the EXIF caption
  HoldsTiffCopyright = 2,        // XMP: tiff:Copyright
  UrlFromWebStatement = 4,       // XMP: the URL is xmpRights:WebStatement's, as xmp:BaseURL is missing
  GpsDayFromTakenDate = 8,       // EXIF, XMP: a GPS time without a date, dated on the taken date's day
  CreatedDateOnly = 16,          // IPTC, XMP: a created date without a time of day
  ReleaseDateOnly = 32,          // IPTC: a release date without a time of day
  SourceFromDc = 64,             // XMP: the source is dc:source's, as photoshop:Source is missing
};

// The metadata record of one image file: per field the values of its sources, the current value
// the user sees and edits and the original value the file had, beside positions, directions, date
// zones and persons.
//
// Records are shared: the file-list item, the refresh thread while it reads one, and queued calls
// to the user-interface thread each hold a reference, so none is freed while a thread uses it.
class TImageData : public std::enable_shared_from_this<TImageData> {
  struct Token {};

 public:
  TImageData(Token, const TImageDataFileItem *item, std::shared_ptr<TImageDataRefreshThread> thread);
  ~TImageData();
  TImageData(const TImageData &) = delete;
  TImageData &operator=(const TImageData &) = delete;

  // A record for the file of an item, queued at the back of the thread's queue when one is given.
  static std::shared_ptr<TImageData> Create(const TImageDataFileItem *item,
                                            std::shared_ptr<TImageDataRefreshThread> thread);
  // A record for a file item, bound to the refresh thread at (item number mod thread count) when the
  // item uses the refresh thread.
  static std::shared_ptr<TImageData> CreateForItem(const TImageDataFileItem &item);
  // A record without item and thread, for a named file or a queue file.
  static std::shared_ptr<TImageData> CreateEmpty(const QString &fileName = QString());
  static std::shared_ptr<TImageData> CreateCopy(TImageData &source, bool withSyncState);

  // --- record (copying, clearing, state) ---
  void Assign(TImageData &source, bool destinationFollowsDirection, bool withSyncState);
  void Reset();
  bool IsLoaded() const { return FLoaded.load(); }
  bool EnsureLoaded();
  // Whether a field differs from the file. Cheap while no item was written since the record was last
  // known to equal its file; then the fields are compared one by one. A record the refresh thread is
  // reading answers at once that it has none.
  bool HasChanges();
  // Whether HasChanges has to compare the fields: an item was written since the record was last
  // known to equal its file.
  bool MayHaveChanges() const { return FMayHaveChanges.load(std::memory_order_acquire); }
  bool IsValid() const { return true; }
  // The option bits of the file's format group (TFileFormatOptions::GetOptionBits).
  void SetWriteOptions(uint16_t options);
  void SetOnRefreshed(TImageDataRefreshedEvent handler);
  const TImageDataRefreshedEvent &GetOnRefreshed() const { return FOnRefreshed; }
  void SetFileName(const QString &name);
  QString GetFileName() const;
  // Write access: marks the record as possibly changed, and makes the field's item when it has none.
  TImageDataItem &GetItem(TImageDataItemType type);
  // An empty item of the field when the record holds none.
  const TImageDataItem &GetItem(TImageDataItemType type) const;

  // --- reading the file ---
  // Fills the record from its file; false when the record is being destroyed.
  bool Refresh(bool notify);
  // Forgets what was read and queues the record as CreateForItem does: it is read anew at the back of
  // its item's refresh thread (on demand when the item uses none) and notifies as after its first read.
  void ReadAgain(const TImageDataFileItem &item);
  void DecodeRawTexts();
  // Makes the file's positions, direction reference and zones current; runs before the record counts
  // as loaded, since getters of a loaded record read without the lock.
  void TakeFileValues();
  // Fills the source's XMP values from a packet (embedded: 3, sidecar or template: 4). origin: the file
  // the packet came from, which a log line of what was left out names (empty: the record's file).
  void ReadXmp(const QByteArray &packet, int source, const QString &origin = QString());
  void LoadFromXmpFile(const QString &fileName);
  // What the last read left out (FReadLeftOut), taken under the record's lock.
  QStringList GetReadLeftOut() const;
  static QString SidecarFileName(const QString &imageFile);
  // The sidecar file of an image; empty when there is none. passedOver: what stands under a sidecar's
  // name but is no file of the folder (CompanionObstacle), which is left alone.
  static QString FindSidecarFile(const QString &imageFile, QStringList *passedOver = nullptr);
  bool IsCrwFile() const;
  bool HasThmFile() const;
  QString GetThmFileName() const;
  // Creates the missing ".thm" companion of a ".crw" file from its picture and tags; false, with the
  // reason in error, when it could not be made.
  bool CreateThmFile(const QString &exifToolPath, QString *error = nullptr);

  // Completed reads and their summed duration (days) of the whole program.
  static int64_t GetRefreshCount();
  static double GetRefreshDuration();
  static void ResetRefreshStatistics();

  // --- field values ---
  Variant GetValue(TImageDataItemType type);
  Variant GetOriginalValue(TImageDataItemType type);
  void SetValue(TImageDataItemType type, const Variant &value);
  void AddValue(TImageDataItemType type, const Variant &value);
  void RemoveValue(TImageDataItemType type, const Variant &value);
  double GetLatitude(int slot);
  double GetLongitude(int slot);
  bool HasAltitude();
  bool HasLocationText();
  bool GetItemChanged(TImageDataItemType type);
  QString AdjustString(TImageDataItemType type, const QString &text) const;
  QByteArray GetTimeZoneText(TImageDataItemType type) const;

  // --- accessors, positions, dates ---
  bool HasPosition(int slot);
  double GetImageDirection();
  bool HasImageDirection();
  double GetTrackDirection();
  bool HasTrackDirection();
  bool HasSpeed();
  bool HasTakenDate();
  bool IsValueEmpty(TImageDataItemType type);
  int GetRating(TImageDataItemType type);
  double GetFileLatitude(int slot);
  double GetFileLongitude(int slot);
  double GetFileTimeZone() const;
  double GetFileCreatedTimeZone() const;
  double GetFileReleaseTimeZone() const;
  uint8_t GetFileDirectionReference() const;

  void SetPosition(bool gpsDateIsLocal, uint8_t reference, double latitude, double longitude, double direction,
                   double destinationLatitude, double destinationLongitude, bool destinationFollowsDirection);
  void ClearPosition();
  void ClearGpsDataWithoutPosition();
  void SetPositionFromGeoTags();
  void SetImageDirectionFromTrack(bool enabled, bool onlyWhenMissing);
  bool HasNewImageDirection();

  void SetTimeZone(double offset);
  void SetCreatedDateTimeZone(double offset);
  void SetReleaseDateTimeZone(double offset);
  bool IsTakenDateZoneKnown();
  // The taken date's zone offset in days; 1000 when unset.
  double TakenDateZone() const { return FTakenZone; }
  // The exposure time in seconds as read from the file's text (0 when it has none).
  double ExposureTimeSeconds() const { return FExposureTime; }
  // Known also for a date without a time of day: a day alone has no zone.
  bool IsCreatedDateZoneKnown();
  bool IsReleaseDateZoneKnown();
  // Whether the created or release date is the file's own day without a time of day.
  bool IsDateWithoutTime(TImageDataItemType type) const;
  void SetTakenDateShift(double days);
  // The taken-date shift not saved yet (days).
  double TakenDateShift() const { return FTakenDateShift; }
  // The taken date's fraction of a second as the file holds it, in days.
  double TakenDateFraction() const;
  // The Olson zone id that came with a taken date given to the record; empty when none.
  const QString &TimeZoneId() const { return FTimeZoneId; }
  void SetTimeZoneId(const QString &zoneId) { FTimeZoneId = zoneId; }
  double GetTakenDateUtc();
  void SetGpsDateFromTakenDate();
  void SetSyncCreatedDate(bool on);
  // Fills an unset taken-date zone that the file's own data fixes, then unset created and release zones
  // from their difference to the GPS date (UTC).
  void DeriveTimeZones();

  void MergeListValue(TImageDataItemType type, const QString &text);
  void UpdateGeoTags();
  void RemoveGeoTags();
  void UpdateKeywordsFromFields(TImageDataItemTypeSet fields);
  QString GetKeywordText(TImageDataItemType type) const { return FKeywordText.At(Ord(type)); }
  void SetKeywordText(TImageDataItemType type, const QString &text) { FKeywordText[Ord(type)] = text; }

  Variant GetSourceValue(TImageDataItemType type, int source) const;
  bool IsChangedForSource(TImageDataItemType type, int source);

  void CopyCategoryFrom(TImageData &other, int category, bool mergeLists);
  bool CompareWith(TImageData &other, const std::vector<int> &fields, bool findAll,
                   std::vector<TImageDataItemType> &differences);
  bool IsEqualTo(TImageData &other, const std::vector<int> &fields);

  void MarkAutoAssigned(TImageDataItemType type);
  void ClearAutoAssigned() { FAutoAssigned = 0; }
  bool AreAutoAssigned(TImageDataItemTypeSet fields) const { return (FAutoAssigned & fields) == fields; }

  // --- camera values and persons ---
  bool HasAssumedFocalLength() const;
  double GetFocalLength();
  int GetFocalLength35mm();
  double GetCropFactor();
  bool HasUnknownCropFactor();
  bool IsFocalLength35mmComputed();
  int GetPersonCount() const { return static_cast<int>(FPersons.size()); }
  const TImageDataPerson *GetPerson(int index) const;
  QString GetPersonNamesAt(double x, double y, int orientation) const;
  // The page the raw IPTC texts are read in; a new one decodes them again.
  void SetIptcCodePage(int32_t codePage);
  // The page a save encodes the IPTC texts in: the one the user chose for writing this record, else the
  // page they were read in. Choosing one leaves the texts as they were read.
  int32_t GetIptcSaveCodePage() const { return FIptcSaveCodePage != 0 ? FIptcSaveCodePage : FIptcCodePage; }
  void SetIptcSaveCodePage(int32_t codePage) { FIptcSaveCodePage = codePage == FIptcCodePage ? 0 : codePage; }
  QString GetIptcPreview(int32_t codePage);
  // Whether a save under these options writes XMP into the image file itself.
  bool WritesEmbeddedXmp(const TFileFormatOptions &options);
  // Sets the file's date on disk to the taken date and keeps the date read back as the file date.
  void SetFileDateFromTakenDate();

  // --- display text ---
  QString GetValueText(TImageDataItemType type, int source, bool withUnits, bool sexagesimal,
                       bool sexagesimalSeconds, bool imperial, const QString &languageCode, int maxLength,
                       const QString &defaultText);

  // --- text templates and copies to other records ---
  void ExpandTextTemplate(const QString &templ, IntArray &pool, int index, int count, quint8 lengthUnit,
                          QString &result);
  // Copies the fields, in their order, to every target but this record.
  void ApplyToRecords(const std::vector<std::shared_ptr<TImageData>> &targets, const TImageDataItemTypeDynArray &fields,
                      bool keywordChangesOnly, bool replaceLists, bool suppCategoryChangesOnly, bool takenZoneOnly,
                      bool createdZoneOnly, bool releaseZoneOnly, bool addGeoTags, TImageDataItemTypeSet keywordFields);
  void ApplyToRecord(TImageData &target, const TImageDataItemTypeDynArray &fields, bool keywordChangesOnly,
                     bool replaceLists, bool suppCategoryChangesOnly, bool takenZoneOnly, bool createdZoneOnly,
                     bool releaseZoneOnly, bool addGeoTags, TImageDataItemTypeSet keywordFields);

  // --- refresh-thread binding ---
  std::shared_ptr<TImageDataRefreshThread> GetRefreshThread() const;
  void ClearRefreshThread();
  // Set by the refresh thread while it reads the record, so getters answer their placeholders and
  // HasChanges does not wait for the read.
  void SetLoadingByThread(bool loading) { FLoadingByThread.store(loading); }
  bool IsDestroyed() const { return FDestroyed.load(); }
  std::recursive_mutex &Lock() const { return FLock; }

  // --- saving and the stream record ---
  // Writes the changed fields into the image's files through ExifTool; in a dry run only checks that
  // every value can be written. True when written (or, dry, when every value can be held).
  bool Save(const TImageDataSaveArgs &args);
  bool HasChangesExcept();
  // Creates a missing sidecar (or another file beside the image: the same folder and base name) from the
  // image's metadata.
  void CopyMetadataToFile(const QString &target, const QString &exifToolPath, TImageDataLogItems *log,
                          bool resetOrientation);
  // Writes the record's values of the given fields into a new XMP file (a data template); messages
  // receive ExifTool's output. True when the target was written.
  bool SaveToXmpFile(const QString &target, const QString &exifToolPath, QByteArray &messages,
                     TImageDataItemTypeSet fields);
  void SaveToStream(QIODevice &stream);
  // Reads a record written by SaveToStream and marks it loaded; a newer record version leaves it as
  // it was. Throws StreamError on damaged data.
  void LoadFromStream(QIODevice &stream);

  // --- data (the record's fields, shared with the save and the stream record) ---
  TImageDataItemTypeSet FAutoAssigned = 0;
  double FDerivedCropFactor = 0;
  bool FPortrait = false;
  double FAssumedFocalLength = 0;
  std::vector<TImageDataPerson> FPersons;
  int32_t FImageWidth = 0;
  int32_t FImageHeight = 0;
  uint16_t FWriteOptions = 0;
  bool FIptcAsUtf8 = false;
  bool FWritesEmbeddedXmp = false;
  bool FWritesSidecarXmp = false;
  bool FWritesIptc = false;
  bool FWriteOptionsSet = false;
  int32_t FIptcCodePage = 0;
  int32_t FIptcSaveCodePage = 0;  // 0: the save writes in FIptcCodePage
  qint64 FFileSize = 0;
  // The image's and its sidecar's stamp (FileStamp.h) when the record read them; empty when unknown.
  QByteArray FFileStamp;
  bool FGpsDateIsLocal = false;
  // The GPS date is a track point's time: a later zone change keeps it. A new camera position clears it.
  bool FGpsDateFromTrack = false;
  // The file holds half a GPS time: a time of day that no date completes (no date stamp, no taken
  // date), or a date stamp without a time stamp. The record has no GPS date then, and a new position
  // leaves the file's half as it is instead of giving the record one.
  bool FPartialGpsTime = false;
  bool FCreatedDateSyncTouched = false;
  bool FCreatedDateSync = false;
  double FSavedCreatedDate = 0;
  double FSavedCreatedZone = 1000;
  bool FIptcIsUnicode = false;
  bool FHasEmbeddedXmp = false;
  bool FHasSidecar = false;
  bool FHasIptc = false;
  bool FIptcDigestStale = false;  // the file's IPTC digest does not match its IPTC
  bool FHasIptcDigest = false;    // the file holds a digest of its IPTC, also of IPTC without values
  bool FLastSaveError = false;
  bool FLastSaveWarning = false;
  // The changed fields the last save wrote nowhere, since the write options give them no place.
  TImageDataItemTypeSet FUnwrittenFields = 0;
  // The fields whose list in the file's XMP held more entries than are read (kMaxXmpListEntries): the
  // record holds the first ones, which a save must not write back as if they were the whole list.
  TImageDataItemTypeSet FListsReadInPart = 0;
  // What the last read left out of the record's files, a sentence each that names the file: a sidecar
  // not read (too large, no file of the folder), a packet over its bounds, lists cut. The log has them,
  // and the window tells the user.
  QStringList FReadLeftOut;
  double FLatitude[2] = {1000, 1000};
  double FLongitude[2] = {1000, 1000};
  double FExposureTime = 0;
  double FSourceLatitude[2][kImageDataSourceCount];
  double FSourceLongitude[2][kImageDataSourceCount];
  uint8_t FSourceDirectionRef[kImageDataSourceCount] = {};
  uint8_t FDirectionRef = 0;
  // The reference of the file's track direction: 2 magnetic north, else 1 true north, which EXIF takes
  // where the file states none.
  uint8_t FTrackDirectionRef = 1;
  // The digits of the taken date's fraction of a second as the file holds them ("0887" for .0887 s).
  QString FSubSeconds;
  double FTakenZone = 1000;
  double FCreatedZone = 1000;
  double FReleaseZone = 1000;
  double FSourceCreatedZone[kImageDataSourceCount];
  double FSourceReleaseZone[kImageDataSourceCount];
  double FSourceTakenZone[kImageDataSourceCount];
  // The zones the file's EXIF states for its dates (TExifDateOffset); 1000 where it states none.
  double FExifDateOffsets[kExifDateOffsetCount] = {1000, 1000, 1000};
  uint8_t FSourceTraits[kImageDataSourceCount] = {};  // TSourceTrait bits
  TFieldTexts<QString> FKeywordText;
  TFieldTexts<QByteArray> FRawExif;
  TFieldTexts<QByteArray> FRawIptc;
  double FTakenDateShift = 0;
  QString FTimeZoneId;

 private:
  friend class TImageDataRefreshThread;

  // One go of Save; refused: another program wrote a file after it was read and nothing of it was
  // written, so that the save is to start again from reading it (on the last attempt an error instead).
  bool SaveAttempt(const TImageDataSaveArgs &args, bool lastAttempt, bool &refused);

  // What the change test reads beside the items: the zones, the shift and the direction reference,
  // the file's and the current ones.
  struct TChangeBase {
    double TakenZone, CreatedZone, ReleaseZone, TakenDateShift;
    std::array<double, kImageDataSourceCount> SourceTakenZone, SourceCreatedZone, SourceReleaseZone;
    std::array<uint8_t, kImageDataSourceCount> SourceDirectionRef;
    uint8_t DirectionRef;
    bool operator==(const TChangeBase &) const = default;
  };

  // The loading rule of lazy getters: true when the record can answer from its data, false when it
  // waits for the refresh thread (the caller answers its placeholder).
  bool LoadLazily();
  void SetLoaded(bool loaded) { FLoaded.store(loaded); }
  void ResetLocked();
  void ReadFileMetadata();
  // Logs what a read leaves out and keeps it for the window (FReadLeftOut).
  void LeaveOut(const QString &text);
  void ReadPersons();
  void TakeExifZoneForCreatedDates();
  // The taken-date zone the file's own data fixes; 1000 when none does.
  double TakenZoneFromFile() const;
  void ConvertExposureTime();
  double FileCoordinate(const double (&values)[2][kImageDataSourceCount], int slot) const;
  QString ConvertIptcString(const QByteArray &raw) const;
  void SetCurrentDirect(TImageDataItemType type, const Variant &value);
  double CurrentNumber(TImageDataItemType type, double fallback) const;
  // The current value as GetValue reads it, before a missing one becomes its kind's empty value.
  Variant HeldValue(TImageDataItemType type);
  double CurrentDate(TImageDataItemType type) const;
  // Read access that leaves the change mark alone.
  const TImageDataItem &ReadItem(TImageDataItemType type) const { return GetItem(type); }
  // Write access that leaves the change mark alone.
  TImageDataItem &ItemForWrite(TImageDataItemType type);
  // A source text that leaves the change mark alone (see the definition).
  void SetSourceText(TImageDataItemType type, int source, const QString &text);
  TChangeBase ChangeBase() const;
  // The walk over the fields that HasChanges shortens.
  bool HasChangedField();
  // The record equals its file: HasChanges may answer without the walk until an item is written or
  // the change base moves.
  void MarkUnchanged();

  TImageDataItemStore FItems;  // Dummy's stays unused
  mutable std::recursive_mutex FLock;  // held for a whole read, a reset and the change tests
  mutable std::mutex FLinkLock;        // guards FRefreshThread and FItemPath
  // Weak, so that only the thread's owner keeps the thread object.
  std::weak_ptr<TImageDataRefreshThread> FRefreshThread;
  QString FItemPath;
  QString FFileName;
  std::atomic<bool> FLoaded{false};
  std::atomic<bool> FLoadingByThread{false};
  std::atomic<bool> FDestroyed{false};
  // Set by every write access to the items; false only while they are as MarkUnchanged found them.
  std::atomic<bool> FMayHaveChanges{true};
  TChangeBase FUnchangedBase{};
  TImageDataRefreshedEvent FOnRefreshed;
};

using TImageDataPtr = std::shared_ptr<TImageData>;

}  // namespace quorvel
