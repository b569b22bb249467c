#pragma once

#include "imagedata/saving/SaveLog.h"

#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

// What the report after a save shows of its log: the entries listed (all, or only those with errors or
// warnings), their list texts, the statistics line and the texts copied to the clipboard.
class TSaveReport {
 public:
  explicit TSaveReport(const TImageDataLogItems &log);

  void SetFilter(bool errorsAndWarningsOnly);
  bool Filter() const { return FFilter; }

  bool HasProblems() const;
  bool HasErrors() const { return FLog.GetErrorCount() > 0; }
  QString Message() const;

  int ListedCount() const { return static_cast<int>(FListed.size()); }
  const TImageDataLogItem &Listed(int index) const { return *FListed[static_cast<size_t>(index)]; }
  // "Error (0.25s): file"; the file name comes through shorten (to the list's width).
  QString ListText(int index, const std::function<QString(const QString &)> &shorten) const;
  // "%f seconds for %d images (%f seconds per image)" over the listed entries; empty when none.
  QString Statistics() const;

  // The ExifTool path, the command text and, with an argument list, an empty line and its text.
  static QString CommandLineText(const TImageDataLogItem &entry);
  // The listed entries' clipboard texts (CR LF between lines, an empty line between entries).
  QString CopyText(const std::vector<int> &listedIndices) const;

 private:
  const TImageDataLogItems &FLog;
  bool FFilter = false;
  std::vector<const TImageDataLogItem *> FListed;
};

}  // namespace quorvel
