/*
 * Passes the requests of its two members, the image directions and the marker moves, on to the
 * file list, the change recorder, the settings and the window's commands. Both members hold this
 * adapter as their host, so a call made on them comes back here whenever they need an image, a
 * setting or an answer from the user. Record changes go to TMapImageChanges, and DirectionsChanged
 * then brings the command, the map and the panels up to date.
 */
#include "mainwindow/map/ui/MapDirectionAdapter.h"

#include <QAction>
#include <QApplication>

#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "mainwindow/map/ui/MapImageChanges.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MovePositionOrAddDirection.h"
#include "settings/Settings.h"

namespace quorvel {

// FDirections and FMarkerMove get *this before the constructor has finished, and FMarkerMove also
// takes FDirections, so the directions must stay declared first. FAskMove is kept as a reference:
// the caller's function has to outlive the adapter.
TMapDirectionAdapter::TMapDirectionAdapter(TPanelContext &context, TGoogleMap &map, TMapFileListAdapter &files,
                                           TMapImageChanges &changes, const TAskMoveOrAddDirection &askMove)
    : FContext(context),
      FMap(map),
      FFiles(files),
      FChanges(changes),
      FAskMove(askMove),
      FDirections(map, *this),
      FMarkerMove(map, FDirections, *this) {}

bool TMapDirectionAdapter::CommandChecked(const QString &name) const { return FContext.Action(name)->isChecked(); }

// --- IMapDirectionHost ---

TImageDataPtr TMapDirectionAdapter::FocusedImage() { return FFiles.FocusedImage(); }

std::vector<TImageDataPtr> TMapDirectionAdapter::SelectedImages() { return FFiles.SelectedImages(); }

bool TMapDirectionAdapter::LockDirectionAngle() { return CommandChecked(QStringLiteral("acMapLockDirectionAngle")); }

// queryKeyboardModifiers() asks the window system for the keys held now, where keyboardModifiers()
// would give the state of the last event Qt received.
bool TMapDirectionAdapter::AltHeld() { return QApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

void TMapDirectionAdapter::BeginChange() { FChanges.BeginChange(); }

void TMapDirectionAdapter::RecordChange(TImageData &record) { FChanges.RecordChange(record); }

void TMapDirectionAdapter::EndChange() { FChanges.EndChange(); }

void TMapDirectionAdapter::DirectionsChanged(bool recentre, bool angleKept) {
  // setChecked() does not emit triggered(), so the map is switched on directly by the next line.
  FContext.Action(QStringLiteral("acMapShowFocusedDirection"))->setChecked(true);
  FMap.SetShowSelectedPhotoDirection(true);
  FChanges.ImagesChanged();
  if (recentre && ShowFocusedImage) ShowFocusedImage(CommandChecked(QStringLiteral("acMapAutoFollowFocused")), false);
  ShowDirectionHints(angleKept, FContext.Settings().SaveLookAtPos,
                     [this](int number) { return ShowHint && ShowHint(number); });
}

void TMapDirectionAdapter::UpdateMapStatusText() {
  if (UpdateStatusText) UpdateStatusText();
}

// --- IMapMarkerMoveHost ---

int TMapDirectionAdapter::FocusedItemId() { return FFiles.FocusedItemId(); }

void TMapDirectionAdapter::SelectFileFromMap(int id) { FFiles.SelectFileFromMap(id); }

TImageDataPtr TMapDirectionAdapter::ItemImageData(int id) { return FFiles.ItemImageData(id); }

QString TMapDirectionAdapter::ItemFileName(int id) { return FFiles.ItemFileName(id); }

int TMapDirectionAdapter::SelectedImageCount() { return FFiles.SelectedImageCount(); }

bool TMapDirectionAdapter::AddDirectionOnMarkerMove() { return FContext.Settings().AddDirectionOnMarkerMove; }

void TMapDirectionAdapter::SetAddDirectionOnMarkerMove(bool addDirection) {
  FContext.Settings().AddDirectionOnMarkerMove = addDirection;
}

std::optional<bool> TMapDirectionAdapter::AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) {
  if (FAskMove) return FAskMove(fileName, addDirectionDefault);
  TfrmMovePositionOrAddDirection dialog(FContext.Window().Widget());
  dialog.SetImage(fileName);
  dialog.SetDefaultChoice(addDirectionDefault);
  // A cancelled dialog gives nullopt, which the caller can tell from false, the answer to move the
  // position.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.AddDirection();
}

void TMapDirectionAdapter::AssignPositionToSelected(const TGeoCoordinate &position, double altitude) {
  if (AssignPosition) AssignPosition(position, altitude);
}

}  // namespace quorvel
