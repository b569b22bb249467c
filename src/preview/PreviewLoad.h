#pragma once

#include "preview/PictureDecoders.h"

#include <QString>

#include <atomic>

namespace quorvel {

// Load modes of the preview: full raw decoding, or the embedded previews of raw files.
constexpr int kLoadModeFullRaw = 3;
constexpr int kLoadModeEmbedded = 4;

// Raw files by extension, without regard to case.
bool IsRawFile(const QString &fileName);
// Files the preview can show: every extension with a decoder here, video formats excluded.
bool CanShowFile(const QString &fileName);

// Loads a file for the preview by its extension and the load mode (3 or 4), upright. A null picture
// when the file cannot be read; a raised stop flag ends a long decoding early with a null picture.
TDecodedPicture LoadPreviewPicture(const QString &fileName, int loadMode, const std::atomic_bool *stop = nullptr);

}  // namespace quorvel
