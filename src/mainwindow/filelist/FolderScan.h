#pragma once

#include <QString>

#include <vector>

namespace quorvel {

struct TFolderEntry {
  QString Name;
  bool IsFolder = false;  // a link counts as what it points at
};

// The folder's entries without "." and "..", hidden names (".x") and names that are not UTF-8 left
// out, in the directory's order.
// The directory's own entry types tell folders from the rest: only a link or an entry of unknown
// type is looked up, so a folder of thousands of files costs one pass over its names. With
// foldersOnly the other entries are passed over. Nothing when the folder cannot be read.
std::vector<TFolderEntry> ScanFolder(const QString &folder, bool foldersOnly);

}  // namespace quorvel
