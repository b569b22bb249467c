/*
 * Keeps private copies of the write-options records and lets a page select, edit, add and delete
 * among them without touching the store. Selection is a flag on each entry: option states are
 * summed up over the flagged entries, and commits, defaults and deletions apply to them alone. A
 * typed extension should pass CheckCustomExtension before PutCustomType, which makes no check
 * itself.
 */
#include "preferences/FileOptionsEditor.h"

#include "common/text/Translation.h"

#include <algorithm>

namespace quorvel {

TFileOptionsEditor::TFileOptionsEditor(const std::vector<const TFileFormatOptions *> &records) {
  for (const TFileFormatOptions *record : records) FEntries.push_back({TFileFormatOptions::CreateCopy(*record), false});
}

void TFileOptionsEditor::SelectAll() {
  for (TEntry &entry : FEntries) entry.Selected = true;
}

void TFileOptionsEditor::SelectOnly(int index) {
  // An index outside the list matches no entry: everything is deselected, yet Current still takes
  // that index.
  for (int i = 0; i < Count(); ++i) SetSelected(i, i == index);
  Current = index;
}

bool TFileOptionsEditor::HasCustomSelected() const {
  for (int i = 0; i < Count(); ++i)
    if (IsSelected(i) && IsCustom(i)) return true;
  return false;
}

TFileOptionsEditor::TOptionState TFileOptionsEditor::GetFileFormatOptionState(TFileFormatOption option) const {
  int selected = 0;
  int set = 0;
  for (const TEntry &entry : FEntries) {
    if (!entry.Selected) continue;
    ++selected;
    if (entry.Options->GetOption(option)) ++set;
  }
  // Tested first so that an empty selection (0 of 0) reads as unchecked and not as checked. With
  // three entries selected and two set, the result is mixed.
  if (set == 0) return osUnchecked;
  return set == selected ? osChecked : osMixed;
}

bool TFileOptionsEditor::IsFileFormatOptionEditable(TFileFormatOption option) const {
  return std::all_of(FEntries.begin(), FEntries.end(),
                     [option](const TEntry &entry) { return !entry.Selected || entry.Options->IsOptionEditable(option); });
}

void TFileOptionsEditor::CommitOption(TFileFormatOption option, TOptionState state) {
  if (state == osMixed) return;
  for (TEntry &entry : FEntries)
    if (entry.Selected) entry.Options->SetOption(option, state == osChecked);
}

void TFileOptionsEditor::SetDefaultsOfSelected() {
  for (TEntry &entry : FEntries)
    if (entry.Selected) entry.Options->SetDefaults();
}

TFileOptionsEditor::TExtensionCheck TFileOptionsEditor::CheckCustomExtension(const QString &typed, QString &extension,
                                                                            int replacing) const {
  // The caller's string is filled before the checks, so it holds the normalised text even when the
  // extension is refused: " .ABC " becomes "abc".
  extension = typed.trimmed().toLower();
  if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  // The extension becomes part of file masks and names: no wildcards, separators or blanks.
  const bool invalid = extension.isEmpty() || std::any_of(extension.begin(), extension.end(), [](QChar c) {
                         return c == QLatin1Char('/') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
                                c.isSpace() || c.category() == QChar::Other_Control;
                       });
  if (invalid) return TExtensionCheck::Invalid;
  if (extension == QStringLiteral("xmp")) return TExtensionCheck::NotAllowed;
  // A made-up file name is put to each entry's own matching, so the test is not limited to an
  // entry's first extension. Skipping the replaced entry lets a custom type be confirmed under its
  // old extension.
  for (int i = 0; i < Count(); ++i)
    if (i != replacing && Entry(i).MatchesFile(QStringLiteral("x.") + extension)) return TExtensionCheck::Exists;
  return TExtensionCheck::Accepted;
}

QString TFileOptionsEditor::ExtensionErrorText(TExtensionCheck check, const QString &typed) {
  switch (check) {
    case TExtensionCheck::Invalid: return TranslateText(QStringLiteral("Please put in a valid file extension."));
    case TExtensionCheck::NotAllowed:
      return TranslateText(QStringLiteral("The extension \"%s\" is not allowed!")).replace(QStringLiteral("%s"), typed);
    case TExtensionCheck::Exists:
      return TranslateText(QStringLiteral("The extension \"%s\" exists already.")).replace(QStringLiteral("%s"), typed);
    case TExtensionCheck::Accepted: break;
  }
  return QString();
}

void TFileOptionsEditor::PutCustomType(const QString &extension, int replacing) {
  TEntry entry{TFileFormatOptions::CreateCustom(extension), false};
  int index = replacing;
  if (replacing >= 0 && replacing < Count()) {
    // The entry keeps its place in the list, but its old options object is destroyed here; a
    // reference taken from Entry() before this is no longer valid.
    FEntries[static_cast<size_t>(replacing)] = std::move(entry);
  } else {
    FEntries.push_back(std::move(entry));
    index = Count() - 1;
  }
  SelectOnly(index);
}

void TFileOptionsEditor::DeleteSelectedCustomTypes() {
  // Counts down for each deletion before it, to follow the same entry. With entries 0 to 4, 1 and
  // 3 deleted and 3 current: deleting 1 makes it 2, deleting the current one leaves 2, which is
  // now the former entry 4.
  int current = Current;
  for (int i = 0; i < Count();) {
    if (IsSelected(i) && IsCustom(i)) {
      FEntries.erase(FEntries.begin() + i);
      if (i < current) --current;
    } else {
      ++i;
    }
  }
  // When the current entry was the last one and is deleted, the index is one too high and is
  // brought back to the new last entry.
  SelectOnly(std::clamp(current, 0, Count() - 1));
}

QStringList TFileOptionsEditor::CustomExtensions() const {
  QStringList extensions;
  for (int i = 0; i < Count(); ++i)
    if (IsCustom(i)) extensions.append(Entry(i).GetExtension(0));
  extensions.sort(Qt::CaseInsensitive);
  return extensions;
}

QStringList TFileOptionsEditor::KnownCustomExtensions() const {
  // A separate format list is asked, because in FEntries each custom extension would find its own
  // entry.
  const TFileFormatGroups known;
  QStringList refused;
  for (const QString &extension : CustomExtensions())
    if (known.ContainsExtension(extension, true)) refused.append(extension);
  return refused;
}

}  // namespace quorvel
