#include "imagedata/saving/ExifToolNamePatterns.h"

#include "imagedata/formats/CompanionFiles.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

// The codes of a name ExifTool reads and those of a name it writes, which add the copy number ("%c",
// "%C"): one pattern for both.
const QRegularExpression kNameCode(QStringLiteral(R"(%[-+]?\d*[.:]?\d*[lun]?[dDfFeEtgsocC])"));

bool IsPlain(const QString &name) {
  return !kNameCode.match(name).hasMatch() && !name.contains(u'\n') && !name.contains(u'\r');
}

}  // namespace

QString ExifToolImageSource(const QString &image) {
  if (IsPlain(image)) return image;
  // ExifTool fills the codes with the parts of the written file's name and reads what it put in no
  // further: the folder and base name the image shares with that file come back exactly.
  const QString extension = image.mid(ChangeFileExtension(image, QString()).size());
  return IsPlain(extension) ? QStringLiteral("%d%f") + extension : QString();
}

}  // namespace quorvel
