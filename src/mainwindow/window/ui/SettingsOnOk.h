#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace quorvel {

// What a dialog's Ok stored is on disk at once, not only at the window's end, which a killed program or
// a lost display never reaches: once a dialog of the program closes with Ok, and the code that opened it
// has taken its result and no other dialog is open, the settings, the lists and the layouts are written.
// Message boxes store nothing and write nothing.
class TSettingsOnOk : public QObject {
 public:
  // save writes everything; mayWrite says whether the window is at a point where it may (started, not
  // closing).
  TSettingsOnOk(QObject *parent, std::function<void()> save, std::function<bool()> mayWrite);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Accepted();
  void Write();

  std::function<void()> FSave;
  std::function<bool()> FMayWrite;
  QTimer FWrite;
};

}  // namespace quorvel
