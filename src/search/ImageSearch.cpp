#include "search/ImageSearch.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"
#include "search/MatchPtn.h"

#include <algorithm>

namespace quorvel {

namespace {

using T = TImageDataItemType;
using TextOp = TImageSearchTextOperator;

// The name after the folder part.
QString NameWithoutFolder(const QString &fileName) {
  return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}

QString ExtensionOf(const QString &fileName) {
  const QString name = NameWithoutFolder(fileName);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).left(10);
}

TextOp PositiveOperator(TextOp op) {
  switch (op) {
    case TextOp::NotEqual: return TextOp::Equal;
    case TextOp::HasNot: return TextOp::Has;
    case TextOp::IsNotEmpty: return TextOp::IsEmpty;
    default: return op;
  }
}

}  // namespace

TCustomImageSearchItem::~TCustomImageSearchItem() {
  if (Group != nullptr) Group->RemoveItem(this);
}

int TCustomImageSearchItem::GetIndex() const {
  if (Group == nullptr) return 0;
  const auto &items = Group->Items;
  const auto found = std::find(items.begin(), items.end(), this);
  return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

int TCustomImageSearchItem::GetLevel() const {
  int level = 0;
  for (const TImageSearchItemsGroup *group = Group; group != nullptr; group = group->Group) ++level;
  return level;
}

// --- file type ---

TImageSearchItemFiletype::TImageSearchItemFiletype(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  Clear();
}

void TImageSearchItemFiletype::SetGroupType(TFileFormatGroupType type) {
  GroupType = type;
  if (Group != nullptr) Group->FileFormatGroups().SetActiveGroup(type);
}

bool TImageSearchItemFiletype::MatchFileName(const QString &name) const {
  if (Group == nullptr) return false;
  return Group->FileFormatGroups().ContainsExtension(ExtensionOf(name), false);
}

bool TImageSearchItemFiletype::MatchImage(TImageData *image) {
  return image != nullptr && MatchFileName(image->GetFileName());
}

// --- text ---

TImageSearchItemText::TImageSearchItemText(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  Clear();
}

void TImageSearchItemText::SetDefaults() {
  Value.clear();
  Operator = TextOp::Equal;
}

void TImageSearchItemText::Clear() {
  Field = T::Dummy;
  FileName = false;
  AllTextFields = false;
  SetDefaults();
}

bool TImageSearchItemText::MatchText(const QString &text, TImageSearchTextOperator op) const {
  switch (op) {
    case TextOp::IsEmpty: return text.isEmpty();
    case TextOp::IsNotEmpty: return !text.isEmpty();
    case TextOp::Has: return !Value.isEmpty() && text.toUpper().contains(Value.toUpper());
    case TextOp::HasNot: return !MatchText(text, TextOp::Has);
    case TextOp::Equal: return MatchPattern(text.toUpper(), Value.toUpper());
    case TextOp::NotEqual: return !MatchPattern(text.toUpper(), Value.toUpper());
  }
  return false;
}

bool TImageSearchItemText::MatchImage(TImageData *image) {
  if (image == nullptr) return false;
  if (FileName) return MatchText(NameWithoutFolder(image->GetFileName()), Operator);

  const TextOp positive = PositiveOperator(Operator);
  const auto matchField = [&](T field) {
    const TImageDataValueKind kind = GetImageDataItemValueKind(field);
    if (kind != TImageDataValueKind::Line && kind != TImageDataValueKind::Text && kind != TImageDataValueKind::List)
      return false;
    const QString text = VariantText(image->GetValue(field));
    if (kind == TImageDataValueKind::List && !text.isEmpty()) {
      const QStringList lines = SplitLines(text);
      return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return MatchText(line, positive); });
    }
    return MatchText(text, positive);
  };

  bool result = false;
  if (AllTextFields) {
    for (int i = Ord(T::Filename); i < kImageDataItemTypeCount && !result; ++i) result = matchField(ItemTypeFromOrd(i));
  } else if (Field != T::Dummy) {
    result = matchField(Field);
  }
  return positive == Operator ? result : !result;
}

// --- group ---

