/*
 * Shows the save options of the selected file types and edits them through FFileOptions, which
 * holds the entries and their selection. A change of the list's selection goes to the editor
 * first, then the check boxes are set from the state the editor reports. In the other direction a
 * click changes only the box; CommitOption passes its value to the editor when the box loses the
 * focus. CommitFocusedOption does so for a box that still has the focus, so it has to run before
 * the entries are read. FFilling blocks commits while the boxes are being set.
 */
#include "preferences/ui/FileOptionsPage.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Indexed by the value of TFileFormatOption, so the order must follow that enum. The strings go to
// Tr as they are, so rewording one changes the text that is looked up for translation.
constexpr const char *kOptionCaptions[kFileFormatOptionCount] = {
    "Save data in XMP sidecar files",
    "Update existing data in images",
    "Always update EXIF data (GPS and taken date) in image",
    "Don't Create Internal XMP Data if it Doesn't Exist Already",
    "Save IPTC Data as Unicode (Instead of Local Character Coding)",
    "If IPTC Data Exists Already, Use It As Is (Unicode or Local Character Coding)",
    "Overwrite Original File when Saving Changes",
    "Preserve File Date and Time when Saving Changes",
    "Set File Date from Taken Date (if available)",
    "Ignore Minor Errors",
};

}  // namespace

TFileOptionsPage::TFileOptionsPage(int tag, std::vector<const TFileFormatOptions *> records)
    : TSettingsPage(tag), FFileOptions(std::make_unique<TFileOptionsEditor>(records)) {
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout();
  lbFileOptions = new QListWidget(this);
  lbFileOptions->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < FFileOptions->Count(); ++i) lbFileOptions->addItem(FFileOptions->Entry(i).GetCaption());
  left->addWidget(lbFileOptions, 1);
  btnFileOptionsSelectAll = new QPushButton(Tr("Select All"), this);
  btnFileOptionsSetDefaults = new QPushButton(Tr("Reset to Defaults"), this);
  left->addWidget(btnFileOptionsSelectAll);
  left->addWidget(btnFileOptionsSetDefaults);
  layout->addLayout(left, 1);
  auto *right = new QVBoxLayout();
  // Comes after lbFileOptions is made, since the call connects to it, and before the general note,
  // so that the note on custom types stands above it.
  BuildCustomTypeControls(left, right);
  auto *note = new QLabel(Tr("The following options will be set to the selected file types shown in the list to the "
                             "left. To set an option for more than one file type in one go, you can use multi "
                             "selection in the list box."),
                          this);
  note->setWordWrap(true);
  right->addWidget(note);
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    cbtnFileOptions[size_t(i)] = new QCheckBox(Tr(kOptionCaptions[i]), this);
    right->addWidget(cbtnFileOptions[size_t(i)]);
    // Only the user's clicks arrive here, not setCheckState. A box with three states goes from
    // unchecked to grey to checked and round again, so Unchecked is reached from Checked and the
    // question comes once a round.
    connect(cbtnFileOptions[size_t(i)], &QCheckBox::clicked, this, [this, i] {
      QCheckBox *box = cbtnFileOptions[size_t(i)];
      const auto option = TFileFormatOption(i);
      if (!FFilling && box->checkState() == Qt::Unchecked &&
          (option == TFileFormatOption::UpdateExistingDataWhenSidecar ||
           option == TFileFormatOption::AlwaysUpdateExifWhenSidecar)) {
        // Grey counts as not checked: the text that exempts GPS data and taken date is used only
        // when the EXIF option is on for the whole selection.
        const bool exifAlways =
            cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->checkState() == Qt::Checked;
        // note is appended before the translation, so TranslateText gets the joined text as one
        // piece.
        const QString note =
            QStringLiteral("\r\n\r\nPlease note: If your image doesn't contain the changed data\r\nfield already, "
                           "it won't be written at all in the image itself,\r\nit will only be written into the "
                           "sidecar file then. So it's\r\nrecommended to leaving this option enabled.\r\n\r\nDo you "
                           "really want to disable this option?");
        const QString question =
            option == TFileFormatOption::AlwaysUpdateExifWhenSidecar
                ? Tr("By disabling this option, changed GPS data and EXIF taken date\r\nwill only be written to the "
                     "sidecar file. The EXIF data won't be\r\nupdated in the image itself and the changes may not be "
                     "recognized\r\nby other software. It's recommended to leaving this option\r\nenabled.\r\n\r\nDo "
                     "you really want to disable this option?")
            : exifAlways
                ? TranslateText(QStringLiteral("By disabling this option, changed data (except GPS data\r\nand taken "
                                               "date) will only be written to the sidecar file.\r\nIf an image already "
                                               "contains internal data, it won't be\r\nupdated and the changes may not "
                                               "be recognized by other\r\nsoftware.") + note)
                : TranslateText(QStringLiteral("By disabling this option, changed data will only be written to\r\nthe "
                                               "sidecar file. If an image already contains internal data,\r\nit won't "
                                               "be updated and the changes may not be recognized\r\nby other "
                                               "software.") + note);
        if (MessageDlgCentered(window(), question, mtConfirmation, mbYes | mbNo) != mrYes) {
          // The click is not committed yet, so the editor still has the earlier state. A box of a
          // mixed selection returns to grey, for example after grey, checked, unchecked and the
          // answer No; otherwise it returns to checked.
          const bool mixed = FFileOptions->GetFileFormatOptionState(option) == TFileOptionsEditor::osMixed;
          box->setCheckState(mixed ? Qt::PartiallyChecked : Qt::Checked);
        }
      }
      // Which boxes are enabled follows from the states shown, not from the committed ones, so
      // each click has to update them.
      UpdateControls();
    });
    // The value counts once the box is left, so that clicking through the grey state changes nothing.
    cbtnFileOptions[size_t(i)]->installEventFilter(this);
  }
  right->addStretch();
  layout->addLayout(right, 2);
  // A click into the list first takes the focus from an option box, so that box's value is
  // committed to the old selection before this handler replaces it.
  connect(lbFileOptions, &QListWidget::itemSelectionChanged, this, [this] {
    for (int i = 0; i < lbFileOptions->count(); ++i) FFileOptions->SetSelected(i, lbFileOptions->item(i)->isSelected());
    FFileOptions->Current = lbFileOptions->currentRow();
    ShowFileFormatOptions();
    UpdateControls();
  });
  connect(btnFileOptionsSelectAll, &QPushButton::clicked, lbFileOptions, &QListWidget::selectAll);
  connect(btnFileOptionsSetDefaults, &QPushButton::clicked, this, [this] {
    // The defaults go straight into the entries; the boxes must be set again, or a later commit
    // would write an old state back.
    FFileOptions->SetDefaultsOfSelected();
    ShowFileFormatOptions();
    UpdateControls();
  });
}

