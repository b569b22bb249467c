#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace quorvel {

class TIniFile;

// One field panel or group of the edit dialog that the custom view can show. The control is the
// dialog's; the entry keeps where it came from so that it can be put back.
class TControlPositionInfo {
 public:
  // The field ordinal of the panel; 0 for none. The page is the index of the tab it lives on.
  TControlPositionInfo(QObject *control, int field, int page);

  QObject *Control() const { return FControl; }
  QObject *OriginalParent() const { return FOriginalParent; }
  int GetFieldId() const { return FField; }
  int Page() const { return FPage; }
  // Whether the control is on its own page now.
  bool IsHome() const { return FControl && FControl->parent() == FOriginalParent; }

  // Whether the custom view shows the entry.
  bool Shown = true;

 private:
  QPointer<QObject> FControl;
  QPointer<QObject> FOriginalParent;
  int FField;
  int FPage;
};

// The entries of the custom view, owned, in the order the view shows them.
class TControlPositionInfos {
 public:
  // Registers a control once; returns its entry.
  TControlPositionInfo *Add(QObject *control, int field, int page);
  // None outside the list.
  TControlPositionInfo *GetItem(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  int IndexOf(const TControlPositionInfo *info) const;
  // The entry whose control is the given object or holds it, at any depth; none when there is none.
  TControlPositionInfo *FindByControl(const QObject *control) const;
  TControlPositionInfo *FindByField(int field) const;
  void ClearShown();
  // Shows the entry of the field and moves it to that position (clamped to the list); an unknown field
  // changes nothing.
  void ShowField(int field, int position);

  // The stored view ("DataEditCustom", keys "01", "02", ... with the field ordinals in view order). Without
  // the section every entry stays shown in the registration order.
  void LoadFromIni(const TIniFile &ini);
  // An empty view stores no key, so the next dialog shows every entry again.
  void SaveToIni(TIniFile &ini) const;

 private:
  std::vector<std::unique_ptr<TControlPositionInfo>> FItems;
};

}  // namespace quorvel
