#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/DataSelectFields.h"

#include <QHash>

#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace quorvel {

class TSettings;

// Lets the user choose which fields of one record are carried over to other records or into a
// data template; the last choice of each use is kept in its own settings section.
class TfrmEditDataSelectFields : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The record may be null; neither it nor the settings are owned.
  TfrmEditDataSelectFields(QWidget *owner, const QString &section, TSettings *settings, TEditDataSelectMode mode,
                           TImageData *record);
  ~TfrmEditDataSelectFields() override;

  void SetCaptions() override;
  TDataSelectFields &Selection() { return *FSelection; }
  TImageDataItemTypeDynArray GetSelectedFieldIds() const { return FSelection->GetSelectedFieldIds(); }
  bool GetTakenDateTimeZoneOnly() const { return Option(TDataSelectFields::TakenZoneOnly); }
  bool GetCreatedDateTimeZoneOnly() const { return Option(TDataSelectFields::CreatedZoneOnly); }
  bool GetReleaseDateTimeZoneOnly() const { return Option(TDataSelectFields::ReleaseZoneOnly); }
  bool KeywordsChangedItemsOnly() const { return Option(TDataSelectFields::KeywordsChangedOnly); }
  bool KeywordsReplaceAll() const { return Option(TDataSelectFields::KeywordsReplaceAll); }
  bool SuppCategoriesChangedItemsOnly() const { return Option(TDataSelectFields::SuppCategoriesChangedOnly); }
  // With false the date's "Timezone only" box is hidden and cleared; true changes nothing.
  void ShowTakenDateTimeZoneOnly(bool show) { ShowZoneOnly(TDataSelectFields::TakenZoneOnly, show); }
  void ShowCreatedDateTimeZoneOnly(bool show) { ShowZoneOnly(TDataSelectFields::CreatedZoneOnly, show); }
  void ShowReleaseDateTimeZoneOnly(bool show) { ShowZoneOnly(TDataSelectFields::ReleaseZoneOnly, show); }
  bool GetShowValues() const;
  void SetShowValues(bool show);
  // Shows the captions of the fields the record changed in bold.
  void HighlightChangedFields();
  QCheckBox *FieldBox(TImageDataItemType field) const;
  QCheckBox *OptionBox(TDataSelectFields::Option option) const { return FOptionBoxes.value(option); }

 private:
  bool Option(TDataSelectFields::Option option) const { return FSelection->GetOption(option).Checked; }
  void ShowZoneOnly(TDataSelectFields::Option option, bool show);
  void UpdateCaptions();
  // Shows the logic's states in the boxes.
  void ShowStates();
  void Accept();

  TSettings *FSettings;
  std::unique_ptr<TDataSelectFields> FSelection;
  std::vector<QCheckBox *> FBoxes;
  QHash<int, QCheckBox *> FOptionBoxes;
  std::vector<QGroupBox *> FGroups;
  std::vector<std::pair<QPushButton *, QPushButton *>> FGroupButtons;
  QGroupBox *grpAll = nullptr;
  QCheckBox *cbtnShowValues = nullptr;
  QPushButton *btnAll = nullptr;
  QPushButton *btnChanged = nullptr;
  QPushButton *btnNone = nullptr;
  bool FShowing = false;
};

}  // namespace quorvel
