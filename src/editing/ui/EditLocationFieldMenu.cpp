// The edit dialog's field menu: values copied between fields, to all images, the clipboard and the
// recent-values lists; the list boxes' clipboard and delete actions.
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "editing/FieldCopy.h"
#include "editing/ui/EditLocation.h"
#include "geo/CoordinateText.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ui/EditDataItemHistory.h"
#include "imagedata/record/ui/EditFieldControls.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

namespace quorvel {

namespace {

// Tries the widget kinds in turn and falls through to an empty string for other widgets, for a
// combo box that can't be edited and for an empty selection. BuildFieldMenu takes that empty
// string as its sign to disable the selection commands.
QString SelectedText(const QWidget *control) {
  if (const auto *edit = qobject_cast<const QLineEdit *>(control)) return edit->selectedText();
  if (const auto *combo = qobject_cast<const QComboBox *>(control))
    return combo->lineEdit() ? combo->lineEdit()->selectedText() : QString();
  // QTextCursor separates selected paragraphs with U+2029 instead of a line feed, so the
  // separators are turned into '\n' before the text reaches a field or the clipboard.
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
    return memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  if (const auto *list = qobject_cast<const QListWidget *>(control)) {
    QStringList selected;
    // Walking the rows keeps the texts in list order, whatever order they were selected in. With
    // the rows "Berlin" and "Night" selected the result is "Berlin; Night".
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected()) selected << list->item(row)->text();
    return selected.join(QStringLiteral("; "));
  }
  return {};
}

// A control without the tag property would read as 0 and so pass for the field with ordinal 0. The
// tag must therefore be set before a menu is built or a list action runs on the control.
TField FieldOf(const QWidget *control) { return ItemTypeFromOrd(control->property(kFieldTagProperty).toInt()); }

// The clipboard may have no data object at all, and data that claims to have text can still hold
// an empty string, so all three conditions are needed.
bool ClipboardHasText() {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
}

}  // namespace

// Returns a new row without a parent, holding the control and its menu button; the caller has to
// place it in a layout. The control needs its object name beforehand, because the button's name is
// built from it.
QWidget *TfrmEditLocation::WithFieldMenu(TField field, QWidget *control) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(control, 1);
  auto *button = new QToolButton(row);
  button->setObjectName(QStringLiteral("btnMenu") + control->objectName());
  button->setText(QStringLiteral("..."));
  button->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(button);
  menu->setObjectName(QStringLiteral("mnuItemCommands"));
  button->setMenu(menu);
  SetEditFieldTag(control, field);
  ControlMenus[control] = menu;
  // FieldMenus holds one menu for a field, so a list stays out of it and can't replace the menu of
  // another control with the same field. ListMenu reaches the lists through their widgets instead.
  if (!qobject_cast<QListWidget *>(control)) FieldMenus[field] = menu;
  // The menu is filled anew at each opening, so its enabled states match the fields, the selection
  // and the clipboard of that moment.
  connect(menu, &QMenu::aboutToShow, this, [this, menu, control] { BuildFieldMenu(menu, control); });
  // A list's button stands at the top, beside its first entries.
  layout->addWidget(button, 0, qobject_cast<QListWidget *>(control) ? Qt::AlignTop : Qt::Alignment());
  return row;
}

// Fills the menu just as opening it would, so a caller gets current commands without showing it.
// Null means that the control was not passed through WithFieldMenu.
QMenu *TfrmEditLocation::ControlMenu(QWidget *control) {
  const auto found = ControlMenus.find(control);
  if (found == ControlMenus.end()) return nullptr;
  BuildFieldMenu(found->second, control);
  return found->second;
}

// BuildFieldMenu needs the control as well as the menu, and FieldMenus knows just the menu. The
// control is therefore found by searching ControlMenus for the same menu pointer.
QMenu *TfrmEditLocation::FieldMenu(TField field) {
  const auto found = FieldMenus.find(field);
  if (found == FieldMenus.end()) return nullptr;
  for (const auto &[control, menu] : ControlMenus)
    if (menu == found->second) return ControlMenu(control);
  return nullptr;
}

