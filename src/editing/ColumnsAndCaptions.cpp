/*
 * Edits a working copy of five ordered field lists and three thumbnail values, and writes it back
 * to the caller's sets and values through the pointers in FTarget. An edit command changes the
 * copy and then calls Changed, which stores the whole copy and fires OnChange. FillLists runs the
 * other way and must follow a direct change to the fields of a set, or the next store would
 * overwrite that change. A named layout is one binary stream, written by LayoutStream and read in
 * the same order by ChooseLayout. The snapshot taken in the constructor serves Restore.
 */
#include "editing/ColumnsAndCaptions.h"

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"
#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/interaction/TemplateNameQuery.h"
#include "common/interaction/TextQuery.h"
#include "common/storage/StreamEncoding.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>

namespace quorvel {

namespace {

// Relies on the enum order: columns (0) and captions (1) come before the three hint lists (2 to
// 4).
bool IsHintList(int list) { return list >= llReportHints; }

void WriteSet(QIODevice &stream, const TImageInfoFields &fields) { fields.SaveToStream(stream); }

}  // namespace

// The set and value pointers in the target must be filled in and outlive this object, because they
// are dereferenced here and on every later store.
TColumnsAndCaptions::TColumnsAndCaptions(TLayoutTarget target, QString iniFile)
    : FTarget(std::move(target)), FIniFile(std::move(iniFile)) {
  for (int list = 0; list < kLayoutListCount; ++list) {
    FSaved[list] = std::make_unique<TImageInfoFields>();
    FSaved[list]->Assign(*FTarget.Sets[list]);
  }
  FSavedSize = *FTarget.ThumbnailSize;
  FSavedLines = *FTarget.LinesCount;
  FSavedShowCaption = *FTarget.ShowCaption;
  FSavedLayoutName = *FTarget.LayoutName;
  FillLists();
}

void TColumnsAndCaptions::FillLists() {
  for (int list = 0; list < kLayoutListCount; ++list) {
    const TImageInfoFields &fields = *FTarget.Sets[list];
    std::vector<TLayoutEntry> &entries = FLists[list];
    entries.clear();
    // In a hint set the file name is the flag ShowFileName, not a field with a position, so it
    // becomes a Dummy entry at index 0.
    if (IsHintList(list)) entries.push_back({TField::Dummy, fields.ShowFileName, false});
    for (int i = 0; i < fields.GetCount(); ++i) {
      const TImageInfoField *field = fields.GetField(i);
      // The file name is always the first column and caption.
      if (!IsHintList(list) && field->FieldType == TField::Filename) continue;
      entries.push_back({field->FieldType, field->Visible, field->GroupStart});
    }
  }
  // Only the working copy is clamped here; the target keeps its own value until the next store.
  FSize = std::clamp(*FTarget.ThumbnailSize, 100, 400);
  FLines = *FTarget.LinesCount;
  FShowCaption = *FTarget.ShowCaption;
}

// Position counts real fields only. The name entry of a hint list is skipped without using one up,
// so entry 1 of a hint list goes to position 0.
void TColumnsAndCaptions::StoreToSettings() {
  for (int list = 0; list < kLayoutListCount; ++list) {
    TImageInfoFields &fields = *FTarget.Sets[list];
    int position = 0;
    for (const TLayoutEntry &entry : FLists[list]) {
      if (entry.IsName()) {
        fields.ShowFileName = entry.Checked;
        continue;
      }
      fields.MoveField(entry.Field, position++);
      fields.SetVisible(entry.Field, entry.Checked);
      fields.SetGroupStart(entry.Field, entry.GroupStart);
    }
  }
  *FTarget.ThumbnailSize = FSize;
  // There are never more lines than checked captions: with 5 lines and 3 checked captions, 3 is
  // stored. FLines itself is lowered, so checking a caption again later does not bring the old
  // number back.
  FLines = std::min(FLines, VisibleCaptionCount());
  *FTarget.LinesCount = FLines;
  *FTarget.ShowCaption = FShowCaption;
}

// A user edit clears the layout name, as the values no longer match a saved layout. ChooseDefault
// and ChooseLayout pass false to keep the name they have just set. The store comes first so that a
// listener reads the new values from the target.
void TColumnsAndCaptions::Changed(bool byUser) {
  if (byUser) FTarget.LayoutName->clear();
  StoreToSettings();
  if (OnChange) OnChange();
}

int TColumnsAndCaptions::VisibleCaptionCount() const {
  const auto &entries = FLists[llCaptions];
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const TLayoutEntry &e) { return e.Checked; }));
}

// Both the entry and its destination must lie in the movable range. In a hint list of 4 entries,
// index 1 with step -1 would reach 0, the name entry, and index 3 with step 1 would reach 4, past
// the end; both are refused.
bool TColumnsAndCaptions::CanMove(TLayoutList list, int index, int step) const {
  const int count = static_cast<int>(FLists[list].size());
  const int first = IsHintList(list) ? 1 : 0;  // the name entry stays on top
  const int target = index + step;
  return index >= first && index < count && target >= first && target < count;
}

