/*
 * Presents the field choice held by a TDataSelectFields as check boxes and passes clicks on them
 * back to it. A handler changes FSelection first and then calls ShowStates, which copies the
 * complete state to the widgets, because one change may affect other boxes. Field boxes are found
 * by their index in DataSelectBoxes, groups by theirs in DataSelectGroups, so FBoxes and FGroups
 * must keep those orders. Texts are handled apart from states: UpdateCaptions decides whether a
 * box shows its caption or the record's value. Accept stores the choice before it closes the
 * dialog.
 */
#include "editing/ui/EditDataSelectFields.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Meant for the three zone options alone: anything other than the first two ends up at the release
// date.
TField DateOfZone(TDataSelectFields::Option option) {
  switch (option) {
    case TDataSelectFields::TakenZoneOnly: return TField::ExifTakenDate;
    case TDataSelectFields::CreatedZoneOnly: return TField::IptcCreatedDate;
    default: return TField::IptcReleaseDate;
  }
}

}  // namespace

TfrmEditDataSelectFields::TfrmEditDataSelectFields(QWidget *owner, const QString &section, TSettings *settings,
                                                   TEditDataSelectMode mode, TImageData *record)
    : TfrmQuorvelCustomForm(owner), FSettings(settings) {
  setObjectName(QStringLiteral("frmEditDataSelectFields"));
  // Stays null without settings or when opening the file throws, and FSelection is then built
  // without a stored choice.
  std::unique_ptr<TIniFile> ini;
  if (settings) {
    try {
      ini = std::make_unique<TIniFile>(settings->SettingsFile());
    } catch (const std::exception &error) {
      // An unreadable settings file gives no stored choice.
      GLog(lcError, QStringLiteral("TfrmEditDataSelectFields"), &error);
    }
  }
  // The ini object is gone when the constructor ends while FSelection lives on, so the pointer
  // passed here is good only until then.
  FSelection = std::make_unique<TDataSelectFields>(mode, record, ini.get(), section);

  auto *columns = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  auto *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  ContentLayout->addLayout(columns);
  const auto &groups = DataSelectGroups();
  std::vector<QVBoxLayout *> groupLayouts;
  for (int g = 0; g < groups.size(); ++g) {
    auto *box = new QGroupBox(pnlBack);
    box->setObjectName(QString::fromLatin1(groups[g].Name));
    auto *layout = new QVBoxLayout(box);
    auto *buttons = new QHBoxLayout;
    auto *all = new QPushButton(box);
    auto *none = new QPushButton(box);
    all->setObjectName(QString::fromLatin1(groups[g].AllButton));
    none->setObjectName(QString::fromLatin1(groups[g].NoneButton));
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    // The button row goes in first and stays the last item: whatever follows is inserted at
    // count() - 1. With the buttons alone the first box goes to index 0, the next one to index 1,
    // and so on.
    layout->addLayout(buttons);
    // The index is captured by value, since the handler runs long after the loop variable is gone.
    connect(all, &QPushButton::clicked, this, [this, g] {
      FSelection->SelectGroup(g, true);
      ShowStates();
    });
    connect(none, &QPushButton::clicked, this, [this, g] {
      FSelection->SelectGroup(g, false);
      ShowStates();
    });
    FGroups.push_back(box);
    FGroupButtons.push_back({all, none});
    groupLayouts.push_back(layout);
    (g < 2 ? left : right)->addWidget(box);
  }
  const auto addOption = [this](TDataSelectFields::Option option, const char *name, QVBoxLayout *layout) {
    auto *box = new QCheckBox(pnlBack);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    FOptionBoxes.insert(option, box);
    // Connected to clicked, not toggled: setChecked in ShowStates emits no clicked, so refreshing
    // the boxes does not call the handlers again.
    connect(box, &QCheckBox::clicked, this, [this, option](bool checked) {
      FSelection->SetOption(option, checked);
      ShowStates();
    });
  };
  for (int i = 0; i < DataSelectBoxes().size(); ++i) {
    const TSelectFieldBox &info = DataSelectBoxes()[i];
    QVBoxLayout *layout = groupLayouts[static_cast<size_t>(info.Group)];
    auto *box = new QCheckBox(FGroups[static_cast<size_t>(info.Group)]);
    box->setObjectName(QString::fromLatin1(info.Name));
    box->setProperty("Tag", Ord(info.Field));
    layout->insertWidget(layout->count() - 1, box);
    FBoxes.push_back(box);
    connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
      FSelection->SetChecked(i, checked);
      ShowStates();
    });
    // The options sit right below the box they belong to, above the group's buttons.
    auto *options = new QVBoxLayout;
    options->setContentsMargins(20, 0, 0, 0);
    if (info.Field == TField::IptcSuppCategories)
      addOption(TDataSelectFields::SuppCategoriesChangedOnly, "cbtnSuppCategoriesChangedItemsOnly", options);
    if (info.Field == TField::IptcKeywords) {
      addOption(TDataSelectFields::KeywordsChangedOnly, "cbtnKeywordsChangedItemsOnly", options);
      addOption(TDataSelectFields::KeywordsReplaceAll, "cbtnKeywordsReplaceAll", options);
    }
    if (info.Field == TField::ExifTakenDate) addOption(TDataSelectFields::TakenZoneOnly, "cbtnTakenDateTimeZoneOnly", options);
    if (info.Field == TField::IptcCreatedDate)
      addOption(TDataSelectFields::CreatedZoneOnly, "cbtnCreatedDateTimeZoneOnly", options);
    if (info.Field == TField::IptcReleaseDate)
      addOption(TDataSelectFields::ReleaseZoneOnly, "cbtnReleaseDateTimeZoneOnly", options);
    // A layout that got no option box was never given a parent, so it is deleted here; an inserted
    // one belongs to the group's layout.
    if (options->count() > 0) layout->insertLayout(layout->count() - 1, options);
    else delete options;
  }
  // Placed just before the button row, the stretch takes up the spare height and pushes the
  // buttons to the bottom of the group.
  for (QVBoxLayout *layout : groupLayouts) layout->insertStretch(layout->count() - 1, 1);

  grpAll = new QGroupBox(pnlBack);
  grpAll->setObjectName(QStringLiteral("grpAll"));
  auto *allLayout = new QVBoxLayout(grpAll);
  cbtnShowValues = new QCheckBox(grpAll);
  cbtnShowValues->setObjectName(QStringLiteral("cbtnShowValues"));
  // Without a record there are no values to show, so the switch is hidden.
  cbtnShowValues->setVisible(record != nullptr);
  allLayout->addWidget(cbtnShowValues);
  addOption(TDataSelectFields::IncludeEmpty, "cbtnAllowToCopyEmptyFields", allLayout);
  auto *allButtons = new QHBoxLayout;
  btnAll = new QPushButton(grpAll);
  btnAll->setObjectName(QStringLiteral("btnAll"));
  btnChanged = new QPushButton(grpAll);
  btnChanged->setObjectName(QStringLiteral("btnChanged"));
  btnNone = new QPushButton(grpAll);
  btnNone->setObjectName(QStringLiteral("btnNone"));
  allButtons->addWidget(btnAll);
  allButtons->addWidget(btnChanged);
  allButtons->addWidget(btnNone);
  allLayout->addLayout(allButtons);
  right->addWidget(grpAll);
  connect(cbtnShowValues, &QCheckBox::clicked, this, [this] { UpdateCaptions(); });
  connect(btnAll, &QPushButton::clicked, this, [this] {
    FSelection->SelectAll();
    ShowStates();
  });
  connect(btnChanged, &QPushButton::clicked, this, [this] {
    FSelection->SelectChanged();
    ShowStates();
  });
  connect(btnNone, &QPushButton::clicked, this, [this] {
    FSelection->SelectNone();
    ShowStates();
  });
  // Drops the connections made earlier from this button to the dialog, so that its OK handling
  // here is Accept, which saves the choice before closing.
  disconnect(btnOk, nullptr, this, nullptr);
  connect(btnOk, &QPushButton::clicked, this, [this] { Accept(); });

  SetCaptions();
  // Has to follow SetCaptions, which sets the title used for the other modes.
  if (mode == esmTemplate) setWindowTitle(TranslateText(QStringLiteral("Select Fields For Template")));
  btnChanged->setVisible(FSelection->ChangedButtonVisible());
  btnChanged->setEnabled(FSelection->ChangedButtonEnabled());
  // Comes last, when all boxes and buttons exist, and gives them their first states, including
  // which options are visible at all.
  ShowStates();
}

