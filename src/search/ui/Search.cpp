/*
 * Runs the dialog in which search or filter conditions and their templates are edited. It works on
 * its own copy of the caller's search: OK hands the whole copy back, while any other way out hands
 * back only the templates. The condition rows edit the current group of that copy directly and
 * report through callbacks, which refresh the template box, the buttons, the window size and the
 * tab order. Whenever the conditions are replaced as a whole, the rows must be rebuilt, since they
 * point to the old items.
 */
#include "search/ui/Search.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/text/UserNumber.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/ImageSearchCtrls.h"
#include "search/ui/SearchAddRenameTemplate.h"
#include "search/ui/SearchEditText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace quorvel {

namespace {

// Sized to its caption plus 20 pixels, so translated captions fit without stretching the row of
// buttons.
QPushButton *CaptionWideButton(const QString &caption, QWidget *parent) {
  auto *button = new QPushButton(caption, parent);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 20);
  return button;
}

// The widgets Tab stops at, in the order of the layout and of the layouts of its widgets.
void CollectTabStops(QLayout &layout, QList<QWidget *> &stops) {
  // A widget is taken before the contents of its own layout, and nested layouts are entered in
  // place, so the list follows what is seen on screen. Spacers are neither layout nor widget and
  // drop out.
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem *item = layout.itemAt(i);
    if (QLayout *inner = item->layout()) {
      CollectTabStops(*inner, stops);
    } else if (QWidget *widget = item->widget()) {
      if ((widget->focusPolicy() & Qt::TabFocus) != 0) stops << widget;
      if (QLayout *own = widget->layout()) CollectTabStops(*own, stops);
    }
  }
}

}  // namespace

