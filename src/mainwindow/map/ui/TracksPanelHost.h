#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;
class TMapWindowHost;
class TPanelContext;
class TTracksPanel;

// The window's side of the tracks: the tracks panel in its dock, holding the main track collection;
// the synchronisation of the selected photos with tracks, their export as a track and their
// directions from the tracks; and the tracks' commands in the map menu.
class TTracksPanelHost : public QObject {
  Q_OBJECT

 public:
  explicit TTracksPanelHost(TPanelContext &context);

  TTracksPanel &Panel() const { return *FPanel; }
  // The map dock's side, made after the tracks panel: the panel shows its tracks there.
  void UseMap(TMapWindowHost *map) { FMap = map; }

 private:
  void CreateCommands();
  void ConnectPanel();
  void AddRules();
  void ShowDock();
  // The selected items' records; false when nothing is selected or the loading was cancelled.
  bool SelectedRecords(std::vector<std::shared_ptr<TImageData>> &records);

  TPanelContext &FContext;
  TMapWindowHost *FMap = nullptr;
  TTracksPanel *FPanel;       // owned by its dock
  bool FProgressBusy = false;  // the panel's long work made the window busy
};

}  // namespace quorvel
