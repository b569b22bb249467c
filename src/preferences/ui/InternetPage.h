#pragma once

#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quorvel {

class TSettings;

// The Internet page: the proxy, taken from the system or entered, the time-out and the place service's
// free or commercial access.
class TInternetPage : public TSettingsPage {
  Q_OBJECT

 public:
  // The store's proxy and addresses serve the account query.
  TInternetPage(int tag, TSettings &settings);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;

  QCheckBox *cbtnProxyFromInternetExplorer;
  QLabel *lblProxyServer;
  QLineEdit *edProxyServer;
  QLabel *lblProxyPort;
  QLineEdit *edProxyPort;
  QSpinBox *edTimeout;
  QRadioButton *rbtnGeonamesUseFree;
  QLineEdit *edGeonamesUrl;
  QLabel *lblGeonamesFreeUser;
  QLineEdit *edGeonamesFreeUser;
  QLabel *lblGeonamesFreeNote;
  QRadioButton *rbtnGeonamesUseCommercial;
  QLabel *lblGeonamesCommercialUser;
  QLineEdit *edGeonamesCommercialUser;
  QLabel *lblGeonamesCommercialToken;
  QLineEdit *edGeonamesCommercialToken;
  QLabel *lblGeonamesCommercialUrl;
  QLineEdit *edGeonamesCommercialUrl;
  QPushButton *btnGeoNamesCommercialTest;
  QLabel *lblGeonamesRegister;
  QLabel *lblGeonamesMoreInfo;

 private:
  void SetProxyControls();
  void QueryAccount();

  TSettings &FSettings;
  QString FProxyServer;  // the configured proxy, apart from what the fields show
  int FProxyPort = 0;
};

}  // namespace quorvel
