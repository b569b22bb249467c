/*
 * Builds the log of a save: an item classifies one ExifTool run from its exit code and message,
 * and a list owns the items, counts them and sums their times. The list's Add methods return a raw
 * pointer, through which further flags can still be set. That pointer stays good until the item's
 * owning list is cleared or destroyed, because growth and MoveFrom move only the unique_ptrs. The
 * report text is put together anew on each call, so it shows flags set later.
 */
#include "imagedata/saving/SaveLog.h"

#include "common/files/ShownFileName.h"
#include "common/text/Formatting.h"
#include "common/text/TextCatalog.h"

#include <algorithm>

namespace quorvel {

namespace {

// ExifTool ends its lines with LF here; every line of the report ends with CR LF.
QByteArray IndentedBytes(QByteArray text, const QByteArray &indent) {
  // CR LF is reduced to LF first, so that a break already in that form does not get a second CR.
  // The indent follows breaks only, so the caller indents the first line: "a\nb" with two spaces
  // becomes "a\r\n  b".
  return text.replace("\r\n", "\n").replace('\n', "\r\n" + indent);
}

}  // namespace

TImageDataLogItem::TImageDataLogItem(const QString &fileName, const QString &exifToolPath,
                                     const QByteArray &commandLine, std::unique_ptr<TExifToolParams> params,
                                     int exitCode, const QString &message, double duration)
    : FParams(std::move(params)),
      FCommandLine(commandLine),
      FFileName(fileName),
      FExifToolPath(exifToolPath),
      FExitCode(exitCode),
      FMessage(message.trimmed()),
      FDuration(duration) {
  // A non-zero exit code settles the matter: the message is not looked at and FWarning stays
  // false.
  if (exitCode != 0) {
    FError = true;
    return;
  }
  QString lines = FMessage;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Both flags can end up set: "Warning: x\nError: y" sets FWarning at the first line and FError
  // at the second. An "Error" in the first line ends the loop before any warning, and an empty
  // message sets neither.
  for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1String("Error"))) {
      FError = true;
      break;
    }
    FWarning = true;
  }
}

std::unique_ptr<TImageDataLogItem> TImageDataLogItem::CreateEncodingProblem(const QString &fileName,
                                                                            const QString &message,
                                                                            std::weak_ptr<TImageData> record) {
  auto item = std::make_unique<TImageDataLogItem>(fileName, QString(), QByteArray(), nullptr, 0, message, 0);
  // The constructor has judged the message by its lines, as the exit code is 0; the flags are set
  // here so that the item is an error whatever the text says.
  item->FError = true;
  item->FWarning = false;
  item->FEncodingProblem = true;
  item->FRecord = std::move(record);
  return item;
}

bool TImageDataLogItem::IsOfRecord(const std::weak_ptr<TImageData> &record) const {
  // Compares ownership, not the pointed-to objects. Empty weak pointers are equivalent to each
  // other, so without the expired() test an empty record would match every item that has none.
  return !record.expired() && !FRecord.owner_before(record) && !record.owner_before(FRecord);
}

QByteArray TImageDataLogItem::GetReportText() const {
  const QString seconds = QString::number(TimeToSeconds(FDuration), 'f', 2);
  QString head;
  // The order decides when several flags are set: an error hides an undone step, and that hides a
  // warning.
  if (FError) {
    head = QStringLiteral("Error: (%1s): ");
  } else if (FUndone) {
    head = QStringLiteral("Undone (%1s): ");
  } else if (FWarning) {
    head = QStringLiteral("Saved but warning (%1s): ");
  } else {
    head = QStringLiteral("Saved (%1s): ");
  }
  // A name with a line break stays on its line, as the lists show it.
  const QString shownName = ShownFileName(FFileName);
  QByteArray commandLine = FCommandLine;
  // The command line can hold the name too, so its raw line break is replaced there as well.
  if (shownName != FFileName) commandLine.replace(FFileName.toUtf8(), shownName.toUtf8());
  // The seconds are filled in before the name is joined, so a "%1" in a file name is not taken for
  // a placeholder.
  QByteArray text = head.arg(seconds).toUtf8() + shownName.toUtf8();
  if (!FMessage.isEmpty()) text += "\r\n  " + IndentedBytes(FMessage.toUtf8(), "  ");
  text += "\r\n  Params: " + FExifToolPath.toUtf8() + ' ' + commandLine;
  if (FParams) text += "\r\n  Arguments: \r\n    " + IndentedBytes(FParams->GetArgsText(), "    ");
  return text;
}

TImageDataLogItem *TImageDataLogItems::AddResult(const QString &fileName, const QString &exifToolPath,
                                                 const QByteArray &commandLine,
                                                 std::unique_ptr<TExifToolParams> params, int exitCode,
                                                 const QString &message, double duration) {
  FItems.push_back(std::make_unique<TImageDataLogItem>(fileName, exifToolPath, commandLine, std::move(params),
                                                       exitCode, message, duration));
  return FItems.back().get();
}

TImageDataLogItem *TImageDataLogItems::AddEncodingProblem(const QString &fileName, const QString &problemText,
                                                          std::weak_ptr<TImageData> record) {
  const QString message = GetCatalogText2(207) + GetCatalogText(916) + QStringLiteral("\r\n") + problemText;
  const auto earlier = std::find_if(FItems.begin(), FItems.end(), [&](const auto &item) {
    return item->IsEncodingProblem() && item->IsOfRecord(record);
  });
  if (earlier != FItems.end()) (*earlier)->SetMessage(message);
  FItems.push_back(TImageDataLogItem::CreateEncodingProblem(fileName, message, std::move(record)));
  return FItems.back().get();
}

TImageDataLogItem *TImageDataLogItems::AddEncodingWarning(const QString &fileName, const QString &problemText) {
  const QString message = GetCatalogText2(208) + GetCatalogText(916) + QStringLiteral("\r\n") + problemText;
  // With exit code 0 the text itself decides: a warning, unless one of its lines begins with
  // "Error".
  return AddResult(fileName, QString(), QByteArray(), nullptr, 0, message, 0);
}

void TImageDataLogItems::MoveFrom(TImageDataLogItems &other) {
  // Moving a list into itself would grow the vector while the loop walks it.
  if (&other == this) return;
  for (auto &item : other.FItems) FItems.push_back(std::move(item));
  // The moved-from pointers are null, and the counting methods would dereference them.
  other.FItems.clear();
}

void TImageDataLogItems::Clear() { FItems.clear(); }

TImageDataLogItem *TImageDataLogItems::GetItem(int index) const {
  // Tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

TImageDataLogItem *TImageDataLogItems::FindByFileName(const QString &fileName) const {
  for (const auto &item : FItems) {
    if (item->FileName() == fileName) return item.get();
  }
  return nullptr;
}

int TImageDataLogItems::GetErrorCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->IsError(); }));
}

int TImageDataLogItems::GetWarningCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->IsWarning(); }));
}

// An item with both flags counts once here, so this can be less than errors plus warnings.
int TImageDataLogItems::GetProblemCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->IsProblem(); }));
}

int TImageDataLogItems::GetOverwriteCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->OverwroteOthers(); }));
}

int TImageDataLogItems::GetLeftAloneCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->LeftFileAlone(); }));
}

// The sum is in the unit of Duration(), which GetReportText still converts with TimeToSeconds.
double TImageDataLogItems::GetTotalTime(bool problemsOnly) const {
  double total = 0;
  for (const auto &item : FItems) {
    if (!problemsOnly || item->IsProblem()) total += item->Duration();
  }
  return total;
}

}  // namespace quorvel
