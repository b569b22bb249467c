#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace quorvel {

class TIniFile;
class TImageData;

// What the field-selection dialog is opened for; each keeps its last choice in its own section.
enum TEditDataSelectMode : quint8 { esmSetForAll = 0, esmTemplate = 1, esmPaste = 2 };

// One field box of the dialog.
struct TSelectFieldBox {
  const char *Name;   // the check box's object name
  int Group;          // index into DataSelectGroups()
  TImageDataItemType Field;
};

// The five groups of field boxes: object name and English caption.
struct TSelectFieldGroup {
  const char *Name;
  const char *Caption;
  const char *AllButton;
  const char *NoneButton;
};

const QList<TSelectFieldGroup> &DataSelectGroups();
const QList<TSelectFieldBox> &DataSelectBoxes();

// The rules of the field-selection dialog, without the widgets: which boxes are checked, enabled
// and visible, the option boxes, and the choice stored in the settings file.
class TDataSelectFields {
 public:
  struct TBoxState {
    bool Checked = false;
    bool Enabled = true;
  };
  // The options beside the field boxes; Visible flags hide a box.
  struct TOptionState {
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
  };
  enum Option : int {
    KeywordsChangedOnly,
    KeywordsReplaceAll,
    SuppCategoriesChangedOnly,
    TakenZoneOnly,
    CreatedZoneOnly,
    ReleaseZoneOnly,
    IncludeEmpty,
    kOptionCount
  };

  // Reads the stored choice of the section (a null ini: nothing stored). The record may be null.
  TDataSelectFields(TEditDataSelectMode mode, TImageData *record, const TIniFile *ini, const QString &section);

  TEditDataSelectMode Mode() const { return FMode; }
  TImageData *Record() const { return FRecord; }
  int BoxCount() const { return static_cast<int>(FBoxes.size()); }
  const TBoxState &Box(int index) const { return FBoxes[static_cast<size_t>(index)]; }
  int IndexOf(TImageDataItemType field) const;
  const TOptionState &GetOption(Option option) const { return FOptions[option]; }
  bool ChangedButtonVisible() const { return FMode != esmPaste; }
  bool ChangedButtonEnabled() const { return FAnyChanged; }
  bool GroupButtonsEnabled(int group) const;
  bool OkEnabled() const;

  // A field box clicked (or set by a button): the dependent options follow.
  void SetChecked(int index, bool checked);
  void SetOption(Option option, bool checked);
  void SelectGroup(int group, bool all);
  void SelectAll();
  void SelectChanged();
  void SelectNone();
  // Hides one date's "time zone only" box and clears it (the set-for-all caller hides those its
  // records cannot take).
  void HideZoneOnly(Option option);

  // The ordinals of the checked boxes, ascending.
  TImageDataItemTypeDynArray GetSelectedFieldIds() const;
  // Writes the choice to the section: the checked fields and those stored before that could not be
  // chosen this time (their value empty here).
  void SaveSelection(TIniFile &ini) const;

  // The record changed the field (false without record).
  bool FieldChanged(TImageDataItemType field) const;

 private:
  void FieldClicked(int index);
  void ApplyIncludeEmpty();
  void UpdateControls();

  TEditDataSelectMode FMode;
  TImageData *FRecord;
  QString FSection;
  std::vector<TBoxState> FBoxes;
  std::array<TOptionState, kOptionCount> FOptions{};
  std::vector<bool> FChanged;
  TImageDataItemTypeDynArray FLoaded;
  bool FAnyChanged = false;
};

}  // namespace quorvel
