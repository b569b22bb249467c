/*
 * Keeps an owned list of panel entries in which the vector order is the view order. ShowField
 * marks an entry as shown and moves it to its place. LoadFromIni works only on entries already
 * added: it hides them all, then shows the stored fields one by one. SaveToIni writes the shown
 * ones back in order.
 */
#include "editing/ControlPositionInfos.h"

#include "common/storage/IniFile.h"

#include <algorithm>

namespace quorvel {

namespace {

const QString kSection = QStringLiteral("DataEditCustom");

}  // namespace

TControlPositionInfo::TControlPositionInfo(QObject *control, int field, int page)
    : FControl(control), FOriginalParent(control ? control->parent() : nullptr), FField(field > 0 ? field : 0),
      FPage(page) {}

TControlPositionInfo *TControlPositionInfos::Add(QObject *control, int field, int page) {
  // Adding a control again returns its first entry; the new field and page are ignored.
  for (const auto &item : FItems)
    if (item->Control() == control) return item.get();
  FItems.push_back(std::make_unique<TControlPositionInfo>(control, field, page));
  return FItems.back().get();
}

TControlPositionInfo *TControlPositionInfos::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

int TControlPositionInfos::IndexOf(const TControlPositionInfo *info) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].get() == info) return i;
  return -1;
}

TControlPositionInfo *TControlPositionInfos::FindByControl(const QObject *control) const {
  // Walks up through the parents, so the nearest registered ancestor wins over an outer one.
  for (const QObject *object = control; object; object = object->parent()) {
    for (const auto &item : FItems)
      if (item->Control() == object) return item.get();
  }
  return nullptr;
}

TControlPositionInfo *TControlPositionInfos::FindByField(int field) const {
  for (const auto &item : FItems)
    if (item->GetFieldId() == field) return item.get();
  return nullptr;
}

void TControlPositionInfos::ClearShown() {
  for (const auto &item : FItems) item->Shown = false;
}

void TControlPositionInfos::ShowField(int field, int position) {
  TControlPositionInfo *info = FindByField(field);
  // Entries without a field share the number 0, so 0 must not pick one of them.
  if (!info || field <= 0) return;
  info->Shown = true;
  const int from = IndexOf(info);
  const int to = std::clamp(position, 0, Count() - 1);
  // The target index counts after the removal: moving B from 1 to 3 in A B C D gives A C D B.
  auto moved = std::move(FItems[static_cast<size_t>(from)]);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, std::move(moved));
}

void TControlPositionInfos::LoadFromIni(const TIniFile &ini) {
  if (!ini.SectionExists(kSection)) return;
  ClearShown();
  QStringList keys = ini.ReadSection(kSection);
  // Two-digit keys make text order equal number order, "02" before "10".
  keys.sort(Qt::CaseInsensitive);
  for (int i = 0; i < keys.size(); ++i) ShowField(static_cast<int>(ini.ReadInteger(kSection, keys[i], 0)), i);
}

void TControlPositionInfos::SaveToIni(TIniFile &ini) const {
  // Clears old keys first, or a shorter view would keep the tail of a longer one.
  ini.EraseSection(kSection);
  int number = 0;
  for (const auto &item : FItems) {
    if (!item->Shown) continue;
    ++number;
    ini.WriteInteger(kSection, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), item->GetFieldId() & 0x7F);
  }
}

}  // namespace quorvel
