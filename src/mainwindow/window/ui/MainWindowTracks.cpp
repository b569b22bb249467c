// The window's side of the tracks: the tracks panel in its dock, holding the main track collection.
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/ui/TracksPanel.h"

namespace quorvel {

void TfrmQuorvelMain::CreateTracksPanel() {
  FTracksPanel = new TTracksPanel(*FSettings);
  SetPanelWidget(QStringLiteral("aqdockTracks"), FTracksPanel);
}

}  // namespace quorvel
