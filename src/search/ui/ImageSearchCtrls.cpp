// The condition editor: groups of rows, the field menu of each row and the editor over the root.
#include "search/ui/ImageSearchCtrls.h"

#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "search/ImageSearchItemsMRU.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/DropDownButton.h"
#include "search/ui/MenuItemTools.h"

#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

namespace {

// The images of the field menu's groups (Location to File) and of its Remove entry.
constexpr int kFieldGroupImages[7] = {63, 27, 58, 3, 26, 9, 20};
constexpr int kRemoveImage = 12;

// The row's tag for a condition (500 for none).
int SearchTagOf(const TCustomImageSearchItem *item) {
  if (item == nullptr) return kSearchTagDummy;
  if (dynamic_cast<const TImageSearchItemsGroup *>(item)) return kSearchTagGroup;
  if (dynamic_cast<const TImageSearchItemFiletype *>(item)) return kSearchTagFiletype;
  // One text class serves three kinds of row: FileName wins over AllTextFields, and Field counts
  // only when both flags are off.
  if (const auto *text = dynamic_cast<const TImageSearchItemText *>(item)) {
    if (text->FileName) return kSearchTagFileName;
    if (text->AllTextFields) return kSearchTagAllTextFields;
    return Ord(text->Field);
  }
  // A coordinate condition holds no field, so its Destination flag stands for one of the two GPS
  // ordinals; NewCondition makes the reverse step.
  if (const auto *coordinate = dynamic_cast<const TImageSearchItemCoordinate *>(item))
    return coordinate->Destination ? Ord(TField::GpsDestCoordinates) : Ord(TField::GpsCoordinates);
  if (const auto *date = dynamic_cast<const TImageSearchItemDate *>(item)) return Ord(date->Field);
  if (const auto *numeric = dynamic_cast<const TImageSearchItemNumeric *>(item)) return Ord(numeric->Field);
  return kSearchTagDummy;
}

// A new condition for the tag at the index of the group; null for a tag that makes none.
TCustomImageSearchItem *NewCondition(TImageSearchItemsGroup *group, int index, int tag) {
  switch (tag) {
    case kSearchTagFiletype: return group->AddItem(index, SearchKindFiletype);
    case kSearchTagGroup: return group->AddItem(index, SearchKindGroup);
    case kSearchTagFileName:
    case kSearchTagAllTextFields: {
      // The casts in this function rely on the kind passed to AddItem: each has to name the class
      // that this kind creates.
      auto *text = static_cast<TImageSearchItemText *>(group->AddItem(index, SearchKindText));
      text->FileName = tag == kSearchTagFileName;
      text->AllTextFields = tag == kSearchTagAllTextFields;
      return text;
    }
    default: break;
  }
  // The coordinate fields are taken out before the value kind is looked at; further down they
  // would end up as a date, numeric or text condition.
  if (tag == Ord(TField::GpsCoordinates) || tag == Ord(TField::GpsDestCoordinates)) {
    auto *coordinate = static_cast<TImageSearchItemCoordinate *>(group->AddItem(index, SearchKindCoordinate));
    coordinate->Destination = tag == Ord(TField::GpsDestCoordinates);
    return coordinate;
  }
  // Returns before the tag is turned into a TField and before anything is added, so the group is
  // unchanged when the result is null.
  if (tag < Ord(kFirstRecordItem) || tag > Ord(kLastRecordItem)) return nullptr;
  const TField field = ItemTypeFromOrd(tag);
  const TImageDataValueKind kind = GetImageDataItemValueKind(field);
  if (kind == TImageDataValueKind::Date) {
    auto *date = static_cast<TImageSearchItemDate *>(group->AddItem(index, SearchKindDate));
    date->Field = field;
    return date;
  }
  // Exposure time gets a numeric condition whatever its value kind is, because SetControl looks
  // for it among the numeric conditions to give it its own control.
  if (kind == TImageDataValueKind::Number || field == TField::ExifExposureTime) {
    auto *numeric = static_cast<TImageSearchItemNumeric *>(group->AddItem(index, SearchKindNumeric));
    numeric->Field = field;
    return numeric;
  }
  auto *text = static_cast<TImageSearchItemText *>(group->AddItem(index, SearchKindText));
  text->Field = field;
  return text;
}

// A copy of the condition inserted at the index of the group.
TCustomImageSearchItem *InsertCopy(TImageSearchItemsGroup *group, int index, const TCustomImageSearchItem &source) {
  // The copy is created with the kind of the source, so the class found by each dynamic_cast below
  // is also the class the copy is cast to. A new condition class needs a branch here, or its
  // copies keep their initial values.
  TCustomImageSearchItem *copy = group->AddItem(index, source.GetKind());
  if (const auto *g = dynamic_cast<const TImageSearchItemsGroup *>(&source))
    static_cast<TImageSearchItemsGroup *>(copy)->Assign(*g);
  else if (const auto *f = dynamic_cast<const TImageSearchItemFiletype *>(&source))
    static_cast<TImageSearchItemFiletype *>(copy)->Assign(*f);
  else if (const auto *c = dynamic_cast<const TImageSearchItemCoordinate *>(&source))
    static_cast<TImageSearchItemCoordinate *>(copy)->Assign(*c);
  else if (const auto *d = dynamic_cast<const TImageSearchItemDate *>(&source))
    static_cast<TImageSearchItemDate *>(copy)->Assign(*d);
  else if (const auto *t = dynamic_cast<const TImageSearchItemText *>(&source))
    static_cast<TImageSearchItemText *>(copy)->Assign(*t);
  else if (const auto *n = dynamic_cast<const TImageSearchItemNumeric *>(&source))
    static_cast<TImageSearchItemNumeric *>(copy)->Assign(*n);
  return copy;
}

QString GroupOperatorCaption(bool orMode) {
  return orMode ? QStringLiteral("%1 (%2)").arg(TranslateText(QStringLiteral("OR")),
                                                TranslateText(QStringLiteral("At Least One Condition Has To Be True")))
                : QStringLiteral("%1 (%2)").arg(TranslateText(QStringLiteral("AND")),
                                                TranslateText(QStringLiteral("All Conditions Have To Be True")));
}

}  // namespace

