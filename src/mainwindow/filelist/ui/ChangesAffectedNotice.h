#pragma once

#include "mainwindow/filelist/ChangesAffected.h"

#include <QObject>

namespace quorvel {

class TFileListModel;

// Tells the user what a change of the folder from outside did to unsaved changes: one box for what one
// turn of the event loop gathered, shown after the model's notice has returned, since a modal box inside
// it would take the next notices of the watcher while the list is between two states.
class TChangesAffectedNotice : public QObject {
 public:
  TChangesAffectedNotice(TFileListModel &model, QWidget *owner);

 private:
  void Show();

  QWidget *FOwner;
  TChangesAffected FPending;
};

}  // namespace quorvel
