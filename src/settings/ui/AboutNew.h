#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QAction;
class QSpacerItem;

namespace quorvel {

class TSettings;

// The about box: version, credits, the software the program uses, and the configuration folders.
class TfrmAboutNew : public QDialog {
  Q_OBJECT

 public:
  TfrmAboutNew(QWidget *owner, TSettings &settings);

  // Shows or hides "Show always on startup again".
  void SetShowOnStartupVisible(bool visible);

  QLabel *lblVersion;
  QLabel *lblQuorvelLinks;
  QLabel *lblManyThanks;
  QLabel *lblCredits;
  QLabel *lblUsedSoftware;
  QLabel *lblTesterCredit;
  QLabel *lblTranslations;
  QLabel *lblDonation;
  QLabel *imgDonation;
  QCheckBox *cbtnShowSplashOnStartup;
  QPushButton *btnConfigFolders;
  QAction *mnubtnConfigFolder;
  QAction *mnubtnExiftoolFolder;
  QPushButton *btnOk;

 private:
  TSettings &FSettings;
  QSpacerItem *FFoldersGap;
};

}  // namespace quorvel