// --- group ---

TImageSearchItemCtrlGroup::TImageSearchItemCtrlGroup(TImageSearchItemSelectorCtrl *row, TImageSearchItemsGroup *group,
                                                     const TImageSearchEditorState *state)
    : TImageSearchItemCtrlCustom(row, group, kSearchTagGroup), FState(state) {
  btnOperator = AddDropDown([this](int tag) { SetOperator(tag == 1); });
  QFont bold = btnOperator->font();
  bold.setBold(true);
  btnOperator->setFont(bold);
  btnOperator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  AddMenuItem(btnOperator->menu(), GroupOperatorCaption(false), 0);
  AddMenuItem(btnOperator->menu(), GroupOperatorCaption(true), 1);

  // Created without a parent; whoever creates the group control puts it into a layout, which gives
  // it one. It never becomes a child of this control, so deleting the control does not delete the
  // rows.
  RowsWidget = new QWidget();
  FRowsLayout = new QVBoxLayout(RowsWidget);
  // Rows of a nested group are indented one level more than the group's own row.
  FRowsLayout->setContentsMargins(row != nullptr ? kSearchLevelIndent : 0, 2, 0, 0);
  FRowsLayout->setSpacing(2);
  TImageSearchItemSelectorCtrl *previous = nullptr;
  // Each new row goes behind the previous one, which keeps the order of the items: three items
  // give rows 0 to 2, and the empty row follows as row 3. A child that is a group builds its own
  // rows the same way, through SetControl.
  for (TCustomImageSearchItem *child : group->Items) previous = InsertRow(previous, child);
  AddEmptyRow();
  UpdateFromItem();
}

// The caption is looked up in the button's menu, so both entries have to be there before the first
// call.
void TImageSearchItemCtrlGroup::UpdateFromItem() {
  btnOperator->setText(GetMenuItemCaptionByTag(btnOperator->menu(), Group()->OrMode ? 1 : 0));
  btnOperator->setProperty("tag", Group()->OrMode ? 1 : 0);
}

void TImageSearchItemCtrlGroup::ClearValues() {
  // Nested groups pass the call on to their own rows, and the control of the empty row ignores it.
  for (TImageSearchItemSelectorCtrl *row : FRows) row->Control()->ClearValues();
}

