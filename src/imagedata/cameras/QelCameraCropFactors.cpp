/*
 * Keeps cameras and their crop factors in one list sorted by name, ignoring case, so that a lookup
 * is a binary search. A text file supplies defaults, the ini section supplies user values, and
 * measured samples are averaged beside the factor without altering it. Methods that use the list
 * take FLock first and then call the Locked helpers, which rely on it being held. A factor of 0.1
 * or less counts as not set when lists are compared, counted or saved.
 */
#include "imagedata/cameras/QelCameraCropFactors.h"

#include "common/base/Errors.h"
#include "common/storage/IniFile.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quorvel {

// The first factor given also becomes the default, to which a later reset returns.
TQelCameraCropFactor::TQelCameraCropFactor(const QString &name, double factor, bool userSet)
    : Name(name), Factor(factor), DefaultFactor(factor), UserSet(userSet) {}

void TQelCameraCropFactor::AddSample(double factor) {
  LearnedSum += factor;
  ++LearnedCount;
}

// 0 means that no sample has been added yet.
double TQelCameraCropFactor::GetLearnedFactor() const { return LearnedCount > 0 ? LearnedSum / LearnedCount : 0; }

bool TQelCameraCropFactor::IsModified() const { return std::fabs(Factor - DefaultFactor) > 0.001; }

TQelCameraCropFactors::TQelCameraCropFactors(const TQelCameraCropFactors &other) { Assign(other); }

TQelCameraCropFactors &TQelCameraCropFactors::operator=(const TQelCameraCropFactors &other) {
  if (this != &other) Assign(other);
  return *this;
}

QString TQelCameraCropFactors::CameraName(const QString &make, const QString &model) {
  return (make + u' ' + model).trimmed();
}

// Gives the position of the name or, if it is absent, the place where inserting it keeps the
// order; this may be one past the end.
size_t TQelCameraCropFactors::LowerBound(const QString &name) const {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), name, [](const TQelCameraCropFactor &entry, const QString &key) {
    return entry.Name.compare(key, Qt::CaseInsensitive) < 0;
  });
  return static_cast<size_t>(it - FEntries.begin());
}

int TQelCameraCropFactors::IndexOfLocked(const QString &name) const {
  size_t index = LowerBound(name);
  if (index < FEntries.size() && FEntries[index].Name.compare(name, Qt::CaseInsensitive) == 0)
    return static_cast<int>(index);
  return -1;
}

// For a camera already listed, a call without userSet ignores the factor passed in and only takes
// back a user value: with default 1.5 and user value 1.6, passing 2.0 restores 1.5.
void TQelCameraCropFactors::SetCropFactorLocked(const QString &name, bool userSet, double factor) {
  int index = IndexOfLocked(name);
  if (index < 0) {
    FEntries.insert(FEntries.begin() + static_cast<ptrdiff_t>(LowerBound(name)), TQelCameraCropFactor(name, factor, userSet));
    return;
  }
  TQelCameraCropFactor &entry = FEntries[static_cast<size_t>(index)];
  if (userSet) {
    entry.Factor = factor;
    entry.UserSet = true;
  } else if (entry.UserSet) {
    entry.UserSet = false;
    entry.Factor = entry.DefaultFactor;
  }
}

void TQelCameraCropFactors::SetCropFactor(const QString &name, bool userSet, double factor) {
  std::lock_guard guard(FLock);
  SetCropFactorLocked(name, userSet, factor);
}

void TQelCameraCropFactors::AddLearnedFactor(const QString &make, const QString &model, double factor) {
  QString name = CameraName(make, model);
  std::lock_guard guard(FLock);
  int index = IndexOfLocked(name);
  if (index < 0) {
    // The new entry gets factor 0, so it stays below the 0.1 limit and is not saved until a real
    // factor is set. The insertion point is not returned, hence the second search.
    SetCropFactorLocked(name, true, 0);
    index = IndexOfLocked(name);
  }
  FEntries[static_cast<size_t>(index)].AddSample(factor);
}

// An unknown camera gives 0, and so does one whose factor is 0. Under the default rounding mode
// halves go to the even number: 35 mm at 1.5 is 52.5 and yields 52.
int TQelCameraCropFactors::GetFocalLength35mm(const QString &make, const QString &model, double focalLength) const {
  std::lock_guard guard(FLock);
  int index = IndexOfLocked(CameraName(make, model));
  if (index < 0) return 0;
  return static_cast<int>(std::nearbyint(focalLength * FEntries[static_cast<size_t>(index)].Factor));
}

// The other list is copied under its own lock, which is released before this one is taken. Holding
// both could deadlock two threads that assign the same two objects in opposite directions.
void TQelCameraCropFactors::Assign(const TQelCameraCropFactors &other) {
  if (this == &other) return;
  std::vector<TQelCameraCropFactor> entries;
  {
    std::lock_guard guard(other.FLock);
    entries = other.FEntries;
  }
  std::lock_guard guard(FLock);
  FEntries = std::move(entries);
}

