/*
 * Sums up a save log for the user: a headline message, a filtered list with statistics, and texts
 * for the clipboard. SetFilter picks the entries that the list, the statistics and the copied
 * texts work on, while the message covers the whole log whatever the filter. The report holds a
 * reference to the log and pointers to its entries, so the log must outlive it, and SetFilter must
 * run again if the log changes.
 */
#include "exiftool/SaveReport.h"

#include "common/base/SafeFormat.h"
#include "common/files/ShownFileName.h"
#include "common/text/Formatting.h"
#include "common/text/Translation.h"

#include <QHash>
#include <QSet>

namespace quorvel {

namespace {

bool IsSidecar(const QString &file) { return file.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive); }

// The path without its extension, which a raw shares with its XMP sidecar.
QString WithoutExtension(const QString &file) {
  // The dot must come after the last slash: "/a.b/photo" stays whole, as its dot belongs to the
  // folder, while "/p/img.cr2" becomes "/p/img".
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot > file.lastIndexOf(u'/') ? file.left(dot) : file;
}

}  // namespace

TSaveReport::TSaveReport(const TImageDataLogItems &log) : FLog(log) { SetFilter(false); }

void TSaveReport::SetFilter(bool errorsAndWarningsOnly) {
  FFilter = errorsAndWarningsOnly;
  // List indices are positions in this selection, not in the log, so a change of filter makes
  // indices held by a caller stale.
  FListed.clear();
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const TImageDataLogItem *entry = FLog.GetItem(i);
    if (entry->IsProblem() || !FFilter) FListed.push_back(entry);
  }
}

bool TSaveReport::HasProblems() const { return FLog.GetProblemCount() > 0; }

QString TSaveReport::Message() const {
  // Counted in the photos the user saved, not in ExifTool's runs (a raw's sidecar takes runs of its own).
  // A raw's XMP sidecar, written in the same save, is part of the raw.
  QHash<QString, QString> photoByBase;
  // A pass of its own, because a sidecar's entry may come before its raw's in the log.
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const QString &file = FLog.GetItem(i)->FileName();
    if (!IsSidecar(file)) photoByBase.insert(WithoutExtension(file), file);
  }
  QSet<QString> photos;
  QSet<QString> problems;
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const TImageDataLogItem &entry = *FLog.GetItem(i);
    const QString &file = entry.FileName();
    // With "/p/img.cr2" and "/p/img.xmp" both entries map to "/p/img.cr2" and count as one photo.
    // A sidecar saved without its photo stands for itself.
    const QString photo = IsSidecar(file) ? photoByBase.value(WithoutExtension(file), file) : file;
    photos.insert(photo);
    // Sets, so a photo with several failed runs is counted once.
    if (entry.IsProblem()) problems.insert(photo);
  }
  if (!HasProblems())
    return SafeWideFormat(TranslateCountedText(QStringLiteral("The following %d images has been successfully saved:"),
                                      QStringLiteral("The following %d image has been successfully saved:"),
                                      static_cast<int>(photos.size())),
                          {static_cast<int>(photos.size())});
  return SafeWideFormat(TranslateText(QStringLiteral("ExifTool reported errors/warnings on %d of %d images.\r\n\r\n"
                                                     "If a file is marked with an error, its changes haven't "
                                                     "been written.")),
                        {static_cast<int>(problems.size()), static_cast<int>(photos.size())});
}

// The index must be below ListedCount(), as Listed does not check it.
QString TSaveReport::ListText(int index, const std::function<QString(const QString &)> &shorten) const {
  const TImageDataLogItem &entry = Listed(index);
  // The order matters: an entry that is more than one of these is named by the first that fits, an
  // error before all others.
  const QString kind = entry.IsError()     ? TranslateText(QStringLiteral("Error"))
                       : entry.IsUndone()  ? TranslateText(QStringLiteral("Undone"))
                       : entry.IsWarning() ? TranslateText(QStringLiteral("Warning"))
                                           : TranslateText(QStringLiteral("Saved"));
  return kind + SafeWideFormat(QStringLiteral(" (%fs): "), {TimeToSeconds(entry.Duration())}) + shorten(ShownFileName(entry.FileName()));
}

QString TSaveReport::Statistics() const {
  // Also keeps the division below from a count of 0. With 3 entries and 1.5 seconds in total, the
  // average is 0.5.
  if (FListed.empty()) return QString();
  // Only the listed entries count, so that the line agrees with the list under the filter. Durations
  // are parts of a day.
  const double total = TimeToSeconds(FLog.GetTotalTime(FFilter));
  const int count = ListedCount();
  return SafeWideFormat(TranslateCountedText(QStringLiteral("%f seconds for %d images (%f seconds per image)"),
                                    QStringLiteral("%f seconds for %d image (%f seconds per image)"), count),
                        {total, count, total / count});
}

QString TSaveReport::CommandLineText(const TImageDataLogItem &entry) {
  QString text = entry.ExifToolPath() + QLatin1Char(' ') + QString::fromUtf8(entry.CommandLine());
  // An entry without an argument list has null here and gives just the command line.
  if (entry.Params()) text += QStringLiteral("\r\n\r\n") + QString::fromUtf8(entry.Params()->GetArgsText());
  return text;
}

QString TSaveReport::CopyText(const std::vector<int> &listedIndices) const {
  // Each entry as the log's own report has it.
  QStringList entries;
  for (const int index : listedIndices) {
    // Indices outside the current list are skipped; the others are copied in the order given.
    if (index < 0 || index >= ListedCount()) continue;
    entries << QString::fromUtf8(Listed(index).GetReportText());
  }
  return entries.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace quorvel
