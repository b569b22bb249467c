#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/EditDataForm.h"
#include "editing/EditLookups.h"
#include "locations/LocationFavorites.h"

#include <QUrl>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;

namespace quorvel {

class TImageData;
class TSettings;
class TfrmLocationFavorites;
class TCountries;

// The dialog that edits the metadata of one image or of several images one after the other. It
// changes the records it is given in memory; the opener decides what becomes of them.
class TfrmEditLocation : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmEditLocation(QWidget *owner, const TEditDataOptions &options, std::vector<std::shared_ptr<TImageData>> images);
  // Stores the boxes' recent values in the settings file given by UseSettings.
  ~TfrmEditLocation() override;

  void SetCaptions() override;
  // Pages: 2 source and description, 3 categories and keywords, 4 date, 5 contact, anything else location.
  void ShowPage(int page);
  // Shows a record; one that is not among the images shows the first.
  void LoadFromImage(const TImageData &record);
  // Checks the controls and writes them into the current record; false when a check failed.
  bool SaveToImage(bool checkPosition);
  TImageData *CurrentImage() const;
  int CurrentIndex() const { return FCurrentIndex; }
  // What a click on a contact link opens; empty when the text is refused.
  QUrl ContactLink(TImageDataItemType field) const;

  void accept() override;
  // The dialog edits the record of a data template of this name.
  void SetTemplateName(const QString &name);
  const QString &TemplateName() const { return FTemplateName; }
  void reject() override;

  // The commands beyond editing the shown values (EditLocationCommands.cpp). They need the settings;
  // without them their buttons stay hidden. The boxes' recent values are loaded from the settings file.
  void UseSettings(TSettings *settings);
  void btnSetForAllClick();
  void btnLoadFromTemplateClick();
  void btnSaveToTemplateClick();
  void btnLoadFromImageClick();
  void GetLocationInfo(bool all);
  void GetAltitude(bool all);
  void GetTimeZone(bool all);
  // Esc during a look-up: stops the run after the image at hand.
  void CancelLookup() { FCancel = true; }
  bool LookupRunning() const { return FLookupRunning; }
  void ApplyFavorite(int index);
  // The favourites dialog over the dialog's copy; OK marks the favourites changed.
  void btnFavoritesEditClick();
  // The favourites dialog was closed with OK: the dialog's OK hands them to the settings.
  bool FavoritesChanged() const { return FFavoritesChanged; }
  // Set by the opener; handed to the favourites dialog.
  std::function<void(TfrmLocationFavorites &)> OnShowInMap;
  // The field menu of a control, built as it opens; empty for a field without one.
  QMenu *FieldMenu(TImageDataItemType field);
  // Replaceable for tests: the web services and the choice of an image file.
  TAltitudeSource AltitudeSource;
  TTimeZoneSource TimeZoneSource;
  std::function<QString(QWidget *owner)> ChooseImageFile;

  QTabWidget *pc;
  QLineEdit *edLatitudeDecimal;
  QLineEdit *edLongitudeDecimal;
  QLineEdit *edLatitudeSexagesimal;
  QLineEdit *edLongitudeSexagesimal;
  QLineEdit *edDestLatitudeDecimal;
  QLineEdit *edDestLongitudeDecimal;
  QLineEdit *edDestLatitudeSexagesimal;
  QLineEdit *edDestLongitudeSexagesimal;
  QLineEdit *edDirection;
  QComboBox *coDirectionRef;
  QLineEdit *edAltitude;
  QLabel *lblAltitude;
  QPushButton *btnRemoveLocationData;
  QListWidget *lbKeywords;
  QComboBox *edKeywords;
  QListWidget *lbSuppCategories;
  QComboBox *edSuppCategories;
  QListWidget *lbFiles;
  QLabel *lblStatus;
  QPushButton *btnFirst;
  QPushButton *btnPrior;
  QPushButton *btnNext;
  QPushButton *btnLast;
  // The date page.
  QGroupBox *grpTakenDate;
  QRadioButton *rbtnTakenDateSetFixedDate;
  QDateEdit *edTakenDateDate;
  QTimeEdit *edTakenDateTime;
  QToolButton *btnTakenDateRemoveDate;
  QPushButton *btnTakenDateInsertDate;
  QRadioButton *rbtnTakenDateSetDateOffset;
  QGroupBox *grpTakenDateDateOffset;
  QComboBox *coTakenDateOffsetOperator;
  QSpinBox *edTakenDateOffsetDays;
  QTimeEdit *edTakenDateOffsetTime;
  QDateEdit *edTakenDateOffsetTargetDate;
  QTimeEdit *edTakenDateOffsetTargetTime;
  QGroupBox *grpTimezone;
  QComboBox *coTakenDateTimeZone;
  QDateEdit *edCreatedDateDate;
  QTimeEdit *edCreatedDateTime;
  QComboBox *coCreatedDateTimeZone;
  QPushButton *btnCreatedDateInsert;
  QToolButton *btnCreatedDateRemove;
  QCheckBox *cbtnFromTakenDate;
  QDateEdit *edReleaseDateDate;
  QTimeEdit *edReleaseDateTime;
  QComboBox *coReleaseDateTimeZone;
  QPushButton *btnReleaseDateInsert;
  QToolButton *btnReleaseDateRemove;
  const TEditDateForm &DateForm() const { return FDateForm; }
  QPushButton *btnSetForAll;
  QPushButton *btnLoadFromTemplate;
  QPushButton *btnLoadFromImage;
  QPushButton *btnSaveToTemplate;
  QGroupBox *grpWeb;
  QPushButton *btnGetLocationInfo;
  QPushButton *btnGetLocationInfoForAll;
  QPushButton *btnGetAltitude;
  QPushButton *btnGetAltitudeForAll;
  QPushButton *btnGetTimezone;
  QPushButton *btnGetTimezoneForAll;
  QProgressBar *pbGetLocationInfos;
  QProgressBar *pbGetAltitude;
  QProgressBar *pbGetTimezone;
  QLabel *lblFavorites;
  QComboBox *coFavorites;
  QPushButton *btnFavoritesEdit;

