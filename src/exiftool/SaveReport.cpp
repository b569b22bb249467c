#include "exiftool/SaveReport.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"

#include <QHash>
#include <QSet>

namespace quorvel {

namespace {

QString Indented(const QString &text, const QString &indent) {
  QString result = text;
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\n'), QStringLiteral("\r\n") + indent);
  return result;
}

bool IsSidecar(const QString &file) { return file.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive); }

// The path without its extension, which a raw shares with its XMP sidecar.
QString WithoutExtension(const QString &file) {
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot > file.lastIndexOf(u'/') ? file.left(dot) : file;
}

}  // namespace

TSaveReport::TSaveReport(const TImageDataLogItems &log) : FLog(log) { SetFilter(false); }

void TSaveReport::SetFilter(bool errorsAndWarningsOnly) {
  FFilter = errorsAndWarningsOnly;
  FListed.clear();
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const TImageDataLogItem *entry = FLog.GetItem(i);
    if (entry->IsError() || entry->IsWarning() || !FFilter) FListed.push_back(entry);
  }
}

bool TSaveReport::HasProblems() const { return FLog.GetErrorCount() + FLog.GetWarningCount() > 0; }

QString TSaveReport::Message() const {
  // Counted in the photos the user saved, not in ExifTool's runs (a raw's sidecar takes runs of its own).
  // A raw's XMP sidecar, written in the same save, is part of the raw.
  QHash<QString, QString> photoByBase;
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const QString &file = FLog.GetItem(i)->FileName();
    if (!IsSidecar(file)) photoByBase.insert(WithoutExtension(file), file);
  }
  QSet<QString> photos;
  QSet<QString> problems;
  for (int i = 0; i < FLog.GetCount(); ++i) {
    const TImageDataLogItem &entry = *FLog.GetItem(i);
    const QString &file = entry.FileName();
    const QString photo = IsSidecar(file) ? photoByBase.value(WithoutExtension(file), file) : file;
    photos.insert(photo);
    if (entry.IsError() || entry.IsWarning()) problems.insert(photo);
  }
  if (!HasProblems())
    return SafeWideFormat(TranslateText(QStringLiteral("The following %d images has been successfully saved:")),
                          {static_cast<int>(photos.size())});
  return SafeWideFormat(TranslateText(QStringLiteral("ExifTool reported errors/warnings on %d of %d images.\r\n\r\n"
                                                     "If a file is marked with an error, its changes haven't "
                                                     "been written.")),
                        {static_cast<int>(problems.size()), static_cast<int>(photos.size())});
}

QString TSaveReport::ListText(int index, const std::function<QString(const QString &)> &shorten) const {
  const TImageDataLogItem &entry = Listed(index);
  const QString kind = entry.IsError()     ? TranslateText(QStringLiteral("Error"))
                       : entry.IsWarning() ? TranslateText(QStringLiteral("Warning"))
                                           : TranslateText(QStringLiteral("Saved"));
  return kind + SafeWideFormat(QStringLiteral(" (%fs): "), {entry.Duration()}) + shorten(entry.FileName());
}

QString TSaveReport::Statistics() const {
  if (FListed.empty()) return QString();
  // Only the listed entries count, so that the line agrees with the list under the filter.
  double total = 0;
  for (const TImageDataLogItem *entry : FListed) total += entry->Duration();
  const int count = ListedCount();
  return SafeWideFormat(TranslateText(QStringLiteral("%f seconds for %d images (%f seconds per image)")),
                        {total, count, total / count});
}

QString TSaveReport::CommandLineText(const TImageDataLogItem &entry) {
  QString text = entry.ExifToolPath() + QLatin1Char(' ') + QString::fromUtf8(entry.CommandLine());
  if (entry.Params()) text += QStringLiteral("\r\n\r\n") + QString::fromUtf8(entry.Params()->GetArgsText());
  return text;
}

QString TSaveReport::CopyText(const std::vector<int> &listedIndices) const {
  QStringList lines;
  for (const int index : listedIndices) {
    if (index < 0 || index >= ListedCount()) continue;
    const TImageDataLogItem &entry = Listed(index);
    if (!lines.isEmpty()) lines << QString();
    const QString header = entry.IsError()     ? QStringLiteral("Error: (%fs): ")
                           : entry.IsWarning() ? QStringLiteral("Saved but warning (%fs): ")
                                               : QStringLiteral("Saved (%fs): ");
    lines << SafeWideFormat(header, {entry.Duration()}) + entry.FileName();
    if (!entry.Message().isEmpty()) lines << QStringLiteral("  ") + Indented(entry.Message(), QStringLiteral("  "));
    lines << QStringLiteral("  Params: ") + entry.ExifToolPath() + QLatin1Char(' ') + QString::fromUtf8(entry.CommandLine());
    if (entry.Params())
      lines << QStringLiteral("  Arguments: \r\n    ") +
                   Indented(QString::fromUtf8(entry.Params()->GetArgsText()), QStringLiteral("    "));
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace quorvel
