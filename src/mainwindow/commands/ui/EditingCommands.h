#pragma once

#include "mainwindow/commands/DataCommands.h"

#include <QObject>

#include <functional>

namespace quorvel {

class TMapEditPanel;
class TPanelContext;

// The window's side of the editing dialogs: the command that edits the selected images' data, and
// saving and editing the data templates.
class TEditingCommands : public QObject {
  Q_OBJECT

 public:
  explicit TEditingCommands(TPanelContext &context);

  // Edits copies of the selected images' records in the edit dialog; OK puts them into the records
  // as one undo step.
  void EditData();
  // Edits copies of the records, starting on one of them and on a page of the dialog (0: the
  // location page; 4: the date page).
  void EditImages(const TRecordList &records, int start, int page);

  // Set by the window: the map's edit panel, which shows the dialog's favourites (none: no map).
  std::function<TMapEditPanel *()> MapEditPanel;

 private:
  TPanelContext &FContext;
};

}  // namespace quorvel
