/*
 * Manages the current search condition and the named templates beside it, and moves the templates
 * to and from an XML file. Condition text is the common form: storing, comparing, loading and
 * saving all go through GetText or ParseText. Lookups ignore case, and insertion relies on the
 * list being sorted, so whatever appends directly must sort afterwards. Loading leaves state in
 * FStored and FMalformedFile that decides how the next save treats the old file.
 */
#include "search/ImageSearchTemplates.h"

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/text/UniqueNames.h"
#include "platform/CodePageConversion.h"

#include <QFile>
#include <QHash>
#include <QtDebug>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

namespace quorvel {

namespace {

// Condition bytes are stored as Windows-1252 characters; a character that page cannot take back
// (a hand-edited file) is read as its UTF-8 bytes.
QString ConditionToXml(const QByteArray &text) { return CodePageToWide(text, kSystemAnsiCodePage); }

// Undoes ConditionToXml one code point at a time, so that surrogate pairs stay whole. A character
// is taken as a page byte only if it survives the trip there and back. UTF-8 "é" (bytes C3 A9) is
// stored as "Ã©" and returns as C3 A9, while a character outside the page, such as "Ж", becomes
// its UTF-8 bytes D0 96.
QByteArray ConditionFromXml(const QString &text) {
  QByteArray bytes;
  for (char32_t codePoint : text.toUcs4()) {
    const QString character = QString::fromUcs4(&codePoint, 1);
    const QByteArray converted = WideToCodePage(character, kSystemAnsiCodePage);
    bytes += CodePageToWide(converted, kSystemAnsiCodePage) == character ? converted : character.toUtf8();
  }
  return bytes;
}

}  // namespace

TImageSearch::TImageSearch(TFileFormatGroups *fileFormatGroups)
    : Current(std::make_unique<TImageSearchItemsGroup>(nullptr, fileFormatGroups)) {}

std::unique_ptr<TImageSearchItemsGroup> TImageSearch::NewGroup() const {
  return std::make_unique<TImageSearchItemsGroup>(nullptr, &Current->FileFormatGroups());
}

void TImageSearch::Assign(const TImageSearch &other) {
  Current->Assign(*other.Current);
  AssignTemplates(other);
}

void TImageSearch::AssignTemplates(const TImageSearch &other) {
  // Without this check, assigning an object to itself would clear the very list it is about to
  // copy.
  if (&other == this) return;
  ClearTemplates();
  for (const TTemplate &entry : other.FTemplates) {
    // Each template is copied into a group of its own, so later edits on one side do not reach the
    // other.
    auto group = NewGroup();
    group->Assign(*entry.second);
    AddTemplate(entry.first, std::move(group));
  }
}

int TImageSearch::IndexOfName(const QString &name) const {
  for (size_t i = 0; i < FTemplates.size(); ++i) {
    if (QString::compare(FTemplates[i].first, name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The returned pointer refers to the group, not to the vector element, so it stays valid while
// other templates are inserted or erased.
TImageSearchItemsGroup *TImageSearch::AddTemplate(const QString &name, std::unique_ptr<TImageSearchItemsGroup> group) {
  const auto at = std::find_if(FTemplates.begin(), FTemplates.end(), [&](const TTemplate &entry) {
    return QString::compare(entry.first, name, Qt::CaseInsensitive) > 0;
  });
  return FTemplates.insert(at, TTemplate(name, std::move(group)))->second.get();
}

// Accepting any index lets GetTemplateByName pass on the -1 of a failed lookup and get a null
// pointer back.
TImageSearchItemsGroup *TImageSearch::GetTemplate(int index) const {
  return index < 0 || index >= GetTemplateCount() ? nullptr : FTemplates[static_cast<size_t>(index)].second.get();
}

QString TImageSearch::GetTemplateName(int index) const {
  return index < 0 || index >= GetTemplateCount() ? QString() : FTemplates[static_cast<size_t>(index)].first;
}

TImageSearchItemsGroup *TImageSearch::GetTemplateByName(const QString &name) const {
  return GetTemplate(IndexOfName(name));
}

QString TImageSearch::GetTemplateNameOfCurrent() const { return GetTemplateNameOfCondition(Current->GetText()); }

QString TImageSearch::GetTemplateNameOfCondition(const QByteArray &text) const {
  for (const TTemplate &entry : FTemplates) {
    // The comparison is byte for byte against the text GetText writes, so the same condition with
    // other spacing or letter case does not match.
    if (entry.second->GetText() == text) return entry.first;
  }
  return {};
}

void TImageSearch::StoreTemplate(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return;
  TImageSearchItemsGroup *group = GetTemplateByName(trimmed);
  if (group == nullptr) group = AddTemplate(trimmed, NewGroup());
  // Copying by way of the text replaces the previous content of an existing template, because
  // ParseText clears the group first.
  group->ParseText(Current->GetText());
}

void TImageSearch::ApplyTemplate(const QString &name) {
  if (const TImageSearchItemsGroup *group = GetTemplateByName(name)) Current->Assign(*group);
}

void TImageSearch::DeleteTemplate(const QString &name) {
  const int index = IndexOfName(name);
  if (index >= 0) FTemplates.erase(FTemplates.begin() + index);
}

void TImageSearch::RenameTemplate(const QString &oldName, const QString &newName) {
  // Checked before anything is deleted, so that a missing source does not cost the user the
  // template called newName.
  if (IndexOfName(oldName) < 0) return;
  // When the names differ only in case, newName finds the template being renamed, and deleting it
  // would lose the search.
  if (QString::compare(oldName, newName, Qt::CaseInsensitive) != 0) DeleteTemplate(newName);
  // Looked up again because the deletion may have shifted the positions. The group is then moved
  // out and reinserted, which keeps the list sorted under the new name.
  const int index = IndexOfName(oldName);
  std::unique_ptr<TImageSearchItemsGroup> group = std::move(FTemplates[static_cast<size_t>(index)].second);
  FTemplates.erase(FTemplates.begin() + index);
  AddTemplate(newName, std::move(group));
}

void TImageSearch::LoadFromFile(const QString &fileName, bool merge) {
  // A merged file is not the store's own: how reading it went decides nothing about the next save.
  TStoredFile merged;
  TStoredFile &stored = merge ? merged : FStored;
  const QByteArray bytes = stored.Read(fileName);
  // A missing or unreadable file leaves the templates as they are and is not marked as malformed.
  if (stored.Unreadable() || !QFile::exists(fileName)) return;
  pugi::xml_document document;
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())) || FindTooDeepElement(document)) {
    qWarning().noquote() << QStringLiteral("%1 is no readable XML; it is kept aside when saved").arg(fileName);
    // Remembered for SaveToFile, which copies the file aside only when it saves to this same name.
    FMalformedFile = fileName;
    return;
  }
  // Names looked up by hash and one sort at the end: a file of many searches of one name reads in time
  // linear in their number.
  TUniqueNames names(QStringLiteral("_%d"), 1, false);
  // The map points at the groups themselves, which stay put while FTemplates grows in the loop
  // below.
  QHash<QString, TImageSearchItemsGroup *> byName;  // by folded name
  for (const TTemplate &entry : FTemplates) {
    names.Add(entry.first);
    byName.insert(entry.first.toCaseFolded(), entry.second.get());
  }
  for (pugi::xml_node item : document.document_element().children()) {
    if (item.type() != pugi::node_element) continue;
    const pugi::xml_node nameNode = item.child("name");
    const pugi::xml_node conditionNode = item.child("condition");
    QString name = QString::fromUtf8(nameNode.text().get());
    // An empty condition element is accepted and gives an empty group; only a missing element or
    // an empty name skips the item.
    if (!nameNode || !conditionNode || name.isEmpty()) continue;  // malformed: read on
    const QByteArray condition = ConditionFromXml(QString::fromUtf8(conditionNode.text().get()));
    if (TImageSearchItemsGroup *present = byName.value(name.toCaseFolded())) {
      // Without merge the template already present wins; a merge skips equal ones and renames clashes.
      if (!merge || present->GetText() == condition) continue;
      name = names.Unique(name);
    }
    auto group = NewGroup();
    group->ParseText(condition);
    names.Add(name);
    // Registering each loaded name makes later items of the same file clash with it too: in a
    // plain load, the first of two equal names wins.
    byName.insert(name.toCaseFolded(), group.get());
    FTemplates.emplace_back(name, std::move(group));
  }
  std::stable_sort(FTemplates.begin(), FTemplates.end(), [](const TTemplate &a, const TTemplate &b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
}

void TImageSearch::SaveToFile(const QString &fileName) {
  // The copy is made before the write, and a failed copy throws, so the unparsed content is not
  // replaced until it exists elsewhere.
  if (!FMalformedFile.isEmpty() && FMalformedFile == fileName && QFile::exists(fileName)) {
    const QString aside = fileName + QStringLiteral(".unreadable");
    if (!CopyFileOver(fileName, aside)) throw Error(QStringLiteral("Cannot keep %1 aside as %2").arg(fileName, aside));
  }
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("searchitems");
  for (const TTemplate &entry : FTemplates) {
    pugi::xml_node item = root.append_child("item");
    item.append_child("name").text().set(entry.first.toUtf8().constData());
    // The bytes become page characters first and UTF-8 second; ConditionFromXml relies on this
    // order.
    item.append_child("condition").text().set(ConditionToXml(entry.second->GetText()).toUtf8().constData());
  }
  std::ostringstream stream;
  document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration);
  FStored.Write(fileName, QByteArray::fromStdString(stream.str()));
  // Cleared only after the write has succeeded, so a save that throws makes the copy again on the
  // next attempt.
  FMalformedFile.clear();
}

}  // namespace quorvel
