/*
 * Lets a place-name run put its two questions, which candidate to take and whether to overwrite
 * old values, through the TLocationDialogs interface.
 */
#pragma once

#include "locations/LocationInfoForImages.h"

namespace quorvel {

// The place-name run's questions as the program's dialogs; installed by the window at start.
class TLocationDialogsUi : public TLocationDialogs {
 public:
  // The vector owns its candidates through unique_ptr.
  TLocationCandidateChoice SelectLocationCandidate(QObject *owner, std::vector<std::unique_ptr<TLocationInfo>> &candidates,
                                                   TImageData *image, bool furtherImages, const QString &lang,
                                                   QStringList *states, QStringList *cities, QStringList *sublocations,
                                                   const QString &settingsFile, bool miles) override;
  // The answer has two parts: the returned int and emptyFieldsOnly, passed by reference.
  int AskOverwrite(QObject *owner, const QStringList &oldValues, const QStringList &newValues,
                   const QString &fileName, bool moreImagesFollow, bool &emptyFieldsOnly) override;
};

}  // namespace quorvel
