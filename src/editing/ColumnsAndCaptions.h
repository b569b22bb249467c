#pragma once

#include "imagedata/templates/ImageInfoFields.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

// The lists of the columns-and-captions dialog, in page order.
enum TLayoutList { llColumns = 0, llCaptions = 1, llReportHints = 2, llThumbnailHints = 3, llMapHints = 4 };
inline constexpr int kLayoutListCount = 5;

// What the dialog edits in place: the field sets of the five lists and the thumbnail values, all
// owned by the caller.
struct TLayoutTarget {
  std::array<TImageInfoFields *, kLayoutListCount> Sets{};
  int *ThumbnailSize = nullptr;
  int *LinesCount = nullptr;
  bool *ShowCaption = nullptr;
  // "#" the default layout, empty when changed since a layout was chosen.
  QString *LayoutName = nullptr;
  // Resets the five sets to their defaults.
  std::function<void()> SetDefaults;
};

// One entry of a list: a field, or the fixed "Name" entry on top of a hint list.
struct TLayoutEntry {
  TImageDataItemType Field = TImageDataItemType::Dummy;
  bool Checked = false;
  bool GroupStart = false;
  bool IsName() const { return Field == TImageDataItemType::Dummy; }
};

// The rules of the columns-and-captions dialog without its widgets: the five lists and their
// commands, the store into the sets after every change, named layouts in the settings file and the
// restore on Cancel.
class TColumnsAndCaptions {
 public:
  static constexpr int kLayoutVersion = 4;
  static QString LayoutSection() { return QStringLiteral("Files\\Layout\\Templates"); }

  TColumnsAndCaptions(TLayoutTarget target, QString iniFile);

  // Called after every change, once the target holds the new values.
  std::function<void()> OnChange;

  const std::vector<TLayoutEntry> &Entries(TLayoutList list) const { return FLists[list]; }
  void FillLists();

  bool CanMove(TLayoutList list, int index, int step) const;
  // Moves an entry one place; returns its new index.
  int Move(TLayoutList list, int index, int step);
  void SetChecked(TLayoutList list, int index, bool checked);
  void CheckAll(TLayoutList list, bool checked);
  // Caption lines only, any entry but the first.
  bool CanToggleGroup(int index) const;
  void ToggleGroup(int index);
  void SetLinesCount(int lines);
  void SetThumbnailSize(int size);
  void SetShowCaption(bool show);
  // The "Show Image Preview" boxes of the report and thumbnail hints.
  bool ShowPreview(TLayoutList list) const;
  void SetShowPreview(TLayoutList list, bool show);
  // Copies the other hint set into this one, keeping this one's preview flag; no change event.
  void GetFromOtherHints(TLayoutList list);

  int ThumbnailSize() const { return FSize; }
  int LinesCount() const { return FLines; }
  bool ShowCaption() const { return FShowCaption; }
  int VisibleCaptionCount() const;

  // --- named layouts ---
  // The saved names, sorted; continuation keys left out.
  QStringList LayoutNames() const;
  // Names ending in "_1" to "_20" would clash with another layout's continuation keys.
  static bool IsReservedName(const QString &name);
  void ChooseDefault();
  // Reads the layout whole into copies and applies it; throws when the value is damaged or short.
  void ChooseLayout(const QString &name);
  void SaveLayout(const QString &name);
  void RemoveLayout(const QString &name);
  // Asks for a name (trimmed; empty, reserved and existing names answered as the user expects) and
  // saves; false when the user gave up.
  bool SaveLayoutAsked(QObject *owner);
  QString CurrentLayoutName() const { return *FTarget.LayoutName; }

  // The layout value of the current target values.
  QByteArray LayoutStream() const;

  // Cancel: the sets and values as they were when the dialog opened; the layout name too.
  void Restore();

 private:
  void StoreToSettings();
  void Changed(bool byUser);

  TLayoutTarget FTarget;
  QString FIniFile;
  std::array<std::vector<TLayoutEntry>, kLayoutListCount> FLists;
  int FSize = 120;
  int FLines = 0;
  bool FShowCaption = true;
  // The values as they were when the dialog opened.
  std::array<std::unique_ptr<TImageInfoFields>, kLayoutListCount> FSaved;
  int FSavedSize = 120;
  int FSavedLines = 0;
  bool FSavedShowCaption = true;
  QString FSavedLayoutName;
};

}  // namespace quorvel
