#pragma once

#include <QString>

namespace quorvel {

// The name after -TagsFromFile by which ExifTool reads the image while it writes a file beside it (its
// sidecar or ".thm" companion: the same folder and base name). ExifTool takes that name, like the one
// after -o, -w and -srcfile, for a pattern: "%d", "%f", "%e", "%c" and their forms with widths ("%-2c",
// "%.3f") become parts of the name of the file it writes, and no escape keeps a '%' as it stands. A name
// in which a '%' starts such a code, or that takes more than one line, is therefore given as a pattern
// of codes only: the written file's folder and base name ("%d%f") with the image's extension. Empty when
// the extension itself would be read as a code.
QString ExifToolImageSource(const QString &image);

}  // namespace quorvel
