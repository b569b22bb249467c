// The tracks panel's file work: opening track files, saving tracks as GPX, the question before
// unsaved changes are lost, and the focus moves other commands ask for.
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QRegularExpression>
#include <QTreeView>

namespace quorvel {

namespace {

using TEntry = std::variant<TGpsTrack *, TGpsTrackItem *>;

}  // namespace

// Turns a list of "description|masks" pairs into the form QFileDialog reads. "GPX track files
// (*.gpx)|*.gpx|Tracks|*.gpx;*.nmea" becomes "GPX track files (*.gpx);;Tracks (*.gpx *.nmea)".
QString TrackFileDialogFilter(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // A description that names its masks already ("GPX track files (*.gpx)") loses them: the dialog
  // reads the masks from the last parentheses, which take the list's masks, blank-separated.
  static const QRegularExpression namedMasks(QStringLiteral("\\s*\\([^()]*\\*[^()]*\\)\\s*$"));
  // Parts are taken in pairs; a last description without masks is dropped, so a text with no bar
  // at all gives an empty filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Both values go into one arg call, so a "%1" or "%2" inside a description is not replaced in
    // turn. The copy of parts[i] is needed because remove changes the string it is called on.
    filters.append(QStringLiteral("%1 (%2)").arg(QString(parts[i]).remove(namedMasks), masks.simplified()));
  }
  return filters.join(QStringLiteral(";;"));
}

// Lends the address of FCancel to the collection, so a running read can see the cancel. Each call
// needs its EndTrackProgress. Runs must not nest: an inner one would clear the outer cancel, and
// its end would detach the collection from the flag.
void TTracksPanel::BeginTrackProgress(int count, const QString &text) {
  FCancel = false;
  FTracks.CancelFlag = &FCancel;
  FTracks.CancelRequested = CancelRequested;
  SetWaitCursor(true);
  if (OnBeginProgress) OnBeginProgress(count, text);
}

// Returns true once the user has cancelled, and stays so until the next BeginTrackProgress. Events
// are processed before the question is asked, so that a key press still waiting in the queue can
// count. Other handlers may run here too.
bool TTracksPanel::TrackProgressStep() {
  QApplication::processEvents();
  if (CancelRequested && CancelRequested()) FCancel = true;
  if (OnStepProgress) OnStepProgress();
  return FCancel;
}

// Takes back what BeginTrackProgress lent and set, on cancelled runs as well.
void TTracksPanel::EndTrackProgress() {
  FTracks.CancelFlag = nullptr;
  FTracks.CancelRequested = nullptr;
  SetWaitCursor(false);
  if (OnEndProgress) OnEndProgress();
  UpdateTrackActions(false);
}

// Wraps one read as a run of a single step. TrackProgressStep is not called here, so a cancel
// reaches the read only through the flag and callback lent to the collection.
void TTracksPanel::ReadTracksWithProgress(const std::function<void()> &read) {
  BeginTrackProgress(1, tr("Loading Tracks (press ESC to cancel)"));
  read();
  EndTrackProgress();
}

