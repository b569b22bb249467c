/*
 * Finds SVG icons of the system's themes, renders them to square pixmaps and hands them out by
 * index through named lists. Building a list only stores names; the first request for an index
 * looks up the file, renders it and caches the pixmap in the list. TdmImageLists owns the lists
 * and keeps plain pointers to those of the current theme, found by name, so the names built in the
 * constructor and those asked for in SetTheme must agree. An image's number is its place in a name
 * table, so the order of the tables matters.
 */
#include "common/ui/ImageLists.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel {

namespace {

const QString kIconRoot = QStringLiteral("/usr/share/icons/");

// Light glyphs for dark themes and dark ones for light themes come from these two themes.
const QString kLightTheme = QStringLiteral("breeze");
const QString kDarkTheme = QStringLiteral("breeze-dark");

// The toolbar images by meaning; an empty name is an empty image.
const char *const kToolbarIcons[] = {
    "list-add", "merge", "edit-find", "view-calendar", "view-calendar-time-spent",                   // 0
    "checkbox", "draw-rectangle", "edit-clear", "edit-paste", "camera-photo",                          // 5
    "compass", "edit-copy", "edit-delete", "document-new", "document-multiple",                        // 10
    "application-exit", "find-location", "view-list-tree", "document-save", "document-save-all",       // 15
    "folder", "folder-open", "folder-documents", "view-filter", "configure",                           // 20
    "emblem-favorite", "user-identity", "dialog-information", "password-copy", "document-encrypt",     // 25
    "map-flat", "mark-location", "map-globe", "routeplanning", "media-skip-backward",                  // 30
    "media-skip-forward", "media-seek-backward", "media-seek-forward", "go-previous", "view-refresh",  // 35
    "go-next", "go-up", "dialog-ok-apply", "list-add", "image-x-generic",                              // 40
    "pin", "help-contextual", "edit-redo", "edit-select-none", "media-record",                         // 45
    "view-sort-descending-name", "rating", "go-jump", "view-statistics", "select-rectangular",         // 50
    "edit-table-insert-column-left", "edit-table-insert-row-below", "tag", "tag-properties",
    "insert-text",                                                                                     // 55
    "help-hint", "edit-undo", "window", "globe", "table",                                              // 60
    "color-management", "zoom-in", "zoom-out", "search", "edit-select",                                // 65
    "view-visible", "view-hidden", "view-sort-ascending", "crosshairs", "cursor-arrow",                // 70
    "go-down-search", "configure-toolbars", "draw-freehand", "crosshairs", "window-new",               // 75
    "folder-new", "albumfolder-user-trash", "edit-find-project", "folder-favorites", "zoom-fit-height",  // 80
    "zoom-fit-best", "zoom-fit-width", "zoom-original", "server-database", "archive-insert",            // 85
    "circular-arrow-shape", "folder-sync", "view-list-details", "view-list-icons", "map-globe",         // 90
    "gnumeric-autofilter-delete", "gnumeric-autofilter", "go-up-search", "arrow-left", "arrow-right",  // 95
    "dialog-filters", "mark-location", "draw-arrow-back", "draw-arrow-forward", "go-jump-locationbar",  // 100
    "page-zoom", "file-zoom-in", "edit-clear-all", "go-next-view", "bookmark-new",                     // 105
    "compass", "find-location", "crosshairs", "globe", "text-plain",                                   // 110
    "document-new", "document-edit", "view-filter", "view-filter", "list-add",                         // 115
    "list-remove", "entry-edit", "view-list-text", "edit-cut", "mark-location",                        // 120
    "tag-edit", "", "arrow-down", "arrow-up", "font",                                                  // 125
    "text-html", "go-previous", "go-next", "rating", "draw-path",                                      // 130
    "view-list-tree", "view-split-top-bottom", "view-split-left-right", "", "view-refresh",            // 135
    "entry-edit", "edit-clear", "dialog-ok-apply", "draw-circle", "routeplanning",                     // 140
    "edit-map", "draw-arrow-back", "draw-arrow-forward", "go-down", "go-next",                         // 145
    "go-up", "lock", "error", "camera-photo", "x-office-spreadsheet",                                  // 150
    "albumfolder-properties", "checkmark", "view-history", "media-playback-start", "bookmark-new",     // 155
    "bookmark-remove", "bookmark-edit", "mark-location", "chronometer-start", "view-sort-ascending",    // 160
    "view-filter", "go-previous", "rating", "view-sort-descending-name", "view-sort-descending",       // 165
};
// An entry lost or added in the table shifts the later images to other numbers; the assertion
// below stops the build when the count no longer fits, but two swapped names pass it.
constexpr int kToolbarIconCount = 170;
static_assert(sizeof(kToolbarIcons) / sizeof(kToolbarIcons[0]) == kToolbarIconCount);

// In the 24-pixel lists the two view modes show a table.
constexpr int kViewListIndex = 92;
constexpr int kViewThumbnailsIndex = 93;

// In the order of TFolderImage: fiHardDrive is 5 and so picks "drive-harddisk".
const char *const kFolderIcons[] = {"folder", "folder-open", "computer", "network-workgroup", "user-desktop",
                                    "drive-harddisk", "network-server", "folder-pictures", "user-identity"};

const char *const kSignIcons[] = {"dialog-information", "dialog-question", "dialog-error", "dialog-warning"};

QStringList ToList(const char *const *names, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list.append(QString::fromLatin1(names[i]));
  return list;
}

// name -> (size, path) of every SVG icon of a theme, read once.
using TIconIndex = QHash<QString, QList<QPair<int, QString>>>;

// Scans a theme's folder on the first request and keeps the result for the life of the process, so
// icons installed later are not seen. A theme without a folder gets an empty index, which is kept
// too and not scanned again. The lock covers both the lookup and the scan, so two threads cannot
// both build the same index.
const TIconIndex &IconIndex(const QString &theme) {
  static QMutex lock;
  static QHash<QString, TIconIndex> indexes;
  QMutexLocker locker(&lock);
  auto found = indexes.find(theme);
  if (found != indexes.end()) return *found;
  TIconIndex index;
  QDirIterator it(kIconRoot + theme, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    bool ok = false;
    const int size = info.dir().dirName().toInt(&ok);  // "16", "22" ...; not "16@2x" or "symbolic"
    // A file at actions/22/edit-copy.svg adds (22, path) under "edit-copy". The same name in
    // several size folders gathers one entry for each, in the order the folders are read, which
    // need not be by size.
    if (ok) index[info.completeBaseName()].append({size, info.filePath()});
  }
  return *indexes.insert(theme, index);
}

// Renders the file into a size x size square, stretched to fill it. An empty path or a file the
// renderer rejects leaves the square transparent, so the result still has the list's size.
QPixmap RenderIcon(const QString &path, int size, const QColor &tint) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!path.isEmpty()) {
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    if (renderer.isValid()) renderer.render(&painter, QRectF(0, 0, size, size));
    if (tint.isValid()) {
      // SourceIn takes the colour from the fill and the alpha from what is already drawn, so it
      // must come after the rendering; soft edges stay soft.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), tint);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

// Goes over the sizes in any order and keeps the best so far: a fitting size beats one too small,
// the smaller of two fitting sizes wins, and of two too small the larger. For 24 with 16, 22, 32
// and 48 on offer, best goes 16, 22, 32 and stays there. Of equal sizes the first found is kept.
QString FindThemeIcon(const QString &theme, const QString &name, int size) {
  const auto candidates = IconIndex(theme).value(name);
  QString best;
  int bestSize = 0;
  for (const auto &[candidateSize, path] : candidates) {
    const bool fits = candidateSize >= size;
    const bool bestFits = bestSize >= size;
    if (best.isEmpty() || (fits && (!bestFits || candidateSize < bestSize)) || (!fits && !bestFits && candidateSize > bestSize)) {
      best = path;
      bestSize = candidateSize;
    }
  }
  return best;
}

TImageList::TImageList(QString name, int size, QString theme, QStringList iconNames, QColor tint)
    : FName(std::move(name)), FSize(size), FTheme(std::move(theme)), FIconNames(std::move(iconNames)), FTint(tint) {}

// The cache is filled in this const method, hence mutable. An icon that is not found is cached as
// its transparent square, so the search is not repeated.
QPixmap TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  auto cached = FCache.constFind(index);
  if (cached != FCache.constEnd()) return *cached;
  const QString name = FIconNames[index];
  const QString path = name.isEmpty() ? QString() : FindThemeIcon(FTheme, name, FSize);
  return *FCache.insert(index, RenderIcon(path, FSize, FTint));
}

void TImageList::Draw(QPainter &painter, int x, int y, int index) const {
  const QPixmap image = Image(index);
  if (!image.isNull()) painter.drawPixmap(x, y, image);
}

// Both lists are built once and returned by reference. They have the same length, so an index is
// valid in either; only 92 and 93 differ.
const QStringList &TdmImageLists::ToolbarIconNames(int size) {
  static const QStringList small = ToList(kToolbarIcons, kToolbarIconCount);
  static const QStringList large = [] {
    QStringList names = ToList(kToolbarIcons, kToolbarIconCount);
    names[kViewListIndex] = names[kViewThumbnailsIndex] = QStringLiteral("table");
    return names;
  }();
  return size >= 24 ? large : small;
}

const QStringList &TdmImageLists::FolderIconNames() {
  static const QStringList names = ToList(kFolderIcons, 9);
  return names;
}

TdmImageLists::TdmImageLists() {
  struct ColorSet {
    const char *name;
    QString theme;
    QColor tint;
  };
  // A tint replaces the theme's own glyph colours; only the office set, with an invalid colour,
  // shows them.
  const ColorSet sets[] = {
      {"office", kLightTheme, QColor()},
      {"light_orange", kDarkTheme, QColor(0xF0, 0x9A, 0x3E)},
      {"blue_dark_grey", kLightTheme, QColor(0x2E, 0x4A, 0x66)},
  };
  for (int size : {16, 24}) {
    for (const ColorSet &set : sets) {
      // Both %1 take the size: 24 with light_orange gives "pngimglist24x24_light_orange".
      FLists.push_back(std::make_unique<TImageList>(
          QStringLiteral("pngimglist%1x%1_%2").arg(size).arg(QLatin1String(set.name)), size, set.theme,
          ToolbarIconNames(size), set.tint));
    }
  }
  FLists.push_back(std::make_unique<TImageList>(QStringLiteral("pngimglistSigns"), 32, kLightTheme, ToList(kSignIcons, 4)));
  FLists.push_back(std::make_unique<TImageList>(QStringLiteral("imglistFoldersLite"), 16, kLightTheme, FolderIconNames()));
  FLists.push_back(std::make_unique<TImageList>(QStringLiteral("imglistFoldersDark"), 16, kDarkTheme, FolderIconNames()));
  FLists.push_back(std::make_unique<TImageList>(QStringLiteral("imglistFolders128lite"), 128, kLightTheme, FolderIconNames()));
  FLists.push_back(std::make_unique<TImageList>(QStringLiteral("imglistFolders128dark"), 128, kDarkTheme, FolderIconNames()));
  // Last, because SetTheme looks the lists up by name and would get null before they are in
  // FLists.
  SetTheme(0);
}

TdmImageLists::~TdmImageLists() = default;

TImageList *TdmImageLists::FindList(const QString &name) const {
  for (const auto &list : FLists) {
    if (list->Name() == name) return list.get();
  }
  return nullptr;
}

// Repoints the current lists and leaves their cached images alone, so switching back does not
// render them again. A list pointer taken before the call still points to the former theme's list.
void TdmImageLists::SetTheme(int theme) {
  FTheme = theme;
  const bool dark = theme == 2;
  const QString primary = dark ? QStringLiteral("light_orange") : QStringLiteral("blue_dark_grey");
  const QString secondary = dark ? QStringLiteral("office") : QStringLiteral("blue_dark_grey");
  const auto list = [this](const char *size, const QString &set) {
    return FindList(QStringLiteral("pngimglist%1_%2").arg(QLatin1String(size), set));
  };
  FImages16Primary = list("16x16", primary);
  FImages16Secondary = list("16x16", secondary);
  FImages24Primary = list("24x24", primary);
  FImages24Secondary = list("24x24", secondary);
  FFolders16 = FindList(dark ? QStringLiteral("imglistFoldersDark") : QStringLiteral("imglistFoldersLite"));
  FFolders128 = FindList(dark ? QStringLiteral("imglistFolders128dark") : QStringLiteral("imglistFolders128lite"));
}

// Only the size of inUse counts, so a toolbar still holding the former theme's list gets the new
// theme's list of the same size; null gives 16 pixels.
TImageList *TdmImageLists::GetImagesForToolbar(const TImageList *inUse) const {
  return inUse && inUse->Size() == 24 ? FImages24Primary : FImages16Primary;
}

// Passes a list of the wanted size through GetImagesForToolbar: 22 pixels gives the 16-pixel list,
// 24 and 32 the 24-pixel one.
QPixmap TdmImageLists::ToolbarImage(int index, int pixels) const {
  const TImageList *list = GetImagesForToolbar(pixels >= 24 ? FImages24Primary : FImages16Primary);
  return list ? list->Image(index) : QPixmap();
}

int TdmImageLists::FolderImageIndex(int folderState, bool isOpen) {
  switch (folderState) {
    case 2: return fiHardDrive;
    case 3: return fiNetworkClient;
    case 4: return fiWorkstation;
    case 5: return fiClients;
    case 6: return fiWorkplace;
    case 7: return fiPerson;
    case 9: return fiPhotos;
    default: return isOpen ? fiOpenFolder : fiFolder;
  }
}

void TdmImageLists::DrawFolderIcon(QPainter &painter, int x, int y, int size, int folderState, bool isOpen) {
  if (!FFolders128 || size <= 0) return;
  // The scaled images are good for one source list and one size. SetTheme does not clear them; it
  // changes FFolders128, and the comparison here notices. Drawing in another size drops them as
  // well.
  if (FVirtualFolderSource != FFolders128 || FVirtualFolderSize != size) {
    FVirtualFolderImages.clear();
    FVirtualFolderSource = FFolders128;
    FVirtualFolderSize = size;
  }
  const int index = FolderImageIndex(folderState, isOpen);
  // The folder images are scaled together, so that a position in this list equals the folder
  // image's index.
  if (FVirtualFolderImages.isEmpty()) {
    for (int i = 0; i < FFolders128->Count(); ++i) {
      FVirtualFolderImages.append(
          FFolders128->Image(i).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  }
  painter.drawPixmap(x, y, FVirtualFolderImages.value(index));
}

}  // namespace quorvel
