#pragma once

#include <QDialog>


class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quorvel {

class TImageView;

// The altitudes a prompt compares, in metres.
struct TAltitudeChange {
  double New = 0;
  double Existing = 0;
};

// Asks, photo by photo, whether an existing altitude is replaced by a new one.
class TfrmOverwriteHeightValue : public QDialog {
  Q_OBJECT

 public:
  // Modal results.
  static constexpr int mrYes = 6;
  static constexpr int mrYesToAll = 10;
  static constexpr int mrNo = 7;
  static constexpr int mrNoToAll = 9;
  static constexpr int mrCancel = 2;

  TfrmOverwriteHeightValue(QWidget *owner, const TAltitudeChange &altitudes);
  ~TfrmOverwriteHeightValue() override;

  void ShowImage(const QString &fileName);
  // Without further photos only Yes and No are offered (and the check box is cleared).
  void SetMultipleImages(bool value);
  void SetSetEmptyFieldsOnly(bool value);
  bool GetSetEmptyFieldsOnly() const;

  QWidget *pnlPreview;
  QLineEdit *edHeightOld;
  QLineEdit *edHeightNew;
  QCheckBox *cbtnSetEmptyFieldsOnly;
  QPushButton *btnYes;
  QPushButton *btnYesToAll;
  QPushButton *btnNo;
  QPushButton *btnNoToAll;
  QPushButton *btnCancel;

 protected:
  void reject() override;

 private:
  TImageView *FImageView;  // owned by the panel
};

}  // namespace quorvel
