/*
 * Lets the user put together the metadata groups and tags to show, and keep such choices as named
 * templates. The available lists are filled from ExifTool by group type and group; the selected
 * ones are views of FGroups and FTags, which hold the real order, selection and current row. An
 * edit therefore runs in a fixed order: read the widget's selection into the list, change the
 * list, show it again, then update the buttons. Accepting the dialog stores the result as the
 * current fields, while saving or removing a template takes effect at once and is not undone by
 * Cancel.
 */
#include "editing/ui/ImageInfoSelectFields.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TemplateNameQuery.h"
#include "common/interaction/TextQuery.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolLanguageItems.h"
#include "exiftool/ExifToolNames.h"
#include "settings/InfoFieldSets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Only the available lists are created sorted. The selected lists keep the order of their entries,
// which the Up and Down buttons change for tags and which sorting would destroy.
QListWidget *FieldList(QWidget *parent, const char *name, bool sorted) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSortingEnabled(sorted);
  list->setMinimumSize(200, 150);
  return list;
}

QToolButton *ArrowButton(QWidget *parent, Qt::ArrowType arrow, const char *name) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  return button;
}

// The visible text may be a translated description or carry a remark, so the real name is kept
// under UserRole, and code that needs the name reads it from there. Giving the list as parent
// inserts the item and hands it over to the list.
void AddEntry(QListWidget *list, const TInfoFieldEntry &entry) {
  auto *item = new QListWidgetItem(entry.Text, list);
  item->setData(Qt::UserRole, entry.Name);
}

}  // namespace

