/*
 * Assembles the file list's context menu from commands and submenus that are looked up in the
 * panel context by object name. The constructor makes the rating and favourites submenus first,
 * because the name table after them expects to find both registered. The rating commands are
 * moved, not copied, so the Images menu reaches them through the same submenu. The favourites are
 * filled in afresh at each opening, and a chosen one goes out by its id through the assignFavorite
 * callback.
 */
#include "mainwindow/commands/ui/FileListMenu.h"

#include "common/text/Translation.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace quorvel {

namespace {

// The image of a location favourite in the 16-pixel primary list.
constexpr int kFavoriteImage = 21;

// The window owns the menu. The untranslated caption stays on it as a property, because the
// translated title could not be translated again into another language.
QMenu *NamedMenu(TPanelContext &context, const QString &name, const QString &caption) {
  auto *menu = new QMenu(context.Window().Widget());
  menu->setObjectName(name);
  menu->setProperty(kEnglishCaption, caption);
  menu->setTitle(TranslateText(caption));
  context.Commands().AddMenu(menu);
  return menu;
}

}  // namespace

TFileListMenu::TFileListMenu(TPanelContext &context, QMenu *imagePositionMenu,
                             std::function<void(int favoriteId)> assignFavorite)
    : QObject(context.Window().Widget()), FContext(context), FAssignFavorite(std::move(assignFavorite)) {
  CreateRatingMenu();
  CreateFavoritesMenu();
  // Registered before the name table is walked, so that an entry there can find it.
  if (imagePositionMenu) context.Commands().AddMenu(imagePositionMenu);
  QMenu *menu = NamedMenu(context, QStringLiteral("popupmnuFiles"), QString());
  // Each name is tried as a menu first and then as a command. A name for which both lookups give
  // null adds nothing, and the rest of the menu is still built.
  for (const char *name :
       {"acFilesOpenWithStandardApp", "acFilesOpenInExplorer", "-", "acFilesRename", "-", "acFilesPrevTreeFolder",
        "acFilesNextTreeFolder", "-", "acFilesSelectAll", "acFilesOrTracksInvertSelection", "acFilesOrTracksSelectNone", "-", "subImagesRating",
        "psubLocationFavorites", "psubOpenImagePositionInBrowser", "-", "subFilesFoldersFavorites", "msubFilesSort",
        "-", "psubExifToolCommands", "-", "acFilesRefresh"}) {
    const QString entry = QString::fromLatin1(name);
    if (entry == QLatin1String("-")) menu->addSeparator();
    else if (QMenu *sub = context.Menu(entry)) menu->addMenu(sub);
    else if (QAction *action = context.Action(entry)) menu->addAction(action);
  }
}

void TFileListMenu::CreateRatingMenu() {
  // The ratings move from the Images menu into their submenu, in the place of the first.
  QMenu *images = FContext.Menu(QStringLiteral("mnuImages"));
  QMenu *rating = NamedMenu(FContext, QStringLiteral("subImagesRating"), QStringLiteral("Rating"));
  // The submenu must go in while acFilesRating0 is still in the Images menu: once the loop has
  // removed that command, insertMenu would append at the end.
  images->insertMenu(FContext.Action(QStringLiteral("acFilesRating0")), rating);
  for (int stars = 0; stars <= 5; ++stars) {
    QAction *action = FContext.Action(QStringLiteral("acFilesRating%1").arg(stars));
    images->removeAction(action);
    rating->addAction(action);
  }
}

void TFileListMenu::CreateFavoritesMenu() {
  QMenu *favorites = NamedMenu(FContext, QStringLiteral("psubLocationFavorites"), QStringLiteral("Location Favorites"));
  connect(favorites, &QMenu::aboutToShow, this, [this, favorites] { FillFavoritesMenu(favorites); });
}

void TFileListMenu::FillFavoritesMenu(QMenu *menu) {
  // Deletes the entries of the last opening, which the menu owns, along with their connections.
  menu->clear();
  const TLocationFavorites &favorites = FContext.Settings().LocationFavorites();
  for (int i = 0; i < favorites.GetCount(); ++i) {
    const TLocationFavorite *favorite = favorites.GetItem(i);
    QAction *item = menu->addAction(favorite->GetName());
    if (ToolbarImage) item->setIcon(QIcon(ToolbarImage(kFavoriteImage)));
    // The id is captured, not the favourite, so a click does not depend on that object still
    // existing.
    connect(item, &QAction::triggered, this, [this, id = favorite->Id] {
      if (FAssignFavorite) FAssignFavorite(id);
    });
  }
}

}  // namespace quorvel
