#include "imagedata/saving/EarlierRunRecords.h"

#include "common/files/Logger.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/SaveRollback.h"

#include <QSet>

namespace quorvel {

void ClearLeftoversOfDeadSaves(const std::vector<TImageDataPtr> &records) {
  QSet<QString> seen;
  for (const TImageDataPtr &record : records) {
    const QString file = record->GetFileName();
    if (seen.contains(file)) continue;
    seen.insert(file);
    // A save another instance runs on the file keeps what it made; it clears it itself.
    QString error;
    if (!ClearDeadSaveLeftovers(file, error)) GLog(lcError, error);
  }
}

bool FileHoldsEveryChange(TImageData &record) {
  // Only a write its run never heard the end of: ExifTool ended a step of the save after the run was
  // gone. A file as a noted step left it may still wait for the save's next step (the IPTC digest, the
  // file's date), and one another program wrote is for the save to tell the user of.
  if (FileChangedSinceRead(record) != TFileChange::UnfinishedSave) return false;
  // Read on a copy: the record stays as its queue file holds it when the file does not hold it all.
  const TImageDataPtr unread = TImageData::CreateCopy(record, true);
  const TImageDataPtr reread = TImageData::CreateCopy(record, true);
  QString error;
  return ReadAgainKeepingChanges(*reread, error) && !reread->HasChanges() && HoldsOnlyTheSavesValues(*unread, *reread);
}

}  // namespace quorvel
