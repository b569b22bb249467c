#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// What a change of the listed folder from outside did to photos with unsaved changes, for the user.
struct TChangesAffected {
  // Files gone (the folder removed or unmounted, a photo moved, renamed or deleted): their items stay,
  // marked as missing, with their changes.
  QStringList Gone;
  // "file: how the pictures differ": files that hold other pictures now; the changes stay the old
  // picture's and a save asks before it writes them into the new one.
  QStringList Replaced;
  // "file: field: theirs is replaced by yours": values another program wrote into a file whose fields
  // were changed here too; the user's values stay on top.
  QStringList Overwritten;

  bool IsEmpty() const { return Gone.isEmpty() && Replaced.isEmpty() && Overwritten.isEmpty(); }
  void Add(const TChangesAffected &other);
};

// The notice: what became of the changes, and the files, one a line under their kind's heading.
QString ChangesAffectedText(const TChangesAffected &affected);
QString ChangesAffectedDetails(const TChangesAffected &affected);

}  // namespace quorvel