TfrmEditDataSelectFields::~TfrmEditDataSelectFields() = default;

void TfrmEditDataSelectFields::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Set Current Values For All Selected Images")));
  for (size_t g = 0; g < FGroups.size(); ++g) {
    FGroups[g]->setTitle(TranslateText(QString::fromLatin1(DataSelectGroups()[static_cast<int>(g)].Caption)));
    FGroupButtons[g].first->setText(TranslateText(QStringLiteral("All")));
    FGroupButtons[g].second->setText(TranslateText(QStringLiteral("None")));
  }
  // value() yields a null pointer for an option that was not added. DataSelectBoxes must therefore
  // contain the keywords and supplemental categories, and for UpdateCaptions the three dates,
  // since the constructor adds these option boxes only next to their fields.
  FOptionBoxes.value(TDataSelectFields::KeywordsChangedOnly)->setText(TranslateText(QStringLiteral("Changed Items Only")));
  FOptionBoxes.value(TDataSelectFields::SuppCategoriesChangedOnly)
      ->setText(TranslateText(QStringLiteral("Changed Items Only")));
  FOptionBoxes.value(TDataSelectFields::KeywordsReplaceAll)->setText(TranslateText(QStringLiteral("Replace All")));
  FOptionBoxes.value(TDataSelectFields::IncludeEmpty)->setText(TranslateText(QStringLiteral("Include Empty Values")));
  cbtnShowValues->setText(TranslateText(QStringLiteral("Show Values")));
  grpAll->setTitle(QString());
  btnAll->setText(TranslateText(QStringLiteral("All")));
  btnChanged->setText(TranslateText(QStringLiteral("Changed")));
  btnNone->setText(TranslateText(QStringLiteral("None")));
  // Sets the texts of the field boxes and zone options, which depend on the record and on
  // cbtnShowValues and so are not set above.
  UpdateCaptions();
}

