#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/templates/TextTemplateEditing.h"

#include <array>
#include <map>
#include <utility>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace quorvel {

class TImageData;

// Edits a text template (a file name or caption with placeholders in braces): the placeholders come
// from menus, the options of the one under the caret show as controls, the result shows on an example
// image, and patterns are kept by name in the settings file.
class TfrmEditImageDataTextTemplate : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The example record may be null and is not owned. The section keeps the saved patterns; the
  // last-template key the text confirmed with OK.
  TfrmEditImageDataTextTemplate(QWidget *owner, TImageData *example, int imageCount, const QString &iniFile,
                                const QString &section, const QString &lastKey, bool fileName, bool imperial);

  void SetCaptions() override;
  void SetTemplate(const QString &text);
  QString GetTemplate() const;
  void done(int result) override;

  // The caret moved or the text changed: the options of the placeholder around it show.
  void ShowPlaceholderOptions();
  // The menu entry of a placeholder clicked.
  void FieldClicked(int identifier);
  TPlaceholderPanel VisiblePanel() const;

  QLineEdit *edTemplate;
  QLabel *lblExampleResult;
  QComboBox *coTemplates;
  QPushButton *btnSave;
  QPushButton *btnRemove;
  std::map<int, QToolButton *> MenuButtons;  // by field group; 7 is the file menu
  // The option panels, one shown at a time: the one of the placeholder under the caret, or an empty one.
  QStackedWidget *pnlPlaceholderOptions;
  QGroupBox *grpCounterOptions;
  // Starts reach 999,999,999,999,999: past an int, exact in a double.
  QDoubleSpinBox *edCounterStart;
  QRadioButton *rbtnCounterAutomatic;
  QRadioButton *rbtnCounterCustom;
  QSpinBox *edCounterDigits;
  QCheckBox *cbtnCounterRandom;
  QGroupBox *grpTextOptions;
  QSpinBox *edTextFrom;
  QSpinBox *edTextLength;
  QGroupBox *grpDateOptions;
  QToolButton *btnDateFormat;
  QMenu *mnuDateOptions;
  QGroupBox *grpCoordinatesOptions;
  QRadioButton *rbtnCoordinatesBoth;
  QRadioButton *rbtnCoordinatesLatitude;
  QRadioButton *rbtnCoordinatesLongitude;
  QRadioButton *rbtnCoordinateFormatHexagesimal;
  QRadioButton *rbtnCoordinateFormatDecimal;
  QSpinBox *edCoordinatesDecimals;
  QGroupBox *grpSpeedOptions;
  QGroupBox *grpAltitudeOptions;
  // Application default, metric, imperial.
  std::array<QRadioButton *, 3> SpeedButtons{};
  std::array<QRadioButton *, 3> AltitudeButtons{};

 private:
  QToolButton *CreateMenuButton(int group);
  void CreateOptionPanels();
  std::array<std::pair<QGroupBox *, TPlaceholderPanel>, 6> OptionPanels() const;
  void FillMenus();
  void WriteOptions(const QString &options);
  void TextChanged();
  void UpdateExample();
  void SelectMatchingPattern();
  void SaveClicked();
  void RemoveClicked();
  void FillPatterns();
  // Stores the named templates; a failure is told, the dialog goes on.
  void SavePatterns(bool skipLast);
  QString UnitCaption(const char *system, const char *unit) const;

  TImageData *FExample;
  int FImageCount;
  bool FFileName;
  bool FImperial;
  TTextTemplatePatterns FPatterns;
  bool FFilling = false;
};

}  // namespace quorvel