QMenu *TfrmEditLocation::ListMenu(TField field) {
  if (field == TField::IptcKeywords) return ControlMenu(lbKeywords);
  if (field == TField::IptcSuppCategories) return ControlMenu(lbSuppCategories);
  return nullptr;
}

// The pointers stay owned by FImages. The result is empty when there is no current image and the
// all-images mode doesn't apply, so loops over it then do nothing.
std::vector<TImageData *> TfrmEditLocation::TargetImages() const {
  std::vector<TImageData *> targets;
  if (FCopyForAll && FImages.size() > 1) {
    for (const auto &image : FImages) targets.push_back(image.get());
  } else if (TImageData *current = CurrentImage()) {
    targets.push_back(current);
  }
  return targets;
}

void TfrmEditLocation::BuildFieldMenu(QMenu *menu, QWidget *control) {
  menu->clear();
  const TField field = FieldOf(control);
  auto *list = qobject_cast<QListWidget *>(control);
  const bool input = control == edKeywords || control == edSuppCategories;
  const bool several = FImages.size() > 1;
  // The flag counts only together with several images; with a single one the menu behaves as if it
  // were off.
  const bool forAll = FCopyForAll && several;
  // Every command stores the controls first and shows the current record again afterwards.
  const auto run = [this](const std::function<void(TImageData &)> &work) {
    // The commands read and write the image records, so values still standing in the controls must
    // get there first. Otherwise they would be missing from the copy and lost when the record is
    // shown again. If storing fails, nothing is copied.
    if (!SaveToImage(false)) return;
    for (TImageData *image : TargetImages()) work(*image);
    ShowCurrentAgain();
    lbFiles->viewport()->update();
  };

  if (several) {
    QAction *all = menu->addAction(TranslateText(QStringLiteral("Execute Copy Actions for All Images")));
    all->setObjectName(QStringLiteral("mnuDoCopyActionsForAll"));
    all->setCheckable(true);
    // The state is set before the signal is connected. In the other order, each opening of the
    // menu with the mode on would bring up the message below.
    all->setChecked(FCopyForAll);
    connect(all, &QAction::toggled, this, [this](bool on) {
      FCopyForAll = on;
      if (on)
        MessageDlgCentered(this,
                           TranslateText(QStringLiteral("All copy actions executed by using this menu will\r\nbe done "
                                                        "for all selected images simultaneously now...")),
                           mtInformation, mbOK);
    });
    menu->addSeparator();
  }
  // This stands before the return for the input boxes, so those keep the command for their recent
  // values.
  if (qobject_cast<QComboBox *>(control)) {
    QAction *history = menu->addAction(TranslateText(QStringLiteral("Most Recently Used Items")) + QStringLiteral("..."));
    history->setObjectName(QStringLiteral("mnuEditHistory"));
    connect(history, &QAction::triggered, this, [this, field] { EditHistory(field); });
    menu->addSeparator();
  }
  // The input boxes of the lists only feed their list.
  if (input) return;

  QMenu *insertFrom = menu->addMenu(TranslateText(QStringLiteral("Insert from")));
  insertFrom->setObjectName(QStringLiteral("subInsertFrom"));
  QMenu *copyTo = menu->addMenu(TranslateText(QStringLiteral("Copy to")));
  copyTo->setObjectName(QStringLiteral("subCopyTo"));
  for (TField other : FieldMenuFields(field)) {
    // Fields without a control in this dialog are skipped. The two lists are named here because
    // they count as present even without an entry in FieldControls.
    if (!FieldControls.count(other) && other != TField::IptcKeywords && other != TField::IptcSuppCategories) continue;
    const QString caption = GetImageDataItemCaption(other, true);
    QAction *from = insertFrom->addAction(caption);
    from->setData(Ord(other));
    // For one image, an empty source field disables its entry. In the all-images mode the entry
    // stays enabled, because another image may have a value where the shown one has none.
    if (!forAll) from->setEnabled(!GetEditFieldText(this, other).isEmpty());
    // The lambda holds its own copy of run, because the action fires after BuildFieldMenu has
    // returned and its locals are gone.
    connect(from, &QAction::triggered, this, [run, other, field] {
      run([other, field](TImageData &image) {
        // Source and target belong to the same image. If the first image has a city and the second
        // has none, the first gets its own city added and the second stays as it is.
        const QString text = VariantText(image.GetValue(other));
        if (!text.isEmpty()) AddToField(image, field, FieldTextFor(other, field, text));
      });
    });
    // The country code can be a source but not a target, so it is left out of the "Copy to" menu
    // after its "Insert from" entry has been made.
    if (other == TField::IptcCountryCode) continue;
    QAction *to = copyTo->addAction(caption);
    to->setData(Ord(other));
    connect(to, &QAction::triggered, this, [run, other, field] {
      run([other, field](TImageData &image) {
        const QString text = VariantText(image.GetValue(field));
        if (!text.isEmpty()) AddToField(image, other, FieldTextFor(field, other, text));
      });
    });
  }

  menu->addSeparator();
  // The selection is taken as text while the menu is built. The commands below use this copy,
  // since storing and showing the record again may change what is selected in the control.
  const QString selected = SelectedText(control);
  const std::pair<TField, const char *> selections[] = {{TField::IptcSuppCategories, "Copy Selection to Categories"},
                                                        {TField::IptcKeywords, "Copy Selection to Keywords"}};
  for (const auto &[target, caption] : selections) {
    QAction *copy = menu->addAction(TranslateText(QString::fromLatin1(caption)));
    copy->setObjectName(target == TField::IptcKeywords ? QStringLiteral("mnuCopySelectionToKeywords")
                                                  : QStringLiteral("mnuCopySelectionToCategories"));
    // Copying a field's selection to the field itself is pointless for one image, so the entry is
    // hidden. In the all-images mode it carries the selected entries over to the other images.
    copy->setVisible(field != target || forAll);
    copy->setEnabled(!selected.isEmpty());
    // A structured binding can't be captured by its name alone in C++17, hence the init-capture of
    // target. The inner lambda may refer to selected, because run calls it before returning.
    connect(copy, &QAction::triggered, this, [run, target = target, selected] {
      run([target, &selected](TImageData &image) { AddToField(image, target, selected); });
    });
  }

  if (field == TField::IptcKeywords) {
    menu->addSeparator();
    TKeywordList shown;
    // The form's entries are used, not the record's, so changes that are not stored yet count too.
    // Entries marked as removed are left out.
    for (const TEditListEntry &entry : FForm.Entries(TField::IptcKeywords))
      if (!entry.removed) shown.append({entry.text, 0});
    QAction *add = menu->addAction(TranslateText(QStringLiteral("Add Flickr Geo Tags")));
    add->setObjectName(QStringLiteral("mnuInsertFlickrKeywords"));
    // In the all-images mode the other images are not examined here, so both geo tag commands are
    // simply offered.
    add->setEnabled(forAll || FForm.HasValidPosition(0));
    connect(add, &QAction::triggered, this, [run] { run([](TImageData &image) { image.UpdateGeoTags(); }); });
    QAction *remove = menu->addAction(TranslateText(QStringLiteral("Remove Flickr Geo Tags")));
    remove->setObjectName(QStringLiteral("mnuRemoveFlickrKeywords"));
    remove->setEnabled(forAll || HasGeoTags(shown));
    connect(remove, &QAction::triggered, this, [run] { run([](TImageData &image) { image.RemoveGeoTags(); }); });
  }

  if (list) {
    menu->addSeparator();
    const auto add = [this, menu](const char *name, const char *caption, const QKeySequence &keys, bool enabled,
                                  const std::function<void()> &work) {
      QAction *action = menu->addAction(TranslateText(QString::fromLatin1(caption)));
      action->setObjectName(QString::fromLatin1(name));
      // The dialog's own actions answer the keys; here they only show.
      action->setShortcut(keys);
      action->setShortcutContext(Qt::WidgetShortcut);
      action->setEnabled(enabled);
      connect(action, &QAction::triggered, this, work);
    };
    const bool hasSelection = !selected.isEmpty();
    add("mnuInsertFromClipboard", "Insert from Clipboard", QKeySequence::Paste, ClipboardHasText(),
        [this, list] { InsertFromClipboard(list); });
    add("mnuCopySelectionToClipboard", "Copy Selection to Clipboard", QKeySequence::Copy, hasSelection,
        [this, list] { CopySelectionToClipboard(list); });
    add("mnuSelectAll", "Select All", QKeySequence::SelectAll, !GetEditFieldText(this, field).isEmpty(),
        [list] { list->selectAll(); });
    add("mnuDeleteSelection", "Delete Selected Items", QKeySequence(Qt::Key_Delete), hasSelection,
        [this, list] { DeleteSelection(list); });
  }
}