bool TfrmEditDataSelectFields::GetShowValues() const { return cbtnShowValues->isChecked(); }

void TfrmEditDataSelectFields::SetShowValues(bool show) {
  cbtnShowValues->setChecked(show);
  // setChecked emits no clicked, so the handler that would refresh the captions does not run and
  // the call is made here.
  UpdateCaptions();
}

// Gives null for a field that has no box in this dialog.
QCheckBox *TfrmEditDataSelectFields::FieldBox(TImageDataItemType field) const {
  const int index = FSelection->IndexOf(field);
  return index >= 0 ? FBoxes[static_cast<size_t>(index)] : nullptr;
}

// Caption and value share each box: one is its text, the other its tooltip, and cbtnShowValues
// swaps them. Without a record the captions are the texts, whatever the switch says.
void TfrmEditDataSelectFields::UpdateCaptions() {
  TImageData *record = FSelection->Record();
  const bool showValues = record && cbtnShowValues->isChecked();
  // In modes other than esmSetForAll, the value of a date box is its time zone. Such a box keeps
  // its caption even while values are shown, and the zone appears in its tooltip.
  const bool zoneForDates = FSelection->Mode() != esmSetForAll;
  const bool imperial = FSettings && FSettings->LengthUnit != 0;
  const bool sexagesimal = FSettings && FSettings->CoordFormat != 0;
  // Dereferences record without a test, so each use below is reached only when there is a record.
  const auto zoneText = [record](TField date) {
    const QString text = QString::fromLatin1(record->GetTimeZoneText(date));
    return text.isEmpty() ? QStringLiteral("-") : text;
  };
  for (int i = 0; i < static_cast<int>(FBoxes.size()); ++i) {
    const TField field = DataSelectBoxes()[i].Field;
    const QString caption = GetImageDataItemCaption(field, false);
    const bool isDate =
        field == TField::ExifTakenDate || field == TField::IptcCreatedDate || field == TField::IptcReleaseDate;
    QString value;
    if (record) {
      value = isDate && zoneForDates ? zoneText(field)
                                     : record->GetValueText(field, 0, true, sexagesimal, sexagesimal, imperial,
                                                            QStringLiteral("en"), 999, QStringLiteral("-"));
      // The dash stands for an empty value, so that a box showing values never ends up without
      // text.
      if (value.isEmpty()) value = QStringLiteral("-");
    }
    QCheckBox *box = FBoxes[static_cast<size_t>(i)];
    if (showValues && !(isDate && zoneForDates)) {
      // A single & in a check box text marks the shortcut letter and is not drawn, so it is
      // doubled: R&B is set as R&&B and appears as R&B.
      box->setText(QString(value).replace(u'&', QStringLiteral("&&")));
      box->setToolTip(caption);
    } else {
      box->setText(caption);
      box->setToolTip(PlainToolTip(value));
    }
  }
  // The zone options follow the same swap, but in every mode: their value is the zone of the date
  // they belong to.
  for (const auto option :
       {TDataSelectFields::TakenZoneOnly, TDataSelectFields::CreatedZoneOnly, TDataSelectFields::ReleaseZoneOnly}) {
    QCheckBox *box = FOptionBoxes.value(option);
    const QString zoneOnly = TranslateText(QStringLiteral("Timezone only"));
    if (showValues) {
      box->setText(zoneText(DateOfZone(option)));
      box->setToolTip(zoneOnly);
    } else {
      box->setText(zoneOnly);
      box->setToolTip(record ? zoneText(DateOfZone(option)) : QString());
    }
  }
}

