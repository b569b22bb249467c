#pragma once

#include "exiftool/ExifToolCommand.h"

#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// The user's ExifTool commands, in name order (ignoring case), each name once.
class TExifToolCommandTemplates {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Null outside.
  TExifToolCommand *GetItem(int index) const;
  TExifToolCommand *AddCommand(const QString &category, const QString &name, const QString &description,
                               const QString &args, bool isWriteCommand, bool createBackups,
                               const QString &lastSaveDir, const QString &lastSaveExt);
  // A command with the same arguments and flags already listed is returned instead (the new one is
  // dropped); otherwise the name gets " (2)", " (3)" ... until it is unique and the command is added.
  TExifToolCommand *Add(std::unique_ptr<TExifToolCommand> command);
  void Clear() { FItems.clear(); }
  // The command of exactly that name; null when none.
  TExifToolCommand *FindCommand(const QString &name) const;

  // Reads exifToolCommands.xml; an item that cannot be read is skipped. Returns false when the file
  // is no XML document or nests its elements too deeply (the list then holds nothing from it).
  bool LoadFromFile(const QString &fileName);
  // Replaces the file atomically. Throws Error when it cannot be written.
  void SaveToFile(const QString &fileName) const;

 private:
  std::vector<std::unique_ptr<TExifToolCommand>> FItems;
};

}  // namespace quorvel
