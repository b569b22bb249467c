#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quorvel {

class TFileListPanel;
struct TWindowState;

// The file list's part of the window state: the listed, the selected and the focused files. A settled
// window is asked for its state every few hundred milliseconds and these lists grow with the folder,
// so they are built again only after the list or its selection changed.
class TListStateCache : public QObject {
 public:
  explicit TListStateCache(TFileListPanel &list);

  void Fill(TWindowState &state);

 private:
  TFileListPanel &FList;
  bool FStale = true;
  QStringList FItems;
  QStringList FSelected;
  QString FFocused;
};

}  // namespace quorvel