void TImageSearchItemCtrlGroup::SetValuesFromImage(TImageData *image) {
  for (TImageSearchItemSelectorCtrl *row : FRows) row->Control()->SetValuesFromImage(image);
}

// Searches depth first in row order: the boxes inside a nested group come before those of the rows
// below that group.
QLineEdit *TImageSearchItemCtrlGroup::UnreadableNumberBox() const {
  for (TImageSearchItemSelectorCtrl *row : FRows)
    if (QLineEdit *box = row->Control()->UnreadableNumberBox()) return box;
  return nullptr;
}

void TImageSearchItemCtrlGroup::SetOperator(bool orMode) {
  Group()->OrMode = orMode;
  UpdateFromItem();
  FState->Changed(Group());
}

void TImageSearchItemCtrlGroup::AddEmptyRow() {
  // Makes the call harmless after any change: an empty last row is kept, so there is never a
  // second one behind it.
  if (!FRows.empty() && FRows.back()->Item() == nullptr) return;
  InsertRow(FRows.empty() ? nullptr : FRows.back(), nullptr);
}

TImageSearchItemSelectorCtrl *TImageSearchItemCtrlGroup::InsertRow(TImageSearchItemSelectorCtrl *after,
                                                                    TCustomImageSearchItem *item) {
  // A row given as after has to be in FRows, as the position is the one found plus one. With rows
  // A and B, passing A gives index 1, between the two.
  const auto at = after == nullptr ? FRows.begin() : std::find(FRows.begin(), FRows.end(), after) + 1;
  const int index = static_cast<int>(at - FRows.begin());
  auto *row = new TImageSearchItemSelectorCtrl(this, item, RowsWidget);
  // FRows and the layout take the row at the same index and must stay in step; so nothing but rows
  // may be put into FRowsLayout.
  FRows.insert(FRows.begin() + index, row);
  FRowsLayout->insertWidget(index, row);
  return row;
}

// Takes away only the row; its condition has to be freed before, as RemoveClick does.
void TImageSearchItemCtrlGroup::RemoveRow(TImageSearchItemSelectorCtrl *row) {
  FRows.erase(std::remove(FRows.begin(), FRows.end(), row), FRows.end());
  FRowsLayout->removeWidget(row);
  row->hide();
  // The call comes out of the row's own menu signal, so the row has to live until that handler has
  // returned.
  row->deleteLater();
}

// --- row ---

TImageSearchItemSelectorCtrl::TImageSearchItemSelectorCtrl(TImageSearchItemCtrlGroup *groupCtrl,
                                                           TCustomImageSearchItem *item, QWidget *parent)
    : QWidget(parent), FGroupCtrl(groupCtrl), FLayout(new QVBoxLayout(this)), FLine(new QHBoxLayout()) {
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  FLine->setContentsMargins(0, 0, 0, 0);
  FLine->setSpacing(2);
  FLayout->addLayout(FLine);
  btnField = new TDropDownButton(this);
  FieldMenu = new QMenu(btnField);
  btnField->setMenu(FieldMenu);
  FLine->addWidget(btnField);
  // The menu comes before the control, because SetControl uses acRemove and reads captions from
  // the menu. FControl is still null while the menu is built, so Tag and Item may be called only
  // from the handlers connected there.
  BuildFieldMenu();
  SetControl(item);
}

