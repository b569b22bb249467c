/*
 * Runs the program update check while the dialog is being built and shows the outcome. The
 * constructor makes the widgets, stores the answer in FCheck and calls SetCaptions, which chooses
 * texts and visible labels from FCheck without asking the server again. The check blocks the
 * constructor, so the dialog appears with its result already in place. From here the user can go
 * on to TfrmUpdatedLanguages, after which SetCaptions runs again because an installed translation
 * can change the texts.
 */
#include "settings/updates/ui/UpdateInfo.h"

#include "common/base/SafeFormat.h"
#include "common/base/Version.h"
#include "common/interaction/Prompt.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"
#include "common/values/DateTimeValue.h"
#include "settings/Settings.h"
#include "settings/translations/ui/UpdatedLanguages.h"
#include "settings/updates/UpdateServer.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>


namespace quorvel {

namespace {

// Rich text is forced, so text that may hold markup characters, such as the server's version or an
// error, has to be escaped by the caller. Links arrive at the handler here, as the label does not
// open them itself.
QLabel *MakeLabel(QWidget *owner, const char *name) {
  auto *label = new QLabel(owner);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignHCenter);
  label->setTextFormat(Qt::RichText);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString &url) { OpenWebLink(url); });
  return label;
}

}  // namespace

TfrmUpdateInfo::TfrmUpdateInfo(QWidget *owner, bool automatic, TSettings &settings)
    : QDialog(owner), FSettings(settings) {
  setObjectName(QStringLiteral("frmUpdateInfo"));
  Label1 = MakeLabel(this, "Label1");
  Label2 = MakeLabel(this, "Label2");
  Label4 = MakeLabel(this, "Label4");
  Label3 = MakeLabel(this, "Label3");
  lblLink = MakeLabel(this, "lblLink");
  lblLinkChanges = MakeLabel(this, "lblLinkChanges");
  btnCheckForNewOrUpdatedLanguages = new QPushButton(this);
  btnCheckForNewOrUpdatedLanguages->setObjectName(QStringLiteral("btnCheckForNewOrUpdatedLanguages"));
  btnOk = new QPushButton(this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCheckForNewOrUpdatedLanguages, &QPushButton::clicked, this, [this] { CheckForLanguagesClick(); });

  auto *layout = new QVBoxLayout(this);
  // The order on screen is not that of the names: the current version (Label2) stands above the
  // result (Label1). The casts give the braced list one element type.
  for (QWidget *widget : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label4),
                          static_cast<QWidget *>(Label3), static_cast<QWidget *>(lblLink),
                          static_cast<QWidget *>(lblLinkChanges)})
    layout->addWidget(widget);
  layout->addSpacing(10);
  layout->addWidget(btnCheckForNewOrUpdatedLanguages, 0, Qt::AlignHCenter);
  layout->addSpacing(10);
  layout->addWidget(btnOk, 0, Qt::AlignHCenter);

  // When the release channel has nothing newer, a check by hand goes on to the beta channel, while
  // an automatic one does so only with AutocheckForBetaUpdate set.
  FCheck = CheckForProgramUpdate(settings, false, !automatic || settings.AutocheckForBetaUpdate, automatic);
  // A failed check leaves the old time in place, so it does not count as a check made.
  if (FCheck.Success) settings.LastAutocheckForUpdate = ToDateTimeValue(QDateTime::currentDateTime());
  SetCaptions();
}

void TfrmUpdateInfo::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Update Info")));
  const bool german = GermanInterface();
  const QString changes = UpdateServerAddress(german ? QStringLiteral("/changes-de/") : QStringLiteral("/en/changes-en/"));
  const QString download =
      UpdateServerAddress(german ? QStringLiteral("/download-de/") : QStringLiteral("/en/download-en/"));
  Label2->setText(SafeWideFormat(TranslateText(QStringLiteral("Your current version of Quorvel is %s")),
                                 {GetAppVersionString(QString(), false)})
                      .toHtmlEscaped() +
                  QStringLiteral(" BETA"));
  const bool newer = FCheck.Success && FCheck.Newer;
  if (!FCheck.Success) {
    Label1->setText(FCheck.Error.toHtmlEscaped());
  } else if (newer) {
    Label1->setText(TranslateText(FCheck.IsBeta ? QStringLiteral("A new BETA version of Quorvel is available")
                                                : QStringLiteral("A new version of Quorvel is available")));
    // A date of 0 means none was read and gives empty text instead of 1899-12-30; a value of 39114
    // is 2007-02-01.
    const QString date = FCheck.Date > 0 ? QLocale().toString(FromDateTimeValue(FCheck.Date).date(), QLocale::ShortFormat)
                                         : QString();
    // The three values go in by one arg call, so a "%2" inside the version text is not taken for a
    // placeholder.
    Label4->setText(QStringLiteral("<b>%1 (%2 %3)</b>")
                        .arg(FCheck.Version.toHtmlEscaped(), TranslateText(QStringLiteral("Released on")).toHtmlEscaped(),
                             date));
    Label3->setText(TranslateText(FCheck.IsBeta ? QStringLiteral("You can download it for testing at")
                                                : QStringLiteral("For more information about the new version please visit")));
    // The program is built where it runs: the beta comes as its source archive.
    if (FCheck.IsBeta)
      lblLink->setText(HtmlLink(UpdateServerAddress(QStringLiteral("/update/quorvel_beta.tar.gz")),
                                QStringLiteral("quorvel_beta.tar.gz")));
    else
      lblLink->setText(HtmlLink(download, download));
    lblLinkChanges->setText(
        HtmlLink(FCheck.IsBeta ? UpdateServerAddress(QStringLiteral("/mantis/changelog_page.php")) : changes,
                 TranslateText(QStringLiteral("See Changes"))));
  } else {
    Label1->setText(TranslateText(QStringLiteral("There's no new version available.")));
  }
  // These labels get their text only in the branch for a newer version, so they are hidden in the
  // other two.
  for (QLabel *label : {Label4, Label3, lblLink, lblLinkChanges}) label->setVisible(newer);
  btnCheckForNewOrUpdatedLanguages->setText(TranslateText(QStringLiteral("Check For Updated Languages")) +
                                            QStringLiteral("..."));
  btnCheckForNewOrUpdatedLanguages->setVisible(FCheck.Success);
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  setMinimumWidth(300);
  // Hidden labels take no room, so the window is fitted again to what is left.
  adjustSize();
}

void TfrmUpdateInfo::CheckForLanguagesClick() {
  // The constructor has already done the fetching, so the answers asked for below are ready at
  // once. A list with entries is shown in any case; failure is looked at only when the list is
  // empty.
  TfrmUpdatedLanguages languages(this, FSettings);
  if (languages.Count() > 0) {
    languages.exec();
    SetCaptions();
  } else if (languages.Failed()) {
    MessageDlgCentered(this,
                       TranslateText(QStringLiteral("The check for an update failed.")) + QStringLiteral("\n") +
                           languages.FailureText(),
                       mtError, mbOK);
  } else {
    MessageDlgCentered(this, TranslateText(QStringLiteral("There are no new or updated languages available at the moment.")),
                       mtInformation, mbOK);
  }
}

}  // namespace quorvel
