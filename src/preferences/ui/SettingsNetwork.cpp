// The Internet page: the proxy, taken from the system or entered.
#include "common/text/Translation.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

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

namespace quorvel {

// Builds the proxy fields and the GeoNames group. The proxy fields have two roles: they show the
// system's proxy while the box is checked and the user's own entry while it is not. FProxyServer
// and FProxyPort hold that entry in the meantime.
QWidget *TfrmSettings::BuildNetworkPage() {
  using namespace SettingsPageParts;
  auto *page = new QWidget();
  auto *layout = Column(page);
  cbtnProxyFromInternetExplorer = new QCheckBox(Tr("Use the System's Proxy Settings"));
  layout->addWidget(cbtnProxyFromInternetExplorer);
  auto *proxy = new QFormLayout();
  edProxyServer = new QLineEdit();
  edProxyPort = new QLineEdit();
  proxy->addRow(Tr("Proxy Server:"), edProxyServer);
  proxy->addRow(Tr("Port:"), edProxyPort);
  edTimeout = Spin(0, 99999);
  proxy->addRow(Colon("Timeout for Webservices"), edTimeout);
  layout->addLayout(proxy);
  // clicked fires for the user's action but not for setChecked, so only a real click refills the
  // proxy fields from here.
  connect(cbtnProxyFromInternetExplorer, &QCheckBox::clicked, this, [this] {
    SetProxyControls();
    UpdateControls();
  });
  connect(edProxyServer, &QLineEdit::editingFinished, this, [this] {
    // While the system's proxy is shown, the text is not the user's and must not replace the
    // remembered entry.
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyServer = edProxyServer->text().trimmed();
  });
  connect(edProxyPort, &QLineEdit::editingFinished, this, [this] {
    // toInt gives 0 for text that is not a number, so "abc" is remembered as port 0 and " 8080 "
    // as 8080.
    if (!cbtnProxyFromInternetExplorer->isChecked()) FProxyPort = edProxyPort->text().trimmed().toInt();
  });

  QVBoxLayout *geonames = nullptr;
  layout->addWidget(Group(QStringLiteral("GeoNames"), geonames));
  rbtnGeonamesUseFree = new QRadioButton(Colon("Address of GeoNames Free Webservices"));
  edGeonamesUrl = new QLineEdit();
  edGeonamesFreeUser = new QLineEdit();
  rbtnGeonamesUseCommercial = new QRadioButton(Tr("Use Commercial Web Services"));
  edGeonamesCommercialUser = new QLineEdit();
  edGeonamesCommercialToken = new QLineEdit();
  // Masks the token on screen only; text() still returns it in full.
  edGeonamesCommercialToken->setEchoMode(QLineEdit::Password);
  edGeonamesCommercialUrl = new QLineEdit();
  btnGeoNamesCommercialTest = new QPushButton(Tr("Get Account Information..."));
  geonames->addWidget(rbtnGeonamesUseFree);
  geonames->addWidget(edGeonamesUrl);
  auto *freeForm = new QFormLayout();
  freeForm->addRow(Tr("User:"), edGeonamesFreeUser);
  geonames->addLayout(freeForm);
  geonames->addWidget(rbtnGeonamesUseCommercial);
  auto *commercialForm = new QFormLayout();
  commercialForm->addRow(Tr("User:"), edGeonamesCommercialUser);
  commercialForm->addRow(Tr("Token:"), edGeonamesCommercialToken);
  commercialForm->addRow(Tr("Address:"), edGeonamesCommercialUrl);
  geonames->addLayout(commercialForm);
  geonames->addWidget(btnGeoNamesCommercialTest, 0, Qt::AlignLeft);
  connect(btnGeoNamesCommercialTest, &QPushButton::clicked, this, &TfrmSettings::QueryAccount);
  connect(rbtnGeonamesUseFree, &QRadioButton::toggled, this, &TfrmSettings::UpdateControls);
  return page;
}

// Fills the two proxy fields from the source the check box selects. setText does not emit
// editingFinished, so the remembered entry stays untouched and comes back when the box is cleared.
void TfrmSettings::SetProxyControls() {
  if (cbtnProxyFromInternetExplorer->isChecked()) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.org/"))));
    // The list is in order of preference, so the first entry counts. A default-constructed proxy
    // has the type DefaultProxy and so falls under none below.
    const QNetworkProxy proxy = proxies.isEmpty() ? QNetworkProxy() : proxies.first();
    const bool none = proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy;
    // Without a concrete proxy the fields show an empty server and port 0.
    edProxyServer->setText(none ? QString() : proxy.hostName());
    edProxyPort->setText(QString::number(none ? 0 : proxy.port()));
  } else {
    edProxyServer->setText(FProxyServer);
    edProxyPort->setText(QString::number(FProxyPort));
  }
}

}  // namespace quorvel