// Builds the widgets, then the layout, then the connections, and fills in data last, because
// filling runs UpdateControls, which touches nearly all of the lists and buttons.
TfrmImageInfoSelectFields::TfrmImageInfoSelectFields(QWidget *owner, TInfoFieldSets &sets, TExifTool &exifTool)
    : TfrmQuorvelCustomForm(owner), FSets(sets), FExifTool(exifTool) {
  setObjectName(QStringLiteral("frmImageInfoSelectFields"));
  btnHelp->hide();
  lblGroupCat = new QLabel(pnlBack);
  coGroupCat = new QComboBox(pnlBack);
  coGroupCat->setObjectName(QStringLiteral("coGroupCat"));
  lblAvailableGroups = new QLabel(pnlBack);
  lbAvailableGroups = FieldList(pnlBack, "lbAvailableGroups", true);
  lblAvailableTags = new QLabel(pnlBack);
  lbAvailableTags = FieldList(pnlBack, "lbAvailableTags", true);
  lblSelectedGroups = new QLabel(pnlBack);
  lbSelectedGroups = FieldList(pnlBack, "lbSelectedGroups", false);
  lblSelectedTags = new QLabel(pnlBack);
  lbSelectedTags = FieldList(pnlBack, "lbSelectedTags", false);
  btnAddGroup = new QPushButton(QStringLiteral(">"), pnlBack);
  btnAddGroup->setObjectName(QStringLiteral("btnAddGroup"));
  btnShowTags = new QPushButton(pnlBack);
  btnShowTags->setObjectName(QStringLiteral("btnShowTags"));
  btnAddSelection = new QPushButton(QStringLiteral(">"), pnlBack);
  btnAddSelection->setObjectName(QStringLiteral("btnAddSelection"));
  btnDeleteGroupsSelection = new QToolButton(pnlBack);
  btnDeleteGroupsSelection->setObjectName(QStringLiteral("btnDeleteGroupsSelection"));
  btnDeleteGroupsSelection->setText(QStringLiteral("X"));
  btnDeleteTagsSelection = new QToolButton(pnlBack);
  btnDeleteTagsSelection->setObjectName(QStringLiteral("btnDeleteTagsSelection"));
  btnDeleteTagsSelection->setText(QStringLiteral("X"));
  btnSelectionUp = ArrowButton(pnlBack, Qt::UpArrow, "btnSelectionUp");
  btnSelectionDown = ArrowButton(pnlBack, Qt::DownArrow, "btnSelectionDown");
  grpSelection = new QGroupBox(pnlBack);
  lblTemplates = new QLabel(grpSelection);
  coTemplates = new QComboBox(grpSelection);
  coTemplates->setObjectName(QStringLiteral("coTemplates"));
  coTemplates->setMinimumWidth(200);
  btnSave = new QPushButton(grpSelection);
  btnRemove = new QPushButton(grpSelection);

  auto *grid = new QGridLayout;
  auto *groupType = new QHBoxLayout;
  groupType->addWidget(lblGroupCat);
  groupType->addWidget(coGroupCat, 1);
  grid->addLayout(groupType, 0, 0);
  grid->addWidget(lblAvailableGroups, 1, 0);
  grid->addWidget(lbAvailableGroups, 2, 0);
  auto *groupButtons = new QVBoxLayout;
  groupButtons->addStretch(1);
  groupButtons->addWidget(btnAddGroup);
  groupButtons->addWidget(btnShowTags);
  groupButtons->addStretch(1);
  grid->addLayout(groupButtons, 2, 1);
  grid->addWidget(lblSelectedGroups, 1, 2);
  grid->addWidget(lbSelectedGroups, 2, 2);
  auto *groupEdit = new QVBoxLayout;
  groupEdit->addWidget(btnDeleteGroupsSelection);
  groupEdit->addStretch(1);
  grid->addLayout(groupEdit, 2, 3);
  grid->addWidget(lblAvailableTags, 3, 0);
  grid->addWidget(lbAvailableTags, 4, 0);
  auto *tagButtons = new QVBoxLayout;
  tagButtons->addStretch(1);
  tagButtons->addWidget(btnAddSelection);
  tagButtons->addStretch(1);
  grid->addLayout(tagButtons, 4, 1);
  grid->addWidget(lblSelectedTags, 3, 2);
  grid->addWidget(lbSelectedTags, 4, 2);
  auto *tagEdit = new QVBoxLayout;
  tagEdit->addWidget(btnSelectionUp);
  tagEdit->addWidget(btnSelectionDown);
  tagEdit->addWidget(btnDeleteTagsSelection);
  tagEdit->addStretch(1);
  grid->addLayout(tagEdit, 4, 3);
  // The tag lists get about two parts of the spare height for each part the group lists get.
  grid->setRowStretch(4, 2);
  grid->setRowStretch(2, 1);
  ContentLayout->addLayout(grid, 1);
  auto *templates = new QHBoxLayout(grpSelection);
  templates->addWidget(lblTemplates);
  templates->addWidget(coTemplates, 1);
  templates->addWidget(btnSave);
  templates->addWidget(btnRemove);
  ContentLayout->addWidget(grpSelection);

  // The shortcut covers the whole dialog but acts only on the tag list that has the focus; the
  // group lists are left out.
  auto *selectAll = new QAction(this);
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(selectAll);
  connect(selectAll, &QAction::triggered, this, [this] {
    for (QListWidget *list : {lbAvailableTags, lbSelectedTags})
      if (list->hasFocus()) list->selectAll();
  });
  for (QListWidget *list : {lbAvailableGroups, lbAvailableTags, lbSelectedGroups, lbSelectedTags})
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  // The filter gives the Delete key its meaning in the two selected lists; the available lists
  // have none, as nothing can be deleted there.
  lbSelectedGroups->installEventFilter(this);
  lbSelectedTags->installEventFilter(this);
  // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code that
  // changes a combo box must therefore call the matching handler itself, as the end of this
  // constructor does.
  connect(coGroupCat, &QComboBox::activated, this, [this] { coGroupCatSelect(); });
  connect(btnShowTags, &QPushButton::clicked, this, [this] { btnShowTagsClick(); });
  connect(btnAddGroup, &QPushButton::clicked, this, [this] { btnAddGroupClick(); });
  connect(lbAvailableGroups, &QListWidget::itemDoubleClicked, this, [this] { btnAddGroupClick(); });
  connect(btnAddSelection, &QPushButton::clicked, this, [this] { btnAddSelectionClick(); });
  connect(lbAvailableTags, &QListWidget::itemDoubleClicked, this, [this] { btnAddSelectionClick(); });
  connect(btnDeleteGroupsSelection, &QToolButton::clicked, this, [this] { btnDeleteGroupsSelectionClick(); });
  connect(btnDeleteTagsSelection, &QToolButton::clicked, this, [this] { btnDeleteTagsSelectionClick(); });
  connect(btnSelectionUp, &QToolButton::clicked, this, [this] { btnSelectionUpClick(); });
  connect(btnSelectionDown, &QToolButton::clicked, this, [this] { btnSelectionDownClick(); });
  connect(coTemplates, &QComboBox::activated, this, [this] { coTemplatesSelect(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });

  // The captions come first because they also fill the group type box; before that, index 3 would
  // not exist.
  SetCaptions();
  coGroupCat->setCurrentIndex(3);
  FillTemplates();
  // In other read modes the dialog opens without showing the stored custom fields as selected.
  if (FExifTool.Options.ReadMode == 5) SetSelection(FSets.CustomFields());
  coGroupCatSelect();
}

// Can be called again to renew the texts: refilling the group type box would lose its choice, so
// the index is saved and put back. On the first call the box is empty and the saved index is -1,
// which leaves nothing chosen until the constructor sets one.
void TfrmImageInfoSelectFields::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Image Info - Customize Fields")));
  const int category = coGroupCat->currentIndex();
  coGroupCat->clear();
  // The order of these items matters, since coGroupCatSelect uses the position as the group family
  // number: choosing "Specific Location" asks for the groups of family 2. Position 0 stands for no
  // grouping.
  coGroupCat->addItems({TranslateText(QStringLiteral("All")), TranslateText(QStringLiteral("General Location")),
                        TranslateText(QStringLiteral("Specific Location")), TranslateText(QStringLiteral("Category"))});
  coGroupCat->setCurrentIndex(category);
  lblGroupCat->setText(TrColon("Group Type"));
  lblAvailableGroups->setText(TrColon("Available Groups"));
  lblAvailableTags->setText(TrColon("Available Tags"));
  lblSelectedGroups->setText(TrColon("Selected Groups"));
  lblSelectedTags->setText(TrColon("Selected Tags"));
  lblTemplates->setText(TrColon("Templates"));
  grpSelection->setTitle(TranslateText(QStringLiteral("Selection")));
  btnShowTags->setText(TranslateText(QStringLiteral("Show Tags")));
  btnAddGroup->setToolTip(TranslateText(QStringLiteral("Add Group")));
  btnAddSelection->setToolTip(TranslateText(QStringLiteral("Add Selection")));
  btnDeleteGroupsSelection->setToolTip(TranslateText(QStringLiteral("Delete Selection")));
  btnDeleteTagsSelection->setToolTip(TranslateText(QStringLiteral("Delete Selection")));
  btnSelectionUp->setToolTip(TranslateText(QStringLiteral("Move Up")));
  btnSelectionDown->setToolTip(TranslateText(QStringLiteral("Move Down")));
  btnSave->setText(TranslateText(QStringLiteral("Save")));
  btnRemove->setText(TranslateText(QStringLiteral("Remove")));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->setText(TranslateText(QStringLiteral("Cancel")));
}

