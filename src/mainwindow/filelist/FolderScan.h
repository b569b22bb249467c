#pragma once

#include <QString>

#include <vector>

namespace quorvel {

struct TFolderEntry {
  QString Name;  // for a name that is no UTF-8, its shown form (ShownFileName)
  bool IsFolder = false;  // a link counts as what it points at
  bool IsLink = false;
  // The name is no UTF-8: its text would lose bytes and could not open the entry again, so the entry
  // is shown, never opened. Its bytes as the system gives them.
  bool NameIsText = true;
  QByteArray RawName;
};

// The folder's entries without "." and ".." and hidden names (".x"), in the directory's order.
// The directory's own entry types tell folders from the rest: only a link or an entry of unknown
// type is looked up, so a folder of thousands of files costs one pass over its names. With
// foldersOnly the other entries are passed over. Nothing when the folder cannot be read.
std::vector<TFolderEntry> ScanFolder(const QString &folder, bool foldersOnly);
// The size of an entry of the folder whose name is no UTF-8, looked up by its bytes; 0 when it has none.
qint64 EntrySize(const QString &folder, const TFolderEntry &entry);

}  // namespace quorvel
