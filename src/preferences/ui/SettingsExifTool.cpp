// The ExifTool page.
#include "common/text/Translation.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace quorvel {

// Builds two pairs, each a check box above the text field for its commands, and keeps the four
// controls in members for the dialog's other methods. The page is returned without a parent, so
// the caller has to place it in a widget that owns it.
QWidget *TfrmSettings::BuildExifToolPage() {
  using namespace SettingsPageParts;
  auto *page = new QWidget();
  auto *layout = Column(page);
  cbtnUseAdditionalExifToolCommandsBefore = new QCheckBox(Tr("Use Additional ExifTool Commands before Quorvel Commands:"));
  edAdditionalExifToolCommandsBefore = new QPlainTextEdit();
  cbtnUseAdditionalExifToolCommandsAfter = new QCheckBox(Tr("Use Additional ExifTool Commands after Quorvel Commands:"));
  edAdditionalExifToolCommandsAfter = new QPlainTextEdit();
  layout->addWidget(cbtnUseAdditionalExifToolCommandsBefore);
  layout->addWidget(edAdditionalExifToolCommandsBefore);
  layout->addWidget(cbtnUseAdditionalExifToolCommandsAfter);
  layout->addWidget(edAdditionalExifToolCommandsAfter);
  // toggled also fires when code changes the check state, so setting the boxes from stored values
  // reaches UpdateControls just as a click does.
  connect(cbtnUseAdditionalExifToolCommandsBefore, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  connect(cbtnUseAdditionalExifToolCommandsAfter, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  return page;
}

}  // namespace quorvel