// Falls back to the tag name when no language items are loaded or when they have no description
// for the tag, so an entry is not left without text.
QString TfrmImageInfoSelectFields::TagText(const QString &group, const QString &tag) {
  const TExifToolLanguageItemsPtr items = FExifTool.GetLanguageItems();
  const QString text = items ? items->GetDescription(group, tag, FExifTool.Options.Language) : QString();
  return text.isEmpty() ? tag : text;
}

// With a real family the groups are listed and the first one selected, but the tags shown so far
// stay until Show Tags is pressed. With "All" there are no groups to choose from, so the tags are
// loaded right away.
void TfrmImageInfoSelectFields::coGroupCatSelect() {
  const TWaitCursorScope wait;
  lbAvailableGroups->clear();
  const int family = coGroupCat->currentIndex();
  if (family > 0) {
    for (const QString &group : FExifTool.GetGroups(family)) AddEntry(lbAvailableGroups, {group, group});
    if (lbAvailableGroups->count() > 0) lbAvailableGroups->item(0)->setSelected(true);
    // NoUpdate moves the current row without changing the selection; -1 stands for no current row
    // when the family has no groups.
    lbAvailableGroups->setCurrentRow(lbAvailableGroups->count() > 0 ? 0 : -1, QItemSelectionModel::NoUpdate);
    UpdateControls();
  } else {
    btnShowTagsClick();
  }
}

