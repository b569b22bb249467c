#pragma once

#include "settings/InfoFieldSets.h"

#include <QString>

#include <vector>

namespace quorvel {

// One entry of the info-panel field lists: the text shown and the ExifTool group or tag name.
struct TInfoFieldEntry {
  QString Text;
  QString Name;
  bool operator==(const TInfoFieldEntry &) const = default;
};

// A list of chosen groups or tags in the user's order, with its selection and current entry, as the
// field selection dialog edits it.
class TInfoFieldList {
 public:
  const std::vector<TInfoFieldEntry> &Entries() const { return FEntries; }
  const std::vector<bool> &Selected() const { return FSelected; }
  int Current() const { return FCurrent; }
  void Assign(std::vector<TInfoFieldEntry> entries);
  void SetSelection(std::vector<bool> selected, int current);

  // Inserts copies after the current entry when it is selected, else at the end. An entry of the same
  // text moves instead of appearing twice. The inserted entries end selected, the first of them current.
  void Add(const std::vector<TInfoFieldEntry> &sources);
  // The entry at the old current position (or the new last one) becomes current and selected.
  void RemoveSelected();
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  // Every selected entry moves one place and stays selected.
  void MoveUp();
  void MoveDown();
  bool HasSelection() const;

 private:
  std::vector<TInfoFieldEntry> FEntries;
  std::vector<bool> FSelected;
  int FCurrent = -1;
};

// The selection as the settings keep it: the groups first (flagged), then the tags.
TCustomFieldList BuildInfoFieldSelection(const TInfoFieldList &groups, const TInfoFieldList &tags);

}  // namespace quorvel
