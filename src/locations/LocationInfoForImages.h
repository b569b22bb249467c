#pragma once

#include "imagedata/record/ImageDataFields.h"
#include "locations/LocationInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TChangesHistory;
class TImageData;

// The answers of the candidate question.
struct TLocationCandidateChoice {
  int Index = -1;  // -1: Cancel
  bool ForAll = false;
  bool NearestForAll = false;
};

// What the place-name run asks the user. The user interface installs the dialogs; tests script them.
class TLocationDialogs {
 public:
  virtual ~TLocationDialogs() = default;
  // One of two or more candidates for the image, whose current values the user may edit.
  virtual TLocationCandidateChoice SelectLocationCandidate(QObject *owner,
                                                           std::vector<std::unique_ptr<TLocationInfo>> &candidates,
                                                           TImageData *image, bool furtherImages,
                                                           const QString &lang, QStringList *states,
                                                           QStringList *cities, QStringList *sublocations,
                                                           const QString &settingsFile, bool miles) = 0;
  // Overwrite the image's location fields? Old and new values: "code / country", state, city,
  // sublocation. Returns mrYes, mrYesToAll, mrNo, mrNoToAll or mrCancel.
  virtual int AskOverwrite(QObject *owner, const QStringList &oldValues, const QStringList &newValues,
                           const QString &fileName, bool moreImagesFollow, bool &emptyFieldsOnly) = 0;
};

void SetLocationDialogs(TLocationDialogs *dialogs);
TLocationDialogs *GetLocationDialogs();

struct TLocationInfoOptions {
  QObject *Owner = nullptr;
  TImageDataItemTypeSet KeywordFields = 0;  // the fields mirrored into the keywords
  bool AskForOverwrite = true;
  bool ShowSelection = true;
  TChangesHistory *History = nullptr;        // one undo group for the run
  std::function<void()> OnProgress;          // one step per image of a run over several
  std::function<bool()> IsCancelled;  // Esc; asked after each request too, as Esc may come while it runs
  QString CountryNamesLanguage = QStringLiteral("en");
  QStringList *StateList = nullptr;  // null: the histories of the settings file
  QStringList *CityList = nullptr;
  QStringList *SublocationList = nullptr;
  QString SettingsFile;
  bool Miles = false;
  // An image that is written takes its empty image direction from its track direction.
  bool DirectionFromTrack = false;
};

// Fills the five IPTC location fields of the images that have a position from the web service.
// Returns the number of images handled; errorText holds the last lookup's error.
int GetLocationInfoForImages(const std::vector<std::shared_ptr<TImageData>> &images,
                             const TLocationInfoOptions &options, QString &errorText);

// The message a failed lookup shows.
QString LocationRequestFailedText(const QString &errorText, const QString &baseUrl);

}  // namespace quorvel
