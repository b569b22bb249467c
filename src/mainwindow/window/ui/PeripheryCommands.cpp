// The window's side of the settings' periphery: show-once hints, the about box, update checks, the proxy.
#include "mainwindow/window/ui/PeripheryCommands.h"

#include "common/base/Errors.h"
#include "common/values/DateTimeValue.h"
#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "platform/WebBrowser.h"
#include "settings/DonationPage.h"
#include "settings/hints/TipsAndHints.h"
#include "settings/hints/ui/QelTipOfTheDay.h"
#include "settings/Settings.h"
#include "settings/translations/ui/UpdatedLanguages.h"
#include "settings/ui/AboutNew.h"
#include "settings/updates/ui/UpdateInfo.h"
#include "settings/updates/UpdateServer.h"

#include <QAction>
#include <QDateTime>

namespace quorvel {

// Connects the help and hint commands to their dialogs and decides when an update check runs and
// what it shows. The constructor sets up the hints and the command handlers; the menu's check
// calls CheckForUpdates as a manual one, while a start check is limited to one a day.
// ApplySettings puts the proxy in place and is run again before each check that goes ahead.
// SetAllCaptions may be unset and is tested before each call.
TPeripheryCommands::TPeripheryCommands(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {
  InitTipsAndHints(context.Settings().SettingsFile(), QStringLiteral("Hints"), ShowHintWindow);
  connect(context.Action(QStringLiteral("acResetCoachingHints")), &QAction::triggered, this, [this] {
    // The about box shows at start again too.
    FContext.Settings().OptionsShowOnStartup = true;
    try {
      // When the reset fails, its error is shown and the confirmation below is left out.
      ResetTipsAndHints();
    } catch (const Error &error) {
      FContext.Window().ShowError(error.Message());
      return;
    }
    MessageDlgCentered(FContext.Window().Widget(), GetCatalogText2(340), mtInformation, mbOK);
  });
  connect(context.Action(QStringLiteral("acHelpAbout")), &QAction::triggered, this, [this] {
    TfrmAboutNew about(FContext.Window().Widget(), FContext.Settings());
    about.SetShowOnStartupVisible(false);
    about.exec();
  });
  connect(context.Action(QStringLiteral("acCheckForUpdate")), &QAction::triggered, this,
          [this] { CheckForUpdates(true, false); });
  connect(context.Action(QStringLiteral("acHelpDonation")), &QAction::triggered, this, [this] { OpenDonationPage(); });
}

void TPeripheryCommands::OpenDonationPage() {
  const QString page = DonationPageUrl(FContext.Settings().DonationSite, GetCurrentLanguage());
  if (OpenInWebBrowser(page)) return;
  MessageDlgCentered(FContext.Window().Widget(),
                     SafeWideFormat(TranslateText(QStringLiteral("The web page \"%s\" could not be opened.")), page),
                     mtError, mbOK);
}

void TPeripheryCommands::ApplySettings() {
  ApplyApplicationProxy(FContext.Settings().GetProxy());
  // Hidden without a site, since OpenDonationPage builds its address from that setting.
  FContext.Action(QStringLiteral("acHelpDonation"))->setVisible(!FContext.Settings().DonationSite.isEmpty());
}

// Returns true only when the update dialog was shown; the translations on offer or an error
// message still give false.
bool TPeripheryCommands::CheckForUpdates(bool manual, bool silent) {
  TSettings &settings = FContext.Settings();
  QWidget *owner = FContext.Window().Widget();
  const auto offerTranslations = [this, owner, &settings] {
    TfrmUpdatedLanguages languages(owner, settings);
    // Opened only when the list could be had and includes the current language.
    if (!languages.Failed() && languages.HasCurrentLanguage()) {
      languages.exec();
      if (SetAllCaptions) SetAllCaptions();
    }
  };
  // Without an update server there is nothing to check at start, and nothing to say.
  if (!manual && UpdateServerUrl().isEmpty()) return false;
  const QDate lastCheck = FromDateTimeValue(settings.LastAutocheckForUpdate).date();
  // A value of 0 means never checked. A last check today, or on a later date after the clock was
  // set back, skips this one, but with no languages installed the translations are still offered.
  if (!manual && settings.LastAutocheckForUpdate > 0 && lastCheck >= QDate::currentDate()) {
    if (settings.Languages().Count() == 0) offerTranslations();
    return false;
  }
  // The dialog's outcome is read before it is shown, so the proxy must be in place before the
  // dialog is created.
  ApplySettings();
  TfrmUpdateInfo info(owner, !manual, settings);
  // A silent check shows the dialog only for a newer version, any other check also when nothing is
  // new.
  if (!info.Failed() && (info.Newer() || !silent)) {
    info.exec();
    if (SetAllCaptions) SetAllCaptions();
    return true;
  }
  if (info.Failed() && !silent) {
    // The check's error says what happened: no update server, no connection or the server's error.
    MessageDlgCentered(owner,
                       TranslateText(QStringLiteral("The check for an update failed.")) + QStringLiteral("\n") +
                           info.Check().Error,
                       mtError, mbOK);
  } else if (!info.Failed()) {
    // Reached only by a silent check that succeeded and found nothing newer. A silent check that
    // failed says nothing.
    offerTranslations();
  }
  return false;
}

}  // namespace quorvel
