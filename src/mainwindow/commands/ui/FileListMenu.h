#pragma once

#include <QObject>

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

 private:
  void CreateRatingMenu();
  void CreateFavoritesMenu();
  void FillFavoritesMenu(QMenu *menu);

  TPanelContext &FContext;
  std::function<void(int favoriteId)> FAssignFavorite;
};

}  // namespace quorvel
