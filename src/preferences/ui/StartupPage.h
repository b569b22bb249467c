#pragma once

#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvel {

class TSettings;

// The Startup page: the first folder, the sorting and filter, and where the map starts.
class TStartupPage : public TSettingsPage {
  Q_OBJECT

 public:
  // The store lists the filter templates and the favourites; browseFolder starts an empty folder's choice.
  TStartupPage(int tag, TSettings &settings, const QString &browseFolder);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;

  QLineEdit *edFilesInitialDir;
  QCheckBox *cbtnUseLastSortingOnStartup;
  QRadioButton *rbtnStartupNoFilter;
  QRadioButton *rbtnStartupLastFilter;
  QRadioButton *rbtnStartupFilterTemplate;
  QComboBox *coStartupFilterTemplate;
  QCheckBox *cbtnInitialMapPositionUseLast;
  QLabel *lblInitialMapPositionFavorite;
  QComboBox *coInitialMapPositionFavorite;

 private:
  TSettings &FSettings;
};

}  // namespace quorvel
