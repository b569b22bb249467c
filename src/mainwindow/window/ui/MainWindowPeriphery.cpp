// The window's side of the settings' periphery: show-once hints, the about box, update checks, the proxy.
#include "common/DateTimeValue.h"
#include "common/Prompt.h"
#include "common/TextCatalog.h"
#include "common/Translation.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/hints/TipsAndHints.h"
#include "settings/hints/ui/QelTipOfTheDay.h"
#include "settings/translations/ui/UpdatedLanguages.h"
#include "settings/ui/AboutNew.h"
#include "settings/updates/ui/UpdateInfo.h"

#include <QAction>
#include <QDateTime>

namespace quorvel {

// Connects the commands for hints, the about box and update checks, and runs the check itself. The
// hints are initialised from the settings file before their reset command is connected. A check
// applies the proxy first, then shows the update window, an error or an offer of updated
// translations, and refreshes the captions after a window that may have changed the language.
void TfrmQuorvelMain::CreatePeripheryCommands() {
  InitTipsAndHints(FSettings->SettingsFile(), QStringLiteral("Hints"), ShowHintWindow);
  connect(Action(QStringLiteral("acResetCoachingHints")), &QAction::triggered, this, [this] {
    ResetTipsAndHints();
    MessageDlgCentered(this, GetCatalogText2(340), mtInformation, mbOK);
  });
  connect(Action(QStringLiteral("acHelpAbout")), &QAction::triggered, this, [this] {
    TfrmAboutNew about(this, *FSettings);
    about.SetShowOnStartupVisible(false);
    about.exec();
  });
  connect(Action(QStringLiteral("acCheckForUpdate")), &QAction::triggered, this, [this] { CheckForUpdates(true, false); });
}

void TfrmQuorvelMain::ApplyProxy() { ApplyApplicationProxy(FSettings->GetProxy()); }

// Returns true only when the update window was shown; an offer of translations alone returns
// false.
bool TfrmQuorvelMain::CheckForUpdates(bool manual, bool silent) {
  const auto offerTranslations = [this] {
    TfrmUpdatedLanguages languages(this, *FSettings);
    // The offer opens only if the current language is among the updated ones.
    if (!languages.Failed() && languages.HasCurrentLanguage()) {
      languages.exec();
      SetAllCaptions();
    }
  };
  const QDate lastCheck = FromDateTimeValue(FSettings->LastAutocheckForUpdate).date();
  // An automatic check is skipped if the last one was today or later: yesterday's date lets it
  // run, today's does not. A value of 0 does not hold it back, and a manual check ignores the
  // date.
  if (!manual && FSettings->LastAutocheckForUpdate > 0 && lastCheck >= QDate::currentDate()) {
    if (FSettings->Languages().Count() == 0) offerTranslations();
    return false;
  }
  // Must come before the update window is constructed, since its outcome is asked for straight
  // afterwards.
  ApplyProxy();
  TfrmUpdateInfo info(this, !manual, *FSettings);
  if (!info.Failed() && (info.Newer() || !silent)) {
    info.exec();
    SetAllCaptions();
    return true;
  }
  if (info.Failed() && !silent) {
    MessageDlgCentered(this,
                       TranslateText(QStringLiteral("The check for an update failed.")) + QStringLiteral("\n") +
                           TranslateText(QStringLiteral("Perhaps your internet connection is not available.")) +
                           (info.Check().Error.isEmpty() ? QString() : QStringLiteral("\n\n") + info.Check().Error),
                       mtError, mbOK);
  } else if (!info.Failed()) {
    // Reached only by a silent check that succeeded and found nothing newer.
    offerTranslations();
  }
  return false;
}

}  // namespace quorvel
