/*
 * Gives a position assignment what it needs from the window: image records, the undo group,
 * settings and the user's answer about heights. The assignment is a member built with this object
 * as its host, so control runs from it back into these methods. Most of them pass straight on to
 * the file list, change and direction objects; the settings and the height prompt are worked out
 * here.
 */
#include "mainwindow/map/ui/MapAssignAdapter.h"

#include "common/interaction/WaitCursor.h"
#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "mainwindow/map/ui/MapImageChanges.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/images/MapImageDirections.h"
#include "map/places/MapLocationServices.h"
#include "settings/Settings.h"
#include "tracks/ui/OverwriteHeightValue.h"

namespace quorvel {

// The last two arguments are stored as references to the caller's own variables, not as copies.
// Replacing the services or setting the prompt later takes effect at the next call, and both
// variables must outlive the adapter.
TMapAssignAdapter::TMapAssignAdapter(TPanelContext &context, TMapFileListAdapter &files, TMapImageChanges &changes,
                                     TMapImageDirections &directions, IMapLocationServices *const &services,
                                     const TAskOverwriteHeight &askHeight)
    : FContext(context),
      FFiles(files),
      FChanges(changes),
      FDirections(directions),
      FServices(services),
      FAskHeight(askHeight) {}

std::optional<std::vector<TImageDataPtr>> TMapAssignAdapter::SelectedImagesLoaded() {
  // While the window is busy no loading starts, and the caller gets nullopt, which is distinct
  // from an empty list.
  if (FContext.Busy().IsBusy()) return std::nullopt;
  return FFiles.LoadSelectedImages();
}

TImageDataPtr TMapAssignAdapter::FocusedImage() { return FFiles.FocusedImage(); }

void TMapAssignAdapter::BeginChange() { FChanges.BeginChange(); }

void TMapAssignAdapter::RecordChange(TImageData &record) { FChanges.RecordChange(record); }

void TMapAssignAdapter::EndChange() { FChanges.EndChange(); }

void TMapAssignAdapter::RepaintFileList() { FFiles.RepaintItems(); }

// The qualification is needed: a plain SetWaitCursor(on) would find this method and call itself
// without end.
void TMapAssignAdapter::SetWaitCursor(bool on) { quorvel::SetWaitCursor(on); }

// Fills a new struct at each call, so a setting changed between two assignments is picked up by
// the second.
TMapAssignSettings TMapAssignAdapter::AssignSettings() {
  const TSettings &s = FContext.Settings();
  TMapAssignSettings settings;
  settings.AutoAddAltitude = s.AutoAddAltitude;
  settings.AutoAddAltitudeAskForOverwrite = s.AutoAddAltitudeAskForOverwrite;
  settings.ElevationService = s.ElevationService;
  settings.AutoAddTimezone = s.AutoAddTimezone;
  settings.TimeZoneConsiderDst = s.TimeZoneConsiderDst;
  settings.AutoAddLocationInfo = s.AutoAddLocationInfo;
  settings.AutoAddLocationInfoAskForOverwrite = s.AutoAddLocationInfoAskForOverwrite;
  settings.AutoAddFlickrKeywords = s.AutoAddFlickrKeywords;
  settings.DirectionFromTrackIfEmpty = s.GetImageDirectionFromTrackDirectionIfEmpty;
  settings.KeywordFields = PlaceKeywordFields(s);
  return settings;
}

THeightAnswer TMapAssignAdapter::AskOverwriteHeight(TImageData &record, double current, double proposed,
                                                    bool moreFollow, bool &emptyFieldsOnly) {
  if (FAskHeight) return FAskHeight(record, current, proposed, moreFollow, emptyFieldsOnly);
  // The dialog takes the proposed height first and the current one second, the reverse of this
  // method's parameters.
  TfrmOverwriteHeightValue dialog(FContext.Window().Widget(), {proposed, current});
  dialog.ShowImage(record.GetFileName());
  dialog.SetMultipleImages(moreFollow);
  dialog.SetSetEmptyFieldsOnly(emptyFieldsOnly);
  const int result = dialog.exec();
  // The state of the box is handed back whatever the answer was, Cancel included.
  emptyFieldsOnly = dialog.GetSetEmptyFieldsOnly();
  switch (result) {
    case TfrmOverwriteHeightValue::mrYes: return THeightAnswer::Yes;
    case TfrmOverwriteHeightValue::mrYesToAll: return THeightAnswer::YesToAll;
    case TfrmOverwriteHeightValue::mrNoToAll: return THeightAnswer::NoToAll;
    case TfrmOverwriteHeightValue::mrNo: return THeightAnswer::No;
    // Any result not listed above counts as Cancel, not as No.
    default: return THeightAnswer::Cancel;
  }
}

void TMapAssignAdapter::ShowError(const QString &text) { FContext.Window().ShowError(text); }

void TMapAssignAdapter::SetDefaultDirectionOfSelected() {
  // Applies the default angle to the whole selection, not just the focused image; the unset pair
  // means that no destination is given.
  FDirections.SetDirectionOfSelectedImages(false, FDirections.DefaultAngle(), kUnsetCoordinate, kUnsetCoordinate);
}

void TMapAssignAdapter::ImagesChanged() { FChanges.ImagesChanged(); }

void TMapAssignAdapter::ShowFocusedImageOnMap() {
  // Calling an empty std::function throws, so an unset callback is skipped.
  if (ShowFocusedImage) ShowFocusedImage();
}

}  // namespace quorvel
