#pragma once

#include "imagedata/record/ImageData.h"

#include <QString>
#include <vector>

namespace quorvel {

// A changed record whose file another program replaced by another picture since the record read it.
struct TReplacedPicture {
  TImageDataPtr Record;
  QString Difference;  // how the pictures differ (OtherPictureText)
};

// The changed records whose files hold other pictures now; each file another program wrote is read.
std::vector<TReplacedPicture> FindReplacedPictures(const std::vector<TImageDataPtr> &changed);

// The question before a save that would put changes into other pictures, and its details: a line a file.
QString ReplacedPicturesQuestion(int count);
QString ReplacedPicturesDetails(const std::vector<TReplacedPicture> &replaced);

// The user lets the changes go into the new pictures: each record reads its file again and keeps its
// changes on top, as after any other program's write.
void PutChangesOnNewPictures(const std::vector<TReplacedPicture> &replaced);

}  // namespace quorvel
