#pragma once

#include "imagedata/record/ImageData.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace quorvel {

class TImageDataSaveSettings;

// Changed records whose save writes zones (XMP into the image, or [Data] TimeZoneSaveToExif) and
// that still lack the zone of their taken, created or release date after deriving what can be.
std::vector<TImageDataPtr> FindTimeZoneCandidates(const std::vector<TImageDataPtr> &changed,
                                                  const TImageDataSaveSettings &settings);

// The records' set taken, created and release dates, in that order per record, for the question.
QList<double> TimeZoneQuestionDates(const std::vector<TImageDataPtr> &records);
QStringList TimeZoneQuestionFiles(const std::vector<TImageDataPtr> &records);

// Sets every unset zone from the offset the user chose, at that date.
void ApplyChosenTimeZone(const std::vector<TImageDataPtr> &records, const std::function<double(double date)> &offsetAt);

// What the window's save progress bar shows, driven by the save queue's events.
struct TSaveProgress {
  bool Shown = false;
  int Position = 0;
  int Maximum = 0;

  void Started(int pendingCount) {
    Maximum = pendingCount;
    Position = 0;
    Shown = true;
  }
  void Removed() {
    if (Maximum > 0) --Maximum;
  }
  void Saved() {
    if (Position < Maximum) ++Position;
  }
  void Finished() { Shown = false; }
};

}  // namespace quorvel