// The caller's search must outlive the dialog, because done() writes to it. The rows are not built
// here but at the first showing.
TfrmSearch::TfrmSearch(QWidget *owner, TImageSearch *search, TImageData *currentImage,
                       const TImageSearchFavorites *favorites, const QString &favoriteName, double mapLat,
                       double mapLng, int lengthUnit, TFileFormatGroups *fileFormatGroups, const QString &settingsFile)
    : TfrmQuorvelCustomForm(owner),
      AskTemplateName(ShowSearchTemplateNameDialog),
      EditConditionText(ShowSearchEditTextDialog),
      FCallerSearch(search),
      FSearch(std::make_unique<TImageSearch>(fileFormatGroups)),
      FCurrentImage(currentImage) {
  // From here on every edit goes to the copy; the caller's search stays as it was until done().
  FSearch->Assign(*search);
  btnHelp->hide();
  setWindowTitle(Tr("Search for Images"));

  auto *templatesLine = new QHBoxLayout();
  lblTemplates = new QLabel(Tr("Templates") + Tr(":"), pnlBack);
  coTemplates = new QComboBox(pnlBack);
  coTemplates->setEditable(true);
  // The list shows the stored templates only, so typing a name and pressing Enter must not add an
  // entry.
  coTemplates->setInsertPolicy(QComboBox::NoInsert);
  btnTemplateRename = CaptionWideButton(Tr("Rename") + QStringLiteral("..."), pnlBack);
  btnTemplateDelete = CaptionWideButton(Tr("Delete"), pnlBack);
  templatesLine->addWidget(lblTemplates);
  templatesLine->addWidget(coTemplates, 1);
  templatesLine->addWidget(btnTemplateRename);
  templatesLine->addWidget(btnTemplateDelete);
  templatesLine->setSpacing(2);
  ContentLayout->addLayout(templatesLine);

  grpConditions = new QGroupBox(Tr("Conditions"), pnlBack);
  auto *groupLayout = new QVBoxLayout(grpConditions);
  pnlConditions = new QWidget(grpConditions);
  pnlConditions->setMinimumWidth(640);
  groupLayout->addWidget(pnlConditions);
  auto *buttons = new QHBoxLayout();
  buttons->setSpacing(2);
  btnEditAsText = CaptionWideButton(Tr("Edit as Text") + QStringLiteral("..."), grpConditions);
  btnClearAllValues = CaptionWideButton(Tr("Clear all Values"), grpConditions);
  btnUseCurrentImageValues = CaptionWideButton(Tr("Use Values from Current Image"), grpConditions);
  btnConditionsClearAll = CaptionWideButton(Tr("Remove all Conditions"), grpConditions);
  btnTemplateAdd = CaptionWideButton(Tr("Add to Templates") + QStringLiteral("..."), grpConditions);
  for (QPushButton *button :
       {btnEditAsText, btnClearAllValues, btnUseCurrentImageValues, btnConditionsClearAll, btnTemplateAdd})
    buttons->addWidget(button);
  buttons->addStretch();
  groupLayout->addLayout(buttons);
  ContentLayout->addWidget(grpConditions);
  cbtnApplyToSubfolders = new QCheckBox(Tr("Include Subfolders (by Using Filter)"), pnlBack);
  ContentLayout->addWidget(cbtnApplyToSubfolders);
  btnOk->setText(Tr("Ok"));
  btnCancel->setText(Tr("Cancel"));

  // The rows get plain pointers to the copy and its current group, both of which must stay alive
  // as long as FControls does.
  FControls = std::make_unique<TImageSearchControls>(FSearch->Current.get(), lengthUnit, mapLat, mapLng, favoriteName,
                                                     favorites, currentImage, QStringLiteral("Search"), settingsFile,
                                                     pnlConditions, FSearch.get());
  FControls->SetUseCurrentImageValues(true);
  // A changed value affects only the template box and the buttons, while a changed set of controls
  // also needs a new size and tab order.
  FControls->SetOnChange([this](TCustomImageSearchItem *) { ConditionChanged(); });
  FControls->SetOnLayoutChange([this] { ArrangeControls(); });

  connect(coTemplates, &QComboBox::activated, this, &TfrmSearch::coTemplatesSelect);
  // Typing in the box can end or restore the match with a template, on which Rename and Delete
  // depend.
  connect(coTemplates, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
  connect(btnConditionsClearAll, &QPushButton::clicked, this, &TfrmSearch::btnConditionsClearAllClick);
  connect(btnClearAllValues, &QPushButton::clicked, this, [this] { FControls->ClearValues(); });
  connect(btnUseCurrentImageValues, &QPushButton::clicked, this,
          [this] { FControls->SetValuesFromImage(FCurrentImage); });
  connect(btnTemplateAdd, &QPushButton::clicked, this, [this] { btnTemplateAddOrRenameClick(true); });
  connect(btnTemplateRename, &QPushButton::clicked, this, [this] { btnTemplateAddOrRenameClick(false); });
  connect(btnTemplateDelete, &QPushButton::clicked, this, &TfrmSearch::btnTemplateDeleteClick);
  connect(btnEditAsText, &QPushButton::clicked, this, &TfrmSearch::btnEditAsTextClick);
}

// The editor's rows go first: they hold pointers into the working copy.
TfrmSearch::~TfrmSearch() { FControls.reset(); }

// Affects the wording only; btnEditAsTextClick() reads the flag later for its caption.
void TfrmSearch::SetFilterMode() {
  FFilterMode = true;
  setWindowTitle(Tr("Filter Images"));
  cbtnApplyToSubfolders->setText(Tr("Include Subfolders"));
}

void TfrmSearch::SetApplyToSubfolders(bool value) { cbtnApplyToSubfolders->setChecked(value); }

void TfrmSearch::SetMenuImages(std::function<QPixmap(int index)> images) { FControls->SetMenuImages(std::move(images)); }

bool TfrmSearch::GetApplyToSubfolders() const { return cbtnApplyToSubfolders->isChecked(); }

// The rows are built at the first showing, so settings made after construction, such as the menu
// images, are already in place. A later showing keeps rows and input. The templates are filled in
// before the matching one is selected, since the selection searches the box.
void TfrmSearch::showEvent(QShowEvent *event) {
  if (!FShownOnce) {
    FShownOnce = true;
    FillTemplates();
    FControls->Rebuild();
    ArrangeControls();
    SelectTemplateOfCurrent();
    UpdateButtons();
  }
  TfrmQuorvelCustomForm::showEvent(event);
}

// Every way of closing the dialog ends here. If OK meets a number that can't be read, the message
// appears, the box gets the focus and the dialog stays open, because the base method isn't called.
// Cancelling skips this test.
void TfrmSearch::done(int result) {
  if (result == QDialog::Accepted) {
    if (QLineEdit *box = FControls->UnreadableNumberBox()) {
      MessageDlgCentered(this, UnreadableNumberMessage(), mtError, mbOK);
      box->setFocus();
      return;
    }
  }
  if (result == QDialog::Accepted)
    FCallerSearch->Assign(*FSearch);
  else
    FCallerSearch->AssignTemplates(*FSearch);
  TfrmQuorvelCustomForm::done(result);
}

// Refills the list but keeps the text in the box. If the text names a template, regardless of
// case, that entry is selected; otherwise it is put back as typed, since clearing the box removed
// it.
void TfrmSearch::FillTemplates() {
  const QString typed = coTemplates->currentText();
  const QSignalBlocker blocker(coTemplates);
  coTemplates->clear();
  for (int i = 0; i < FSearch->GetTemplateCount(); ++i) coTemplates->addItem(FSearch->GetTemplateName(i));
  const int found = coTemplates->findText(typed, Qt::MatchFixedString);
  coTemplates->setCurrentIndex(found);
  if (found < 0) coTemplates->setEditText(typed);
  // Called directly, because the blocked box sends no signal that would do it.
  UpdateButtons();
}

// Shows the name of the template that equals the current conditions, or an empty box if there is
// none. Signals are blocked, so the callers update the buttons themselves.
void TfrmSearch::SelectTemplateOfCurrent() {
  const QSignalBlocker blocker(coTemplates);
  const QString name = FSearch->GetTemplateNameOfCurrent();
  const int index = name.isEmpty() ? -1 : coTemplates->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  coTemplates->setCurrentIndex(index);
  if (index < 0) coTemplates->setEditText(QString());
}

// An edit can make the conditions differ from the selected template or match another one.
void TfrmSearch::ConditionChanged() {
  SelectTemplateOfCurrent();
  UpdateButtons();
}

void TfrmSearch::UpdateButtons() {
  // Typing does not reset the index, so the text is compared as well: with "Summer" selected and
  // "Summer 2" typed, the index still points to "Summer", yet there is nothing to rename or
  // delete.
  const bool templateSelected = coTemplates->currentIndex() >= 0 &&
                                coTemplates->currentText() == coTemplates->itemText(coTemplates->currentIndex());
  btnTemplateRename->setEnabled(templateSelected);
  btnTemplateDelete->setEnabled(templateSelected);
  const bool hasConditions = FSearch->Current->GetCount() > 0;
  btnConditionsClearAll->setEnabled(hasConditions);
  btnTemplateAdd->setEnabled(hasConditions);
  btnClearAllValues->setEnabled(hasConditions);
  // Needs an image to read from as well as rows to fill.
  btnUseCurrentImageValues->setEnabled(FCurrentImage != nullptr && hasConditions);
}

// The order matters: the rows set the minimum height, then the inner panel and after it the window
// adapt. The keys come last, when the rows' controls are final.
void TfrmSearch::ArrangeControls() {
  pnlConditions->setMinimumHeight(FControls->GetBounds().height());
  pnlBack->adjustSize();
  adjustSize();
  OrderConditionKeys();
}

// The condition rows are made after the buttons beneath them, and a row's controls when its field is
// chosen: Tab goes through them first, row by row, in the order their layouts show them. Hidden ones
// take their place too, for when they show.
void TfrmSearch::OrderConditionKeys() {
  QList<QWidget *> boxes;
  CollectTabStops(*pnlConditions->layout(), boxes);
  // The chain is hooked in between the last button above the rows and the first one below them.
  // With no rows, these two simply follow each other.
  QWidget *previous = btnTemplateDelete;
  for (QWidget *box : boxes) {
    setTabOrder(previous, box);
    previous = box;
  }
  setTabOrder(previous, btnEditAsText);
}

// Required after any step that replaces the conditions, because the old rows still refer to the
// former items.
void TfrmSearch::RebuildEditor() {
  FControls->Rebuild();
  ArrangeControls();
}

// Index -1 means no entry is selected. The box already shows the chosen name, so it isn't searched
// again.
void TfrmSearch::coTemplatesSelect(int index) {
  if (index < 0) return;
  FSearch->ApplyTemplate(coTemplates->itemText(index));
  RebuildEditor();
  UpdateButtons();
}

void TfrmSearch::btnConditionsClearAllClick() {
  FSearch->Current->Clear();
  RebuildEditor();
  SelectTemplateOfCurrent();
  UpdateButtons();
}

// Adds the current conditions as a template, or renames the selected one. The name is asked for
// until it is free or may be replaced; cancelling, or leaving the name as it was, ends without a
// change.
void TfrmSearch::btnTemplateAddOrRenameClick(bool add) {
  const QString oldName = coTemplates->currentText();
  QString name = oldName;
  const QString caption = add ? Tr("Add Template") : Tr("Rename Template");
  const QString label = (add ? Tr("New Name") : Tr("Rename to")) + Tr(":");
  QStringList names;
  for (int i = 0; i < FSearch->GetTemplateCount(); ++i) names.append(FSearch->GetTemplateName(i));
  while (true) {
    if (!AskTemplateName(this, caption, label, name, names) || name == oldName) return;
    TImageSearchItemsGroup *existing = FSearch->GetTemplateByName(name);
    // Adding asks whenever the name is taken. Renaming asks only if the name belongs to a
    // different template; finding the renamed template itself is no clash.
    const bool ask = add ? existing != nullptr
                         : existing != nullptr && FSearch->GetTemplateByName(oldName) != nullptr &&
                               existing != FSearch->GetTemplateByName(oldName);
    if (!ask) break;
    const int answer = MessageDlgCentered(
        this, Tr("The Template\r\n\"%s\"\r\nexists already.\r\n\r\nDo you want to replace it?").replace(QStringLiteral("%s"), name),
        mtConfirmation, mbYes | mbNo | mbCancel);
    // Cancel gives up altogether, Yes replaces the other template, and No returns to the name
    // dialog with the last name still filled in.
    if (answer == mrCancel) return;
    if (answer == mrYes) break;
  }
  if (add)
    FSearch->StoreTemplate(name);
  else
    FSearch->RenameTemplate(oldName, name);
  FillTemplates();
  const QSignalBlocker blocker(coTemplates);
  // FillTemplates() has kept the old text, so the new name is selected here. It is searched for
  // without outer spaces and regardless of case.
  coTemplates->setCurrentIndex(coTemplates->findText(name.trimmed(), Qt::MatchFixedString));
  UpdateButtons();
}

// Deletes only the template; the conditions in the rows stay as they are.
void TfrmSearch::btnTemplateDeleteClick() {
  const QString name = coTemplates->currentText();
  if (name.isEmpty()) return;
  if (MessageDlgCentered(this, Tr("Do you really want to delete\r\n\"%s\"?").replace(QStringLiteral("%s"), name),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  FSearch->DeleteTemplate(name);
  {
    const QSignalBlocker blocker(coTemplates);
    // Must come before FillTemplates(), which would otherwise put the deleted name back as typed
    // text.
    coTemplates->setEditText(QString());
  }
  FillTemplates();
}

// Passes the conditions through the text dialog as UTF-8 and parses them back into the same group.
// If the dialog is cancelled, nothing is parsed and the rows stay.
void TfrmSearch::btnEditAsTextClick() {
  QString text = QString::fromUtf8(FSearch->Current->GetFormattedText());
  const QString caption = FFilterMode ? Tr("Edit Filter Condition") : Tr("Edit Search Condition");
  if (!EditConditionText(this, caption, text)) return;
  FSearch->Current->ParseText(text.toUtf8());
  // Parsing changes the items behind the rows, so they are rebuilt before the template box and the
  // buttons are brought up to date.
  RebuildEditor();
  SelectTemplateOfCurrent();
  UpdateButtons();
}

}  // namespace quorvel
