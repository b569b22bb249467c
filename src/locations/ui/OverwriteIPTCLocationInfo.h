#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quorvel {

class TImageView;

// Shows an image's location fields beside the new values and asks whether to overwrite them.
class TfrmOverwriteIPTCLocationInfo : public QDialog {
  Q_OBJECT

 public:
  // Old and new values: "code / country", state, city, sublocation.
  TfrmOverwriteIPTCLocationInfo(QWidget *owner, const QStringList &oldValues, const QStringList &newValues);

  void SetImage(const QString &fileName);
  // Without more images only Yes and No show; Esc still cancels.
  void SetMultiple(bool moreImagesFollow);
  void SetEmptyFieldsOnly(bool on);
  bool GetEmptyFieldsOnly() const;

  QWidget *pnlPreview;
  TImageView *ImageView;  // owned by the panel
  QLineEdit *edOld[4];
  QLineEdit *edNew[4];
  QCheckBox *cbtnSetEmptyFieldsOnly;
  QPushButton *btnYes;
  QPushButton *btnYesToAll;
  QPushButton *btnNo;
  QPushButton *btnNoToAll;
  QPushButton *btnCancel;

 protected:
  void reject() override;
};

}  // namespace quorvel
