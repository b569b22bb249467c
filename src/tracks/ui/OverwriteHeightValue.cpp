/*
 * Shows an old and a new altitude beside a preview and returns the chosen button's number as the
 * dialog's result. The caller sets up the image, the check box and the single or multiple mode
 * before running it, and reads the check box afterwards. Nothing is written to an image here.
 */
#include "tracks/ui/OverwriteHeightValue.h"

#include "preview/ui/ImageView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Two decimals, so 123.456 shows as 123.46.
QString Metres(double value) { return QString::number(value, 'f', 2); }

}  // namespace

TfrmOverwriteHeightValue::TfrmOverwriteHeightValue(QWidget *owner, const TAltitudeChange &altitudes) : QDialog(owner) {
  setWindowTitle(tr("Overwrite Altitude"));
  pnlPreview = new QWidget(this);
  pnlPreview->setFixedSize(200, 150);
  FImageView = CreateDialogPreview(pnlPreview);
  edHeightOld = new QLineEdit(Metres(altitudes.Existing), this);
  edHeightNew = new QLineEdit(Metres(altitudes.New), this);
  for (QLineEdit *edit : {edHeightOld, edHeightNew}) edit->setReadOnly(true);
  cbtnSetEmptyFieldsOnly = new QCheckBox(tr("Set empty fields only"), this);
  btnYes = new QPushButton(tr("Yes"), this);
  btnYesToAll = new QPushButton(tr("Yes to All"), this);
  btnNo = new QPushButton(tr("No"), this);
  btnNoToAll = new QPushButton(tr("No to All"), this);
  btnCancel = new QPushButton(tr("Cancel"), this);
  // One table supplies both the results and the button order in the row, so a new answer has to be
  // added only here.
  const QList<QPair<QPushButton *, int>> answers{
      {btnYes, mrYes}, {btnYesToAll, mrYesToAll}, {btnNo, mrNo}, {btnNoToAll, mrNoToAll}, {btnCancel, mrCancel}};
  // The value is copied into a under its own name, because C++17 does not let a lambda capture a
  // structured binding directly.
  for (const auto &[button, answer] : answers) connect(button, &QPushButton::clicked, this, [this, a = answer] { done(a); });
  btnYes->setDefault(true);

  auto *fields = new QGridLayout;
  fields->addWidget(new QLabel(tr("The following existing altitude value") + QLatin1Char(':'), this), 0, 0);
  fields->addWidget(edHeightOld, 0, 1);
  fields->addWidget(new QLabel(tr("will be overwritten by") + QLatin1Char(':'), this), 1, 0);
  fields->addWidget(edHeightNew, 1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (const auto &answer : answers) buttons->addWidget(answer.first);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(pnlPreview, 0, Qt::AlignHCenter);
  layout->addLayout(fields);
  layout->addWidget(cbtnSetEmptyFieldsOnly);
  layout->addLayout(buttons);
  // Ties the window to its size hint, so it shrinks when SetMultipleImages hides controls and the
  // user can't resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmOverwriteHeightValue::~TfrmOverwriteHeightValue() = default;

void TfrmOverwriteHeightValue::ShowImage(const QString &fileName) { FImageView->LoadImage(fileName, QString(), 0); }

// Yes and No stay in both modes. Hiding btnCancel also changes what reject answers.
void TfrmOverwriteHeightValue::SetMultipleImages(bool value) {
  btnYesToAll->setVisible(value);
  btnNoToAll->setVisible(value);
  btnCancel->setVisible(value);
  cbtnSetEmptyFieldsOnly->setVisible(value);
  // A hidden tick would still be reported by GetSetEmptyFieldsOnly. For the clearing to hold,
  // SetSetEmptyFieldsOnly must be called before this, not after.
  if (!value) cbtnSetEmptyFieldsOnly->setChecked(false);
}

void TfrmOverwriteHeightValue::SetSetEmptyFieldsOnly(bool value) { cbtnSetEmptyFieldsOnly->setChecked(value); }

bool TfrmOverwriteHeightValue::GetSetEmptyFieldsOnly() const { return cbtnSetEmptyFieldsOnly->isChecked(); }

// Esc answers Cancel; with a single photo, where Cancel is not offered, No.
void TfrmOverwriteHeightValue::reject() { done(btnCancel->isVisibleTo(this) ? mrCancel : mrNo); }

}  // namespace quorvel