void TImageSearchItemSelectorCtrl::BuildFieldMenu() {
  const auto image = [this](int index) { return State().MenuImage ? QIcon(State().MenuImage(index)) : QIcon(); };
  AddMenuItem(FieldMenu, TranslateText(QStringLiteral("Filename")), kSearchTagFileName);
  AddMenuItem(FieldMenu, TranslateText(QStringLiteral("File Type")), kSearchTagFiletype);
  for (int group = 1; group <= 7; ++group) {
    QMenu *sub = FieldMenu->addMenu(image(kFieldGroupImages[group - 1]), GetImageDataItemGroupCaption(group));
    for (int ordinal = 2; ordinal <= 61; ++ordinal) {
      const TField field = ItemTypeFromOrd(ordinal);
      // The group of each field decides its submenu; a field whose group is not 1 to 7 gets no
      // entry.
      if (GetImageDataItemGroup(field) == group) AddMenuItem(sub, GetImageDataItemCaption(field, false), ordinal);
    }
  }
  AddMenuItem(FieldMenu, TranslateText(QStringLiteral("All Text Fields")), kSearchTagAllTextFields);
  TemplateMenu = FieldMenu->addMenu(TranslateText(QStringLiteral("Template")));
  // Templates and the check mark are brought up to date at each opening, since both can change
  // after the row was built.
  connect(FieldMenu, &QMenu::aboutToShow, this, [this] {
    FillTemplateMenu();
    CheckMenuItemsByTag(FieldMenu, Tag());
  });
  // Conditions of a group at level 2 or deeper cannot be turned into groups from this menu, which
  // limits the nesting.
  if (FGroupCtrl->Group()->GetLevel() < 2) {
    FieldMenu->addSeparator();
    AddMenuItem(FieldMenu, TranslateText(QStringLiteral("Condition Group")), kSearchTagGroup);
  }
  FieldMenu->addSeparator();
  acRemove = AddMenuItem(FieldMenu, TranslateText(QStringLiteral("Remove")), kSearchTagRemove);
  acRemove->setIcon(image(kRemoveImage));
  // QMenu also emits triggered for the entries of its submenus, so this one connection serves all
  // fields. Template entries have their own handler and carry no field tag, hence the early
  // return.
  connect(FieldMenu, &QMenu::triggered, this, [this](QAction *action) {
    if (action->parent() == TemplateMenu || action->menu() != nullptr) return;
    const int tag = MenuItemTag(action);
    if (tag == kSearchTagRemove)
      RemoveClick();
    else
      SelectField(tag);
  });
  FillTemplateMenu();
  // One width for every field button: the widest long caption or menu entry.
  int width = GetMenuItemsMaxTextWidth(FieldMenu, btnField->fontMetrics());
  for (int ordinal = 1; ordinal <= 61; ++ordinal)
    width = std::max(width, btnField->fontMetrics().horizontalAdvance(GetImageDataItemCaption(ItemTypeFromOrd(ordinal), true)));
  // The extra 30 pixels leave room around the text: a widest text of 140 gives a button of 170.
  // The fixed width lines up the controls of all rows in a group.
  btnField->setFixedWidth(width + 30);
}

void TImageSearchItemSelectorCtrl::FillTemplateMenu() {
  // Clearing deletes the old actions together with their connections, so refilling does not make a
  // template run twice.
  TemplateMenu->clear();
  TImageSearch *templates = State().Templates;
  const int count = templates != nullptr ? templates->GetTemplateCount() : 0;
  for (int i = 0; i < count; ++i) {
    const QString name = templates->GetTemplateName(i);
    QAction *action = TemplateMenu->addAction(name);
    // The name is captured by value and looked up again on the click, so the handler does not
    // depend on the template's position in the list.
    connect(action, &QAction::triggered, this, [this, name] { InsertTemplate(name); });
  }
  if (count == 0) TemplateMenu->addAction(TranslateText(QStringLiteral("(none)")))->setEnabled(false);
  TemplateMenu->menuAction()->setEnabled(count > 0);
}

