/*
 * Tries other code pages on records whose IPTC texts failed in a save's dry run. The constructor
 * collects the log's encoding problems, Assign sets a page and repeats the dry run, and the log
 * item's message carries the outcome, empty meaning that the texts fit. RestoreCodePages and
 * GetFailingRecords go by that same message. The log, its items and the settings are not owned and
 * must outlive this object.
 */
#include "imagedata/codepages/IptcCodepageSaveCheck.h"

#include <QFileInfo>

#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"

namespace quorvel {

TIptcCodepageSaveCheck::TIptcCodepageSaveCheck(TImageDataLogItems &log, const TImageDataSaveSettings &settings)
    : FLog(log), FSettings(settings) {
  for (int i = 0; i < log.GetCount(); ++i) {
    TImageDataLogItem *item = log.GetItem(i);
    if (!item->IsEncodingProblem()) continue;
    // An item without a record gets no entry, as there is nothing to try a page on. The record's
    // page is noted here, before Assign can change it.
    if (std::shared_ptr<TImageData> record = item->Record()) FEntries.append({item, record, record->GetIptcSaveCodePage()});
  }
}

QString TIptcCodepageSaveCheck::GetFileName(int index) const {
  return QFileInfo(FEntries.at(index).Item->FileName()).fileName();
}

QString TIptcCodepageSaveCheck::GetMessage(int index) const { return FEntries.at(index).Item->Message(); }

int32_t TIptcCodepageSaveCheck::GetCodePage(int index) const { return FEntries.at(index).Record->GetIptcSaveCodePage(); }

int32_t TIptcCodepageSaveCheck::GetSharedCodePage(const QList<int> &indices) const {
  int32_t shared = 0;
  for (int index : indices) {
    const int32_t codePage = GetCodePage(index);
    // Stops at the first page that differs: 1252, 1252, 1250 returns 0 at the third entry.
    if (shared != 0 && codePage != shared) return 0;
    shared = codePage;
  }
  return shared;
}

void TIptcCodepageSaveCheck::Assign(int32_t codePage, const QList<int> &indices) {
  for (int index : indices) {
    TEntry &entry = FEntries[index];
    if (entry.Record->GetIptcSaveCodePage() == codePage) continue;
    // A page for writing: the texts stay as they were read, and the dry run finds those it cannot hold.
    entry.Record->SetIptcSaveCodePage(codePage);
    // A failed dry run gives this entry's item the new problem itself.
    if (DryRun(*entry.Record)) entry.Item->SetMessage(QString());
  }
}

bool TIptcCodepageSaveCheck::DryRun(TImageData &record) {
  // Kept in a local owner until Save returns, because SaveArgs receives just the raw pointer.
  const std::unique_ptr<TFileFormatOptions> options = FSettings.FindFileFormatOptions(record.GetFileName());
  TImageDataSaveArgs args = FSettings.SaveArgs(options.get(), &FLog);
  // The trial uses the save's own settings and log, but is marked as a simulation and carries no
  // ExifTool path.
  args.Simulate = true;
  args.ExifToolPath.clear();
  return record.Save(args);
}

void TIptcCodepageSaveCheck::RestoreCodePages(bool cancelled) {
  for (const TEntry &entry : FEntries) {
    // If a record went from 1252 to 1250 and its message is now empty, it keeps 1250 unless the
    // user cancelled; with a message left it returns to 1252.
    if (cancelled || !entry.Item->Message().isEmpty()) entry.Record->SetIptcSaveCodePage(entry.PreviousCodePage);
  }
}

// Looks at messages, not code pages, so the result is the same before and after RestoreCodePages.
// The caller shares ownership of the records.
std::vector<std::shared_ptr<TImageData>> TIptcCodepageSaveCheck::GetFailingRecords() const {
  std::vector<std::shared_ptr<TImageData>> records;
  for (const TEntry &entry : FEntries) {
    if (!entry.Item->Message().isEmpty()) records.push_back(entry.Record);
  }
  return records;
}

}  // namespace quorvel
