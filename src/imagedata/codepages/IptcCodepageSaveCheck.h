#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;
class TImageDataLogItem;
class TImageDataLogItems;
class TImageDataSaveSettings;

// The files of a save's dry run whose IPTC texts their code page cannot hold, and the trial of
// other code pages for them. Each entry remembers its record's code page from before, so that a
// cancelled trial, or one that still fails, can give it back.
class TIptcCodepageSaveCheck {
 public:
  // Takes the log's encoding problems in log order; the items appended by later dry runs are not
  // entries of their own.
  TIptcCodepageSaveCheck(TImageDataLogItems &log, const TImageDataSaveSettings &settings);

  int GetCount() const { return static_cast<int>(FEntries.size()); }
  // The file name without its folder.
  QString GetFileName(int index) const;
  // The problem of the entry; empty once its texts fit.
  QString GetMessage(int index) const;
  bool HasProblem(int index) const { return !GetMessage(index).isEmpty(); }
  int32_t GetCodePage(int index) const;
  // The code page all these entries share; 0 when they differ or none is given.
  int32_t GetSharedCodePage(const QList<int> &indices) const;

  // Gives the entries the code page to save in (their texts stay as they were read) and checks each
  // changed one with a dry run: a dry run that succeeds clears the entry's problem, one that fails
  // leaves the new problem with the entry. Entries that already have the code page are not checked again.
  void Assign(int32_t codePage, const QList<int> &indices);

  // On cancel every record gets its code page from before back; otherwise only those that still
  // have a problem.
  void RestoreCodePages(bool cancelled);
  // The records whose texts their code page still cannot hold.
  std::vector<std::shared_ptr<TImageData>> GetFailingRecords() const;

 private:
  struct TEntry {
    TImageDataLogItem *Item;
    std::shared_ptr<TImageData> Record;  // kept alive while the dialog tries code pages
    int32_t PreviousCodePage;            // the page its save wrote in before
  };

  bool DryRun(TImageData &record);

  TImageDataLogItems &FLog;
  const TImageDataSaveSettings &FSettings;
  QList<TEntry> FEntries;
};

}  // namespace quorvel
