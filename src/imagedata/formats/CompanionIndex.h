#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

// The state of a folder's directory that changes whenever an entry is added, removed or renamed: its
// change time, which unlike the modification time no program can set back.
struct TFolderStamp {
  qint64 Device = -1;
  qint64 Inode = -1;
  qint64 ChangedNs = -1;  // -1: the folder could not be looked at
  qint64 TakenNs = 0;     // when the stamp was taken, on the same clock

  bool SameState(const TFolderStamp &other) const {
    return ChangedNs >= 0 && Device == other.Device && Inode == other.Inode && ChangedNs == other.ChangedNs;
  }
};

TFolderStamp StampFolder(const QString &folder);

// What a listing of a folder found of the companion files (".xmp", ".thm" in any case) beside its
// files. A folder of thousands of photos would otherwise cost each read one failed look-up per case
// form of the extension. Kept for a few folders while their directory is unchanged.
class TCompanionIndex {
 public:
  // Keeps the companions among the names listed between the stamp taken before the listing and now.
  // A listing during which the folder changed, or one made so soon after a change that a later change
  // could keep the directory's time, is not kept.
  static void Remember(const QString &folder, const TFolderStamp &before, const std::vector<QString> &names);

  // The case forms of the extension ("XMP", "xmp") under which the kept listing of the path's folder
  // has a file with the path's base name; nothing when no listing of the folder as it is now is kept,
  // or it keeps no such names (another extension, a hidden name).
  static std::optional<std::vector<QString>> PresentForms(const QString &path, const QString &extension);

  static void Clear();
};

}  // namespace quorvel
