// Thinning a track for the map and for export: points are marked kept, never deleted.
#include "tracks/DouglasPeucker.h"
#include "tracks/GPSTrack.h"

namespace quorvel {

void TGpsTrack::Simplify(double tolerance) {
  if (Points.size() == 1) {
    Points.front()->SetVisible(1);
    KeptCount = 1;
  } else if (Points.size() > 1) {
    std::vector<TSimplifyPoint> packed(Points.size());
    for (size_t i = 0; i < Points.size(); ++i) {
      packed[i].X = Points[i]->Longitude;
      packed[i].Y = Points[i]->Latitude;
    }
    KeptCount = DouglasPeucker(packed, tolerance);
    for (size_t i = 0; i < Points.size(); ++i) Points[i]->SetVisible(packed[i].Keep ? 1 : 0);
  }
  Simplified = 1;
}

void TGpsTrack::SimplifyToMaxPoints(int maxPoints) {
  // Doubling keeps the number of runs logarithmic; 23 runs reach 1e-7 * 2^22.
  double tolerance = 1e-7;
  for (;;) {
    Simplify(tolerance);
    if (KeptCount < maxPoints) return;
    tolerance *= 2;
    if (tolerance > 0.5) return;
  }
}

}  // namespace quorvel