void TImageSearchItemSelectorCtrl::SetControl(TCustomImageSearchItem *item) {
  if (FControl != nullptr) {
    // The rows of a group hang below this row's line and belong to this row, not to the group
    // control. They have to go first, while the control still knows them.
    if (auto *group = qobject_cast<TImageSearchItemCtrlGroup *>(FControl)) delete group->RowsWidget;
    delete FControl;
  }
  if (item == nullptr) {
    FControl = new TImageSearchItemCtrlDummy(this);
  } else if (auto *group = dynamic_cast<TImageSearchItemsGroup *>(item)) {
    // The nested group gets the same state pointer as its parent, so a callback or setting changed
    // in the editor reaches every level.
    auto *control = new TImageSearchItemCtrlGroup(this, group, FGroupCtrl->EditorState());
    FLayout->addWidget(control->RowsWidget);
    FControl = control;
  } else if (auto *filetype = dynamic_cast<TImageSearchItemFiletype *>(item)) {
    FControl = new TImageSearchItemCtrlFiletype(this, filetype);
  } else if (auto *text = dynamic_cast<TImageSearchItemText *>(item)) {
    FControl = new TImageSearchItemCtrlText(this, text, SearchTagOf(text));
  } else if (auto *date = dynamic_cast<TImageSearchItemDate *>(item)) {
    FControl = new TImageSearchItemCtrlDate(this, date);
  } else if (auto *coordinate = dynamic_cast<TImageSearchItemCoordinate *>(item)) {
    FControl = new TImageSearchItemCtrlCoordinate(this, coordinate);
  } else {
    // Whatever passed the checks above is taken as numeric, so a new condition class needs its own
    // branch before this cast. The field then picks the rating, exposure time or plain number
    // control.
    auto *numeric = static_cast<TImageSearchItemNumeric *>(item);
    if (numeric->Field == TField::Rating)
      FControl = new TImageSearchItemCtrlRating(this, numeric);
    else if (numeric->Field == TField::ExifExposureTime)
      FControl = new TImageSearchItemCtrlExposureTime(this, numeric);
    else
      FControl = new TImageSearchItemCtrlNumeric(this, numeric);
  }
  FLine->addWidget(FControl, 1);
  // The empty row has nothing to remove and has to stay as the place for the next condition.
  acRemove->setEnabled(item != nullptr);
  ShowFieldCaption();
}

void TImageSearchItemSelectorCtrl::ShowFieldCaption() {
  const int tag = Tag();
  // Fields show their long caption here, while the menu lists the short one. Tag 2000 falls to the
  // menu text of the group entry, and 500 leaves the button blank.
  if (tag >= 1 && tag <= 61)
    btnField->setText(GetImageDataItemCaption(ItemTypeFromOrd(tag), true));
  else
    btnField->setText(tag == kSearchTagDummy ? QString() : GetMenuItemCaptionByTag(FieldMenu, tag));
}

// Frees the condition only; the control stays until SetControl replaces it or the row is removed,
// and keeps its old Tag until then.
int TImageSearchItemSelectorCtrl::FreeCondition() {
  TImageSearchItemsGroup *group = FGroupCtrl->Group();
  TCustomImageSearchItem *item = Item();
  // Read before the delete, as the item cannot be asked afterwards. In a group of three, the
  // second row gives 1 and the empty row gives 3, which appends.
  const int index = item != nullptr ? item->GetIndex() : group->GetCount();
  delete item;
  // Keeps Item from returning the freed condition while the old control is still there.
  FControl->Item = nullptr;
  return index;
}

void TImageSearchItemSelectorCtrl::SelectField(int tag) {
  // Choosing the current field again keeps the condition and its values.
  if (tag == Tag()) return;
  const int index = FreeCondition();
  TCustomImageSearchItem *item = NewCondition(FGroupCtrl->Group(), index, tag);
  const TImageSearchEditorState &state = State();
  // The values are filled in before SetControl, so the new control is built from a condition that
  // already has them.
  if (item != nullptr && state.UseCurrentImageValues && state.CurrentImage != nullptr)
    item->SetFromImage(state.CurrentImage);
  SetControl(item);
  // Adds a row only when this one was the empty last row and has just received a condition.
  FGroupCtrl->AddEmptyRow();
  // File type and group conditions are reported as null, like a change that concerns no single
  // condition; the others are passed to OnChange themselves.
  const bool quiet = item == nullptr || item->GetKind() == SearchKindFiletype || item->GetKind() == SearchKindGroup;
  state.Changed(quiet ? nullptr : item);
  state.LayoutChanged();
}

void TImageSearchItemSelectorCtrl::RemoveClick() {
  if (Item() == nullptr) return;
  const TImageSearchEditorState &state = State();
  FreeCondition();
  // No new empty row is needed: only a row with a condition gets here, so the empty one at the end
  // is still in place.
  FGroupCtrl->RemoveRow(this);
  state.LayoutChanged();
  state.Changed(nullptr);
}