// Lists the tags of all selected groups together. A tag that belongs to two of them is added once
// for each, as nothing is merged here.
void TfrmImageInfoSelectFields::btnShowTagsClick() {
  const TWaitCursorScope wait;
  lbAvailableTags->clear();
  QStringList groups;
  for (int row = 0; row < lbAvailableGroups->count(); ++row)
    if (lbAvailableGroups->item(row)->isSelected()) groups.append(lbAvailableGroups->item(row)->data(Qt::UserRole).toString());
  // An empty group list means that "All" is chosen or the family has no groups, and one request
  // with an empty group name is made. When groups are listed but none is selected, no request is
  // made and the tag list stays empty.
  if (lbAvailableGroups->count() == 0) groups.append(QString());
  // With sorting on, each added tag would be put in its place one by one; switching it back on
  // after the loop sorts once. This must happen before row 0 is selected, so that the selected tag
  // is the first one in sorted order.
  lbAvailableTags->setSortingEnabled(false);
  for (const QString &group : groups) {
    for (const QString &tag : FExifTool.GetGroupTags(group)) AddEntry(lbAvailableTags, {TagText(group, tag), tag});
  }
  lbAvailableTags->setSortingEnabled(true);
  if (lbAvailableTags->count() > 0) {
    lbAvailableTags->item(0)->setSelected(true);
    lbAvailableTags->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  }
  UpdateControls();
}

// Goes through the rows rather than asking for selectedItems, so that the entries come in the
// order shown and not in the order they were clicked.
std::vector<TInfoFieldEntry> TfrmImageInfoSelectFields::SelectedEntries(const QListWidget *widget) {
  std::vector<TInfoFieldEntry> entries;
  for (int row = 0; row < widget->count(); ++row) {
    const QListWidgetItem *item = widget->item(row);
    if (item->isSelected()) entries.push_back({item->text(), item->data(Qt::UserRole).toString()});
  }
  return entries;
}

// Takes over only the selection flags and the current row, not the entries. The flags are matched
// by position, so the widget must show the same rows as the list; after a change to the list,
// ShowList has to run before this is called again.
void TfrmImageInfoSelectFields::ReadSelection(const QListWidget *widget, TInfoFieldList &list) {
  std::vector<bool> selected;
  for (int row = 0; row < widget->count(); ++row) selected.push_back(widget->item(row)->isSelected());
  list.SetSelection(std::move(selected), widget->currentRow());
}

void TfrmImageInfoSelectFields::ShowList(QListWidget *widget, const TInfoFieldList &list) {
  // Without the block, clearing and selecting would call UpdateControls, which reads the
  // half-filled tag widget back into FTags and so overwrites the very selection being shown here.
  // As a result no signal updates the buttons, and callers do that themselves afterwards.
  const QSignalBlocker block(widget);
  widget->clear();
  for (const TInfoFieldEntry &entry : list.Entries()) AddEntry(widget, entry);
  for (size_t row = 0; row < list.Selected().size(); ++row)
    widget->item(static_cast<int>(row))->setSelected(list.Selected()[row]);
  // A plain setCurrentRow would reduce a selection of several rows to this one. The current row is
  // -1 when there is none, in which case there is nothing to scroll to.
  widget->setCurrentRow(list.Current(), QItemSelectionModel::NoUpdate);
  if (list.Current() >= 0) widget->scrollToItem(widget->item(list.Current()));
}

