#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/ControlPositionInfos.h"
#include "editing/EditDataForm.h"
#include "editing/EditLookups.h"
#include "locations/LocationFavorites.h"

#include <QSizePolicy>
#include <QUrl>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class TImageData;
class TImageView;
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

  // The window's frame (EditLocationLayout.cpp): with several images the preview, the status line and
  // the file list stand left of the pages; the stored window sizes; navigation between the images.
  QWidget *pnlPreview2;
  QWidget *pnlPreview;
  QSplitter *splFiles;
  QWidget *pnlEdit;
  QAction *acFirst;
  QAction *acPrior;
  QAction *acNext;
  QAction *acLast;
  QAction *acGotoNextWithoutData;
  QAction *acGotoPriorWithoutData;
  QPushButton *btnGotoPriorWithoutData;
  QPushButton *btnGotoNextWithoutData;
  TImageView *Preview() const { return FPreview; }
  // From the image after (before) the current one on, wrapping around: the first that lacks a position
  // or location text; none found leaves the current image.
  void GotoWithoutData(bool forward);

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
  // The index of that favourite; -1 for none.
  int MatchingFavorite();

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
  // A country code, country, state, city or sublocation is shown.
  bool ShowsLocationText() const;
  std::unique_ptr<TCountries> FCountries;
  QListWidget *FListTarget = nullptr;
  bool FCoordinateTyped = false;

  // The list fields' input boxes (EditLocationListInput.cpp).
  QComboBox *ListInput(TImageDataItemType field) const;
  void WatchListInput(QComboBox *input);
  // The box's text into its list, as Return does.
  void EnterListInput(TImageDataItemType field);
  // A printable key pressed in a list goes to its input box; false for other keys.
  bool TypeIntoListInput(QListWidget *list, QKeyEvent *key);
  // Every store adds what was typed into an input box but not yet entered.
  void EnterTypedListInputs();
  // Loading another image empties the input boxes.
  void ClearListInputs();
  std::set<QComboBox *> FTypedInputs;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void CreateFrame();
  void SetFrameCaptions();
  // The preview, status line and file list follow the current image.
  void ShowCurrentInFrame();
  // File names are bold for images with changes: the shown one's marks, else all images' records.
  void RefreshFileMarks(bool all);
  // Moves to an image; the focused control keeps the focus.
  void Navigate(int index);
  bool ImageLacksLocation(int index) const;
  // Window sizes and file-list height in the settings file: read with the settings, applied when the
  // window is first shown, written when the dialog goes.
  void LoadFrameSettings();
  void ApplyWindowSizes();
  void SaveFrameSettings();
  TImageView *FPreview = nullptr;
  int FStoredWidth = 0;
  int FStoredHeight = 0;
  int FStoredListHeight = 0;
  bool FFrameShown = false;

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
  // Shows the current image again, then what went wrong in an altitude or time-zone look-up, if anything.
  void ReportLookup(TLookupKind kind, const TLookupRun &run, int count);
  // Shows the date form in the date page's widgets, but for the box typed into, and refreshes its marks.
  void ShowDateValues(const QWidget *typedInto = nullptr);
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
  // Per image: the dates as the dialog found them (taken, created, release). The taken-date zone id
  // lives in the record, where it breaks ties between zones of equal offset.
  std::vector<std::array<double, 3>> FOriginalDates;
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

  // The field panels and groups of the pages, the custom view that gathers them on a page of its own and
  // the stored view and active page (EditLocationCustomView.cpp).
 public:
  QWidget *tabCustomView = nullptr;
  QScrollArea *ScrollBox1 = nullptr;
  QPushButton *btnEditCustomView = nullptr;
  TControlPositionInfos &CustomViewEntries() { return FCustomView; }
  // The custom view field dialog; OK lays the view out again.
  void btnEditCustomViewClick();

 protected:
  // In the custom view Tab follows the view's order.
  bool focusNextPrevChild(bool next) override;

 private:
  // A field's panel: its label and its control with the control's buttons.
  QWidget *FieldPanel(TImageDataItemType field);
  QWidget *CreateSourcePage();
  QWidget *CreateCustomViewPage();
  void SetCustomViewCaptions();
  void RegisterCustomViewEntries();
  void pcChange(int index);
  void LayoutCustomView();
  void RestoreAll();
  void KeepPagesInSight();
  void RestorePosition(TControlPositionInfo &info);
  void UpdateLabel(const TControlPositionInfo &info);
  // Gives the panel labels of each page, and of the custom view, one width.
  void AlignPanelLabels();
  // The custom view is marked while one of the entries it shows lies on a marked page.
  void RefreshCustomViewMark();
  void LoadCustomViewSettings(const TSettings &settings);
  void SaveCustomViewSettings();

  TControlPositionInfos FCustomView;
  QVBoxLayout *FCustomViewLayout = nullptr;
  // What stands in an entry's place on its page while the custom view shows it, and the entry's own
  // vertical size policy, which the view replaces by its preferred height.
  struct TAwayEntry {
    QWidget *placeholder = nullptr;
    QSizePolicy::Policy policy = QSizePolicy::Preferred;
  };
  std::map<const QObject *, TAwayEntry> FAwayEntries;
  int FPageLeft = 0;
};

}  // namespace quorvel
