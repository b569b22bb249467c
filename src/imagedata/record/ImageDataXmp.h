#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>

namespace quorvel {

// An XMP GPS coordinate ("48,30.5N", "48,30,30S", "8.5W") in signed degrees; 1000 when unreadable.
double ParseXmpGpsCoordinate(const QString &text);

enum class TXmpRationalUse { Altitude, Speed, Direction };
// A rational "n/d" or a plain number; the unset value of its use when unreadable.
double ParseXmpRational(const QString &text, TXmpRationalUse use);

// The date-time of a UTC time of day on the day that puts it nearest to the given UTC date-time.
double NearestTimeOfDay(double near, double timeOfDay);

// The star rating of a Microsoft rating percentage.
int MicrosoftRatingToStars(int percent);

// The fields a record reads from lists of its XMP data.
TImageDataItemTypeSet XmpListFields();

}  // namespace quorvel
