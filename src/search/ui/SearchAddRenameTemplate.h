#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace quorvel {

// Asks for the name of a named search: an editable box with the existing names.
class TfrmSearchAddRenameTemplate : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSearchAddRenameTemplate(QWidget *owner);

  QLabel *lblName;
  QComboBox *coName;
  QPushButton *btnOk;
  QPushButton *btnCancel;

 private:
  void coNameChange();
};

// Shows the name dialog; true on OK, with the trimmed name.
bool ShowSearchTemplateNameDialog(QWidget *owner, const QString &caption, const QString &label, QString &name,
                                  const QStringList &names);

}  // namespace quorvel
