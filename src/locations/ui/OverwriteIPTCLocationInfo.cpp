/*
 * Sets four existing location values above four new ones, next to an image preview, and asks what
 * to do with them. The buttons and reject() all close through done() with their own code, so the
 * caller learns the answer from the dialog's result and reads the check box afterwards with
 * GetEmptyFieldsOnly. Nothing is written to an image here.
 */
#include "locations/ui/OverwriteIPTCLocationInfo.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "locations/ui/LocationPreview.h"
#include "preview/ui/ImageView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

TfrmOverwriteIPTCLocationInfo::TfrmOverwriteIPTCLocationInfo(QWidget *owner, const QStringList &oldValues,
                                                             const QStringList &newValues)
    : QDialog(owner) {
  setWindowTitle(Tr("Overwrite IPTC Location Info"));
  auto *layout = new QHBoxLayout(this);
  // A fixed border: the dialog takes the size of what it shows, narrower without a preview.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pnlPreview = CreatePreviewBox(this);
  ImageView = CreateDialogPreview(pnlPreview);
  layout->addWidget(pnlPreview, 0, Qt::AlignTop);

  auto *right = new QVBoxLayout;
  layout->addLayout(right);
  const char *labels[4] = {"Country", "State/Province", "City", "Sublocation"};
  // Adds a caption and four rows and stores the boxes in edits. A list shorter than four leaves
  // blank boxes, since value(i) gives an empty string past the end. With compare, a value that
  // differs from the old one at the same index is coloured; the comparison is exact, so "bonn"
  // against "Bonn" counts as different.
  const auto group = [&](const char *caption, QLineEdit **edits, const QStringList &values, const QStringList *compare) {
    right->addWidget(new QLabel(TrColon(caption), this));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
      grid->addWidget(new QLabel(TrColon(labels[i]), this), i, 0);
      edits[i] = new QLineEdit(values.value(i), this);
      edits[i]->setReadOnly(true);
      edits[i]->setFocusPolicy(Qt::NoFocus);
      edits[i]->setMinimumWidth(260);
      if (compare && values.value(i) != compare->value(i))
        edits[i]->setStyleSheet(QStringLiteral("color: rgb(192, 0, 75);"));
      grid->addWidget(edits[i], i, 1);
    }
    right->addLayout(grid);
  };
  group("The following existing IPTC location fields", edOld, oldValues, nullptr);
  group("will be overwritten by", edNew, newValues, &oldValues);
  cbtnSetEmptyFieldsOnly = new QCheckBox(Tr("Set empty fields only"), this);
  right->addWidget(cbtnSetEmptyFieldsOnly);

  auto *buttons = new QHBoxLayout;
  right->addLayout(buttons);
  buttons->addStretch();
  // The click handler copies result, because the parameter is gone by the time a button is
  // clicked.
  const auto button = [&](const char *caption, int result) {
    auto *b = new QPushButton(Tr(caption), this);
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons->addWidget(b);
    return b;
  };
  btnYes = button("Yes", mrYes);
  btnYesToAll = button("Yes to All", mrYesToAll);
  btnNo = button("No", mrNo);
  btnNoToAll = button("No to All", mrNoToAll);
  btnCancel = button("Cancel", mrCancel);
  btnYes->setDefault(true);
}

void TfrmOverwriteIPTCLocationInfo::SetImage(const QString &fileName) { ImageView->LoadImage(fileName, QString(), 0); }

void TfrmOverwriteIPTCLocationInfo::SetMultiple(bool moreImagesFollow) {
  btnYesToAll->setVisible(moreImagesFollow);
  btnNoToAll->setVisible(moreImagesFollow);
  // Esc still answers Cancel through QDialog::reject.
  btnCancel->setVisible(moreImagesFollow);
}

// QDialog's own reject would answer Rejected, which is 0. Esc and the window's close button come
// through here, so they give the same code as the Cancel button.
void TfrmOverwriteIPTCLocationInfo::reject() { done(mrCancel); }

void TfrmOverwriteIPTCLocationInfo::SetEmptyFieldsOnly(bool on) { cbtnSetEmptyFieldsOnly->setChecked(on); }

bool TfrmOverwriteIPTCLocationInfo::GetEmptyFieldsOnly() const { return cbtnSetEmptyFieldsOnly->isChecked(); }

}  // namespace quorvel
