#pragma once

#include <QObject>

namespace quorvel {

class TLocationsHost;
class TMapWindowHost;
class TPanelContext;
class TTracksPanel;

// The window's side of the locations: the favourites file of the start-up options, the map's
// favourites and place search.
class TLocationCommands : public QObject {
  Q_OBJECT

 public:
  TLocationCommands(TPanelContext &context, TLocationsHost &locations);

  // Gives the map panel and the tracks panel the favourites and the place search.
  void ConnectMap(TMapWindowHost *map, TTracksPanel *tracks);
  // "/FAVORITES=<file>" puts another file in the place of favorites.xml, read now and written on save.
  void UseStartupFavoritesFile();

 private:
  TPanelContext &FContext;
  TLocationsHost &FLocations;
  TMapWindowHost *FMap = nullptr;
};

}  // namespace quorvel
