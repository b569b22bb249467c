#include "mainwindow/filelist/MyExplorerItem.h"

#include "common/files/Paths.h"
#include "imagedata/record/ImageDataRefreshThread.h"
#include "mainwindow/filelist/ShownNames.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>

namespace quorvel {

namespace {

std::atomic<int> GNextItemId{1};

}  // namespace

TMyExplorerItem::TMyExplorerItem(const QString &path, bool isFolder, qint64 size, bool nameIsText)
    : Id(GNextItemId.fetch_add(1)), FPath(path), FIsFolder(isFolder), FNameIsText(nameIsText), FSize(size) {
  // Nothing is read of it: its icon stands for its picture.
  if (!nameIsText) ThumbnailMade = true;
}

TMyExplorerItem::~TMyExplorerItem() {
  if (!FData) return;
  // Background readers may still hold the record; it must not reach back to this item.
  try {
    if (auto thread = FData->GetRefreshThread()) thread->Remove(FData.get());
  } catch (...) {
  }
}

void TMyExplorerItem::SetFilePath(const QString &path) {
  FPath = path;
  if (FData && FData->GetFileName() != path) FData->SetFileName(path);
}

// Asked for on every compare of a sort by name: no QFileInfo for it.
QString TMyExplorerItem::FileName() const { return FPath.mid(FPath.lastIndexOf(u'/') + 1); }

QString TMyExplorerItem::DisplayName() const { return ShownFileName(FileName()); }

TImageData &TMyExplorerItem::GetImageData() { return *GetImageDataPtr(); }

const TImageDataPtr &TMyExplorerItem::GetImageDataPtr() {
  if (!FData) FData = TImageData::CreateForItem(*this);
  return FData;
}

TFolderKind TMyExplorerItem::GetFolderKind() {
  if (FFolderKind == fkUnknown) FFolderKind = FIsFolder ? FolderKindOfPath(FPath) : fkUnknown;
  return FFolderKind;
}

bool HasImageData(const TMyExplorerItem *item) { return item && !item->IsFolder() && item->NameIsText(); }

TFolderKind FolderKindOfPath(const QString &path) {
  const QString key = PathKey(path);
  if (key == QLatin1String("/")) return fkRoot;
  const QStorageInfo storage(key);
  if (storage.isValid() && PathKey(storage.rootPath()) == key) return fkRoot;
  if (key == PathKey(GetSpecialFolder(TSpecialFolder::Pictures))) return fkPictures;
  if (key == PathKey(GetSpecialFolder(TSpecialFolder::Documents))) return fkDocuments;
  return fkFolder;
}

}  // namespace quorvel
