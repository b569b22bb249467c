#pragma once

#include <QApplication>

namespace quorvel {

// The program's application object. A command that fails throws; no exception may leave an event
// handler into Qt's event loop, which would end the program: it is logged and the user is told
// once the event has returned, and the program goes on. Every modal dialog takes the keyboard when it
// opens, and gives it back when it closes.
class TQuorvelApplication : public QApplication {
 public:
  TQuorvelApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

 private:
  void ReportFailure(const QString &text);
};

}  // namespace quorvel