void TfrmImageInfoSelectFields::btnAddGroupClick() {
  // Group selections are not copied into FGroups while the user clicks, unlike those of the tags,
  // so they must be read here before the list changes.
  ReadSelection(lbSelectedGroups, FGroups);
  FGroups.Add(SelectedEntries(lbAvailableGroups));
  ShowList(lbSelectedGroups, FGroups);
  UpdateControls();
}

void TfrmImageInfoSelectFields::btnAddSelectionClick() {
  ReadSelection(lbSelectedTags, FTags);
  FTags.Add(SelectedEntries(lbAvailableTags));
  ShowList(lbSelectedTags, FTags);
  UpdateControls();
}

void TfrmImageInfoSelectFields::btnDeleteGroupsSelectionClick() {
  // RemoveSelected works on the flags held in FGroups; without this read it would remove what was
  // selected at the last edit and not what is selected now.
  ReadSelection(lbSelectedGroups, FGroups);
  FGroups.RemoveSelected();
  ShowList(lbSelectedGroups, FGroups);
  UpdateControls();
}

void TfrmImageInfoSelectFields::btnDeleteTagsSelectionClick() {
  ReadSelection(lbSelectedTags, FTags);
  FTags.RemoveSelected();
  ShowList(lbSelectedTags, FTags);
  UpdateControls();
}

void TfrmImageInfoSelectFields::btnSelectionUpClick() {
  ReadSelection(lbSelectedTags, FTags);
  // The list moves its entries along with their selection, and ShowList then selects them again at
  // their new rows, so the button can be pressed repeatedly.
  FTags.MoveUp();
  ShowList(lbSelectedTags, FTags);
  UpdateControls();
}

void TfrmImageInfoSelectFields::btnSelectionDownClick() {
  ReadSelection(lbSelectedTags, FTags);
  FTags.MoveDown();
  ShowList(lbSelectedTags, FTags);
  UpdateControls();
}

// Works from the lists and not from the widgets, which is enough because every handler changes the
// list first and only then shows it.
TCustomFieldList TfrmImageInfoSelectFields::GetSelection() const { return BuildInfoFieldSelection(FGroups, FTags); }

// Replaces both lists completely; nothing selected before is kept. Groups and tags are separated
// here, each in their stored order, but how the two were mixed in the given selection is not kept.
void TfrmImageInfoSelectFields::SetSelection(const TCustomFieldList &selection) {
  std::vector<TInfoFieldEntry> groups;
  std::vector<TInfoFieldEntry> tags;
  const TExifToolLanguageItemsPtr items = FExifTool.GetLanguageItems();
  for (const TCustomField &field : selection) {
    // A stored name that is no tag or group is never read: the user sees why and may remove it.
    if (!IsExifToolFieldName(field.Name, field.Group, items.get()))
      (field.Group ? groups : tags).push_back({SafeWideFormat(Tr("%s (unknown, not read)"), field.Name), field.Name});
    else if (field.Group)
      groups.push_back({field.Name, field.Name});
    else
      tags.push_back({TagText(QString(), field.Name), field.Name});
  }
  // Both lists are replaced and shown before UpdateControls runs, since that reads the tag widget
  // into FTags and would otherwise apply the old rows' selection to the new entries.
  FGroups.Assign(std::move(groups));
  FTags.Assign(std::move(tags));
  ShowList(lbSelectedGroups, FGroups);
  ShowList(lbSelectedTags, FTags);
  UpdateControls();
}

