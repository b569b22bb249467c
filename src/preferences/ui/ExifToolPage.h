#pragma once

#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QPlainTextEdit;

namespace quorvel {

// The ExifTool page: the user's own commands before and after the program's.
class TExifToolPage : public TSettingsPage {
  Q_OBJECT

 public:
  explicit TExifToolPage(int tag);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;

  QCheckBox *cbtnUseAdditionalExifToolCommandsBefore;
  QPlainTextEdit *edAdditionalExifToolCommandsBefore;
  QCheckBox *cbtnUseAdditionalExifToolCommandsAfter;
  QPlainTextEdit *edAdditionalExifToolCommandsAfter;
};

}  // namespace quorvel
