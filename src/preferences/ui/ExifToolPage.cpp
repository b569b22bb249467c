/*
 * Edits two blocks of ExifTool commands, each with a check box that says whether it is used. Fill
 * turns the stored UTF-8 bytes into text, Apply turns the text back into bytes, and UpdateControls
 * lets a block be edited only while its box is checked.
 */
#include "preferences/ui/ExifToolPage.h"

#include "common/text/Translation.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvel {

TExifToolPage::TExifToolPage(int tag) : TSettingsPage(tag) {
  using namespace SettingsPageParts;
  auto *layout = Column(this);
  cbtnUseAdditionalExifToolCommandsBefore = new QCheckBox(Tr("Use Additional ExifTool Commands before Quorvel Commands:"));
  edAdditionalExifToolCommandsBefore = new QPlainTextEdit();
  cbtnUseAdditionalExifToolCommandsAfter = new QCheckBox(Tr("Use Additional ExifTool Commands after Quorvel Commands:"));
  edAdditionalExifToolCommandsAfter = new QPlainTextEdit();
  layout->addWidget(cbtnUseAdditionalExifToolCommandsBefore);
  layout->addWidget(edAdditionalExifToolCommandsBefore);
  layout->addWidget(cbtnUseAdditionalExifToolCommandsAfter);
  layout->addWidget(edAdditionalExifToolCommandsAfter);
  // setChecked emits toggled too, but only when the state changes: a box that Fill leaves as it
  // was does not run UpdateControls.
  connect(cbtnUseAdditionalExifToolCommandsBefore, &QCheckBox::toggled, this, &TExifToolPage::UpdateControls);
  connect(cbtnUseAdditionalExifToolCommandsAfter, &QCheckBox::toggled, this, &TExifToolPage::UpdateControls);
}

void TExifToolPage::Fill(const TSettingsValues &v) {
  cbtnUseAdditionalExifToolCommandsBefore->setChecked(v.UseAdditionalCommandsBefore);
  // The stored bytes have to be UTF-8; invalid ones would turn into replacement characters and be
  // stored that way by Apply.
  edAdditionalExifToolCommandsBefore->setPlainText(QString::fromUtf8(v.AdditionalCommandsBefore));
  cbtnUseAdditionalExifToolCommandsAfter->setChecked(v.UseAdditionalCommandsAfter);
  edAdditionalExifToolCommandsAfter->setPlainText(QString::fromUtf8(v.AdditionalCommandsAfter));
}

// The text is stored even while its box is off, so unused commands are kept. toPlainText parts the
// lines with a single \n, whatever line ends the stored text had.
void TExifToolPage::Apply(TSettingsValues &v) const {
  v.UseAdditionalCommandsBefore = cbtnUseAdditionalExifToolCommandsBefore->isChecked();
  v.AdditionalCommandsBefore = edAdditionalExifToolCommandsBefore->toPlainText().toUtf8();
  v.UseAdditionalCommandsAfter = cbtnUseAdditionalExifToolCommandsAfter->isChecked();
  v.AdditionalCommandsAfter = edAdditionalExifToolCommandsAfter->toPlainText().toUtf8();
}

void TExifToolPage::UpdateControls() {
  edAdditionalExifToolCommandsBefore->setEnabled(cbtnUseAdditionalExifToolCommandsBefore->isChecked());
  edAdditionalExifToolCommandsAfter->setEnabled(cbtnUseAdditionalExifToolCommandsAfter->isChecked());
}

}  // namespace quorvel
