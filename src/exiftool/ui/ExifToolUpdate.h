#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "exiftool/ExifToolVersionInfo.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quorvel {

class TLinkLabel;

// The notice about ExifTool's releases: the version in use, the newest one, their change notes, and
// the choice to set a release aside. ExifTool comes from the system's packages, so newer releases are
// installed through the package manager, not here.
class TfrmExifToolUpdate : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmExifToolUpdate(QWidget *owner, const QString &exifToolPath, const QString &installedVersion,
                     const TExifToolVersionInfo &versions);

  // Ticks the box when the text is the newest version.
  void SetIgnoredVersion(const QString &version);
  // The newest version when the box is ticked, else empty.
  QString GetIgnoredVersion() const;

  QLabel *lblExifToolInfo;
  QLabel *lblExifToolLink;
  QLabel *lblExifToolUpdateInfo;
  QLabel *lblExifToolFolder;
  // The program in use, linked to its folder.
  TLinkLabel *lblExifToolFolderLink;
  QLabel *lblPackageManager;
  QCheckBox *cbtnIgnoreCurrentUpdateVersion;
  QPushButton *btnShowDetails;
  QWidget *pnlDetails;
  QLabel *lblAvailableVersions;
  QListWidget *ListBox1;
  QLabel *lblHistory;
  QPlainTextEdit *RichEdit1;

 protected:
  // OK is the dialog's only answer: Esc and closing the window give it too, so a release set aside
  // stays set aside.
  void reject() override;

 private:
  void ShowHistory();

  QString FInstalled;
  QString FNewest;
  TExifToolVersionInfo FVersions;
};

}  // namespace quorvel