  // The text control of each text field: an editable combo box, a line edit or a memo.
  std::map<TImageDataItemType, QWidget *> FieldControls;
  std::map<TImageDataItemType, QMenu *> FieldMenus;

  // Field menus of every control (lists and their input boxes too), the list boxes' clipboard
  // actions, the country table, control marks, the keyword list from the controls and the favourite
  // selection (EditLocationFieldMenu.cpp, EditLocationControls.cpp).
  // The menu of any control with a "..." button, built as it opens; null for a control without one.
  QMenu *ControlMenu(QWidget *control);
  // The menu of a list field's list box.
  QMenu *ListMenu(TImageDataItemType field);
  std::map<QWidget *, QMenu *> ControlMenus;
  QAction *acInsertFromClipboard;
  QAction *acCopySelectionToClipboard;
  QAction *acSelectAll;
  QAction *acDeleteSelection;
  // The list box the four list actions work on: the one last entered.
  QListWidget *ListActionTarget() const { return FListTarget; }
  QComboBox *coCountryCode;
  QComboBox *edCountry;
  // Selects the first favourite that matches the current record as the controls show it.
  void SelectMatchingFavorite();

 private:
  void CreateListActions();
  void InsertFromClipboard(QListWidget *list);
  void CopySelectionToClipboard(QListWidget *list);
  void DeleteSelection(QListWidget *list);
  void FillCountries();
  void CountryCodeSelected();
  void CountryExit();
  // After a position or a keyword field was left: geo tags and keyword fields into the keyword list.
  void UpdateKeywordsFromControls();
  void RefreshControlMarks();
  void ShowListEntryMarks(TImageDataItemType field);
  void EnableControls(bool idle, bool position);
  std::unique_ptr<TCountries> FCountries;
  QListWidget *FListTarget = nullptr;
  bool FCoordinateTyped = false;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *CreateLocationPage();
  QWidget *CreateFieldPage(const std::vector<TImageDataItemType> &fields);
  QWidget *CreateKeywordsPage();
  QWidget *CreateDatePage();
  QWidget *CreateWebBox();
  // The field's control with its "..." button, whose menu copies values between fields, images and the
  // recent-values lists (EditLocationFieldMenu.cpp).
  QWidget *WithFieldMenu(TImageDataItemType field, QWidget *control);
  void BuildFieldMenu(QMenu *menu, QWidget *control);
  std::vector<TImageData *> TargetImages() const;
  void EditHistory(TImageDataItemType field);
  void AddToRecentValues(QComboBox *box);
  // A box whose text changed since it got the focus adds the text to its recent values.
  void LeaveFieldBox(QComboBox *box);
  void CreateCommandRow();
  void SetCommandCaptions();
  void FillFavorites();
  // The frame of the three look-ups: the list, the progress bar, the running flag and the controls.
  void RunLookup(bool all, QProgressBar *bar, const std::function<void(const std::vector<std::shared_ptr<TImageData>> &,
                                                                         const std::function<void()> &)> &work);
  void ShowCurrentAgain();
  // Shows the date form in the date page's widgets and refreshes its marks.
  void ShowDateValues();
  void ShowZoneBox(QComboBox *combo, const TTimeZoneBox &box);
  void SetDateCaptions();
  QWidget *CreateFieldControl(TImageDataItemType field);
  QLineEdit *CoordinateEdit(int slot, TCoordinateEdit edit) const;
  void ShowFormValues();
  void ShowListEntries(TImageDataItemType field);
  void ReadTextControls();
  void SetFieldText(TImageDataItemType field, const QString &text);
  QString FieldText(TImageDataItemType field) const;
  void GoTo(int index);
  void UpdateControls();
  // A page whose values differ from the file shows "*" before its caption.
  void RefreshMarks();

  TEditDataForm FForm;
  TEditDateForm FDateForm;
  // Per image: the dates as the dialog found them (taken, created, release) and the taken-date zone
  // chosen for it, which breaks ties between zones of equal offset.
  std::vector<std::array<double, 3>> FOriginalDates;
  std::vector<QString> FZoneIds;
  bool FDateGuard = false;
  TEditDataOptions FOptions;
  std::vector<std::shared_ptr<TImageData>> FImages;
  int FCurrentIndex = -1;
  QStringList FTabCaptions;
  bool FLoading = false;
  QString FTemplateName;
  TSettings *FSettings = nullptr;
  std::unique_ptr<TLocationFavorites> FFavorites;
  std::atomic<bool> FCancel{false};
  bool FLookupRunning = false;
  bool FCopyForAll = false;
  QComboBox *FEnteredBox = nullptr;
  QString FEnteredText;
  bool FFavoritesChanged = false;
};

}  // namespace quorvel