TImageSearchItemsGroup::TImageSearchItemsGroup(TImageSearchItemsGroup *group, TFileFormatGroups *fileFormatGroups)
    : TCustomImageSearchItem(group),
      FFileFormatGroups(std::make_unique<TFileFormatGroups>(nullptr, fileFormatGroups)) {}

TImageSearchItemsGroup::~TImageSearchItemsGroup() { Clear(); }

void TImageSearchItemsGroup::Clear() {
  std::vector<TCustomImageSearchItem *> children;
  children.swap(Items);
  for (TCustomImageSearchItem *child : children) delete child;
  SetDefaults();
}

bool TImageSearchItemsGroup::NeedsMetadata() const {
  return Enabled && std::any_of(Items.begin(), Items.end(), [](const auto *item) { return item->NeedsMetadata(); });
}

bool TImageSearchItemsGroup::MatchImage(TImageData *image) {
  if (!Enabled) return true;
  if (image == nullptr) return false;
  if (Items.empty()) return true;
  bool result = !OrMode;
  for (TCustomImageSearchItem *item : Items) {
    if (OrMode ? result : !result) break;
    result = item->MatchImage(image);
  }
  return result;
}

TCustomImageSearchItem *TImageSearchItemsGroup::AddItem(int index, int kind) {
  std::unique_ptr<TCustomImageSearchItem> item;
  switch (kind) {
    case SearchKindGroup: item = std::make_unique<TImageSearchItemsGroup>(this, FFileFormatGroups.get()); break;
    case SearchKindFiletype: item = std::make_unique<TImageSearchItemFiletype>(this); break;
    case SearchKindText: item = std::make_unique<TImageSearchItemText>(this); break;
    default: return nullptr;
  }
  const auto at = index < 0 || index >= GetCount() ? Items.end() : Items.begin() + index;
  Items.insert(at, item.get());
  return item.release();
}

void TImageSearchItemsGroup::RemoveItem(TCustomImageSearchItem *item) {
  const auto found = std::find(Items.begin(), Items.end(), item);
  if (found != Items.end()) Items.erase(found);
}

TCustomImageSearchItem *TImageSearchItemsGroup::GetItem(int index) const {
  return index < 0 || index >= GetCount() ? nullptr : Items[static_cast<size_t>(index)];
}

bool TImageSearchItemsGroup::MatchFileName(const QString &fileName) {
  if (!Enabled || Items.empty()) return true;
  bool value = !OrMode;
  bool tested = false;
  for (TCustomImageSearchItem *item : Items) {
    if (!OrMode && !value) break;
    const bool evaluate = !OrMode || !value;
    if (auto *group = dynamic_cast<TImageSearchItemsGroup *>(item)) {
      if (evaluate) value = group->MatchFileName(fileName);
    } else if (auto *filetype = dynamic_cast<TImageSearchItemFiletype *>(item)) {
      tested = true;
      if (evaluate) value = filetype->MatchFileName(fileName);
    } else if (auto *text = dynamic_cast<TImageSearchItemText *>(item); text != nullptr && text->FileName) {
      tested = true;
      if (evaluate) value = text->MatchFileName(NameWithoutFolder(fileName));
    }
  }
  return !tested || value;
}

QString TImageSearchItemsGroup::GetFileMask() const {
  for (const TCustomImageSearchItem *item : Items) {
    if (const auto *filetype = dynamic_cast<const TImageSearchItemFiletype *>(item)) {
      const TFileFormatGroup *group = FFileFormatGroups->GroupByType(filetype->GroupType);
      return group != nullptr ? group->GetFileMasks() : QString();
    }
  }
  return QStringLiteral("*.*");
}

void TImageSearchItemsGroup::SetFileTypeFilter(TFileFormatGroupType type) {
  std::vector<TCustomImageSearchItem *> filetypes;
  for (TCustomImageSearchItem *item : Items) {
    if (item->GetKind() == SearchKindFiletype) filetypes.push_back(item);
  }
  for (TCustomImageSearchItem *item : filetypes) delete item;
  if (type == TFileFormatGroupType::All) return;
  auto *filetype = static_cast<TImageSearchItemFiletype *>(AddItem(0, SearchKindFiletype));
  filetype->SetGroupType(type);
}

}  // namespace quorvel
