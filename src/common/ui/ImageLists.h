#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;

namespace quorvel {

// A list of square images of one size, drawn on first use from icons of the system's icon themes.
class TImageList {
 public:
  // Each name is an icon name of the theme ("" for an empty image); a valid tint recolours every
  // drawn pixel, keeping its alpha.
  TImageList(QString name, int size, QString theme, QStringList iconNames, QColor tint = QColor());

  QString Name() const { return FName; }
  int Size() const { return FSize; }
  int Count() const { return int(FIconNames.size()); }
  QString IconName(int index) const { return FIconNames.value(index); }
  // An empty pixmap outside the range; a transparent one for an icon that cannot be found.
  QPixmap Image(int index) const;
  void Draw(QPainter &painter, int x, int y, int index) const;

 private:
  QString FName;
  int FSize;
  QString FTheme;
  QStringList FIconNames;
  QColor FTint;
  mutable QHash<int, QPixmap> FCache;
};

// The program's toolbar and folder image lists in three colour sets, and the choice of the set for
// the current theme. One instance, created by the main window.
class TdmImageLists {
 public:
  // What the folder images mean, by index.
  enum TFolderImage { fiFolder = 0, fiOpenFolder, fiWorkstation, fiClients, fiWorkplace, fiHardDrive,
                      fiNetworkClient, fiPhotos, fiPerson };

  TdmImageLists();
  ~TdmImageLists();

  // Theme 2 is the dark one: light orange toolbar images first, office ones second; any other
  // theme uses blue and dark grey for both, and the light folder images.
  void SetTheme(int theme);
  int Theme() const { return FTheme; }

  // A list by its name ("pngimglist16x16_office", "imglistFoldersLite" ...); null when none.
  TImageList *FindList(const QString &name) const;

  TImageList *GetImages16(bool primary) const { return primary ? FImages16Primary : FImages16Secondary; }
  TImageList *GetImages24(bool primary) const { return primary ? FImages24Primary : FImages24Secondary; }
  // The 24-pixel primary list for a toolbar that uses 24-pixel images, else the 16-pixel one.
  TImageList *GetImagesForToolbar(const TImageList *inUse) const;
  // The picture of the toolbar image for an icon the given number of pixels wide: from the 24-pixel
  // primary list from 24 pixels on, else from the 16-pixel one.
  QPixmap ToolbarImage(int index, int pixels) const;
  TImageList *Signs() const { return FindList(QStringLiteral("pngimglistSigns")); }
  TImageList *Folders16() const { return FFolders16; }
  TImageList *Folders128() const { return FFolders128; }

  // Draws the folder image for a file list state at size x size pixels.
  void DrawFolderIcon(QPainter &painter, int x, int y, int size, int folderState, bool isOpen);
  static int FolderImageIndex(int folderState, bool isOpen);

  // The icon names of the toolbar images and of the folder images, by index.
  static const QStringList &ToolbarIconNames(int size);
  static const QStringList &FolderIconNames();

 private:
  std::vector<std::unique_ptr<TImageList>> FLists;
  int FTheme = 0;
  TImageList *FImages16Primary = nullptr;
  TImageList *FImages16Secondary = nullptr;
  TImageList *FImages24Primary = nullptr;
  TImageList *FImages24Secondary = nullptr;
  TImageList *FFolders16 = nullptr;
  TImageList *FFolders128 = nullptr;
  // The current 128-pixel folder images scaled to the size last drawn.
  const TImageList *FVirtualFolderSource = nullptr;
  int FVirtualFolderSize = 0;
  QList<QPixmap> FVirtualFolderImages;
};

// The full path of an icon of a theme under /usr/share/icons, of the smallest size not below the
// given one (else the largest); empty when the theme has no such icon.
QString FindThemeIcon(const QString &theme, const QString &name, int size);

}  // namespace quorvel
