#pragma once

#include <QObject>

class QMenu;
class QToolBar;

namespace quorvel {

class TPanelContext;

// The file toolbar's drop-down of the data templates `subTBImageDataTemplates`, behind the edit
// command: the record commands fill it as they fill the Images menu's templates. The menu's own entry
// stands on the toolbar, so the toolbar's groups move and hide it by that name and the rules grey it.
class TDataTemplatesButton : public QObject {
  Q_OBJECT

 public:
  // Made before the toolbar's groups are taken from the toolbar and before the record commands.
  TDataTemplatesButton(TPanelContext &context, QToolBar &toolbar);

  // After the toolbar's groups were applied: the button made anew opens its menu with a click.
  void ToolbarGroupsChanged();

 private:
  QToolBar &FToolbar;
  QMenu *FMenu = nullptr;
};

}  // namespace quorvel
