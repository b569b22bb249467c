#pragma once

#include "search/ImageSearch.h"

#include <QComboBox>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

class TImageData;
class TImageSearch;
class TImageSearchItemCtrlGroup;
class TImageSearchItemSelectorCtrl;
class TImageSearchItemsMRU;

// Row tags besides the field ordinals.
inline constexpr int kSearchTagDummy = 500;
inline constexpr int kSearchTagFileName = 1000;
inline constexpr int kSearchTagFiletype = 1100;
inline constexpr int kSearchTagGroup = 2000;
inline constexpr int kSearchTagAllTextFields = 3000;
inline constexpr int kSearchTagRemove = -1000;
// Indentation of each nesting level.
inline constexpr int kSearchLevelIndent = 30;

// What every row of one editor shares.
struct TImageSearchEditorState {
  TImageSearchItemsMRU *Histories = nullptr;
  TImageData *CurrentImage = nullptr;
  const TImageSearchFavorites *Favorites = nullptr;
  double MapLatitude = kUnsetCoordinate;
  double MapLongitude = kUnsetCoordinate;
  QString FavoriteName;  // the main window's current favourite; a new coordinate row ignores it
  int LengthUnit = 0;    // 0 metric, 1 imperial
  TImageSearch *Templates = nullptr;
  bool UseCurrentImageValues = false;
  // The program's 16-pixel images by index, for the field menus; none without it.
  std::function<QPixmap(int index)> MenuImage;
  std::function<void(TCustomImageSearchItem *)> OnChange;
  std::function<void()> OnLayoutChange;

  void Changed(TCustomImageSearchItem *item) const {
    if (OnChange) OnChange(item);
  }
  void LayoutChanged() const {
    if (OnLayoutChange) OnLayoutChange();
  }
};

// An editable value box whose list is the value history of its number.
class TImageSearchComboBox : public QComboBox {
  Q_OBJECT

 public:
  TImageSearchComboBox(TImageSearchItemsMRU *histories, int number, QWidget *parent);
  // Runs after leaving the box, with the trimmed text.
  std::function<void(const QString &)> OnExit;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Leave();

  TImageSearchItemsMRU *FHistories;
  int FNumber;
};

// The editing controls of one row, right of its field button.
class TImageSearchItemCtrlCustom : public QWidget {
  Q_OBJECT

 public:
  TImageSearchItemCtrlCustom(TImageSearchItemSelectorCtrl *row, TCustomImageSearchItem *item, int tag);

  virtual void UpdateFromItem() = 0;
  virtual void ClearValues();
  virtual void SetValuesFromImage(TImageData *image);
  // A shown number box whose text is no number, which the search cannot take; null when none.
  virtual QLineEdit *UnreadableNumberBox() const { return nullptr; }

  TCustomImageSearchItem *Item;  // null in the empty row
  int Tag;
  TImageSearchItemSelectorCtrl *Row;

 protected:
  const TImageSearchEditorState &State() const;
  // A drop-down button whose menu entries carry the tags; chosen gets the tag.
  QToolButton *AddDropDown(const std::function<void(int)> &chosen);
  void FitDropDown(QToolButton *button);
  void ShowCaptionOf(QToolButton *button, int tag);

  QHBoxLayout *FLayout;
};

class TImageSearchItemCtrlDummy : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  explicit TImageSearchItemCtrlDummy(TImageSearchItemSelectorCtrl *row);
  void UpdateFromItem() override {}
  void ClearValues() override {}
  void SetValuesFromImage(TImageData *) override {}
};

class TImageSearchItemCtrlFiletype : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlFiletype(TImageSearchItemSelectorCtrl *row, TImageSearchItemFiletype *item);
  void UpdateFromItem() override;
  QToolButton *btnType;
};

class TImageSearchItemCtrlText : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlText(TImageSearchItemSelectorCtrl *row, TImageSearchItemText *item, int tag);
  void UpdateFromItem() override;
  QToolButton *btnOperator;
  TImageSearchComboBox *coValue;

 private:
  TImageSearchItemText *Text() const { return static_cast<TImageSearchItemText *>(Item); }
};

class TImageSearchItemCtrlDate : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlDate(TImageSearchItemSelectorCtrl *row, TImageSearchItemDate *item);
  void UpdateFromItem() override;
  QToolButton *btnOperator;
  QToolButton *btnKind;
  QDateEdit *edDate;
  QTimeEdit *edTime;
  QComboBox *coYear;
  QComboBox *coMonth;

 private:
  TImageSearchItemDate *Date() const { return static_cast<TImageSearchItemDate *>(Item); }
  void UpdateVisibility();
};

class TImageSearchItemCtrlNumeric : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlNumeric(TImageSearchItemSelectorCtrl *row, TImageSearchItemNumeric *item);
  void UpdateFromItem() override;
  // Stores a value given in stored units and shows it converted for display.
  void SetValue(double value);
  QLineEdit *UnreadableNumberBox() const override;
  QToolButton *btnOperator;
  QLineEdit *edValue;
  QLabel *lblUnit;

 protected:
  TImageSearchItemNumeric *Numeric() const { return static_cast<TImageSearchItemNumeric *>(Item); }
  virtual void UpdateVisibility();
  void ShowValue();
  void StoreTypedValue();
  virtual void ValueShown() {}
};

class TImageSearchItemCtrlExposureTime : public TImageSearchItemCtrlNumeric {
  Q_OBJECT
 public:
  TImageSearchItemCtrlExposureTime(TImageSearchItemSelectorCtrl *row, TImageSearchItemNumeric *item);
  QComboBox *coTimes;

 protected:
  void UpdateVisibility() override;
  void ValueShown() override;
};

