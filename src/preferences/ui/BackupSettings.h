#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "preferences/BackupContents.h"

class QCheckBox;

namespace quorvel {

class TFileFormatGroups;

// Offers the parts of an extracted settings backup to restore, with their counts. It restores
// nothing itself; on OK with the configuration chosen it first asks about every value of the restored
// config.ini that decides what runs or where the program connects (programs, ExifTool arguments and
// field names, the proxy, the data folder, the map page, service addresses; Cancel returns here, No
// makes the extracted config.ini keep the current values of those keys).
class TfrmBackupSettings : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // folder: the extracted backup; currentConfigFile: the settings file in use.
  TfrmBackupSettings(QWidget *owner, TFileFormatGroups *fileFormatGroups, const QString &folder,
                     const QString &currentConfigFile,
                     const std::function<int(const QString &layoutsFile)> &countLayouts = {});

  bool GetRestoreConfiguration() const;
  bool GetRestoreLocationFavorites() const;
  bool GetRestoreSearchConditions() const;
  bool GetRestoreDataTemplates() const;
  bool GetRestoreLayouts() const;

  QCheckBox *cbtnRestoreConfiguration;
  QCheckBox *cbtnRestoreLocationFavorites;
  QCheckBox *cbtnRestoreSearchConditions;
  QCheckBox *cbtnRestoreDataTemplates;
  QCheckBox *cbtnRestoreLayouts;

 public Q_SLOTS:
  void accept() override;

 private:
  void cbtnRestoreConfigurationClick();
  // False when the user cancelled the question.
  bool ConfirmConfiguration();

  QString FFolder;
  QString FCurrentConfigFile;
};

}  // namespace quorvel
