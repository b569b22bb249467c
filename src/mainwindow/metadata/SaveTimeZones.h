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

}  // namespace quorvel
