#pragma once

#include <QObject>

#include <functional>

namespace quorvel {

class TPanelContext;

// What the window does once it stands, before and after it opens its first folder: the question
// about an earlier run's unsaved changes, the report of unknown arguments and the after-start
// checks (the about box, the settings dialog at a first start, the notice of an option reset).
class TStartupTasks : public QObject {
  Q_OBJECT

 public:
  explicit TStartupTasks(TPanelContext &context);

  // Asks about the changes an earlier run left unsaved. Yes keeps them and returns true (the caller
  // shows them); No discards them; a question closed without an answer keeps them for a later
  // start, as an unattended run does, and shows nothing.
  bool OfferEarlierChanges();
  // Tells which command-line arguments were not understood, with the usage text.
  void ReportUnknownArguments();
  // The checks after the start; the about box and the settings dialog only with ShowStartDialogs. What
  // killed runs left in the temporary folder is removed beside the window.
  void RunAfterStartChecks();

  // Off in picture runs and tests: no dialog of the start waits for a user.
  bool ShowStartDialogs = false;
  // Set by the window.
  std::function<void()> SaveSettings;
  std::function<bool(bool manual, bool silent)> CheckForUpdates;

 private:
  void ShowAboutBox();

  TPanelContext &FContext;
  bool FUpdateChecked = false;
};

}  // namespace quorvel