int TColumnsAndCaptions::Move(TLayoutList list, int index, int step) {
  if (!CanMove(list, index, step)) return index;
  // This is a swap, so it shifts an entry cleanly only for a step of 1 or -1; a larger step would
  // exchange two distant entries.
  std::swap(FLists[list][index], FLists[list][index + step]);
  Changed(true);
  return index + step;
}

// An index outside the list is ignored. Setting the state an entry already has still counts as a
// user change and clears the layout name.
void TColumnsAndCaptions::SetChecked(TLayoutList list, int index, bool checked) {
  if (index < 0 || index >= static_cast<int>(FLists[list].size())) return;
  FLists[list][index].Checked = checked;
  Changed(true);
}

// In a hint list this includes the name entry, so ShowFileName changes too. Unchecking all
// captions also brings the line count to 0 through the store.
void TColumnsAndCaptions::CheckAll(TLayoutList list, bool checked) {
  for (TLayoutEntry &entry : FLists[list]) entry.Checked = checked;
  Changed(true);
}

bool TColumnsAndCaptions::CanToggleGroup(int index) const {
  return index >= 1 && index < static_cast<int>(FLists[llCaptions].size());
}

void TColumnsAndCaptions::ToggleGroup(int index) {
  if (!CanToggleGroup(index)) return;
  FLists[llCaptions][index].GroupStart = !FLists[llCaptions][index].GroupStart;
  Changed(true);
}

void TColumnsAndCaptions::SetLinesCount(int lines) {
  FLines = std::clamp(lines, 0, TImageInfoFields::kFieldCount);
  // More lines than visible fields: the fields after the last visible one show too, wrapping round.
  std::vector<TLayoutEntry> &entries = FLists[llCaptions];
  const int count = static_cast<int>(entries.size());
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (entries[i].Checked) last = i;
  // Example: of 6 captions only 0 and 3 are checked and 4 lines are wanted. The last checked is 3,
  // so 4 and 5 get checked. For 5 lines the walk goes on to 0, already checked, and then checks 1.
  // With none checked, last is -1 and the walk starts at entry 0; an empty list never enters the
  // loop.
  for (int step = 1; step <= count && VisibleCaptionCount() < FLines; ++step) {
    TLayoutEntry &entry = entries[(last + step + count) % count];
    entry.Checked = true;
  }
  Changed(true);
}

void TColumnsAndCaptions::SetThumbnailSize(int size) {
  FSize = std::clamp(size, 100, 400);
  Changed(true);
}

void TColumnsAndCaptions::SetShowCaption(bool show) {
  FShowCaption = show;
  Changed(true);
}

bool TColumnsAndCaptions::ShowPreview(TLayoutList list) const { return FTarget.Sets[list]->ShowThumbnail; }

void TColumnsAndCaptions::SetShowPreview(TLayoutList list, bool show) {
  // The preview flag is not part of the lists, so it goes straight into the set and a store leaves
  // it alone.
  FTarget.Sets[list]->ShowThumbnail = show;
  Changed(true);
}

void TColumnsAndCaptions::GetFromOtherHints(TLayoutList list) {
  if (list != llReportHints && list != llThumbnailHints) return;
  // Brings the sets in line with the lists before one set is copied over another.
  StoreToSettings();
  TImageInfoFields &own = *FTarget.Sets[list];
  const bool preview = own.ShowThumbnail;
  own.Assign(*FTarget.Sets[list == llReportHints ? llThumbnailHints : llReportHints]);
  own.ShowThumbnail = preview;
  // Without this the next store would write the old entries back over the copied set.
  FillLists();
}

// "Trip_7" is reserved, "Trip_21" is not. Leading zeros do not matter, so "Trip_007" is reserved
// as well. A number too large for an int makes toInt fail, and the name is allowed.
bool TColumnsAndCaptions::IsReservedName(const QString &name) {
  static const QRegularExpression suffix(QStringLiteral("_([0-9]+)$"));
  const QRegularExpressionMatch match = suffix.match(name);
  if (!match.hasMatch()) return false;
  bool ok = false;
  const int number = match.captured(1).toInt(&ok);
  return ok && number >= 1 && number <= 20;
}

QStringList TColumnsAndCaptions::LayoutNames() const {
  const TIniFile ini(FIniFile);
  QStringList names;
  for (const QString &key : ini.ReadSection(LayoutSection()))
    if (!IsReservedName(key)) names << key;
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

void TColumnsAndCaptions::ChooseDefault() {
  FTarget.SetDefaults();
  *FTarget.ThumbnailSize = 120;
  *FTarget.ShowCaption = true;
  *FTarget.LayoutName = QStringLiteral("#");
  // Must run before Changed, which stores the lists and would otherwise put the old fields back
  // over the defaults.
  FillLists();
  Changed(false);
}

// Reads the target, not the working lists, so pending list state has to be stored first, as
// SaveLayout does. The order of the writes is the file format and must match ChooseLayout. The
// version comes after the first two sets, so the reader cannot know it while reading those.
QByteArray TColumnsAndCaptions::LayoutStream() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteSet(buffer, *FTarget.Sets[llColumns]);
  WriteSet(buffer, *FTarget.Sets[llCaptions]);
  StreamWriteInt(buffer, kLayoutVersion);
  StreamWriteInt(buffer, *FTarget.ThumbnailSize);
  StreamWriteInt(buffer, *FTarget.LinesCount);
  StreamWriteBool(buffer, *FTarget.ShowCaption);
  WriteSet(buffer, *FTarget.Sets[llReportHints]);
  WriteSet(buffer, *FTarget.Sets[llThumbnailHints]);
  WriteSet(buffer, *FTarget.Sets[llMapHints]);
  return bytes;
}

