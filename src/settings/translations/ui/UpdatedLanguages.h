#pragma once

#include "settings/translations/Languages.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvel {

class TSettings;

// The translations the update server offers (fetched when the dialog is made); installs the chosen ones.
class TfrmUpdatedLanguages : public QDialog {
  Q_OBJECT

 public:
  TfrmUpdatedLanguages(QWidget *owner, TSettings &settings);

  bool Failed() const { return FFailed; }
  // Why the list could not be fetched; empty when it was.
  QString FailureText() const { return FFailure; }
  int Count() const { return static_cast<int>(FLanguages.size()); }
  // An entry for the interface language is offered.
  bool HasCurrentLanguage() const;
  void SetCaptions();
  // Installs the selected entries; returns the codes that failed.
  QStringList InstallSelected();

  QLabel *lblNewOrUpdatedLanguages;
  QListWidget *TntListBox1;
  QPushButton *btnInstall;
  QPushButton *btnOk;

 private:
  void FillList();
  void UpdateInstallButton();

  TSettings &FSettings;
  std::vector<std::unique_ptr<TLanguage>> FLanguages;
  bool FFailed = false;
  QString FFailure;
};

}  // namespace quorvel
