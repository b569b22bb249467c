// A window for panel hosts built without the main window.
#pragma once

#include "mainwindow/context/ui/PanelWindow.h"
#include "settings/StartupOptions.h"

#include <QStringList>

namespace quorvel::test {

// No docks or panels, started and ready; every long operation may start. It notes the command-state
// refreshes and the errors it is asked to show. owner: the hosts' dialogs' owner (none by default).
class TFakePanelWindow : public IPanelWindow {
 public:
  explicit TFakePanelWindow(QWidget *owner = nullptr) : FOwner(owner) {}

  QWidget *Widget() override { return FOwner; }
  QDockWidget *Dock(const QString &) const override { return nullptr; }
  QWidget *PanelWidget(const QString &) const override { return nullptr; }
  void SetPanelWidget(const QString &, QWidget *) override {}
  void AddIdleCheck(const QString &, std::function<bool()>) override {}
  bool Started() const override { return true; }
  bool Ready() const override { return true; }
  bool Closing() const override { return false; }
  TStartupOptions &StartupOptions() override { return FOptions; }
  bool BeginBusy(int, const QString &) override { return true; }
  void StepBusy() override {}
  void EndBusy() override {}
  void UpdateActionStates() override { ++StatesUpdated; }
  void ShowError(const QString &text) override { Errors.append(text); }

  int StatesUpdated = 0;
  QStringList Errors;

 private:
  QWidget *FOwner;
  TStartupOptions FOptions;
};

}  // namespace quorvel::test
