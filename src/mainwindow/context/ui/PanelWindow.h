#pragma once

#include <QString>

#include <functional>

class QDockWidget;
class QWidget;

namespace quorvel {

class TStartupOptions;

// The name of the map's dock.
inline QString MapDockName() { return QStringLiteral("aqdockMap"); }

// The window as its panel hosts see it: its docks, its phase, its long operations and its messages.
class IPanelWindow {
 public:
  virtual ~IPanelWindow() = default;

  // The owner of the hosts' dialogs.
  virtual QWidget *Widget() = 0;
  // A dock by name ("aqdockMap" ...); null when the window has none of that name.
  virtual QDockWidget *Dock(const QString &name) const = 0;
  virtual QWidget *PanelWidget(const QString &name) const = 0;
  // Puts a panel's widget into its place, replacing the placeholder; the window owns it.
  virtual void SetPanelWidget(const QString &name, QWidget *panel) = 0;
  // A panel that works in the background says whether it is idle; the window settles only while
  // every such panel is. The name tells what a window that never settles waits for.
  virtual void AddIdleCheck(const QString &name, std::function<bool()> isIdle) = 0;

  virtual bool Started() const = 0;
  virtual bool Ready() const = 0;
  virtual bool Closing() const = 0;
  virtual TStartupOptions &StartupOptions() = 0;

  // Long operations: false while another one runs (the caller parks its command).
  virtual bool BeginBusy(int progressMax, const QString &text) = 0;
  virtual void StepBusy() = 0;
  virtual void EndBusy() = 0;

  virtual void UpdateActionStates() = 0;
  virtual void ShowError(const QString &text) = 0;
};

}  // namespace quorvel
