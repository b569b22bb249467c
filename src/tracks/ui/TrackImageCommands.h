#pragma once

#include "imagedata/record/ImageData.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace quorvel {

class TChangesHistory;
class TGpsTracks;
class TSettings;

// The photos' positions written as a GPX track (by taken date) and added to the tracks panel.
// chooseFile shows the save dialog (initial folder, prefilled name) and answers the chosen file or
// empty for Cancel. Returns the written file, empty when nothing was written.
QString ExportImagesAsGpxTrack(QWidget *owner, TSettings &settings, const std::vector<TImageDataPtr> &records,
                               TGpsTracks &tracks, const QString &currentFolder,
                               const std::function<QString(const QString &folder, const QString &name)> &chooseFile);

// Each photo's own track direction copied into its image direction, in one undo group; asks before
// replacing a direction the photo has. Cancel undoes what the run changed.
void SetImageDirectionFromTrackDirection(QWidget *owner, const std::vector<TImageDataPtr> &records,
                                         TChangesHistory &history, const QString &language);

}  // namespace quorvel
