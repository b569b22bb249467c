#pragma once

#include "settings/updates/ProgramUpdate.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvel {

class TSettings;

// Says whether a newer program exists (checked when the dialog is made) and offers the translations.
class TfrmUpdateInfo : public QDialog {
  Q_OBJECT

 public:
  // `automatic`: the start-up check, which reports a beta only once.
  TfrmUpdateInfo(QWidget *owner, bool automatic, TSettings &settings);

  bool Failed() const { return !FCheck.Success; }
  bool Newer() const { return FCheck.Newer; }
  const TProgramUpdateCheck &Check() const { return FCheck; }
  // Lays the dialog out in the interface language.
  void SetCaptions();

  QLabel *Label1;
  QLabel *Label2;
  QLabel *Label3;
  QLabel *Label4;
  QLabel *lblLink;
  QLabel *lblLinkChanges;
  QPushButton *btnCheckForNewOrUpdatedLanguages;
  QPushButton *btnOk;

 private:
  void CheckForLanguagesClick();

  TSettings &FSettings;
  TProgramUpdateCheck FCheck;
};

}  // namespace quorvel
