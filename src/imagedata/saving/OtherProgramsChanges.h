#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <vector>

namespace quorvel {

class TImageData;

// What another program did to a photo's file while changes of it waited: it put another picture in its
// place, or it wrote fields that the user changed too.

// A field that the user and another program both changed: the user's value goes on top of the other's.
struct TOverwrittenValue {
  TImageDataItemType Field = TImageDataItemType::Dummy;
  QString Theirs;
  QString Yours;
};

// The fields that unread (the record before it read its file again) holds changed, that the file now
// holds with another value than it held when unread read it, and that reread (the record after
// ReadAgainKeepingChanges) still holds changed: their values in the file give way to the user's.
std::vector<TOverwrittenValue> OverwrittenValues(TImageData &unread, TImageData &reread);
// One line a field, for the save report and the notices of the file list.
QString OverwrittenValuesText(const std::vector<TOverwrittenValue> &values);

// The save's word that another program changed the file since it was read, naming the values of it that
// the user's give way to.
QString OthersChangeMessage(const std::vector<TOverwrittenValue> &overwritten);

// Whether now, read from the file that was read into was, holds another picture: the camera that took
// it, its size in pixels, its exposure or focal length differ, of those facts both files hold. A
// picture put in the file's place differs in them; a metadata program (and this program's saves) leaves
// them alone, while it may give the file new dates, and a new inode, size and date with every rewrite.
// Empty when it may be the same picture; else the facts that differ, "before → now".
QString OtherPictureText(TImageData &was, TImageData &now);
// The save's refusal to write changes into a file that holds another picture (OtherPictureText) now.
QString ReplacedPictureMessage(const QString &file, const QString &replaced);
// OtherPictureText of the record and its file as it is now, read only when another program wrote it
// since the record read it; empty when none did, when it holds the same picture or cannot be read.
QString ReplacedPictureText(TImageData &record);

enum class TReadAgain { Read, Replaced, Failed };
// Reads the record's file again and keeps the user's changes on top (ReadAgainKeepingChanges), unless
// the file now holds another picture (Replaced: the record stays as it was, with the changes the user
// made to the picture it read, and replaced tells how the pictures differ). Read: overwritten holds the
// values another program wrote that the user's changes replace. Failed: error says why.
TReadAgain ReadAgainUnlessReplaced(TImageData &record, QString &error, QString &replaced,
                                   std::vector<TOverwrittenValue> &overwritten);

}  // namespace quorvel