// Loads the files one after another and reports the failures together at the end. With an empty
// list nothing is loaded or focused, but the panel is still shown.
void TTracksPanel::OpenTrackFiles(const QStringList &files) {
  QList<QPair<QString, QString>> failures;  // file name, why it gave no track
  TGpsTrack *first = nullptr;
  QList<TGpsTrack *> loaded;
  // Stays set through EndTrackProgress, so the action update made there still runs with the flag
  // on; it is cleared before the focus moves.
  FOpeningFiles = true;
  BeginTrackProgress(static_cast<int>(files.size()), tr("Loading Tracks (press ESC to cancel)"));
  bool cancelled = false;
  for (const QString &file : files) {
    QList<TGpsTrack *> list;
    FTracks.LoadFromFile(file, &list, false, true);
    if (list.isEmpty()) {
      // A read the user cancelled is no failure of the file.
      if (!FTracks.IsCancelled()) failures.append({QFileInfo(file).fileName(), FTracks.LastLoadError});
    } else {
      for (TGpsTrack *track : list) track->SetShown(true);
      if (!first) first = list.first();
      loaded.append(list);
      // Only a file that gave at least one track enters the recent list.
      FSettings.AddRecentTrackFile(file);
    }
    // The step comes after the file is handled, so a cancel keeps the tracks read so far. They are
    // still focused, only the zoom is left out.
    if (TrackProgressStep()) {
      cancelled = true;
      break;
    }
  }
  EndTrackProgress();
  FOpeningFiles = false;
  if (first) FocusTrackFileNode(first->FileName);
  // The panel takes its place before the map zooms to the tracks.
  if (failures.isEmpty() && ShowPanel) ShowPanel();
  if (!cancelled && !loaded.isEmpty() && ZoomToTracks) ZoomToTracks(loaded);
  if (failures.isEmpty()) return;
  // Each with the reason the reader gave: a bound it passed, an error, no points.
  if (files.size() == 1) {
    QString text = tr("The file \"%1\" doesn't seem to be a valid GPS track file.").arg(failures.first().first);
    if (!failures.first().second.isEmpty()) text += QStringLiteral("\r\n\r\n") + failures.first().second;
    MessageDlgCentered(this, text, mtInformation, mbOK);
    return;
  }
  QStringList lines;
  for (const auto &[name, reason] : failures)
    lines.append(reason.isEmpty() ? name : QStringLiteral("%1: %2").arg(name, reason));
  MessageDlgCentered(this,
                     tr("The files\r\n\r\n%1\r\n\r\ndoesn't seem to be valid GPS track files.")
                         .arg(lines.join(QStringLiteral("\r\n"))),
                     mtInformation, mbOK);
}

