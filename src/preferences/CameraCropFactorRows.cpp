/*
 * Presents a filtered list of cameras over a working copy of the crop factors and writes edits
 * into that copy. Fill stores only names in FRows; the row methods look the entry up again by
 * name, so an edit shows at once, while the set of rows changes only with the next Fill. Both
 * factor lists are held by reference and must outlive this object. AddSelectedCameras puts missing
 * cameras into a working copy, and ApplyCropFactors carries the copy into the program-wide list.
 */
#include "preferences/CameraCropFactorRows.h"

#include <QLocale>
#include <cmath>

namespace quorvel {

TCameraCropFactorRows::TCameraCropFactorRows(TQelCameraCropFactors &working, const TQelCameraCropFactors &programWide,
                                             QStringList cameras)
    : FWorking(working), FProgramWide(programWide), FCameras(std::move(cameras)) {}

TCameraCropFactorRows::TMode TCameraCropFactorRows::InitialMode() const {
  if (!FCameras.isEmpty()) return cmSelection;
  return FWorking.HasUserFactors() ? cmCustom : cmAll;
}

void TCameraCropFactorRows::Fill(TMode mode, const QString &filter) {
  // Both sides are upper-cased for a match in any case; a filter of blanks only becomes empty and
  // lets every name through.
  const QString text = filter.trimmed().toUpper();
  FRows.clear();
  for (int i = 0; i < FWorking.GetCount(); ++i) {
    const TQelCameraCropFactor entry = *FWorking.GetItem(i);
    if (mode == cmSelection && !FCameras.contains(entry.Name, Qt::CaseInsensitive)) continue;
    if (mode == cmCustom && !entry.UserSet && !entry.IsModified()) continue;
    if (!text.isEmpty() && !entry.Name.toUpper().contains(text)) continue;
    FRows.append(entry.Name);
  }
}

int TCameraCropFactorRows::RowOf(const QString &name) const {
  for (int row = 0; row < RowCount(); ++row)
    if (Name(row).compare(name, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

QString TCameraCropFactorRows::FactorText(int row) const {
  const auto entry = Entry(row);
  if (!entry) return QString();
  // A factor within 0.001 of zero counts as not set. With factor 0 and learned factor 1.534 the
  // text is 1.534 in the user's number format; with both at 0 it is empty.
  if (std::abs(entry->Factor) > 0.001) return QLocale().toString(entry->Factor, 'f', 3);
  const double learned = entry->GetLearnedFactor();
  return std::abs(learned) > 0.001 ? QLocale().toString(learned, 'f', 3) : QString();
}

double TCameraCropFactorRows::EditValue(int row) const {
  const auto entry = Entry(row);
  if (!entry) return 0;
  return entry->Factor == 0 && entry->GetLearnedFactor() > 0 ? entry->GetLearnedFactor() : entry->Factor;
}

bool TCameraCropFactorRows::IsBold(int row) const {
  const auto entry = Entry(row);
  return !FProgramWide.FindCamera(Name(row)).has_value() || (entry && entry->IsModified());
}

bool TCameraCropFactorRows::IsGrey(int row) const {
  const auto entry = Entry(row);
  return entry && !entry->UserSet;
}

void TCameraCropFactorRows::SetFactor(int row, double factor) {
  const auto entry = Entry(row);
  // The tolerance keeps an unchanged value from being marked as user-set: 1.50005 over 1.5 is
  // ignored, 1.6 is stored. The comparison is with Factor, not EditValue, so confirming a learned
  // 1.5 over a factor of 0 does store it.
  if (entry && std::abs(factor - entry->Factor) > 0.0001) FWorking.SetCropFactor(entry->Name, true, factor);
}

bool TCameraCropFactorRows::CanReset(int row) const {
  // The row may be out of range here, such as the -1 that RowOf returns for an unknown name;
  // Name() requires a valid row.
  const auto entry = row >= 0 && row < RowCount() ? Entry(row) : std::nullopt;
  return entry && entry->IsModified();
}

void TCameraCropFactorRows::Reset(int row) {
  if (!CanReset(row)) return;
  const auto entry = Entry(row);
  // Clears the user-set mark along with restoring the default. The row stays listed until the next
  // Fill, even in cmCustom mode.
  FWorking.SetCropFactor(entry->Name, false, entry->DefaultFactor);
}

QByteArray TCameraCropFactorRows::CopyText() const {
  QByteArrayList lines;
  for (int row = 0; row < RowCount(); ++row) {
    const auto entry = Entry(row);
    // QByteArray::number ignores the locale, unlike FactorText. The learned factor is not used
    // here, so an unset factor is copied as 0.00.
    if (entry) lines.append(entry->Name.toUtf8() + " = " + QByteArray::number(entry->Factor, 'f', 2));
  }
  return lines.join("\r\n");
}

// Names are trimmed for both lookup and storing. A camera already listed keeps its factor, and of
// two equal names the first one wins.
void AddSelectedCameras(TQelCameraCropFactors &working, const QList<QPair<QString, double>> &cameras) {
  for (const auto &[name, factor] : cameras)
    if (!name.trimmed().isEmpty() && !working.FindCamera(name.trimmed())) working.SetCropFactor(name.trimmed(), true, factor);
}

bool ApplyCropFactors(TQelCameraCropFactors &programWide, const TQelCameraCropFactors &working) {
  // Must be compared before the loop, which overwrites the differences.
  const bool changed = !programWide.IsEqual(working);
  for (int i = 0; i < working.GetCount(); ++i) {
    const TQelCameraCropFactor entry = *working.GetItem(i);
    // A modified entry is handed over as user-set even if its own mark is missing. Cameras found
    // only in the program-wide list are left alone.
    programWide.SetCropFactor(entry.Name, entry.UserSet || entry.IsModified(), entry.Factor);
  }
  return changed;
}

}  // namespace quorvel