class TImageSearchItemCtrlRating : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlRating(TImageSearchItemSelectorCtrl *row, TImageSearchItemNumeric *item);
  void UpdateFromItem() override;
  QToolButton *btnOperator;
  QComboBox *coRating;

 private:
  TImageSearchItemNumeric *Numeric() const { return static_cast<TImageSearchItemNumeric *>(Item); }
};

class TImageSearchItemCtrlCoordinate : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlCoordinate(TImageSearchItemSelectorCtrl *row, TImageSearchItemCoordinate *item);
  void UpdateFromItem() override;
  QLineEdit *UnreadableNumberBox() const override;
  QToolButton *btnOperator;
  QToolButton *btnReference;
  QComboBox *coFavorites;
  QLineEdit *edDistance;
  QToolButton *btnUnit;

 private:
  TImageSearchItemCoordinate *Coordinate() const { return static_cast<TImageSearchItemCoordinate *>(Item); }
  bool CurrentImagePossible() const;
  bool MapPositionPossible() const;
  void UpdateVisibility();
  void ShowDistance();
};

// A group: the bold AND/OR button and, below, its rows (the last one empty).
class TImageSearchItemCtrlGroup : public TImageSearchItemCtrlCustom {
  Q_OBJECT
 public:
  TImageSearchItemCtrlGroup(TImageSearchItemSelectorCtrl *row, TImageSearchItemsGroup *group,
                            const TImageSearchEditorState *state);
  void UpdateFromItem() override;
  void ClearValues() override;
  void SetValuesFromImage(TImageData *image) override;
  QLineEdit *UnreadableNumberBox() const override;

  void SetOperator(bool orMode);
  // Appends the empty row when the last row is not one.
  void AddEmptyRow();
  // A new row for the condition right after the given row (first when null).
  TImageSearchItemSelectorCtrl *InsertRow(TImageSearchItemSelectorCtrl *after, TCustomImageSearchItem *item);
  void RemoveRow(TImageSearchItemSelectorCtrl *row);
  TImageSearchItemsGroup *Group() const { return static_cast<TImageSearchItemsGroup *>(Item); }
  const std::vector<TImageSearchItemSelectorCtrl *> &Rows() const { return FRows; }
  const TImageSearchEditorState *EditorState() const { return FState; }

  QToolButton *btnOperator;
  QWidget *RowsWidget;  // placed below the group's button by its owner

 private:
  const TImageSearchEditorState *FState;
  QVBoxLayout *FRowsLayout;
  std::vector<TImageSearchItemSelectorCtrl *> FRows;
};

// One row: the field button with its menu, and the editing control of the row's condition.
class TImageSearchItemSelectorCtrl : public QWidget {
  Q_OBJECT
 public:
  TImageSearchItemSelectorCtrl(TImageSearchItemCtrlGroup *groupCtrl, TCustomImageSearchItem *item, QWidget *parent);

  void SelectField(int tag);
  void RemoveClick();
  void InsertTemplate(const QString &name);

  int Tag() const { return FControl->Tag; }
  TCustomImageSearchItem *Item() const { return FControl->Item; }
  TImageSearchItemCtrlCustom *Control() const { return FControl; }
  TImageSearchItemCtrlGroup *GroupCtrl() const { return FGroupCtrl; }
  const TImageSearchEditorState &State() const { return *FGroupCtrl->EditorState(); }

  QToolButton *btnField;
  QMenu *FieldMenu;
  QMenu *TemplateMenu;
  QAction *acRemove;

 private:
  void BuildFieldMenu();
  void FillTemplateMenu();
  void SetControl(TCustomImageSearchItem *item);
  // Frees the condition and its control; the index the replacement takes.
  int FreeCondition();
  void ShowFieldCaption();

  TImageSearchItemCtrlGroup *FGroupCtrl;
  TImageSearchItemCtrlCustom *FControl = nullptr;
  QVBoxLayout *FLayout;
  QHBoxLayout *FLine;
};

// The condition editor over a root group, on a panel.
class TImageSearchControls {
 public:
  TImageSearchControls(TImageSearchItemsGroup *group, int lengthUnit, double mapLat, double mapLng,
                       const QString &favoriteName, const TImageSearchFavorites *favorites, TImageData *currentImage,
                       const QString &historyPrefix, const QString &settingsFile, QWidget *panel,
                       TImageSearch *templates);
  // Writes the value histories.
  ~TImageSearchControls();
  TImageSearchControls(const TImageSearchControls &) = delete;
  TImageSearchControls &operator=(const TImageSearchControls &) = delete;

  void Rebuild();
  void SetUseCurrentImageValues(bool value) { FState.UseCurrentImageValues = value; }
  // Before the rows are built.
  void SetMenuImages(std::function<QPixmap(int index)> images) { FState.MenuImage = std::move(images); }
  void SetOnChange(std::function<void(TCustomImageSearchItem *)> event) { FState.OnChange = std::move(event); }
  void SetOnLayoutChange(std::function<void()> event) { FState.OnLayoutChange = std::move(event); }
  QRect GetBounds() const;
  void ClearValues();
  void SetValuesFromImage(TImageData *image);
  // The first number box, row by row, whose text the search cannot take; null when none.
  QLineEdit *UnreadableNumberBox() const;

  TImageSearchItemCtrlGroup *RootCtrl() const { return FRoot; }
  TImageSearchItemsMRU &Histories() { return *FHistories; }

 private:
  TImageSearchItemsGroup *FGroup;
  QWidget *FPanel;
  std::unique_ptr<TImageSearchItemsMRU> FHistories;
  TImageSearchEditorState FState;
  QWidget *FRootWidget = nullptr;
  TImageSearchItemCtrlGroup *FRoot = nullptr;
};

}  // namespace quorvel
