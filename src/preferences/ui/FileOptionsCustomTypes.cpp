// The File Options page's custom file types: adding, editing and removing them, and the note shown
// while one is selected.
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/text/Translation.h"
#include "preferences/ui/FileOptionsPage.h"
#include "settings/hints/TipsAndHints.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

// Asks for an extension. nullopt means that the user cancelled, while an empty string is an answer
// and goes on to the check. It is a static std::function, so a replacement assigned to it serves
// all pages of this class.
std::function<std::optional<QString>(QWidget *owner, const QString &title, const QString &prompt, const QString &text)>
    TFileOptionsPage::InputExtension = [](QWidget *owner, const QString &title, const QString &prompt,
                                      const QString &text) -> std::optional<QString> {
  QString answer = text;
  if (!InputQueryCentered(owner, title, prompt, answer)) return std::nullopt;
  return answer;
};

// lbFileOptions must exist before this is called, because its double click is connected here.
void TFileOptionsPage::BuildCustomTypeControls(QVBoxLayout *buttons, QVBoxLayout *notes) {
  btnFileOptionsAddCustom = new QPushButton(TranslateText(QStringLiteral("Add Custom Type...")));
  btnFileOptionsEditCustom = new QPushButton(TranslateText(QStringLiteral("Edit Custom Type...")));
  btnFileOptionsDeleteCustom = new QPushButton(TranslateText(QStringLiteral("Remove Custom Type")));
  for (QPushButton *button : {btnFileOptionsAddCustom, btnFileOptionsEditCustom, btnFileOptionsDeleteCustom})
    buttons->addWidget(button);
  lblFileOptionsCustomNote = new QLabel(TranslateText(QStringLiteral(
      "You have selected one or more custom file types. For these file types it is only possible to save data into "
      "XMP sidecar files. That's why the list of options is limited comparing to the other standard file types.")));
  lblFileOptionsCustomNote->setWordWrap(true);
  QFont bold = lblFileOptionsCustomNote->font();
  bold.setBold(true);
  lblFileOptionsCustomNote->setFont(bold);
  notes->addWidget(lblFileOptionsCustomNote);
  connect(btnFileOptionsAddCustom, &QPushButton::clicked, this, [this] { AddOrEditCustomType(false); });
  connect(btnFileOptionsEditCustom, &QPushButton::clicked, this, [this] { AddOrEditCustomType(true); });
  connect(btnFileOptionsDeleteCustom, &QPushButton::clicked, this, [this] {
    // Removing entries shifts the indices of those behind them, so the whole list is rebuilt from
    // the editor.
    FFileOptions->DeleteSelectedCustomTypes();
    FillFileOptionsList();
  });
  connect(lbFileOptions, &QListWidget::itemDoubleClicked, this, [this] {
    if (btnFileOptionsEditCustom->isEnabled()) AddOrEditCustomType(true);
  });
}

void TFileOptionsPage::AddOrEditCustomType(bool edit) {
  if (!edit) ShowNumberedHint(window(), 7);
  const int replacing = edit ? FFileOptions->Current : -1;
  // Editing needs a custom type as the current entry. Current may be -1 or stand on a standard
  // type, and both end here without a prompt.
  if (edit && (replacing < 0 || replacing >= FFileOptions->Count() || !FFileOptions->IsCustom(replacing))) return;
  QString typed = edit ? FFileOptions->Entry(replacing).GetExtension(0) : QString();
  const QString title = TranslateText(edit ? QStringLiteral("Edit Custom File Type") : QStringLiteral("Add Custom File Type"));
  const QString prompt = TranslateText(QStringLiteral("File Extension (PDF, AVI, PNG etc.)")) + u':';
  // Repeats until the check accepts the text or the user cancels. typed carries the last answer
  // into the next prompt, so a rejected one can be corrected. What gets stored is extension, the
  // result of the check, and not the raw text.
  for (;;) {
    const std::optional<QString> answer = InputExtension(window(), title, prompt, typed);
    if (!answer) return;
    typed = *answer;
    QString extension;
    const auto check = FFileOptions->CheckCustomExtension(typed, extension, replacing);
    if (check == TFileOptionsEditor::TExtensionCheck::Accepted) {
      FFileOptions->PutCustomType(extension, replacing);
      FillFileOptionsList();
      return;
    }
    MessageDlgCentered(window(), TFileOptionsEditor::ExtensionErrorText(check, typed.trimmed()), mtError, mbOK);
  }
}

void TFileOptionsPage::FillFileOptionsList() {
  // clear and setSelected would otherwise run the page's selection handler, which copies the
  // half-filled list's selection into FFileOptions and would spoil the selection being restored.
  // As the handler stays silent, the options and controls are refreshed explicitly at the end.
  const QSignalBlocker blocker(lbFileOptions);
  lbFileOptions->clear();
  for (int i = 0; i < FFileOptions->Count(); ++i) {
    lbFileOptions->addItem(FFileOptions->Entry(i).GetCaption());
    lbFileOptions->item(i)->setSelected(FFileOptions->IsSelected(i));
  }
  // NoUpdate moves the current row without touching the selection. With rows 1 and 3 selected and
  // 3 current, a plain setCurrentRow would leave only row 3 selected.
  if (FFileOptions->Current >= 0 && FFileOptions->Current < lbFileOptions->count())
    lbFileOptions->setCurrentRow(FFileOptions->Current, QItemSelectionModel::NoUpdate);
  ShowFileFormatOptions();
  UpdateControls();
}

void TFileOptionsPage::UpdateCustomTypeControls() {
  const bool custom = FFileOptions->HasCustomSelected();
  lblFileOptionsCustomNote->setVisible(custom);
  btnFileOptionsDeleteCustom->setEnabled(custom);
  // Edit works on the current entry when it is the first selected custom one.
  int firstCustom = -1;
  // With custom types selected in rows 5 and 7 the loop stops at 5: Edit is enabled if Current is
  // 5, but not if it is 7.
  for (int i = 0; i < FFileOptions->Count() && firstCustom < 0; ++i)
    if (FFileOptions->IsSelected(i) && FFileOptions->IsCustom(i)) firstCustom = i;
  // Without the test for >= 0, no selected custom type and a Current of -1 would count as equal.
  btnFileOptionsEditCustom->setEnabled(firstCustom >= 0 && firstCustom == FFileOptions->Current);
}

}  // namespace quorvel
