#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

class TImageData;

// The data templates of one folder: XMP files named after the template. Names are unique ignoring
// case: a template "Trip" and a file "trip.xmp" are the same template.
class TDataTemplates {
 public:
  explicit TDataTemplates(QString folder);
  // The templates folder of a data folder.
  static QString FolderOf(const QString &dataFolder);

  const QString &Folder() const { return FFolder; }
  // The names of "*.xmp" directly in the folder, sorted ignoring case; empty without a folder.
  QStringList Names() const;
  // A name as typed or taken over: trimmed, the characters a file name cannot hold replaced by "_".
  static QString CleanName(const QString &name);
  QString FileOf(const QString &name) const;
  // The file of the template of this name ignoring case; empty when there is none.
  QString ExistingFile(const QString &name) const;
  bool Exists(const QString &name) const { return !ExistingFile(name).isEmpty(); }
  // "Noname", else "Noname_2", "Noname_3", ...: the first the list does not hold ignoring case.
  static QString ProposeName(const QStringList &names, const QString &base);

  // Writes the record's fields as the template: the new file is made whole beside the old one and
  // replaces it in one step, so a failing write leaves the old template as it was. A template of the
  // same name in another case goes once the new one is written. Messages receive the writer's output.
  bool Write(TImageData &record, const QString &name, const QString &exifToolPath, TImageDataItemTypeSet fields,
             QByteArray &messages) const;
  // Reads a template into a record; false when its file cannot be opened.
  bool Read(TImageData &record, const QString &name) const;
  enum class TRenameResult { Renamed, Failed, OtherKept };
  // Renames a template (a change of case only is a plain rename); another template holding the new name
  // ignoring case is replaced. Failed: nothing changed. OtherKept: renamed, but the other template could
  // not be deleted.
  TRenameResult Rename(const QString &oldName, const QString &newName) const;
  bool Remove(const QString &name) const;

 private:
  QString FFolder;
};

// The fields a template saved from the field selection keeps: those below 64, with the country code
// whenever the country is chosen.
TImageDataItemTypeSet TemplateFieldSet(const TImageDataItemTypeDynArray &fields);

}  // namespace quorvel