void TfrmEditDataSelectFields::HighlightChangedFields() {
  if (!FSelection->Record()) return;
  for (int i = 0; i < static_cast<int>(FBoxes.size()); ++i) {
    QFont font = FBoxes[static_cast<size_t>(i)]->font();
    // Sets the weight both ways, so a later call also takes the bold off a field that no longer
    // counts as changed.
    font.setBold(FSelection->FieldChanged(DataSelectBoxes()[i].Field));
    FBoxes[static_cast<size_t>(i)]->setFont(font);
  }
  // Asked again here because the constructor's answer may no longer hold.
  btnChanged->setEnabled(FSelection->ChangedButtonEnabled());
}

// Copies from FSelection to the widgets and never the other way. It sets everything anew, so a
// caller need not know which boxes its change has affected.
void TfrmEditDataSelectFields::ShowStates() {
  for (int i = 0; i < static_cast<int>(FBoxes.size()); ++i) {
    const TDataSelectFields::TBoxState &state = FSelection->Box(i);
    FBoxes[static_cast<size_t>(i)]->setChecked(state.Checked);
    FBoxes[static_cast<size_t>(i)]->setEnabled(state.Enabled);
  }
  for (auto it = FOptionBoxes.cbegin(); it != FOptionBoxes.cend(); ++it) {
    const TDataSelectFields::TOptionState &state = FSelection->GetOption(static_cast<TDataSelectFields::Option>(it.key()));
    it.value()->setChecked(state.Checked);
    it.value()->setEnabled(state.Enabled);
    it.value()->setVisible(state.Visible);
  }
  for (size_t g = 0; g < FGroupButtons.size(); ++g) {
    const bool enabled = FSelection->GroupButtonsEnabled(static_cast<int>(g));
    FGroupButtons[g].first->setEnabled(enabled);
    FGroupButtons[g].second->setEnabled(enabled);
  }
  // OK follows the selection too, so each change has to end in this method for the button to stay
  // right.
  btnOk->setEnabled(FSelection->OkEnabled());
}

void TfrmEditDataSelectFields::ShowZoneOnly(TDataSelectFields::Option option, bool show) {
  // Only hiding has an effect; with show true the option stays as it is.
  if (show) return;
  FSelection->HideZoneOnly(option);
  ShowStates();
}

void TfrmEditDataSelectFields::Accept() {
  if (FSettings) {
    try {
      // Opens the settings file anew, as the object used by the constructor no longer exists.
      // Opening, saving and writing share one try, so a failure in any of them is logged and goes
      // no further.
      TIniFile ini(FSettings->SettingsFile());
      FSelection->SaveSelection(ini);
      ini.UpdateFile();
    } catch (const std::exception &error) {
      // The choice is still applied; only remembering it failed.
      GLog(lcError, QStringLiteral("TfrmEditDataSelectFields.SaveSelection"), &error);
    }
  }
  // Stands outside both the settings check and the try, so the dialog closes as accepted even
  // without settings.
  accept();
}

}  // namespace quorvel