TFileOptionsPage::~TFileOptionsPage() = default;

// The values are not read: the entries come from the records given to the constructor. Selecting
// the first entry runs the selection handler; the call after it covers an empty list or a
// selection that did not change.
void TFileOptionsPage::Fill(const TSettingsValues &) {
  FFilling = true;
  if (FFileOptions->Count() > 0) {
    lbFileOptions->setCurrentRow(0);
    lbFileOptions->item(0)->setSelected(true);
  }
  ShowFileFormatOptions();
  FFilling = false;
}

void TFileOptionsPage::UpdateControls() {
  UpdateCustomTypeControls();
  // Grey means a mixed selection, so all three options below stay enabled. Unchecked disables the
  // two that matter only with a sidecar file, and checked disables the one about creating internal
  // XMP data.
  const Qt::CheckState sidecar = cbtnFileOptions[size_t(TFileFormatOption::UseSidecarFile)]->checkState();
  cbtnFileOptions[size_t(TFileFormatOption::UpdateExistingDataWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::UpdateXMPWhenExistsOnly)]->setEnabled(sidecar != Qt::Checked);
}

bool TFileOptionsPage::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusOut) {
    // A question over the dialog takes the focus only for a while: the box is not left then.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      for (int i = 0; i < kFileFormatOptionCount; ++i)
        if (watched == cbtnFileOptions[size_t(i)]) CommitOption(i);
  }
  return TSettingsPage::eventFilter(watched, event);
}

// A box that still has the focus has not been left, so its value is not in the editor yet, for
// example when the dialog is confirmed from the keyboard.
void TFileOptionsPage::CommitFocusedOption() {
  for (int i = 0; i < kFileFormatOptionCount; ++i)
    if (cbtnFileOptions[size_t(i)]->hasFocus()) CommitOption(i);
}

void TFileOptionsPage::CommitOption(int index) {
  // Showing a selection's options moves no value into the entries.
  if (FFilling) return;
  const Qt::CheckState state = cbtnFileOptions[size_t(index)]->checkState();
  FFileOptions->CommitOption(TFileFormatOption(index), state == Qt::Checked     ? TFileOptionsEditor::osChecked
                                                       : state == Qt::Unchecked ? TFileOptionsEditor::osUnchecked
                                                                                : TFileOptionsEditor::osMixed);
}

// Selects only the first entry that matches the file; without a match the selection stays as it
// was.
void TFileOptionsPage::SelectFileFormatOfFile(const QString &fileName) {
  for (int i = 0; i < FFileOptions->Count(); ++i) {
    if (!FFileOptions->Entry(i).MatchesFile(fileName)) continue;
    lbFileOptions->clearSelection();
    lbFileOptions->setCurrentRow(i);
    lbFileOptions->item(i)->setSelected(true);
    break;
  }
  UpdateControls();
}

void TFileOptionsPage::ShowFileFormatOptions() {
  // The old value is restored instead of false, because Fill gets here through the selection
  // handler with FFilling already set and needs it to stay set until it ends.
  const bool filling = FFilling;
  FFilling = true;
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    QCheckBox *box = cbtnFileOptions[size_t(i)];
    const auto state = FFileOptions->GetFileFormatOptionState(TFileFormatOption(i));
    // The grey state is offered only for a mixed selection; otherwise clicks switch between two
    // states.
    box->setTristate(state == TFileOptionsEditor::osMixed);
    box->setCheckState(state == TFileOptionsEditor::osChecked  ? Qt::Checked
                       : state == TFileOptionsEditor::osMixed ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
    // Hiding the box that has the focus moves the focus on. FFilling is still set at this point,
    // so that focus loss commits nothing.
    box->setVisible(FFileOptions->IsFileFormatOptionEditable(TFileFormatOption(i)));
  }
  FFilling = filling;
}

}  // namespace quorvel
