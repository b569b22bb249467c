// The store's file formats and custom file types.
#include "common/storage/IniFile.h"
#include "settings/Settings.h"

#include <algorithm>

namespace quorvel {

namespace {

// Both the reader and the writer of the settings file use this section, so the two stay in step
// only while they share the name.
const QString kCustomFileTypes = QStringLiteral("CustomFileTypes");

// Wraps a bare extension as a file name, "NEF" becoming "x.nef", because the lookup in
// DeleteCustomFileType is given a name rather than an extension.
QString CustomProbe(const QString &extension) { return QStringLiteral("x.") + extension.toLower(); }

}  // namespace

// The list keeps ownership; an index below zero or past the end gives null, so callers have to
// test the result.
TFileFormat *TSettings::GetFileFormat(int index) const {
  return index >= 0 && index < FileFormatCount() ? FFileFormatList[static_cast<size_t>(index)].get() : nullptr;
}

// The key has to match in case, although the sorting ignores case. The pointer belongs to the
// list: sorting moves only the owning pointers and leaves it valid, while deleting that type ends
// it.
TFileFormatOptions *TSettings::FindFileFormatOptionsByName(const QString &key) const {
  for (const auto &options : FFileFormatOptions)
    if (options->GetKey() == key) return options.get();
  return nullptr;
}

// Groups come first, then keys without regard to case; entries equal in both keep their previous
// order.
void TSettings::SortFileFormatOptions() {
  std::stable_sort(FFileFormatOptions.begin(), FFileFormatOptions.end(), [](const auto &a, const auto &b) {
    if (a->GroupType() != b->GroupType()) return a->GroupType() < b->GroupType();
    return a->GetKey().compare(b->GetKey(), Qt::CaseInsensitive) < 0;
  });
}

// False means that the extension was not taken as a new one.
bool TSettings::AddCustomFileType(const QString &extension) { return !AddCustomFileTypes({extension}).isEmpty(); }

// All at once, sorting once: a settings file of many custom types reads in time n log n.
QStringList TSettings::AddCustomFileTypes(const QStringList &extensions) {
  // Only what NewCustomExtensions lets through is created, and the same list goes to the groups
  // and the caller, so options and groups receive identical extensions.
  const QStringList added = NewCustomExtensions(FFileFormatOptions, extensions);
  if (added.isEmpty()) return added;
  for (const QString &extension : added) FFileFormatOptions.push_back(TFileFormatOptions::CreateCustom(extension));
  SortFileFormatOptions();
  FFileFormatGroups.AddCustomExtensions(added);
  return added;
}

bool TSettings::DeleteCustomFileType(const QString &extension) {
  const QString lower = extension.toLower();
  TFileFormatOptions *found = quorvel::FindFileFormatOptions(FFileFormatOptions, CustomProbe(lower));
  // A match in another group is refused, so built-in formats can't be removed this way.
  if (!found || found->GroupType() != TFileFormatGroupType::Custom) return false;
  std::erase_if(FFileFormatOptions, [found](const auto &options) { return options.get() == found; });
  // The erase has destroyed the object behind the found pointer, so from here on only the copied
  // extension is used.
  FFileFormatGroups.RemoveCustomExtension(lower);
  return true;
}

void TSettings::DeleteAllCustomFileTypes() {
  // The extensions are collected before the erase, since afterwards nothing is left to tell the
  // groups which ones to drop.
  const QStringList extensions = GetCustomFileTypes();
  std::erase_if(FFileFormatOptions,
                [](const auto &options) { return options->GroupType() == TFileFormatGroupType::Custom; });
  FFileFormatGroups.RemoveCustomExtensions(extensions);
}

QStringList TSettings::GetCustomFileTypes() const {
  QStringList extensions;
  for (const auto &options : FFileFormatOptions)
    if (options->GroupType() == TFileFormatGroupType::Custom) extensions.append(options->GetExtension(0));
  extensions.sort();
  return extensions;
}

int TSettings::CustomFileTypeCount() const {
  return static_cast<int>(std::count_if(FFileFormatOptions.begin(), FFileFormatOptions.end(), [](const auto &options) {
    return options->GroupType() == TFileFormatGroupType::Custom;
  }));
}

void TSettings::ReadCustomFileTypes(const TIniFile &ini) {
  // Reading replaces the custom types instead of merging them: an empty or absent section leaves
  // none.
  DeleteAllCustomFileTypes();
  QStringList extensions;
  for (const QString &key : ini.ReadSection(kCustomFileTypes))
    extensions.append(ini.ReadUtf8String(kCustomFileTypes, key));
  AddCustomFileTypes(extensions);
}

// Each custom type under the 1-based position of its options in the whole list.
void TSettings::WriteCustomFileTypes(TIniFile &ini) const {
  // Positions shift as types come and go, so old entries are erased first. A custom type at index
  // 40 is stored under "41"; gaps between the numbers do no harm, as ReadCustomFileTypes uses only
  // the values.
  ini.EraseSection(kCustomFileTypes);
  for (size_t i = 0; i < FFileFormatOptions.size(); ++i) {
    const TFileFormatOptions &options = *FFileFormatOptions[i];
    if (options.GroupType() == TFileFormatGroupType::Custom)
      ini.WriteUtf8String(kCustomFileTypes, QString::number(i + 1), options.GetExtension(0));
  }
}

}  // namespace quorvel
