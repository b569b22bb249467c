#pragma once

#include "imagedata/cameras/QelCameraCropFactors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

// The rows of the cameras page over the dialog's working copy of the crop factors: which cameras
// the show mode and the filter let through, their texts and looks, editing, reset and copying.
class TCameraCropFactorRows {
 public:
  enum TMode { cmAll = 0, cmCustom = 1, cmSelection = 2 };

  // cameras: the names of the cameras of the images selected in the main window.
  TCameraCropFactorRows(TQelCameraCropFactors &working, const TQelCameraCropFactors &programWide,
                        QStringList cameras);

  // Selection when images were selected, else custom when the user set any factor, else all.
  TMode InitialMode() const;
  void Fill(TMode mode, const QString &filter);

  int RowCount() const { return static_cast<int>(FRows.size()); }
  QString Name(int row) const { return FRows.at(static_cast<size_t>(row)); }
  int RowOf(const QString &name) const;
  // "%.3f" of the factor, else of the learned factor, else empty.
  QString FactorText(int row) const;
  // The factor the editor starts with: the learned one while the factor is 0.
  double EditValue(int row) const;
  // New to the program (a camera of the selected images) or changed from its default.
  bool IsBold(int row) const;
  // A default the user never set.
  bool IsGrey(int row) const;
  void SetFactor(int row, double factor);
  bool CanReset(int row) const;
  void Reset(int row);
  // "name = factor" per row with two decimals and ".", CR LF between lines.
  QByteArray CopyText() const;

 private:
  std::optional<TQelCameraCropFactor> Entry(int row) const { return FWorking.FindCamera(Name(row)); }

  TQelCameraCropFactors &FWorking;
  const TQelCameraCropFactors &FProgramWide;
  QStringList FCameras;
  QStringList FRows;
};

// Adds each camera of the selected images that the list lacks, user-set with the image's factor.
void AddSelectedCameras(TQelCameraCropFactors &working, const QList<QPair<QString, double>> &cameras);
// Hands every working entry to the program-wide list; true when they differed before.
bool ApplyCropFactors(TQelCameraCropFactors &programWide, const TQelCameraCropFactors &working);

}  // namespace quorvel
