/*
 * Handles changed records whose files now hold other pictures. FindReplacedPictures makes the
 * list, which supplies the count for the question and the lines for its details.
 * PutChangesOnNewPictures takes the same list once the user agrees to write into the new pictures.
 */
#include "mainwindow/metadata/SaveReplacedPictures.h"

#include "common/files/Logger.h"
#include "common/text/Translation.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/OtherProgramsChanges.h"

#include <QStringList>

namespace quorvel {

std::vector<TReplacedPicture> FindReplacedPictures(const std::vector<TImageDataPtr> &changed) {
  std::vector<TReplacedPicture> replaced;
  for (const TImageDataPtr &record : changed) {
    // Null entries and records not loaded are passed over without a comparison.
    if (!record || !record->IsLoaded()) continue;
    QString difference = ReplacedPictureText(*record);
    // An empty text means that no other picture was found, so the record stays out of the list.
    if (!difference.isEmpty()) replaced.push_back({record, std::move(difference)});
  }
  return replaced;
}

QString ReplacedPicturesQuestion(int count) {
  // The plural text comes first, then the singular. The number goes in after translation, so
  // translated texts must keep %1.
  return TranslateCountedText(
             QStringLiteral("Photos changed here hold other pictures now (%1 files): another program put other pictures "
                            "in their place after they were changed.\r\n\r\nWrite the changes into the new "
                            "pictures?\r\n\r\nNo saves the other photos and keeps these changes unsaved in the list; "
                            "Cancel saves nothing."),
             QStringLiteral("A photo changed here holds another picture now (%1 file): another program put another "
                            "picture in its place after it was changed.\r\n\r\nWrite the changes into the new "
                            "picture?\r\n\r\nNo saves the other photos and keeps these changes unsaved in the list; "
                            "Cancel saves nothing."),
             count)
      .arg(count);
}

QString ReplacedPicturesDetails(const std::vector<TReplacedPicture> &replaced) {
  QStringList lines;
  // Both values go in with a single arg call, so a "%2" within a file name is not taken for a
  // placeholder.
  for (const TReplacedPicture &picture : replaced)
    lines << QStringLiteral("%1: %2").arg(picture.Record->GetFileName(), picture.Difference);
  return lines.join(u'\n');
}

void PutChangesOnNewPictures(const std::vector<TReplacedPicture> &replaced) {
  for (const TReplacedPicture &picture : replaced) {
    QString error;
    // A failed read is only logged, and the loop goes on with the next picture; the caller gets no
    // sign of it.
    if (!ReadAgainKeepingChanges(*picture.Record, error)) GLog(lcError, error);
  }
}

}  // namespace quorvel
