#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

#include "common/ui/ImageListIcon.h"

class QMenu;
class QToolBar;
class QWidgetAction;

namespace quorvel {

class TPanelContext;

// The file toolbar's split button `acFilesViewMode`: a click switches between the report and the
// thumbnails, its menu `subTBFilesViewMode` offers both views, the columns and hints, and the sort
// menu. The thumbnail-size control `tbctrlThumbsSizes` (the list's size slider and lines box) stands
// directly behind it and shows while the button shows and the list shows thumbnails.
class TFilesViewModeButton : public QObject {
  Q_OBJECT

 public:
  // Made once the file list exists and before the toolbar's groups are taken from the toolbar.
  // toolbarImage: an image of the primary list of the icon size, by its index.
  TFilesViewModeButton(TPanelContext &context, QToolBar &toolbar, TToolbarImage toolbarImage);

  // The sort menu closes the button's menu, once the file list's commands made it.
  void AddSortMenu(QMenu *sort);
  // After the toolbar's groups were applied: the size control goes back behind the button.
  void ToolbarGroupsChanged();

 private:
  void UpdateSizeControl();
  void UpdateSortImage();

  TPanelContext &FContext;
  QToolBar &FToolbar;
  TToolbarImage FToolbarImage;
  QMenu *FMenu = nullptr;
  QMenu *FSort = nullptr;
  // The list owns it: it goes with the list, which may leave before the toolbar.
  QPointer<QWidgetAction> FSizeControl;
};

}  // namespace quorvel