// One set of actions serves every list: FListTarget is read when an action fires, not when it is
// created, and null makes the action do nothing.
void TfrmEditLocation::CreateListActions() {
  const auto make = [this](const char *name, const char *caption, const QKeySequence &keys,
                           const std::function<void(QListWidget *)> &work) {
    auto *action = new QAction(TranslateText(QString::fromLatin1(caption)), this);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // The actions start disabled. A disabled action doesn't claim its keys, so Copy, Paste and
    // Delete keep working in the text fields; they must be enabled only while a list is the
    // target.
    action->setEnabled(false);
    // A shortcut works only once its action has been added to a widget, here the dialog.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, work] {
      if (FListTarget) work(FListTarget);
    });
    return action;
  };
  acInsertFromClipboard = make("acInsertFromClipboard", "Insert from Clipboard", QKeySequence::Paste,
                               [this](QListWidget *list) { InsertFromClipboard(list); });
  acCopySelectionToClipboard = make("acCopySelectionToClipboard", "Copy Selection to Clipboard", QKeySequence::Copy,
                                    [this](QListWidget *list) { CopySelectionToClipboard(list); });
  acSelectAll = make("acSelectAll", "Select All", QKeySequence::SelectAll, [](QListWidget *list) { list->selectAll(); });
  acDeleteSelection = make("acDeleteSelection", "Delete Selected Items", QKeySequence(Qt::Key_Delete),
                           [this](QListWidget *list) { DeleteSelection(list); });
}