void TImageSearchItemSelectorCtrl::InsertTemplate(const QString &name) {
  const TImageSearchEditorState &state = State();
  const TImageSearchItemsGroup *source = state.Templates->GetTemplateByName(name);
  // Checked before FreeCondition, so an unknown name leaves the row as it was.
  if (source == nullptr) return;
  TImageSearchItemsGroup *group = FGroupCtrl->Group();
  const int index = FreeCondition();
  TImageSearchItemSelectorCtrl *previous = this;
  // The first copy replaces this row's condition and the others get new rows behind it. Three
  // conditions inserted at index 1 land at 1, 2 and 3, and the former item 2 moves to 4. Only the
  // template's items are copied; the AND/OR mode of the receiving group stays.
  for (int i = 0; i < source->GetCount(); ++i) {
    TCustomImageSearchItem *copy = InsertCopy(group, index + i, *source->GetItem(i));
    if (i == 0)
      SetControl(copy);
    else
      previous = FGroupCtrl->InsertRow(previous, copy);
  }
  // An empty template still has cost the row its condition, so the old control must be replaced by
  // the dummy one.
  if (source->GetCount() == 0) SetControl(nullptr);
  FGroupCtrl->AddEmptyRow();
  state.Changed(nullptr);
  state.LayoutChanged();
}

// --- editor ---

TImageSearchControls::TImageSearchControls(TImageSearchItemsGroup *group, int lengthUnit, double mapLat, double mapLng,
                                           const QString &favoriteName, const TImageSearchFavorites *favorites,
                                           TImageData *currentImage, const QString &historyPrefix,
                                           const QString &settingsFile, QWidget *panel, TImageSearch *templates)
    : FGroup(group), FPanel(panel), FHistories(std::make_unique<TImageSearchItemsMRU>(settingsFile, historyPrefix)) {
  // The group controls keep a pointer to FState, so it has to outlive them at the same address.
  // Callbacks and menu images come later through the setters, as no row exists before Rebuild.
  FState.Histories = FHistories.get();
  FState.CurrentImage = currentImage;
  FState.Favorites = favorites;
  FState.MapLatitude = mapLat;
  FState.MapLongitude = mapLng;
  FState.FavoriteName = favoriteName;
  FState.LengthUnit = lengthUnit;
  FState.Templates = templates;
}

// The widgets go before the members, because the rows point into FState and FHistories. The editor
// has to be destroyed before its panel, which as the parent would delete the root widget too.
TImageSearchControls::~TImageSearchControls() { delete FRootWidget; }

// Builds all rows anew from FGroup and leaves the conditions alone. The old rows are deleted at
// once, so this must not run inside a row's own signal, which includes OnChange and
// OnLayoutChange.
void TImageSearchControls::Rebuild() {
  delete FRootWidget;
  FRootWidget = new QWidget(FPanel);
  auto *layout = new QVBoxLayout(FRootWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A null row marks the root group, whose rows are not indented.
  FRoot = new TImageSearchItemCtrlGroup(nullptr, FGroup, &FState);
  layout->addWidget(FRoot);
  layout->addWidget(FRoot->RowsWidget);
  layout->addStretch();
  // The panel's layout is made once and reused by later calls; a deleted root widget drops out of
  // it by itself.
  if (FPanel->layout() == nullptr) {
    auto *panelLayout = new QVBoxLayout(FPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
  }
  FPanel->layout()->addWidget(FRootWidget);
  FRootWidget->show();
}

QRect TImageSearchControls::GetBounds() const {
  if (FRootWidget == nullptr) return QRect();
  FRootWidget->adjustSize();
  const QSize hint = FRootWidget->sizeHint();
  // The width never falls below the present width of the root control: a hint of 400 x 120 with a
  // root 520 wide gives 520 x 120.
  return QRect(0, 0, std::max(hint.width(), FRoot->width()), hint.height());
}

void TImageSearchControls::ClearValues() {
  if (FRoot != nullptr) FRoot->ClearValues();
  // One null notification stands for the whole form, and it is sent even when no rows have been
  // built.
  FState.Changed(nullptr);
}

void TImageSearchControls::SetValuesFromImage(TImageData *image) {
  if (FRoot != nullptr) FRoot->SetValuesFromImage(image);
  FState.Changed(nullptr);
}

QLineEdit *TImageSearchControls::UnreadableNumberBox() const {
  return FRoot != nullptr ? FRoot->UnreadableNumberBox() : nullptr;
}

}  // namespace quorvel
