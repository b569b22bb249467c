#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvel {

// What a metadata record needs of the file-list item that owns it. The main window's item
// implements it.
class TImageDataFileItem {
 public:
  virtual ~TImageDataFileItem() = default;

  // Full path of the file.
  virtual QString GetFilePath() const = 0;
  // Size of the file in bytes; 0 for an item that is no file.
  virtual qint64 GetFileSize() const = 0;
  // Running number of the item, counted up from 1 for every new item.
  virtual int GetItemNumber() const = 0;
  // Whether the item passes the file list's own test and so reads its record in the background.
  virtual bool UsesRefreshThread() const = 0;
};

}  // namespace quorvel
