#pragma once

#include "common/ui/QuorvelCustomForm.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace quorvel {

// Asks for the name of a new data template beside the list of those that exist.
class TfrmSaveTemplate : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  explicit TfrmSaveTemplate(QWidget *owner);
  void SetCaptions() override;
  void ListTemplates(const QString &folder);
  // The trimmed name as typed.
  QString GetTemplateName() const;

  QLabel *lblName;
  QLineEdit *edName;
  QLabel *lblTemplates;
  QListWidget *lbTemplates;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void edNameChange();
};

// Lets the user pick one of the data templates.
class TfrmLoadTemplate : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  explicit TfrmLoadTemplate(QWidget *owner);
  void SetCaptions() override;
  void ListTemplates(const QString &folder);
  // The selected name; empty when none is selected.
  QString GetTemplateName() const;

  QLabel *lblTemplates;
  QListWidget *lbTemplates;

 private:
  void UpdateButtons();
};

}  // namespace quorvel