void TfrmImageInfoSelectFields::FillTemplates() {
  coTemplates->clear();
  QStringList names = FSets.ReadInfoFieldSetNames();
  names.sort(Qt::CaseInsensitive);
  coTemplates->addItems(names);
  // Adding items to an empty combo box chooses the first one by itself. Resetting this keeps the
  // box from naming a template that was not loaded, and leaves Remove disabled.
  coTemplates->setCurrentIndex(-1);
  UpdateControls();
}

void TfrmImageInfoSelectFields::coTemplatesSelect() {
  const QString name = coTemplates->currentText();
  if (!name.isEmpty()) SetSelection(FSets.ReadInfoFieldSet(name));
  UpdateControls();
}

// Stores the selection under a name the user gives. The function passed along looks the name up
// ignoring case and returns the stored spelling, or an empty text when the name is free.
void TfrmImageInfoSelectFields::btnSaveClick() {
  const auto chosen = AskTemplateName(this, [this](const QString &name) {
    const int existing = coTemplates->findText(name, Qt::MatchFixedString);
    return existing >= 0 ? coTemplates->itemText(existing) : QString();
  });
  if (!chosen) return;
  const QString &name = chosen->Name;
  try {
    // One set per name ignoring case: the old spelling goes.
    if (!chosen->Replaced.isEmpty() && chosen->Replaced != name) FSets.DeleteInfoFieldSet(chosen->Replaced);
    FSets.WriteInfoFieldSet(name, GetSelection());
  } catch (const Error &error) {
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
  }
  // The names are read again even after an error, so the box shows what is really stored. If the
  // new name is not among them, findText gives -1 and no template is chosen.
  FillTemplates();
  coTemplates->setCurrentIndex(coTemplates->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  UpdateControls();
}

// Deletes only the stored template; the selected groups and tags stay as they are and can be saved
// again under another name.
void TfrmImageInfoSelectFields::btnRemoveClick() {
  const QString name = coTemplates->currentText();
  if (coTemplates->currentIndex() < 0 || name.isEmpty()) return;
  if (MessageDlgCentered(this, SafeWideFormat(TranslateText(QStringLiteral("Delete Template \"%s\"?")), name),
                         mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  try {
    FSets.DeleteInfoFieldSet(name);
  } catch (const Error &error) {
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
  }
  FillTemplates();
}

// The fields are stored before the base class closes the dialog, so they are in place when the
// caller sees it accepted.
void TfrmImageInfoSelectFields::accept() {
  FSets.SetCurrentInfoFields(GetSelection());
  TfrmQuorvelCustomForm::accept();
}

// Runs after each change of selection as well as after edits, so it must not change a selection
// itself.
void TfrmImageInfoSelectFields::UpdateControls() {
  const bool groups = lbAvailableGroups->count() > 0;
  lblAvailableGroups->setEnabled(groups);
  lbAvailableGroups->setEnabled(groups);
  const bool groupChosen = !lbAvailableGroups->selectedItems().isEmpty();
  btnAddGroup->setEnabled(groupChosen);
  btnShowTags->setEnabled(groupChosen);
  btnDeleteGroupsSelection->setEnabled(!lbSelectedGroups->selectedItems().isEmpty());
  btnAddSelection->setEnabled(!lbAvailableTags->selectedItems().isEmpty());
  // Whether the tags can move is decided by FTags, so it needs the present selection first. The
  // group buttons ask their widgets directly and need no such step.
  ReadSelection(lbSelectedTags, FTags);
  btnSelectionUp->setEnabled(FTags.CanMoveUp());
  btnSelectionDown->setEnabled(FTags.CanMoveDown());
  btnDeleteTagsSelection->setEnabled(FTags.HasSelection());
  btnRemove->setEnabled(coTemplates->currentIndex() >= 0);
}

// Delete does the same as the list's X button. Returning true stops the key there; all other
// events go on to the base class.
bool TfrmImageInfoSelectFields::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    if (watched == lbSelectedGroups) {
      btnDeleteGroupsSelectionClick();
      return true;
    }
    if (watched == lbSelectedTags) {
      btnDeleteTagsSelectionClick();
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

}  // namespace quorvel
