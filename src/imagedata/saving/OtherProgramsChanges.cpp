#include "imagedata/saving/OtherProgramsChanges.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ChangedFile.h"

#include <QFileInfo>
#include <QStringList>

#include <initializer_list>

namespace quorvel {

namespace {

// The record as its file held it when it was read: the user's changes left out.
TImageDataPtr AsInFile(TImageData &record) {
  TImageDataPtr file = TImageData::CreateCopy(record, true);
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    TImageDataItem &item = file->GetItem(ItemTypeFromOrd(i));
    item.Current = item.Original;
  }
  file->TakeFileValues();
  file->FTakenDateShift = 0;
  return file;
}

QString FieldText(TImageData &record, TImageDataItemType type) {
  return record.GetValueText(type, SourceCurrent, true, false, false, false, QString(), 0, QString()).trimmed();
}

QString Shown(TImageData &record, TImageDataItemType type) {
  const QString text = FieldText(record, type);
  return text.isEmpty() ? QStringLiteral("(empty)") : u'"' + text + u'"';
}

// The fields' texts in a line; a model that begins with its make ("Canon" "Canon EOS 350D", as many
// makers write it) says the camera alone.
QString FieldsText(TImageData &record, std::initializer_list<TImageDataItemType> fields) {
  QStringList parts;
  for (const TImageDataItemType type : fields) {
    const QString part = FieldText(record, type);
    if (type == TImageDataItemType::ExifModel && !parts.isEmpty() && !parts.last().isEmpty() &&
        part.startsWith(parts.last(), Qt::CaseInsensitive))
      parts.removeLast();
    parts << part;
  }
  return parts.join(u' ').trimmed();
}

bool FileValueDiffers(const TImageData &was, const TImageData &now, TImageDataItemType type) {
  return !SameFieldValue(type, was.GetItem(type).Original, now.GetItem(type).Original);
}

}  // namespace

std::vector<TOverwrittenValue> OverwrittenValues(TImageData &unread, TImageData &reread) {
  std::vector<TOverwrittenValue> values;
  TImageDataPtr theirs;
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TImageDataItemType type = ItemTypeFromOrd(i);
    if (SaveNeverSets(type) || type == TImageDataItemType::QuorvelForeignKeys) continue;
    if (!unread.GetItemChanged(type) || !FileValueDiffers(unread, reread, type) || !reread.GetItemChanged(type)) continue;
    if (!theirs) theirs = AsInFile(reread);
    values.push_back({type, Shown(*theirs, type), Shown(reread, type)});
  }
  return values;
}

QString OverwrittenValuesText(const std::vector<TOverwrittenValue> &values) {
  QStringList lines;
  for (const TOverwrittenValue &value : values)
    lines << QStringLiteral("%1: %2 is replaced by %3")
                 .arg(GetImageDataItemCaption(value.Field, true), value.Theirs, value.Yours);
  return lines.join(u'\n');
}

QString OthersChangeMessage(const std::vector<TOverwrittenValue> &overwritten) {
  QString message = QStringLiteral("Warning: the file was changed by another program since it was read; it was read "
                                   "again and only the changes made here were written over it");
  if (!overwritten.empty())
    message += QStringLiteral("\nThe other program had changed fields changed here too; its values gave way to the "
                              "ones given here:\n") +
               OverwrittenValuesText(overwritten);
  return message;
}

QString OtherPictureText(TImageData &was, TImageData &now) {
  using T = TImageDataItemType;
  const TImageDataPtr before = AsInFile(was);
  const TImageDataPtr after = AsInFile(now);
  QStringList facts;
  // A fact counts only when both files hold it: a metadata program may add one a file lacked (a lens
  // tagger the aperture of a manual lens), but none changes what the camera recorded.
  const auto compare = [&](const QString &name, std::initializer_list<T> fields) {
    const QString from = FieldsText(*before, fields);
    const QString to = FieldsText(*after, fields);
    if (!from.isEmpty() && !to.isEmpty() && from != to)
      facts << QStringLiteral("%1 \"%2\" → \"%3\"").arg(name, from, to);
  };
  compare(QStringLiteral("camera"), {T::ExifMake, T::ExifModel});
  compare(QStringLiteral("size"), {T::ImageResolution});
  compare(QStringLiteral("exposure"), {T::ExifExposureTime, T::ExifAperture, T::ExifISO});
  compare(QStringLiteral("focal length"), {T::ExifFocalLength});
  return facts.join(QStringLiteral(", "));
}

QString ReplacedPictureMessage(const QString &file, const QString &replaced) {
  return QStringLiteral("Error: \"%1\" holds another picture than the one these changes were made to (%2): another "
                        "program put it in the file's place since it was read. The changes were not written; they are "
                        "kept")
      .arg(file, replaced);
}

QString ReplacedPictureText(TImageData &record) {
  // A file that is gone holds no picture at all: the save says so itself.
  if (FileChangedSinceRead(record) != TFileChange::ByOthers || !QFileInfo::exists(record.GetFileName())) return {};
  const TImageDataPtr now = TImageData::CreateEmpty(record.GetFileName());
  try {
    now->Refresh(false);
  } catch (const std::exception &) {
    return {};
  }
  return OtherPictureText(record, *now);
}

TReadAgain ReadAgainUnlessReplaced(TImageData &record, QString &error, QString &replaced,
                                   std::vector<TOverwrittenValue> &overwritten) {
  const TImageDataPtr unread = TImageData::CreateCopy(record, true);
  if (!ReadAgainKeepingChanges(record, error)) return TReadAgain::Failed;
  replaced = OtherPictureText(*unread, record);
  if (!replaced.isEmpty()) {
    // The changes were made to the picture that was read; none of them goes onto another one unasked.
    record.Assign(*unread, true, true);
    return TReadAgain::Replaced;
  }
  overwritten = OverwrittenValues(*unread, record);
  return TReadAgain::Read;
}

}  // namespace quorvel
