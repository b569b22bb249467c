/*
 * Shows a prompt request as a modal message box and returns the result code of the button that was
 * clicked; it also answers button letters in a dialog given to it and sets the program's wait
 * cursor. Show walks one table that ties each request bit to a Qt button and a result, keeps the
 * pairs of button and result, and after the box closes finds the clicked button among them. The
 * box opens its details and centres itself when it is shown, as its size is not settled before.
 */
#include "common/ui/MessageDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "common/base/Version.h"

namespace quorvel {

namespace {

struct TButtonInfo {
  TMsgDlgBtn Bit;
  QMessageBox::StandardButton Standard;  // NoButton: a button of our own
  const char *Caption;                   // for our own buttons
  int Result;
};

// In the order the dialog shows them.
const TButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, nullptr, mrYes},
    {mbNo, QMessageBox::No, nullptr, mrNo},
    {mbOK, QMessageBox::Ok, nullptr, mrOk},
    {mbCancel, QMessageBox::Cancel, nullptr, mrCancel},
    {mbAbort, QMessageBox::Abort, nullptr, mrAbort},
    {mbRetry, QMessageBox::Retry, nullptr, mrRetry},
    {mbIgnore, QMessageBox::Ignore, nullptr, mrIgnore},
    {mbAll, QMessageBox::NoButton, "&All", mrAll},
    {mbNoToAll, QMessageBox::NoToAll, nullptr, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, nullptr, mrYesToAll},
};

// An icon set in the request wins; ByKind falls through to the message kind, and a custom kind has
// none.
QMessageBox::Icon IconOf(const TPromptRequest &request) {
  switch (request.Icon) {
    case TPromptIcon::None: return QMessageBox::NoIcon;
    case TPromptIcon::Warning: return QMessageBox::Warning;
    case TPromptIcon::Information: return QMessageBox::Information;
    case TPromptIcon::Question: return QMessageBox::Question;
    case TPromptIcon::ByKind: break;
  }
  switch (request.Kind) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

QString CaptionOf(const TPromptRequest &request) {
  if (!request.Caption.isEmpty()) return request.Caption;
  switch (request.Kind) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
  }
  return ProgramTitle();
}

// A message box that, once it knows its size, centres itself on its owner form. Its details are open
// from the start: they are part of what is asked, not a hint behind a button.
class TCenteredMessageBox : public QMessageBox {
 public:
  explicit TCenteredMessageBox(QWidget *owner) : QMessageBox(owner), FOwner(owner) {}

 protected:
  void showEvent(QShowEvent *event) override {
    QMessageBox::showEvent(event);
    // The details button joins the buttons only now; it is the one button of the action role.
    if (!FDetailsOpened && !detailedText().isEmpty()) {
      // The click toggles the details, so a second show must not click again. The "&All" button
      // has the accept role and is not caught by this.
      FDetailsOpened = true;
      for (QAbstractButton *button : buttons())
        if (buttonRole(button) == QMessageBox::ActionRole) button->click();
    }
    QRect centreOf;
    if (FOwner) {
      centreOf = FOwner->frameGeometry();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
      centreOf = screen->geometry();
    }
    // Taken after the details have opened, since they can change the box's size. With an owner at
    // x 100, 800 wide, and a box 300 wide, x becomes 100 + 400 - 150 = 350.
    const QSize size = frameGeometry().size();
    move(centreOf.x() + centreOf.width() / 2 - size.width() / 2, centreOf.y() + centreOf.height() / 2 - size.height() / 2);
  }

 private:
  QWidget *FOwner;
  bool FDetailsOpened = false;
};

// The letters Qt's message box answers: a button's mnemonic without Alt, Ctrl or Meta.
class TButtonLetters : public QObject {
 public:
  explicit TButtonLetters(QDialog &dialog) : QObject(&dialog), FDialog(dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != &FDialog || event->type() != QEvent::KeyPress) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    for (QPushButton *button : FDialog.findChildren<QPushButton *>()) {
      // A caption "&All" gives the shortcut Alt+A; only its key is compared, so plain A matches.
      // An unmatched key returns false and goes on to the dialog.
      const QKeySequence mnemonic = button->shortcut();
      if (mnemonic.isEmpty() || mnemonic[0].key() != key->key() || !button->isVisible() || !button->isEnabled()) continue;
      button->animateClick();
      return true;
    }
    return false;
  }

 private:
  QDialog &FDialog;
};

}  // namespace

// The filter is a child of the dialog, which deletes it.
void AnswerButtonLetters(QDialog &dialog) { new TButtonLetters(dialog); }

int TMessageDialogPrompter::Show(const TPromptRequest &request) {
  auto *ownerWidget = qobject_cast<QWidget *>(request.Owner);
  QWidget *owner = ownerWidget && ownerWidget->isWindow() ? ownerWidget : nullptr;
  TCenteredMessageBox box(owner);
  box.setWindowTitle(CaptionOf(request));
  box.setText(request.Text);
  // Plain text, so that markup characters in the text are shown as they are.
  box.setTextFormat(Qt::PlainText);
  if (!request.Details.isEmpty()) box.setDetailedText(request.Details);
  box.setIcon(IconOf(request));

  QList<QPair<QAbstractButton *, int>> results;
  QAbstractButton *defaultButton = nullptr;
  for (const TButtonInfo &info : kButtons) {
    if (!(request.Buttons & info.Bit)) continue;
    QAbstractButton *button = info.Standard != QMessageBox::NoButton
                                  ? box.addButton(info.Standard)
                                  : box.addButton(QString::fromLatin1(info.Caption), QMessageBox::AcceptRole);
    results.append({button, info.Result});
    // With no default asked for, the first button in table order is taken; one asked for but not
    // shown leaves this null, and the first button steps in below.
    if (request.DefaultResult != mrNone ? info.Result == request.DefaultResult : !defaultButton) defaultButton = button;
  }
  if (results.isEmpty()) results.append({box.addButton(QMessageBox::Ok), mrOk});
  if (!defaultButton) defaultButton = results.first().first;
  if (defaultButton) box.setDefaultButton(qobject_cast<QPushButton *>(defaultButton));
  // Escape answers Cancel, else No, else OK, as the buttons allow.
  for (int result : {mrCancel, mrNo, mrOk}) {
    // With Yes and No shown, Escape gives No; with only Abort, Retry and Ignore no button is set
    // here.
    auto found = std::find_if(results.begin(), results.end(), [result](const auto &pair) { return pair.second == result; });
    if (found != results.end()) {
      box.setEscapeButton(found->first);
      break;
    }
  }

  if (request.Beep) QApplication::beep();
  box.exec();
  for (const auto &[button, result] : results) {
    // Compared by button, because exec gives no standard code for the "&All" button, which is
    // ours.
    if (box.clickedButton() == button) return result;
  }
  return mrCancel;
}

void TWidgetScreenCursor::Set(qint16 cursor) {
  FCurrent = cursor;
  if (cursor == crHourGlass) {
    // Qt stacks override cursors: changing the top one keeps repeated calls from piling up. Any
    // other cursor value empties the stack, also of cursors set elsewhere.
    if (QGuiApplication::overrideCursor()) {
      QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
  } else {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace quorvel
