// A window for panel hosts built without the main window.
#pragma once

#include "mainwindow/context/ui/PanelWindow.h"
#include "settings/StartupOptions.h"

#include <QDockWidget>
#include <QHash>
#include <QStringList>

#include <functional>
#include <utility>

namespace quorvel::test {

// Only the docks a test gives it, which take the hosts' panels as the window's docks do; started and
// ready; every long operation may start. It notes the command-state refreshes and the errors it is
// asked to show. owner: the hosts' dialogs' owner (none by default).
class TFakePanelWindow : public IPanelWindow {
 public:
  explicit TFakePanelWindow(QWidget *owner = nullptr) : FOwner(owner) {}

  QWidget *Widget() override { return FOwner; }
  QDockWidget *Dock(const QString &name) const override { return FDocks.value(name); }
  QWidget *PanelWidget(const QString &name) const override {
    const QDockWidget *dock = FDocks.value(name);
    return dock ? dock->widget() : nullptr;
  }
  // Without the test's dock of that name the panel goes nowhere.
  void SetPanelWidget(const QString &name, QWidget *panel) override {
    QDockWidget *dock = FDocks.value(name);
    if (!dock) return;
    QWidget *old = dock->widget();
    dock->setWidget(panel);
    delete old;
  }
  void AddIdleCheck(const QString &name, std::function<bool()> isIdle) override {
    FIdleChecks.append({name, std::move(isIdle)});
  }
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
  // The hosts' idle checks that wait now, by name, as the window asks them to settle; only while the
  // hosts that added them live.
  QStringList Unsettled() const {
    QStringList waiting;
    for (const auto &[name, isIdle] : FIdleChecks)
      if (!isIdle()) waiting.append(name);
    return waiting;
  }

  int StatesUpdated = 0;
  QStringList Errors;

 private:
  QWidget *FOwner;
  QHash<QString, QDockWidget *> FDocks;
  TStartupOptions FOptions;
  QList<std::pair<QString, std::function<bool()>>> FIdleChecks;
};

}  // namespace quorvel::test
