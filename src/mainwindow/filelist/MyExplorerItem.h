#pragma once

#include "imagedata/record/FileListItem.h"
#include "imagedata/record/ImageData.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace quorvel {

// Kinds of folder items, as the thumbnail view picks their icons.
enum TFolderKind : uint8_t {
  fkUnknown = 0,
  fkFolder = 1,
  fkRoot = 2,  // "/" or a mount point
  fkDocuments = 7,
  fkPictures = 9,
};

// One entry of the file list: a file or a sub-folder. A file item owns its metadata record, which is
// created on first use and bound to a refresh thread; nothing is read when it is created.
class TMyExplorerItem : public TImageDataFileItem {
 public:
  // An item whose name is no text (nameIsText false) is shown but never opened: the path holds its
  // name's shown form, and it has no record.
  TMyExplorerItem(const QString &path, bool isFolder, qint64 size, bool nameIsText = true);
  ~TMyExplorerItem() override;
  TMyExplorerItem(const TMyExplorerItem &) = delete;
  TMyExplorerItem &operator=(const TMyExplorerItem &) = delete;

  // TImageDataFileItem
  QString GetFilePath() const override { return FPath; }
  qint64 GetFileSize() const override { return FIsFolder ? 0 : FSize; }
  int GetItemNumber() const override { return Id; }
  bool UsesRefreshThread() const override { return !FIsFolder && FNameIsText; }

  bool IsFolder() const { return FIsFolder; }
  bool NameIsText() const { return FNameIsText; }
  // After the file was renamed on disk: the item and its record follow it.
  void SetFilePath(const QString &path);
  // After another program rewrote the file.
  void SetFileSize(qint64 size) { FSize = size; }
  QString FileName() const;
  // The name as the lists show it (ShownFileName): whole, on one line.
  QString DisplayName() const;
  // The record, created now when it does not exist yet.
  TImageData &GetImageData();
  const TImageDataPtr &GetImageDataPtr();
  bool HasRecord() const { return FData != nullptr; }
  TFolderKind GetFolderKind();

  // Unique in the process, counted up from 1; also the id of the image's marker on the map.
  const int Id;
  bool MarkerShown = false;
  // Hidden items stay in the list (and in its counts) but are not shown.
  bool Visible = true;
  // The file is gone while the record holds unsaved changes: the item stays with them until it is back.
  bool Missing = false;
  // Null until the thumbnail source answered, and after it found none (ThumbnailMade tells which).
  QImage Thumbnail;
  bool ThumbnailRequested = false;
  bool ThumbnailMade = false;
  // The thumbnail is made again when it is next asked for.
  void ForgetThumbnail() {
    Thumbnail = QImage();
    ThumbnailRequested = false;
    ThumbnailMade = false;
  }

 private:
  QString FPath;
  bool FIsFolder;
  bool FNameIsText;
  qint64 FSize;
  TFolderKind FFolderKind = fkUnknown;
  TImageDataPtr FData;
};

// Whether the item stands for a file that carries a record: no folder, and a name the file opens by.
bool HasImageData(const TMyExplorerItem *item);

// The folder kind of a path: "/" and mount points, the user's documents and pictures folders, else
// an ordinary folder.
TFolderKind FolderKindOfPath(const QString &path);

}  // namespace quorvel
