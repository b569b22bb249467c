/*
 * Edits an ordered list of entries together with a parallel vector of selection flags and a
 * current index. Whatever inserts, erases or swaps an entry does the same to its flag, so both
 * vectors keep one length and FCurrent is -1 or a valid index. BuildInfoFieldSelection flattens
 * two such lists into one, keeping the names but not the shown texts.
 */
#include "editing/InfoFieldSelection.h"

#include <algorithm>

namespace quorvel {

void TInfoFieldList::Assign(std::vector<TInfoFieldEntry> entries) {
  FEntries = std::move(entries);
  FSelected.assign(FEntries.size(), false);
  FCurrent = -1;
}

void TInfoFieldList::SetSelection(std::vector<bool> selected, int current) {
  selected.resize(FEntries.size(), false);
  FSelected = std::move(selected);
  FCurrent = current >= 0 && current < static_cast<int>(FEntries.size()) ? current : -1;
}

// With A, B, C and B current and selected, adding A and D starts at 2; erasing the old A shifts
// that to 1, and the result is B, A, D, C with A current.
void TInfoFieldList::Add(const std::vector<TInfoFieldEntry> &sources) {
  int at = FCurrent >= 0 && FSelected[FCurrent] ? FCurrent + 1 : static_cast<int>(FEntries.size());
  std::fill(FSelected.begin(), FSelected.end(), false);
  std::vector<int> inserted;
  for (const TInfoFieldEntry &source : sources) {
    const auto same = std::find_if(FEntries.begin(), FEntries.end(),
                                   [&source](const TInfoFieldEntry &e) { return e.Text == source.Text; });
    if (same != FEntries.end()) {
      const int index = static_cast<int>(same - FEntries.begin());
      FEntries.erase(same);
      FSelected.erase(FSelected.begin() + index);
      if (index < at) --at;
      for (int &position : inserted)
        if (position > index) --position;
    }
    FEntries.insert(FEntries.begin() + at, source);
    FSelected.insert(FSelected.begin() + at, true);
    inserted.push_back(at);
    ++at;
  }
  for (int position : inserted) FSelected[position] = true;
  FCurrent = inserted.empty() ? FCurrent : inserted.front();
}

void TInfoFieldList::RemoveSelected() {
  // Runs backwards so that erasing leaves the indexes still to visit unchanged.
  for (int i = static_cast<int>(FEntries.size()) - 1; i >= 0; --i) {
    if (FSelected[i]) {
      FEntries.erase(FEntries.begin() + i);
      FSelected.erase(FSelected.begin() + i);
    }
  }
  std::fill(FSelected.begin(), FSelected.end(), false);
  if (FEntries.empty()) {
    FCurrent = -1;
    return;
  }
  // Removing the last two of four entries with current 3 clamps it to 1; a current of -1 becomes
  // 0.
  FCurrent = std::clamp(FCurrent, 0, static_cast<int>(FEntries.size()) - 1);
  FSelected[FCurrent] = true;
}

bool TInfoFieldList::HasSelection() const { return std::find(FSelected.begin(), FSelected.end(), true) != FSelected.end(); }

// HasSelection comes first, since front() needs a non-empty vector.
bool TInfoFieldList::CanMoveUp() const { return HasSelection() && !FSelected.front(); }

bool TInfoFieldList::CanMoveDown() const { return HasSelection() && !FSelected.back(); }

void TInfoFieldList::MoveUp() {
  if (!CanMoveUp()) return;
  // The first entry is unselected here, so a selected one swaps with an unselected one: with B and
  // C selected, A, B, C becomes B, A, C and then B, C, A.
  for (size_t i = 1; i < FEntries.size(); ++i) {
    if (!FSelected[i]) continue;
    std::swap(FEntries[i], FEntries[i - 1]);
    FSelected.swap(FSelected[i], FSelected[i - 1]);
    if (FCurrent == static_cast<int>(i)) --FCurrent;
  }
}

void TInfoFieldList::MoveDown() {
  if (!CanMoveDown()) return;
  for (size_t i = FEntries.size() - 1; i-- > 0;) {
    if (!FSelected[i]) continue;
    std::swap(FEntries[i], FEntries[i + 1]);
    FSelected.swap(FSelected[i], FSelected[i + 1]);
    if (FCurrent == static_cast<int>(i)) ++FCurrent;
  }
}

TCustomFieldList BuildInfoFieldSelection(const TInfoFieldList &groups, const TInfoFieldList &tags) {
  TCustomFieldList selection;
  for (const TInfoFieldEntry &entry : groups.Entries()) selection.append({entry.Name, true});
  for (const TInfoFieldEntry &entry : tags.Entries()) selection.append({entry.Name, false});
  return selection;
}

}  // namespace quorvel
