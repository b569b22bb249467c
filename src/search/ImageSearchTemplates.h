#pragma once

#include "common/storage/StoredFile.h"
#include "search/ImageSearch.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel {

// The current search condition and the user's named searches, kept sorted by name (case ignored).
class TImageSearch {
 public:
  explicit TImageSearch(TFileFormatGroups *fileFormatGroups);

  void Assign(const TImageSearch &other);
  void AssignTemplates(const TImageSearch &other);
  void ClearTemplates() { FTemplates.clear(); }

  int GetTemplateCount() const { return static_cast<int>(FTemplates.size()); }
  TImageSearchItemsGroup *GetTemplate(int index) const;
  QString GetTemplateName(int index) const;
  TImageSearchItemsGroup *GetTemplateByName(const QString &name) const;
  // The first template whose text equals exactly; empty when none.
  QString GetTemplateNameOfCurrent() const;
  QString GetTemplateNameOfCondition(const QByteArray &text) const;
  bool NeedsMetadata() const { return Current->NeedsMetadata(); }

  // Stores the current condition under the trimmed name; an existing template keeps its name's case.
  void StoreTemplate(const QString &name);
  void ApplyTemplate(const QString &name);
  void DeleteTemplate(const QString &name);
  void RenameTemplate(const QString &oldName, const QString &newName);

  // Reads the named searches of a file; a malformed item is skipped, a file that is no XML (or nests
  // its elements too deeply) loads nothing and is kept aside as "<file>.unreadable" when a save
  // replaces it, and one that could not be read at all is never saved over. Never throws.
  void LoadFromFile(const QString &fileName, bool merge = false);
  void MergeFromFile(const QString &fileName) { LoadFromFile(fileName, true); }
  // Replaces the file atomically; throws Error when it cannot be written or could not be read.
  void SaveToFile(const QString &fileName);

  std::unique_ptr<TImageSearchItemsGroup> Current;

 private:
  using TTemplate = std::pair<QString, std::unique_ptr<TImageSearchItemsGroup>>;

  int IndexOfName(const QString &name) const;
  // Inserts at the sorted place; the name must not be present.
  TImageSearchItemsGroup *AddTemplate(const QString &name, std::unique_ptr<TImageSearchItemsGroup> group);
  std::unique_ptr<TImageSearchItemsGroup> NewGroup() const;

  std::vector<TTemplate> FTemplates;
  QString FMalformedFile;  // a file that failed to parse, kept aside before it is replaced
  TStoredFile FStored;
};

}  // namespace quorvel
