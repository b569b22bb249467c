#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/DataTemplates.h"
#include "editing/EditDataForm.h"

#include <functional>

class QLabel;
class QListWidget;

namespace quorvel {

class TSettings;

// The manager of the data templates: new, edit, rename and delete. Each template is edited in the edit
// dialog and written with every field.
class TfrmTemplatesEdit : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // With settings the edit dialog offers its look-ups, favourites and recent values.
  TfrmTemplatesEdit(QWidget *owner, const QString &dataFolder, QString exifToolPath, TEditDataOptions options,
                    TSettings *settings = nullptr);

  void SetCaptions() override;
  void RefreshList();
  void SelectName(const QString &name);
  QString GetSelectedName() const;
  void UpdateButtons();
  // An empty name makes a new template.
  void EditTemplate(const QString &name);
  // Asks for a name until one is accepted; false when the user gave up.
  bool AskTemplateName(const QString &caption, QString &name);
  void btnNewClick();
  void btnEditClick();
  void btnRenameClick();
  void btnDeleteClick();

  // Edits a template's record under its name; true on OK. By default the edit dialog.
  std::function<bool(QWidget *owner, const QString &name, TImageData &record)> EditRecord;

  QLabel *lblTemplates;
  QListWidget *lbTemplates;
  QPushButton *btnNew;
  QPushButton *btnEdit;
  QPushButton *btnRename;
  QPushButton *btnDelete;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ShowCannotDelete(const QString &name);

  TDataTemplates FTemplates;
  QString FExifToolPath;
  TEditDataOptions FOptions;
  TSettings *FSettings;
};

}  // namespace quorvel
