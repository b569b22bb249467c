#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "geo/Countries.h"
#include "locations/LocationFavoritesEdit.h"

#include <QTimer>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvel {

class TSettings;

// The dialog that adds a favourite at a position, edits one favourite or manages all of them. It
// works on a copy of the caller's list and copies it back on OK.
class TfrmLocationFavorites : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // A given favourite is edited; else a valid position adds a new one; else the list is shown.
  TfrmLocationFavorites(QWidget *owner, TLocationFavorites &favorites, const TLocationFavorite *favorite,
                        const QString &name, double latitude, double longitude, double altitude,
                        const TSettings &settings);
  ~TfrmLocationFavorites() override;

  // Called while "Show on Map" is on for the favourite focused in the list.
  void SetOnShowInMap(std::function<void(TfrmLocationFavorites &)> onShowInMap);
  double GetFocusedLatitude() const;
  double GetFocusedLongitude() const;

  TLocationFavoritesEdit &Edit() { return FEdit; }
  // Selects the favourites in the list (the first one focused), as the user would.
  void SelectFavorites(const QStringList &names);
  // The state's rules of the controls, after every change.
  void UpdateControlStates();

  QLineEdit *edName;
  QLineEdit *edCoordinate;
  QSpinBox *edRadius;
  QCheckBox *cbtnAutoAssign;
  QCheckBox *cbtnAutoSnap;
  QLineEdit *edAltitude;
  QComboBox *coTakenDateTimeZone;
  QComboBox *coCountryCode;
  QComboBox *edCountry;
  QComboBox *edState;
  QComboBox *edCity;
  QComboBox *edSublocation;
  QComboBox *edKeywords;
  QListWidget *lbKeywords;
  QPushButton *btnGetLocationInfo;
  QPushButton *btnAdittionalInfoClearAll;
  QPushButton *btnEditAcceptChanges;
  QPushButton *btnEditCancelChanges;
  QGroupBox *grpItems;
  QTreeWidget *tvItems;
  QLabel *lblStatus;
  QToolButton *btnGroupBy;
  QMenu *subGroupBy;
  QAction *acGroupByCountryCode;
  QAction *acGroupByCountry;
  QAction *acGroupByState;
  QAction *acGroupByCity;
  QAction *acGroupByCoordinate;
  QAction *acGroupByNone;
  QAction *acListItemCopy;
  QAction *acListItemRemove;
  QAction *acListItemShowInMap;
  QPushButton *btnToggleEditMode;
  QPushButton *btnShowOrHideItems;
  QTimer timSelection;
  QTimer timShowInMap;

 public Q_SLOTS:
  void accept() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CreateDetails(QWidget *parent);
  void CreateList(QWidget *parent);
  void ApplyMode();
  void FillTree();
  void SelectionSettled();
  void WriteFieldsToControls();
  void ReadControlsToFields();
  void FieldEdited();
  void FillKeywordList();
  void UpdateStatusText();
  void SetGroupOption(int option, bool on);
  void SnapToggled(bool on);
  void EnterKeyword();
  void CountryEntered();
  void CodeChosen();
  void CopyKeywords();
  void DeleteKeywords();
  void GetFromWeb();
  void ClearAllValues();
  // The "..." button beside a box: its menu opens the recent-values editor at that box.
  QToolButton *HistoryButton(QWidget *parent, QComboBox *box);
  void EditHistory(const QComboBox *box);
  QString CoordinateText(double latitude, double longitude) const;
  TLocationFavorite *ItemFavorite(const QTreeWidgetItem *item) const;

  const TSettings &FSettings;
  TLocationFavoritesEdit FEdit;
  TCountries FCountries;
  int FGroupOptions = fgCountry | fgCity;
  bool FFilling = false;
  std::function<void(TfrmLocationFavorites &)> FOnShowInMap;
  // A field's label and the check box that replaces it while several favourites are selected.
  struct TFieldBinding {
    QLabel *Label;
    QCheckBox *Check;
    QWidget *Control;
  };
  TFieldBinding FBindings[ffFieldCount];
};

}  // namespace quorvel
