#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/ui/QuorvelCustomForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace quorvel {

class TExportGoogleEarthSettings;
class TImageData;
class TQelColorButton;
class TSettings;

// The options of a KML/KMZ export before the file is chosen: placemark names, the description's
// fields and language, thumbnails, links to the originals, markers and tracks, with named templates.
// OK leaves the dialog's values in the settings object.
class TfrmExportGoogleEarth : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // Neither the records nor the settings are owned.
  TfrmExportGoogleEarth(QWidget *owner, const std::vector<std::shared_ptr<TImageData>> &records,
                        TExportGoogleEarthSettings &exportSettings, TSettings &settings);

  void SetCaptions() override;
  // Whether any track is shown on the map: without one the track options stay off.
  void SetTracksEnabled(bool enabled);

  void SettingsToControls();
  void ControlsToSettings();
  void UpdateControlStates();
  void UpdateCaptionExample();
  // Asks whether to keep the link option when a name to link to has non-ASCII characters.
  void CheckLinkableFileNames();
  void LoadTemplate(const QString &name);
  void SaveTemplateClick();
  void RemoveTemplateClick();
  void btnOkClick();
  void MoveField(int delta);
  void ToggleGroup();

  // Edits the custom caption's template; true on OK with the new text. Replaced in tests.
  std::function<bool(QString &text)> EditCaptionTemplate;

  QRadioButton *rbtnCaptionFilename;
  QRadioButton *rbtnCaptionTime;
  QRadioButton *rbtnCaptionNumber;
  QRadioButton *rbtnCaptionCustom;
  QComboBox *edCaptionCustom;
  QPushButton *btnEditCaptionCustom;
  QLabel *lblCaptionCustomExample;
  QSpinBox *edThumbnailSize;
  QSpinBox *edThumbnailQuality;
  QLabel *lblThumbnailQuality;
  QCheckBox *cbtnExportDateAndTime;
  QCheckBox *cbtnLinkOriginals;
  QLabel *lblWebsite;
  QComboBox *edWebsite;
  QCheckBox *cbtnUseOriginals;
  QRadioButton *rbtnMarkerIconQuorvel;
  QRadioButton *rbtnMarkerIconImage;
  QListWidget *lbInfoFields;
  QPushButton *btnFieldsCheckAll;
  QPushButton *btnFieldsCheckNone;
  QPushButton *btnFieldsAddOrRemoveGroup;
  QPushButton *btnFieldUp;
  QPushButton *btnFieldDown;
  QComboBox *coLanguages;
  QCheckBox *cbtnInfoFieldsWithLineBreaks;
  QCheckBox *cbtnIncludeVisibleTracks;
  QLabel *lblTrackWidth;
  QSpinBox *edTrackWidth;
  QRadioButton *rbtnTrackColorFromMap;
  QRadioButton *rbtnTrackColorCustom;
  TQelColorButton *btnTrackColorCustom;
  QCheckBox *cbtnExportAsWaypoints;
  QComboBox *coTemplates;
  QPushButton *btnSave;
  QPushButton *btnRemove;

 private:
  void CreateControls();
  void ConnectChanges();
  void OptionChanged();
  void FillTemplates(const QString &select);
  void FillLanguages();
  void EditCaptionClick();

  const std::vector<std::shared_ptr<TImageData>> &FRecords;
  TExportGoogleEarthSettings &FExportSettings;
  TSettings &FSettings;
  QGroupBox *FCaptionGroup = nullptr;
  QGroupBox *FImageGroup = nullptr;
  QGroupBox *FMarkerGroup = nullptr;
  QGroupBox *FFieldsGroup = nullptr;
  QGroupBox *FTracksGroup = nullptr;
  QLabel *FThumbnailSizeLabel = nullptr;
  QLabel *FTemplatesLabel = nullptr;
  bool FLoading = false;
};

}  // namespace quorvel
