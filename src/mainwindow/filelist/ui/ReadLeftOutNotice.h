#pragma once

#include "mainwindow/filelist/ReadLeftOut.h"

#include <QObject>

namespace quorvel {

class TFileListModel;

// Tells the user what the reads of listed photos left out: one box once the list's records are read,
// for all that the reads gathered; what is read while the box is open comes in the next.
class TReadLeftOutNotice : public QObject {
 public:
  TReadLeftOutNotice(TFileListModel &model, QWidget *owner);
  // Every record of the list is read: what was gathered is told after the caller's turn.
  void ListRead();

 private:
  void Show();

  QWidget *FOwner;
  TReadLeftOut FLeftOut;
  bool FQueued = false;
  bool FShowing = false;
};

}  // namespace quorvel
