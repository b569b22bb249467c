#pragma once

#include "imagedata/formats/FileFormat.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorvel {

// The File Options page over working copies of the store's write-options records: the selection,
// the combined state of an option over the selected entries, and the custom file types.
class TFileOptionsEditor {
 public:
  enum TOptionState { osUnchecked = 0, osChecked = 1, osMixed = 2 };
  enum class TExtensionCheck { Accepted, Invalid, NotAllowed, Exists };

  // Copies the records in their order.
  explicit TFileOptionsEditor(const std::vector<const TFileFormatOptions *> &records);

  int Count() const { return static_cast<int>(FEntries.size()); }
  TFileFormatOptions &Entry(int index) const { return *FEntries.at(static_cast<size_t>(index)).Options; }
  bool IsCustom(int index) const { return Entry(index).GroupType() == TFileFormatGroupType::Custom; }

  bool IsSelected(int index) const { return FEntries.at(static_cast<size_t>(index)).Selected; }
  void SetSelected(int index, bool selected) { FEntries.at(static_cast<size_t>(index)).Selected = selected; }
  void SelectAll();
  void SelectOnly(int index);
  bool HasCustomSelected() const;
  int Current = 0;

  TOptionState GetFileFormatOptionState(TFileFormatOption option) const;
  // True when every selected entry can use the option (also with nothing selected).
  bool IsFileFormatOptionEditable(TFileFormatOption option) const;
  // A box left in the mixed state changes nothing; otherwise every selected entry takes its value.
  void CommitOption(TFileFormatOption option, TOptionState state);
  void SetDefaultsOfSelected();

  // Normalises a typed extension (trimmed, lower case, a leading "." dropped) and checks it against
  // the entries other than the one being replaced (-1: none).
  TExtensionCheck CheckCustomExtension(const QString &typed, QString &extension, int replacing) const;
  // The error message for a refused extension, with the typed text.
  static QString ExtensionErrorText(TExtensionCheck check, const QString &typed);
  // Adds (replacing -1) or replaces an entry by a new custom type with default options; the new
  // entry becomes the only selected and the current one.
  void PutCustomType(const QString &extension, int replacing);
  // Removes every selected custom entry; the current entry stays current where it can.
  void DeleteSelectedCustomTypes();
  // The custom extensions of the list, sorted.
  QStringList CustomExtensions() const;
  // The custom extensions that a format the program knows covers already; the store refuses them.
  QStringList KnownCustomExtensions() const;

 private:
  struct TEntry {
    std::unique_ptr<TFileFormatOptions> Options;
    bool Selected = false;
  };
  std::vector<TEntry> FEntries;
};

}  // namespace quorvel
