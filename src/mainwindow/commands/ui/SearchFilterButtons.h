#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QToolBar;
class QToolButton;
class QWidgetAction;

namespace quorvel {

class TFilterCommands;
class TPanelContext;

// The file toolbar's search and filter buttons with their drop-downs. The search button `acFilesSearch`
// runs the search dialog, its arrow opens `subTBFilesSearch` (search nearby, search next and the named
// searches, filled by the search commands as it opens). The filter button `subTBFilesFilter` stands
// in the place of `acFilesFilterEnabled` and opens the filter menu: while the filter has conditions a
// click switches it and the arrow opens the menu, otherwise a click opens the menu, so conditions can
// be chosen before there is anything to switch. Its hint lists the filter's conditions.
class TSearchFilterButtons : public QObject {
  Q_OBJECT

 public:
  // Made before the toolbar's groups are taken from the toolbar and before the search commands.
  TSearchFilterButtons(TPanelContext &context, QToolBar &toolbar);

  // The filter button's menu and hint, once the filter commands made the menu.
  void UseFilter(TFilterCommands &filter);
  // After the toolbar's groups were applied: the search button made anew gets its drop-down again.
  void ToolbarGroupsChanged();

 private:
  void FollowFilterCommand();

  TPanelContext &FContext;
  QToolBar &FToolbar;
  QMenu *FSearchMenu = nullptr;
  QPointer<QWidgetAction> FFilterItem;
  QPointer<QToolButton> FFilterButton;
};

}  // namespace quorvel