void TColumnsAndCaptions::ChooseLayout(const QString &name) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  IniReadStream(TIniFile(FIniFile), LayoutSection(), name, buffer);
  buffer.seek(0);
  // Read into copies: a damaged value changes nothing.
  std::array<std::unique_ptr<TImageInfoFields>, kLayoutListCount> sets;
  for (int list = 0; list < kLayoutListCount; ++list) {
    sets[list] = std::make_unique<TImageInfoFields>();
    sets[list]->Assign(*FTarget.Sets[list]);
  }
  sets[llColumns]->LoadFromStream(buffer, false);
  sets[llCaptions]->LoadFromStream(buffer, false);
  const qint32 version = StreamReadInt(buffer);
  const qint32 size = StreamReadInt(buffer);
  // Older streams lack some parts: the line count came with version 4, the thumbnail hints with 3,
  // the map hints with 2. A version 2 stream thus goes from the size to the caption flag, the
  // report hints and the map hints. Whatever is absent keeps its current value, since the copies
  // start from the target's sets.
  const qint32 lines = version > 3 ? StreamReadInt(buffer) : *FTarget.LinesCount;
  const bool showCaption = StreamReadBool(buffer);
  sets[llReportHints]->LoadFromStream(buffer, true);
  if (version > 2) sets[llThumbnailHints]->LoadFromStream(buffer, false);
  if (version > 1) sets[llMapHints]->LoadFromStream(buffer, false);

  for (int list = 0; list < kLayoutListCount; ++list) FTarget.Sets[list]->Assign(*sets[list]);
  *FTarget.ThumbnailSize = std::clamp<int>(size, 100, 400);
  *FTarget.LinesCount = lines;
  *FTarget.ShowCaption = showCaption;
  *FTarget.LayoutName = name;
  FillLists();
  // Stores the refilled lists at once, which also caps the loaded line count at the number of
  // checked captions.
  Changed(false);
}

void TColumnsAndCaptions::SaveLayout(const QString &name) {
  StoreToSettings();
  QByteArray bytes = LayoutStream();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TIniFile ini(FIniFile);
  IniWriteStream(ini, LayoutSection(), name, buffer);
  ini.UpdateFile();
  *FTarget.LayoutName = name;
}

void TColumnsAndCaptions::RemoveLayout(const QString &name) {
  TIniFile ini(FIniFile);
  ini.DeleteKey(LayoutSection(), name);
  // A layout's value can run on into numbered keys, which have to go with it.
  for (int i = 0; i <= 20; ++i) ini.DeleteKey(LayoutSection(), SafeWideFormat(QStringLiteral("%s_%d"), name, i));
  ini.UpdateFile();
  // The values stay in use when their layout is removed; they just no longer carry its name.
  if (FTarget.LayoutName->compare(name, Qt::CaseInsensitive) == 0) FTarget.LayoutName->clear();
}

bool TColumnsAndCaptions::SaveLayoutAsked(QObject *owner) {
  const auto chosen = AskTemplateName(
      owner,
      [this](const QString &name) {
        // Answers with the stored spelling of a matching name, or an empty string when the name is
        // free.
        const QStringList names = LayoutNames();
        const int existing = WideIndexOfText(names, name);
        return existing >= 0 ? names[existing] : QString();
      },
      [](const QString &name) {
        return IsReservedName(name) ? TranslateText(QStringLiteral("A name may not end in \"_1\" to \"_20\"."))
                                    : QString();
      });
  if (!chosen) return false;
  // Removal has to come before saving: with the same name, the other order would delete the value
  // just written.
  if (!chosen->Replaced.isEmpty()) RemoveLayout(chosen->Replaced);
  SaveLayout(chosen->Name);
  return true;
}

// Puts the saved values back unclamped. OnChange is not called, so a caller that shows the target
// must refresh its view itself.
void TColumnsAndCaptions::Restore() {
  for (int list = 0; list < kLayoutListCount; ++list) FTarget.Sets[list]->Assign(*FSaved[list]);
  *FTarget.ThumbnailSize = FSavedSize;
  *FTarget.LinesCount = FSavedLines;
  *FTarget.ShowCaption = FSavedShowCaption;
  *FTarget.LayoutName = FSavedLayoutName;
  FillLists();
}

}  // namespace quorvel
