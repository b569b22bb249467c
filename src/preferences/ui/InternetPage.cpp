/*
 * Builds the page for the proxy, the web service time-out and the GeoNames access, and moves its
 * values between the widgets and TSettingsValues. Fill loads them, clicks and finished edits keep
 * the page's state current, and Apply writes it back. The proxy fields serve two ends: they show
 * either the system's proxy or the configured one, so the configured one is held apart in
 * FProxyServer and FProxyPort. QueryAccount stands outside this round trip: it goes out at once,
 * with the typed user and token but the stored proxy, time-out and address.
 */
#include "preferences/ui/InternetPage.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "common/web/Download.h"
#include "locations/WebClient.h"
#include "preferences/AccountInformation.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>

namespace quorvel {

// Only creates and wires the widgets; their values come with Fill. UpdateControls touches both
// groups, so the widgets it names must exist before any signal can reach it.
TInternetPage::TInternetPage(int tag, TSettings &settings) : TSettingsPage(tag), FSettings(settings) {
  using namespace SettingsPageParts;
  auto *layout = Column(this);
  cbtnProxyFromInternetExplorer = new QCheckBox(Tr("Use the System's Proxy Settings"));
  layout->addWidget(cbtnProxyFromInternetExplorer);
  auto *proxy = new QFormLayout();
  edProxyServer = new QLineEdit();
  edProxyPort = new QLineEdit();
  lblProxyServer = new QLabel(Tr("Proxy Server:"));
  lblProxyPort = new QLabel(Tr("Port:"));
  proxy->addRow(lblProxyServer, edProxyServer);
  proxy->addRow(lblProxyPort, edProxyPort);
  edTimeout = Spin(kTimeoutSecondsRange);
  proxy->addRow(Colon("Timeout for Webservices"), edTimeout);
  layout->addLayout(proxy);
  // Reacts to clicked, not toggled: a setChecked from code does not emit it, and Fill calls
  // SetProxyControls itself once the configured proxy is loaded.
  connect(cbtnProxyFromInternetExplorer, &QCheckBox::clicked, this, [this] {
    SetProxyControls();
    UpdateControls();
  });
  // While the box is checked the field shows the system's proxy, and storing that text would
  // overwrite the configured server. The port below is guarded in the same way.
  connect(edProxyServer, &QLineEdit::editingFinished, this, [this] {
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyServer = edProxyServer->text().trimmed();
  });
  // toInt gives 0 for an empty text or one that is no number, so the configured port becomes 0
  // then.
  connect(edProxyPort, &QLineEdit::editingFinished, this, [this] {
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyPort = edProxyPort->text().trimmed().toInt();
  });

  // Group hands back the layout inside the new box through this pointer; it is null until that
  // call.
  QVBoxLayout *geonames = nullptr;
  layout->addWidget(Group(QStringLiteral("GeoNames"), geonames));
  rbtnGeonamesUseFree = new QRadioButton(Colon("Address of GeoNames Free Webservices"));
  edGeonamesUrl = new QLineEdit();
  edGeonamesFreeUser = new QLineEdit();
  rbtnGeonamesUseCommercial = new QRadioButton(Tr("Use Commercial Web Services"));
  edGeonamesCommercialUser = new QLineEdit();
  edGeonamesCommercialToken = new QLineEdit();
  // Only the display is masked: text() still returns the token as typed, which Apply and
  // QueryAccount rely on.
  edGeonamesCommercialToken->setEchoMode(QLineEdit::Password);
  edGeonamesCommercialUrl = new QLineEdit();
  btnGeoNamesCommercialTest = new QPushButton(Tr("Get Account Information..."));
  geonames->addWidget(rbtnGeonamesUseFree);
  geonames->addWidget(edGeonamesUrl);
  auto *freeForm = new QFormLayout();
  lblGeonamesFreeUser = new QLabel(Tr("User:"));
  freeForm->addRow(lblGeonamesFreeUser, edGeonamesFreeUser);
  geonames->addLayout(freeForm);
  lblGeonamesFreeNote = Note(TranslateText(QStringLiteral("For better reliability and performance of the free services "
                                                         "you may register yourself and use your own user name.")));
  geonames->addWidget(lblGeonamesFreeNote);
  lblGeonamesRegister = LinkLabel(TranslateText(QStringLiteral("Register here...")),
                                  QStringLiteral("https://www.geonames.org/login"), "lblGeonamesRegister");
  geonames->addWidget(lblGeonamesRegister);
  geonames->addWidget(rbtnGeonamesUseCommercial);
  auto *commercialForm = new QFormLayout();
  lblGeonamesCommercialUser = new QLabel(Tr("User:"));
  // The token's label leads to the account page where the token is found.
  lblGeonamesCommercialToken =
      LinkLabel(Tr("Token:"), QStringLiteral("https://www.geonames.org/manageaccount"), "lblGeonamesCommercialToken");
  lblGeonamesCommercialUrl = new QLabel(Tr("Address:"));
  commercialForm->addRow(lblGeonamesCommercialUser, edGeonamesCommercialUser);
  commercialForm->addRow(lblGeonamesCommercialToken, edGeonamesCommercialToken);
  commercialForm->addRow(lblGeonamesCommercialUrl, edGeonamesCommercialUrl);
  geonames->addLayout(commercialForm);
  geonames->addWidget(btnGeoNamesCommercialTest, 0, Qt::AlignLeft);
  geonames->addWidget(Note(TranslateText(QStringLiteral(
      "Sometimes the web services offered by GeoNames, which are used by Quorvel to retrieve location information "
      "are not available, for example because of overloading. To avoid these problems, GeoNames offers commercial "
      "services which are available without any problems."))));
  lblGeonamesMoreInfo = LinkLabel(TranslateText(QStringLiteral("More Info...")),
                                  QStringLiteral("https://www.geonames.org/commercial-webservices.html"),
                                  "lblGeonamesMoreInfo");
  geonames->addWidget(lblGeonamesMoreInfo);
  connect(btnGeoNamesCommercialTest, &QPushButton::clicked, this, &TInternetPage::QueryAccount);
  // One connection serves both radio buttons: they share a parent and exclude each other, so
  // choosing either one toggles this one.
  connect(rbtnGeonamesUseFree, &QRadioButton::toggled, this, &TInternetPage::UpdateControls);
}

// The configured proxy has to be in its members before SetProxyControls runs, since that method
// fills the fields from them when the box is unchecked.
void TInternetPage::Fill(const TSettingsValues &v) {
  cbtnProxyFromInternetExplorer->setChecked(v.ProxyFromIE);
  FProxyServer = v.ProxyServer;
  FProxyPort = v.ProxyPort;
  SetProxyControls();
  edTimeout->setValue(v.TimeoutSeconds);
  // Both buttons are set because Qt ignores setChecked(false) on the checked button of an
  // exclusive group. With false here and the commercial button checked, this line changes nothing,
  // and the next one, checking the free button, releases it.
  rbtnGeonamesUseCommercial->setChecked(v.GeoNamesUseCommercial);
  rbtnGeonamesUseFree->setChecked(!v.GeoNamesUseCommercial);
  edGeonamesUrl->setText(v.GeoNamesFreeUrl);
  edGeonamesFreeUser->setText(v.GeoNamesFreeUser);
  edGeonamesCommercialUser->setText(v.GeoNamesCommercialUser);
  edGeonamesCommercialToken->setText(v.GeoNamesCommercialToken);
  edGeonamesCommercialUrl->setText(v.GeoNamesCommercialUrl);
}

// Takes the proxy from the members, not from the fields. With 8080 configured and the system's
// port 3128 on show, 8080 is written, so the user's own entry is still there when the box is
// unchecked later.
void TInternetPage::Apply(TSettingsValues &v) const {
  v.ProxyFromIE = cbtnProxyFromInternetExplorer->isChecked();
  v.ProxyServer = FProxyServer;
  v.ProxyPort = FProxyPort;
  v.TimeoutSeconds = edTimeout->value();
  v.GeoNamesUseCommercial = rbtnGeonamesUseCommercial->isChecked();
  v.GeoNamesFreeUrl = edGeonamesUrl->text();
  v.GeoNamesFreeUser = edGeonamesFreeUser->text();
  v.GeoNamesCommercialUser = edGeonamesCommercialUser->text();
  v.GeoNamesCommercialToken = edGeonamesCommercialToken->text();
  v.GeoNamesCommercialUrl = edGeonamesCommercialUrl->text();
}

// Derives every enabled state from the proxy box and the free button alone, so it can be called at
// any time and in any order. One of the two GeoNames sets is enabled, the other grey.
void TInternetPage::UpdateControls() {
  // Labels and notes grey with their fields.
  using TControls = std::initializer_list<QWidget *>;
  const bool ownProxy = !cbtnProxyFromInternetExplorer->isChecked();
  for (QWidget *control : TControls{lblProxyServer, edProxyServer, lblProxyPort, edProxyPort})
    control->setEnabled(ownProxy);
  const bool free = rbtnGeonamesUseFree->isChecked();
  // The links draw themselves grey while disabled.
  for (QWidget *control :
       TControls{edGeonamesUrl, lblGeonamesFreeUser, edGeonamesFreeUser, lblGeonamesFreeNote, lblGeonamesRegister})
    control->setEnabled(free);
  for (QWidget *control : TControls{lblGeonamesCommercialUser, edGeonamesCommercialUser, edGeonamesCommercialToken,
                                    lblGeonamesCommercialUrl, edGeonamesCommercialUrl, btnGeoNamesCommercialTest,
                                    lblGeonamesCommercialToken})
    control->setEnabled(!free);
}

// Swaps what the two proxy fields show and leaves FProxyServer and FProxyPort untouched, which is
// what lets the box be switched back and forth without losing the entry.
void TInternetPage::SetProxyControls() {
  if (cbtnProxyFromInternetExplorer->isChecked()) {
    // The system may choose a proxy by address, so it is asked about a sample http address, and
    // only the first proxy of the answer is shown.
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.org/"))));
    // A default-made QNetworkProxy has the type DefaultProxy, so an empty list counts as no proxy
    // below: the server is left blank and the port reads 0.
    const QNetworkProxy proxy = proxies.isEmpty() ? QNetworkProxy() : proxies.first();
    const bool none = proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy;
    edProxyServer->setText(none ? QString() : proxy.hostName());
    edProxyPort->setText(QString::number(none ? 0 : proxy.port()));
  } else {
    edProxyServer->setText(FProxyServer);
    edProxyPort->setText(QString::number(FProxyPort));
  }
}

// Runs the query within the click and shows the answer in a message box. It changes neither the
// page nor the store.
void TInternetPage::QueryAccount() {
  const TWaitCursorScope wait;
  TWebClient client;
  // The proxy as the store holds it, not the page's unsaved fields.
  client.Proxy = FSettings.GetProxy();
  // A stored time-out of 0 would let the query block the dialog for good.
  client.ReadTimeoutMs = FSettings.InternetTimeout > 0 ? FSettings.InternetTimeout : kDownloadTimeoutMs;
  const QString user = edGeonamesCommercialUser->text().trimmed();
  // User and token come from the fields, so an account can be tried before the settings are
  // stored. The address is the store's GeoNamesAccountUrl, not the commercial address entered on
  // the page.
  const TAccountAnswer answer =
      QueryGeoNamesAccount(client, FSettings.GeoNamesAccountUrl, user, edGeonamesCommercialToken->text().trimmed());
  MessageDlgCentered(window(), answer.Text, answer.Kind, mbOK);
}

}  // namespace quorvel
