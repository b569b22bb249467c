#pragma once

#include <QObject>

#include <functional>

namespace quorvel {

class TPanelContext;

// The window's side of the settings' periphery: the show-once hints, the about box, the update
// check with the translations on offer, the donation page, and the proxy.
class TPeripheryCommands : public QObject {
  Q_OBJECT

 public:
  explicit TPeripheryCommands(TPanelContext &context);

  // The settings' proxy for every web service, the map page and ExifTool; the donation command only
  // with a site to open.
  void ApplySettings();
  // Shows the update dialog (or, when nothing is new, the translations on offer); true when shown.
  bool CheckForUpdates(bool manual, bool silent);
  // The donation page of the site in the settings, in the default web browser.
  void OpenDonationPage();

  // Set by the window: every caption again, after a new translation came.
  std::function<void()> SetAllCaptions;

 private:
  TPanelContext &FContext;
};

}  // namespace quorvel
