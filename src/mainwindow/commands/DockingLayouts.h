#pragma once

#include <QByteArray>
#include <QString>

#include "common/storage/StoredFile.h"

#include <optional>
#include <vector>

namespace quorvel {

// One named arrangement of the window's panels.
struct TDockingLayout {
  QByteArray Arrangement;
  bool MapEditPanelVisible = true;
};

// The default, the last and the user's named arrangements of the panels, and their file
// "layouts.dat". An arrangement is the window's own byte stream of its panels; it is kept unchanged.
class TDockingLayouts {
 public:
  struct TNamedLayout {
    QString Name;
    TDockingLayout Layout;
  };

  void RememberDefaultLayout(const QByteArray &arrangement) { FDefault = arrangement; }
  void RememberLastLayout(const QByteArray &arrangement, bool mapEditPanelVisible);
  const QByteArray &DefaultArrangement() const { return FDefault; }
  const QByteArray &LastArrangement() const { return FLast; }
  bool LastMapEditPanelVisible() const { return FLastMapEditPanelVisible; }

  int GetCount() const { return static_cast<int>(FLayouts.size()); }
  // Empty outside the range.
  QString GetName(int index) const;
  // Null outside the range.
  const TDockingLayout *GetLayout(int index) const;
  // Compared without case; -1 when none has it.
  int IndexOfName(const QString &name) const;
  // The trimmed name replaces an existing layout's arrangement (and takes over its spelling) or is
  // added at the end.
  void AddOrReplaceLayout(const QString &name, const QByteArray &arrangement, bool mapEditPanelVisible);
  void DeleteLayout(int index);
  void RenameLayout(int index, const QString &name);
  void MoveLayout(const QString &name, int newIndex);
  // The edit dialog's result: the layouts it kept (by their index before the edit), in its order,
  // under its names; the others are dropped.
  struct TEditItem {
    int Index;
    QString Name;
  };
  void ApplyEdits(const std::vector<TEditItem> &items);

  // Reads "layouts.dat"; a damaged or short file keeps what was read up to the fault. Without merge
  // the named layouts are replaced, and a file that could not be read is never saved over; with merge
  // an incoming layout is dropped when one with its name and its arrangement exists, and one whose name
  // is taken gets " (2)", " (3)", ....
  void LoadLayouts(const QString &fileName, bool merge = false);
  void MergeLayouts(const QString &fileName) { LoadLayouts(fileName, true); }
  void LoadFromBytes(const QByteArray &bytes, bool merge);
  // Throws Error when the file cannot be written or could not be read.
  void SaveLayouts(const QString &fileName) const;
  QByteArray SaveToBytes() const;

 private:
  std::vector<TNamedLayout> FLayouts;
  QByteArray FDefault;
  QByteArray FLast;
  bool FLastMapEditPanelVisible = true;
  TStoredFile FStored;
};

}  // namespace quorvel