// Returns true only after the file was written and read back. An empty list, a refused overwrite
// and a cancel while points are read give false, before anything is written.
bool TTracksPanel::SaveTracksToFile(const QList<std::variant<TGpsTrack *, TGpsTrackItem *>> &list,
                                    const QString &fileName) {
  if (list.isEmpty()) return false;
  if (QFileInfo::exists(fileName) &&
      MessageDlgCentered(this, tr("The file \"%1\" exists already.\r\n\r\nOverwrite?").arg(QFileInfo(fileName).fileName()),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  const auto trackOf = [](const TEntry &element) {
    return std::holds_alternative<TGpsTrack *>(element) ? std::get<TGpsTrack *>(element)
                                                        : std::get<TGpsTrackItem *>(element)->GetTrack();
  };
  // Counts elements, not files: two waypoints of one unread list count as two.
  int unread = 0;
  for (const auto &element : list)
    if (TGpsTrack *track = trackOf(element); track && !track->PointsLoaded) ++unread;
  // A track whose points were not read is saved with its whole file.
  QList<TEntry> elements;
  if (unread > 0) BeginTrackProgress(unread, tr("Loading Tracks (press ESC to cancel)"));
  bool cancelled = false;
  for (const auto &element : list) {
    // Steps before each element, so a cancel during one read stops the next. The step after the
    // loop catches a cancel during the last read.
    if (unread > 0 && TrackProgressStep()) {
      cancelled = true;
      break;
    }
    TGpsTrack *track = trackOf(element);
    if (track && !track->PointsLoaded) {
      track->EnsurePointsLoaded(true);
      QList<TGpsTrack *> fileTracks;
      FTracks.GetTracksOfFile(track->FileName, fileTracks);
      // The tracks of the file take the place of the element, even if that was a single waypoint.
      // The test keeps out tracks that are in the list already.
      for (TGpsTrack *fileTrack : fileTracks)
        if (!elements.contains(TEntry(fileTrack))) elements.append(fileTrack);
    } else {
      elements.append(element);
    }
  }
  if (unread > 0) {
    if (!cancelled && TrackProgressStep()) cancelled = true;
    EndTrackProgress();
  }
  // Esc while the tracks are read writes nothing.
  if (cancelled) return false;
  // The reading run has ended by now, so this second run starts with a cleared cancel flag.
  BeginTrackProgress(static_cast<int>(elements.size()), tr("Saving Tracks (press ESC to cancel)"));
  // On an exception the wait cursor and the lent flag must be given back before it travels on.
  try {
    FTracks.SaveSelectionToGpx(elements, fileName, 0);
    const QString folder = CurrentFolder ? CurrentFolder() : QString();
    // Tells the reader whether the file lies in the current folder. Both paths are cleaned first,
    // so "C:/Tracks/a.gpx" matches the folder "c:/tracks/" despite the case and the last slash.
    const bool directory =
        QDir::cleanPath(QFileInfo(fileName).path()).compare(QDir::cleanPath(folder), Qt::CaseInsensitive) == 0;
    QList<TGpsTrack *> read;
    FTracks.LoadFromFile(fileName, &read, directory, FSettings.LoadDirTracks);
    if (FSettings.LoadDirTracks)
      for (TGpsTrack *track : read) track->SetShown(true);
  } catch (...) {
    EndTrackProgress();
    throw;
  }
  EndTrackProgress();
  return true;
}

// Wraps the tracks as variants; the different list type leads to the overload above, not back into
// this one.
bool TTracksPanel::SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) {
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> list;
  for (TGpsTrack *track : tracks) list.append(track);
  return SaveTracksToFile(list, fileName);
}

// True means the caller may go on: nothing was modified, or the user agreed to lose it.
bool TTracksPanel::ConfirmDiscardTrackChanges(bool onlyDirectoryTracks) {
  if (!FTracks.HasModifiedTracks(onlyDirectoryTracks)) return true;
  return MessageDlgCentered(this,
                            tr("Some track data has been changed.\r\n\r\nWould you like to discard these changes and "
                               "continue?"),
                            mtConfirmation, mbYes | mbCancel) == mrYes;
}

void TTracksPanel::FocusTrack(const TGpsTrack *track) {
  FocusNode(FTreeModel->FindTrackNode(track));
}

// Makes the node current and the only one selected, so a multiple selection is lost. An invalid
// index, as from a search that found nothing, leaves the focus where it was.
void TTracksPanel::FocusNode(const QModelIndex &index, QAbstractItemView::ScrollHint hint) {
  if (!index.isValid()) return;
  tvTracks->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  tvTracks->scrollTo(index, hint);
}

// Prefers the group node of the file; without one, the first track with exactly this file name
// gets the focus.
void TTracksPanel::FocusTrackFileNode(const QString &fileName) {
  const QModelIndex group = FTreeModel->FindTrackGroupNode(fileName);
  if (group.isValid()) {
    FocusNode(group);
    return;
  }
  for (const auto &track : FTracks.Tracks)
    if (track->FileName == fileName) return FocusTrack(track.get());
}

// The row in the list is the index of the point in its track, which FocusTrackpoint relies on as
// well.
TGpsTrackItem *TTracksPanel::GetFocusedTrackpoint() const {
  const QModelIndex index = tvTrackpoints->currentIndex();
  if (!IsTrackpointListVisible() || !index.isValid() || !FPointsModel->Track()) return nullptr;
  return FPointsModel->Track()->GetPoint(index.row());
}

void TTracksPanel::FocusTrackpoint(const TGpsTrackItem *point) {
  if (!point) return;
  TGpsTrack *track = point->GetTrack();
  if (track != FPointsModel->Track()) {
    FocusTrack(track);
    // Called directly so the points list can follow the new focus; the model's track is read again
    // below and may be null.
    FocusChanged();
  }
  if (!FPointsModel->Track()) return;
  // Searches by pointer, not by position or name. A point that is not in the shown track moves
  // nothing.
  for (int row = 0; row < FPointsModel->Track()->GetCount(); ++row) {
    if (FPointsModel->Track()->GetPoint(row) != point) continue;
    const QModelIndex index = FPointsModel->index(row);
    tvTrackpoints->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tvTrackpoints->scrollTo(index, QAbstractItemView::PositionAtCenter);
    break;
  }
}

QString TTracksPanel::TrackFolder() const { return FirstExistingFolder({FSettings.TracksFolder, QDir::homePath()}); }

// Goes to the first point of the focused track, or of the first track if none has the focus.
// Without tracks it only offers the file dialog and stops after opening.
void TTracksPanel::GoToTrackPointSelection() {
  // Asks whether the list would show if this panel did, so it also works while the panel itself is
  // hidden.
  if (!pnlTrackPoints->isVisibleTo(this)) ShowTrackpointList(true);
  if (FTracks.GetCount() == 0) {
    OpenTrackFiles(ChooseTrackFiles(TrackFolder(), FTracks.GetTrackFileFilter()));
    return;
  }
  TGpsTrack *track = GetFocusedTrack();
  if (!track) {
    track = FTracks.GetTrack(0);
    FocusTrack(track);
  }
  // The points must be there before the zoom and before GetCount is asked for below.
  if (!track->PointsLoaded) ReadTracksWithProgress([track] { track->EnsurePointsLoaded(true); });
  if (!track->Shown) track->SetShown(true);
  if (ZoomToTracks) ZoomToTracks({track});
  // FocusTrackpoint calls this only when the model holds another track; here the points may just
  // have been read for the same one.
  FocusChanged();
  if (track->GetCount() > 0) FocusTrackpoint(track->GetPoint(0));
}

}  // namespace quorvel

