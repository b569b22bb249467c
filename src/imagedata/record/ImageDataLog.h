#pragma once

#include "common/files/Logger.h"

#include <QString>

namespace quorvel {

// Log lines of the metadata layer go through the program-wide logger only while their category is
// switched on, so that building their texts costs nothing otherwise.
inline bool ImageDataLogOn(int category) {
  return GLogger && GLogger->Active() &&
         (GLogger->IsEnabled(category, loFile) || GLogger->IsEnabled(category, loDebugger));
}
inline void ImageDataLog(int category, const QString &text) {
  if (ImageDataLogOn(category)) GLogger->Log(category, text);
}
inline void ImageDataLogEnter(int category, const QString &text) {
  if (ImageDataLogOn(category)) GLogger->Enter(category, text);
}
inline void ImageDataLogLeave(int category, const QString &text) {
  if (ImageDataLogOn(category)) GLogger->Leave(category, text);
}

}  // namespace quorvel
