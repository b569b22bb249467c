#pragma once

#include <QString>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel {

class TIniFile;

// The crop factor of one camera: the one in use, the one the entry was created with, and the
// factors learned from images that recorded their focal-plane resolution.
struct TQelCameraCropFactor {
  TQelCameraCropFactor(const QString &name, double factor, bool userSet);

  QString Name;
  double Factor;
  double DefaultFactor;
  bool UserSet;
  double LearnedSum = 0;
  int32_t LearnedCount = 0;

  void AddSample(double factor);
  // 0 when nothing was learned.
  double GetLearnedFactor() const;
  bool IsModified() const;
};

// The per-camera crop factors: defaults from cameras.txt, the user's own and learned ones. The
// refresh thread adds learned factors while the user-interface thread reads, so every call takes
// the lock and entries leave only as copies.
class TQelCameraCropFactors {
 public:
  TQelCameraCropFactors() = default;
  TQelCameraCropFactors(const TQelCameraCropFactors &other);
  TQelCameraCropFactors &operator=(const TQelCameraCropFactors &other);

  static QString CameraName(const QString &make, const QString &model);

  void SetCropFactor(const QString &name, bool userSet, double factor);
  void AddLearnedFactor(const QString &make, const QString &model, double factor);
  // Focal length x the camera's factor, rounded half to even; 0 for an unknown camera.
  int GetFocalLength35mm(const QString &make, const QString &model, double focalLength) const;

  void Assign(const TQelCameraCropFactors &other);
  bool IsEqual(const TQelCameraCropFactors &other) const;
  bool HasUserFactors() const;
  int CountSetFactors() const;
  std::optional<TQelCameraCropFactor> FindCamera(const QString &name) const;
  int IndexOf(const QString &name) const;
  std::optional<TQelCameraCropFactor> GetItem(int index) const;
  int GetCount() const;
  void Clear();

  // Reads "name=factor" lines; throws Error when the file cannot be read.
  void LoadFromFile(const QString &fileName);
  // Every key of the section becomes a user-set factor (1.0 when unreadable).
  void LoadFromIni(const TIniFile &ini, const QString &section);
  // Erases the section, then writes every user-set entry whose factor is above 0.1.
  void SaveToIni(TIniFile &ini, const QString &section) const;

 private:
  // Index of the entry or of the place where it would go; call with the lock held.
  size_t LowerBound(const QString &name) const;
  int IndexOfLocked(const QString &name) const;
  void SetCropFactorLocked(const QString &name, bool userSet, double factor);

  mutable std::mutex FLock;  // guards FEntries
  std::vector<TQelCameraCropFactor> FEntries;  // sorted by name, case ignored
};

// The program-wide crop factors.
TQelCameraCropFactors &GCropFactors();

}  // namespace quorvel