namespace quorvel {

// Collects first and deletes afterwards, so the walk over the nodes is over before the collection
// changes.
void TTracksPanel::RemoveSelection() {
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> objects;
  for (const TTrackNode *node : NodesInOrder(true)) {
    QList<std::variant<TGpsTrack *, TGpsTrackItem *>> found;
    if (node->Track) {
      found.append(node->Track);
    } else if (node->Waypoint) {
      found.append(node->Waypoint);
    } else {
      // A node with neither track nor waypoint stands for a file and brings all its tracks.
      QList<TGpsTrack *> tracks;
      FTracks.GetTracksOfFile(node->FileName, tracks);
      for (TGpsTrack *track : tracks) found.append(track);
    }
    // A track selected together with its file node turns up twice; it must be removed only once.
    for (const auto &object : found)
      if (!objects.contains(object)) objects.append(object);
  }
  // Waypoints of a list that goes too are not deleted one by one.
  for (const auto &object : objects)
    if (std::holds_alternative<TGpsTrackItem *>(object)) {
      TGpsTrackItem *waypoint = std::get<TGpsTrackItem *>(object);
      // With list A, its waypoint a and waypoint b of list B selected, only b is deleted here.
      // This loop must run before the tracks are removed, since it asks the waypoints for their
      // track.
      if (!objects.contains(TEntry(waypoint->GetTrack()))) FTracks.DeleteWaypoint(waypoint);
    }
  for (const auto &object : objects)
    if (std::holds_alternative<TGpsTrack *>(object)) FTracks.RemoveTrack(std::get<TGpsTrack *>(object));
  UpdateTrackActions(false);
}

void TTracksPanel::RenameFocused() {
  const QModelIndex focus = tvTracks->currentIndex();
  if (!focus.isValid()) return;
  TTrackNode *node = FTreeModel->NodeOf(focus);
  // A waypoint list is not renamed as a track; it falls through to the file branch if its node has
  // a file name.
  if (node->Track && !node->Track->IsWaypointList) {
    const std::optional<QString> name = AskName(tr("Rename Track"), node->Track->Name);
    if (!name) return;
    node->Track->Name = *name;
    FTreeModel->TrackChanged(node->Track);
  } else if (node->Waypoint) {
    const std::optional<QString> name = AskName(tr("Rename Waypoint"), node->Waypoint->Name);
    if (!name) return;
    node->Waypoint->Rename(*name);
    // The change is reported for the list that holds the waypoint, through the parent node.
    if (node->Parent) FTreeModel->TrackChanged(node->Parent->Track);
  } else if (!node->FileName.isEmpty()) {
    // Must be a copy: the walk below renames this very node, and a reference would then stop
    // matching the nodes after it.
    const QString oldName = node->FileName;
    const QString newName = ExecRenameDialog(oldName);
    if (newName.isEmpty()) return;
    // The collection renamed its tracks; the nodes of the file follow.
    std::function<void(TTrackNode &)> rename = [&](TTrackNode &n) {
      if (n.FileName == oldName) n.FileName = newName;
      for (const auto &child : n.Children) rename(*child);
    };
    for (const TTrackNode *top : NodesInOrder(false)) rename(*const_cast<TTrackNode *>(top));
    for (const auto &track : FTracks.Tracks)
      if (track->FileName == newName) FTreeModel->TrackChanged(track.get());
  }
  UpdateTrackActions(false);
}

void TTracksPanel::SaveSelectionAs() {
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> list;
  GetSelectedTrackObjects(true, true, false, &list);
  if (list.isEmpty()) return;
  const QString fileName = ChooseSaveFile(CurrentFolder ? CurrentFolder() : QString());
  if (fileName.isEmpty()) return;
  // Where the backslash is no path separator, Qt keeps it as part of the name; such a name ends
  // the command.
  if (QFileInfo(fileName).fileName().contains(QLatin1Char('\\'))) return;
  SaveTracksToFile(list, fileName);
}

// Saves the focused file as GPX beside the original. It asks first if a file would be overwritten,
// and does nothing for a file without changes.
void TTracksPanel::SaveChanges() {
  const QString source = GetFocusedTrackFileName();
  if (source.isEmpty() || !FTracks.IsFileModified(source)) return;
  const QFileInfo info(source);
  // Only the last suffix is replaced: "/t/day.1.nmea" gives "/t/day.1.gpx".
  const QString target = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".gpx");
  const QString extension = info.suffix().toUpper();
  if (target == source) {
    if (MessageDlgCentered(this,
                           tr("The track file %1 will be overwritten with all your changes!\r\n\r\nA backup file will "
                              "be created.\r\n\r\nDo you want to save the track file?")
                               .arg(info.fileName()),
                           mtConfirmation, mbOK | mbCancel) != mrOk)
      return;
  } else if (QFileInfo::exists(target)) {
    const QString targetName = QFileInfo(target).fileName();
    if (MessageDlgCentered(this,
                           tr("The track file is a %1 file. Now it will be saved as a %2 file.\r\n\r\nThe file %3 "
                              "exists already and will be overwritten. A backup file will be created.\r\n\r\nDo you "
                              "want to overwrite the file %4?")
                               .arg(extension, QStringLiteral("GPX"), targetName, targetName),
                           mtConfirmation, mbOK | mbCancel) != mrOk)
      return;
  }
  {
    // The block ends the wait cursor before the next question appears.
    TWaitCursorScope wait;
    FTracks.SaveFile(source);
  }
  // Asked only after the save. Whatever the answer, the nodes move to the new name; it decides
  // only about the old file.
  if (target != source) {
    if (MessageDlgCentered(this,
                           tr("The original file is a %1 file and now exists also as a %2 file.\r\n\r\nDou you want "
                              "to delete the old %3 file %4?")
                               .arg(extension, QStringLiteral("GPX"), extension, info.fileName()),
                           mtConfirmation, mbYes | mbNo) == mrYes)
      QFile::remove(source);
    std::function<void(TTrackNode &)> rename = [&](TTrackNode &n) {
      if (n.FileName == source) n.FileName = target;
      for (const auto &child : n.Children) rename(*child);
    };
    for (const TTrackNode *top : NodesInOrder(false)) rename(*const_cast<TTrackNode *>(top));
  }
  // Looks the tracks up by the target name, which equals the source when a GPX file was saved in
  // place.
  for (const auto &track : FTracks.Tracks)
    if (track->FileName == target) FTreeModel->TrackChanged(track.get());
  UpdateTrackActions(false);
}

}  // namespace quorvel