// Compares only names and factors above 0.1; user marks, defaults and samples play no part.
bool TQelCameraCropFactors::IsEqual(const TQelCameraCropFactors &other) const {
  if (this == &other) return true;
  std::vector<TQelCameraCropFactor> theirs;
  {
    std::lock_guard guard(other.FLock);
    theirs = other.FEntries;
  }
  std::lock_guard guard(FLock);
  auto countSet = [](const std::vector<TQelCameraCropFactor> &entries) {
    return std::count_if(entries.begin(), entries.end(), [](const TQelCameraCropFactor &e) { return e.Factor > 0.1; });
  };
  // Names are unique within a list, so with equal counts it is enough to find each of our set
  // factors in the other list; no extra one can remain there.
  if (countSet(FEntries) != countSet(theirs)) return false;
  for (const TQelCameraCropFactor &mine : FEntries) {
    if (mine.Factor <= 0.1) continue;
    auto match = std::find_if(theirs.begin(), theirs.end(), [&](const TQelCameraCropFactor &e) {
      return e.Name.compare(mine.Name, Qt::CaseInsensitive) == 0;
    });
    if (match == theirs.end() || std::fabs(match->Factor - mine.Factor) > 0.001) return false;
  }
  return true;
}

bool TQelCameraCropFactors::HasUserFactors() const {
  std::lock_guard guard(FLock);
  return std::any_of(FEntries.begin(), FEntries.end(), [](const TQelCameraCropFactor &e) { return e.UserSet; });
}

int TQelCameraCropFactors::CountSetFactors() const {
  std::lock_guard guard(FLock);
  return static_cast<int>(
      std::count_if(FEntries.begin(), FEntries.end(), [](const TQelCameraCropFactor &e) { return e.Factor > 0.1; }));
}

// Returns a copy, which stays valid when the list changes after the lock is released.
std::optional<TQelCameraCropFactor> TQelCameraCropFactors::FindCamera(const QString &name) const {
  std::lock_guard guard(FLock);
  int index = IndexOfLocked(name);
  if (index < 0) return std::nullopt;
  return FEntries[static_cast<size_t>(index)];
}

// The index holds only until the list next changes, since an insertion shifts the entries behind
// it.
int TQelCameraCropFactors::IndexOf(const QString &name) const {
  std::lock_guard guard(FLock);
  return IndexOfLocked(name);
}

std::optional<TQelCameraCropFactor> TQelCameraCropFactors::GetItem(int index) const {
  std::lock_guard guard(FLock);
  if (index < 0 || index >= static_cast<int>(FEntries.size())) return std::nullopt;
  return FEntries[static_cast<size_t>(index)];
}

int TQelCameraCropFactors::GetCount() const {
  std::lock_guard guard(FLock);
  return static_cast<int>(FEntries.size());
}

void TQelCameraCropFactors::Clear() {
  std::lock_guard guard(FLock);
  FEntries.clear();
}

// The file is read before the lock is taken, and a failed open throws with the list untouched.
// Cameras already listed lose their user value here, so user settings have to be loaded
// afterwards. If a new name occurs twice, its first valid line counts.
void TQelCameraCropFactors::LoadFromFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  std::lock_guard guard(FLock);
  for (const QString &line : lines) {
    qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    QString name = line.left(equals).trimmed();
    // Further equals signs directly after the first are skipped, so "X==1.5" still gives 1.5.
    qsizetype start = equals + 1;
    while (start < line.size() && line[start] == u'=') ++start;
    QString text = line.mid(start).trimmed();
    if (text.isEmpty()) continue;
    bool ok = false;
    double factor = text.toDouble(&ok);
    // The plain form with a point is tried first, then the system's own notation, so "1,5" is read
    // where the comma is the decimal sign. Lines that still give no number, or a negative one, are
    // skipped.
    if (!ok || factor < 0) factor = QLocale::system().toDouble(text, &ok);
    if (!ok || factor < 0) continue;
    SetCropFactorLocked(name, false, factor);
  }
}

// Values read here replace the factor in use, while a listed camera keeps its default.
void TQelCameraCropFactors::LoadFromIni(const TIniFile &ini, const QString &section) {
  const QStringList keys = ini.ReadSection(section);
  std::lock_guard guard(FLock);
  for (const QString &name : keys) SetCropFactorLocked(name, true, ini.ReadFloat(section, name, 1.0));
}

void TQelCameraCropFactors::SaveToIni(TIniFile &ini, const QString &section) const {
  std::vector<TQelCameraCropFactor> entries;
  {
    std::lock_guard guard(FLock);
    entries = FEntries;
  }
  // Erasing the section first removes cameras that no longer have a user value. Writing works from
  // the copy, so the lock is not held meanwhile.
  ini.EraseSection(section);
  for (const TQelCameraCropFactor &entry : entries) {
    if (entry.UserSet && entry.Factor > 0.1) ini.WriteFloat(section, entry.Name, entry.Factor);
  }
}

// The shared list is created on the first call, which the language makes thread-safe.
TQelCameraCropFactors &GCropFactors() {
  static TQelCameraCropFactors factors;
  return factors;
}

}  // namespace quorvel
