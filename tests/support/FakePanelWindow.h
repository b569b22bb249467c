// A window for panel hosts built without the main window.
#pragma once

#include "mainwindow/context/ui/PanelWindow.h"
#include "settings/StartupOptions.h"

#include <QHash>
#include <QStringList>

namespace quorvel::test {

// No panels, and only the docks a test gives it; started and ready; every long operation may start.
// It notes the command-state refreshes and the errors it is asked to show. owner: the hosts' dialogs'
// owner (none by default).
class TFakePanelWindow : public IPanelWindow {
 public:
  explicit TFakePanelWindow(QWidget *owner = nullptr) : FOwner(owner) {}

  QWidget *Widget() override { return FOwner; }
  QDockWidget *Dock(const QString &name) const override { return FDocks.value(name); }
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

  // The test keeps the dock.
  void AddDock(const QString &name, QDockWidget *dock) { FDocks.insert(name, dock); }

  int StatesUpdated = 0;
  QStringList Errors;

 private:
  QWidget *FOwner;
  QHash<QString, QDockWidget *> FDocks;
  TStartupOptions FOptions;
};

}  // namespace quorvel::test