// Adds the text to the records of the target images, so it follows the all-images mode. Blank text
// is refused before anything is stored; a failed store leaves the records without the text.
void TfrmEditLocation::InsertFromClipboard(QListWidget *list) {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.trimmed().isEmpty() || !SaveToImage(false)) return;
  const TField field = FieldOf(list);
  for (TImageData *image : TargetImages()) AddToField(*image, field, text);
  ShowCurrentAgain();
  lbFiles->viewport()->update();
  SelectMatchingFavorite();
}

void TfrmEditLocation::CopySelectionToClipboard(QListWidget *list) {
  const QString text = SelectedText(list);
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// Works on the form's entries of the shown image, whatever the all-images mode says. The row
// numbers and the current row are read first, because ShowListEntries shows the list anew and its
// items can't be relied on after that.
void TfrmEditLocation::DeleteSelection(QListWidget *list) {
  const TField field = FieldOf(list);
  std::vector<int> rows;
  for (const QListWidgetItem *item : list->selectedItems()) rows.push_back(list->row(item));
  if (rows.empty()) return;
  const int current = list->currentRow();
  FForm.RemoveListEntries(field, rows);
  ShowListEntries(field);
  list->clearSelection();
  // The current row stays at its number or moves up to the new last one: with row 4 current and 3
  // entries left it becomes row 2. An empty list gives -1, which means no current row.
  list->setCurrentRow(std::min(current, list->count() - 1));
  SelectMatchingFavorite();
}

void TfrmEditLocation::EditHistory(TField field) {
  // Every box with recent values, the input boxes of the two lists included, in field order.
  std::map<TField, QComboBox *> boxes{{TField::IptcSuppCategories, edSuppCategories}, {TField::IptcKeywords, edKeywords}};
  for (const auto &[other, control] : FieldControls) {
    // The country and its code are left out, even if their controls are combo boxes.
    if (other == TField::IptcCountryCode || other == TField::IptcCountry) continue;
    if (auto *combo = qobject_cast<QComboBox *>(control)) boxes[other] = combo;
  }
  std::vector<QComboBox *> combos;
  for (const auto &[other, combo] : boxes) combos.push_back(combo);
  TfrmEditDataItemHistory dialog(this, combos);
  dialog.SelectField(field);
  dialog.exec();
}

}  // namespace quorvel
