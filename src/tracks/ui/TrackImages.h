#pragma once

#include <QHash>
#include <QPixmap>
#include <QVector>

namespace quorvel {

// The colour swatches of the track tree: a transparent 16x16 picture with a three-pixel stripe of the
// track's colour, made once per colour.
class TTrackImages {
 public:
  // The swatch's index for a Windows colour value (0x00BBGGRR).
  int GetImageIndex(quint32 color);
  const QPixmap &GetImage(int index) const { return FImages.at(index); }
  int Count() const { return static_cast<int>(FImages.size()); }

 private:
  QHash<quint32, int> FIndexes;
  QVector<QPixmap> FImages;
};

// The face of the tracks toolbar's colour button: a 16x16 picture with the colour filled in, 2 pixels
// in from the left, top and bottom and 1 from the right, framed in grey.
QPixmap TrackColorButtonFace(quint32 color);

}  // namespace quorvel
