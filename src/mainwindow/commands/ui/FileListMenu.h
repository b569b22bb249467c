#pragma once

#include <QObject>
#include <QPixmap>

#include <functional>

class QMenu;

namespace quorvel {

class TPanelContext;

// The file list's context menu "popupmnuFiles" and the rating submenu "subImagesRating" it shares
// with the Images menu. Made once every command and submenu it holds exists, so it is whole before it
// first opens.
class TFileListMenu : public QObject {
  Q_OBJECT

 public:
  // imagePositionMenu: the web maps for the focused image's position (null without a map);
  // assignFavorite: gives the selected images a location favourite's position, by its id.
  TFileListMenu(TPanelContext &context, QMenu *imagePositionMenu, std::function<void(int favoriteId)> assignFavorite);

  // Set by the window: an image of the 16-pixel primary list, by its index.
  std::function<QPixmap(int index)> ToolbarImage;

 private:
  void CreateRatingMenu();
  void CreateFavoritesMenu();
  void FillFavoritesMenu(QMenu *menu);

  TPanelContext &FContext;
  std::function<void(int favoriteId)> FAssignFavorite;
};

}  // namespace quorvel
