/*
 * Builds a dialog whose content panel sits in a scroll area, and sizes and places the window from
 * what that panel asks for. Place does this work: it runs at the first show, after that when the
 * panel's layout asks for another size, and before a screenshot. Flags carry the state from one
 * run to the next: whether to centre over the owner, whether the dialog was placed before and
 * whether it scrolls. KeepPlacement sets some of them from a stored geometry, so it belongs before
 * the first show; hideEvent writes the geometry back.
 */
#include "common/ui/QuorvelCustomForm.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/base/Version.h"
#include "common/files/Logger.h"
#include "common/files/TempFiles.h"
#include "common/storage/IniEncoding.h"
#include "common/interaction/DialogPlacement.h"
#include "common/interaction/Prompt.h"
#include "common/text/TextCatalog.h"
#include "common/ui/ControlTools.h"
#include "common/ui/NumberBoxes.h"

namespace quorvel {

namespace {

QList<TMonitorArea> Monitors() {
  QList<TMonitorArea> monitors;
  // The primary screen goes first and the loop below skips it, so it is listed once.
  if (QScreen *primary = QGuiApplication::primaryScreen()) {
    monitors.append({primary->geometry(), primary->availableGeometry()});
  }
  for (QScreen *screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) monitors.append({screen->geometry(), screen->availableGeometry()});
  }
  return monitors;
}

// One source shared by all dialogs of this class; while it is empty, SaveScreenshot returns before
// it touches the owner window.
std::function<TScreenshotOptions()> gScreenshotOptions;

}  // namespace

void TfrmQuorvelCustomForm::SetScreenshotOptions(std::function<TScreenshotOptions()> source) {
  gScreenshotOptions = std::move(source);
}

TfrmQuorvelCustomForm::TfrmQuorvelCustomForm(QWidget *owner) : QDialog(owner) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FScrollArea = new QScrollArea(this);
  FScrollArea->setFrameShape(QFrame::NoFrame);
  FScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A click on the dialog's free space, or on a button that takes no focus, leaves the focus (and an
  // edit's selection) where it was.
  FScrollArea->setFocusPolicy(Qt::NoFocus);
  // Place turns this on for a resizable dialog that does not scroll, so that the panel follows the
  // window; otherwise Place sets the panel's size itself.
  FScrollArea->setWidgetResizable(false);
  outer->addWidget(FScrollArea);

  pnlBack = new QWidget;
  pnlBack->setObjectName(QStringLiteral("pnlBack"));
  auto *backLayout = new QVBoxLayout(pnlBack);
  backLayout->setContentsMargins(12, 12, 12, 12);
  backLayout->setSpacing(12);
  ContentLayout = new QVBoxLayout;
  ContentLayout->setSpacing(8);
  backLayout->addLayout(ContentLayout, 1);
  ButtonLayout = new QHBoxLayout;
  ButtonLayout->addStretch(1);
  btnOk = new QPushButton(GetCatalogText(8), pnlBack);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel = new QPushButton(GetCatalogText(9), pnlBack);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(GetCatalogText(99), pnlBack);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  // The program ships no help file: the button stays hidden.
  btnHelp->hide();
  for (QPushButton *button : {btnOk, btnCancel, btnHelp}) {
    button->setMinimumWidth(75);
    ButtonLayout->addWidget(button);
  }
  backLayout->addLayout(ButtonLayout);
  FScrollArea->setWidget(pnlBack);
  // Only inside the dialog does OK become its main default button, the one Enter returns to after a
  // focused button of a page was the default for a while.
  btnOk->setDefault(true);
  // The panel's layout requests arrive in eventFilter, which is how a change of content leads to a
  // new placement.
  pnlBack->installEventFilter(this);

  acSaveScreenshot = new QAction(this);
  acSaveScreenshot->setObjectName(QStringLiteral("acSaveScreenshot"));
  acSaveScreenshot->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F9));
  addAction(acSaveScreenshot);
  connect(acSaveScreenshot, &QAction::triggered, this, [this] {
    const QString fileName = SaveScreenshot();
    if (!fileName.isEmpty()) {
      MessageBoxDlg(QStringLiteral("Screenshot saved:\n%1").arg(fileName), mtInformation, mbOK);
    }
  });

  // A fraction typed into a whole-number box would be taken as the whole value held before.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (!RefuseTypedFractions(this)) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QRect TfrmQuorvelCustomForm::WorkArea() const {
  const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
  return WorkAreaForRect(owner ? owner->frameGeometry() : frameGeometry(), Monitors());
}

void TfrmQuorvelCustomForm::Place() {
  // The resizing below can raise layout requests that lead back here through eventFilter; the flag
  // stops that recursion.
  if (FPlacing) return;
  FPlacing = true;
  const bool resizable = FResizable != Qt::Orientations();
  if (!resizable) pnlBack->adjustSize();
  QSize content = pnlBack->sizeHint().expandedTo(pnlBack->minimumSizeHint());
  content.setWidth(qBound(pnlBack->minimumWidth(), content.width(), pnlBack->maximumWidth()));
  // Wrapped labels need the height that goes with the width the content gets.
  if (QLayout *layout = pnlBack->layout(); layout && layout->hasHeightForWidth()) {
    content.setHeight(qMax(content.height(), layout->totalHeightForWidth(content.width())));
  }
  // Taken before the user's larger size is mixed in. Otherwise each placement would raise the
  // minimum to the current size and the dialog could not be made smaller again.
  const QSize minimum = content;
  // The size of a scrolling dialog was cut to the work area, not chosen by the user, so it is not
  // carried over.
  if (resizable && FPlaced && !FScrolling) {
    if (FResizable & Qt::Horizontal) content.setWidth(qMax(content.width(), width()));
    if (FResizable & Qt::Vertical) content.setHeight(qMax(content.height(), height()));
  }
  // PlaceDialog reckons with the frame included, while Qt's resize takes the client size. A
  // 416x339 frame around a 400x300 client gives 16x39, added for the call and taken off its
  // result.
  const QSize frameExtra = frameGeometry().size() - geometry().size();
  const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;

  QRect centreOf = frameGeometry();
  if (FCenterOverOwner) {
    if (owner) {
      centreOf = owner->frameGeometry();
    } else if (QScreen *primary = QGuiApplication::primaryScreen()) {
      centreOf = primary->availableGeometry();
    }
  }
  // Centring over the owner holds for one placement; later ones keep the dialog's own centre
  // unless SetCenterOverOwner asks again.
  FCenterOverOwner = false;
  // With an owner its monitor counts, even if the dialog's centre lies on another one; after a
  // restored geometry the dialog's own position decides.
  const QRect monitorOf = owner && !FOwnMonitor ? owner->frameGeometry() : centreOf;
  const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const TDialogPlacement placement =
      PlaceDialog(centreOf, monitorOf, content + frameExtra, scrollBarWidth, Monitors());

  FScrolling = placement.Scrolling;
  FScrollArea->setVerticalScrollBarPolicy(FScrolling ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const QSize client = placement.Frame.size() - frameExtra;
  if (resizable && !FScrolling) {
    FScrollArea->setWidgetResizable(true);
    const QRect work = WorkAreaForRect(monitorOf, Monitors());
    const int maxHeight = work.isEmpty() ? QWIDGETSIZE_MAX : work.height() - frameExtra.height();
    setMinimumSize(minimum);
    // A direction the user may not resize gets the same minimum and maximum, which fixes it.
    setMaximumSize(FResizable & Qt::Horizontal ? QWIDGETSIZE_MAX : minimum.width(),
                   FResizable & Qt::Vertical ? maxHeight : minimum.height());
    resize(client);
    move(placement.Frame.topLeft());
    pnlBack->resize(client);
  } else {
    FScrollArea->setWidgetResizable(false);
    setFixedSize(client);
    move(placement.Frame.topLeft());
    // The panel keeps its full height even when the client is lower; the difference is what the
    // scroll bar covers.
    pnlBack->resize(content);
  }
  if (FScrolling) FScrollArea->verticalScrollBar()->setValue(0);
  FPlaced = true;
  FPlacing = false;
}

QString TfrmQuorvelCustomForm::SaveScreenshot() {
  QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
  if (!mainWindow || !gScreenshotOptions) return {};
  const TScreenshotOptions options = gScreenshotOptions();
  const QString caption = mainWindow->windowTitle();
  // The caption comes back however the rest goes.
  struct RestoreCaption {
    QWidget *window;
    QString caption;
    ~RestoreCaption() { window->setWindowTitle(caption); }
  } restore{mainWindow, caption};

  mainWindow->setWindowTitle(ProgramTitle());
  mainWindow->showNormal();
  // The size counts the window frame, as the picture does.
  const QSize frame = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
  // Options of 800x600 with a frame of 16x39 give a client of 784x561.
  mainWindow->resize(QSize(options.Width, options.Height) - frame);
  raise();
  // A dialog without a name is named by its class.
  QString name = objectName();
  // className() includes the namespace; the section after the last "::" leaves the bare class
  // name.
  if (name.isEmpty()) name = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
  // The language comes from the settings file: only a code's characters reach the file name.
  QString language;
  for (const QChar c : options.Language)
    if (c.isLetterOrNumber() || c == u'-' || c == u'_') language += c;
  const QString fileName = GetTempFolder() + name + QLatin1Char('_') + language + QStringLiteral(".bmp");
  // The owner has just changed its size, so the dialog is centred over it anew.
  SetCenterOverOwner(true);
  Place();
  // Lets the pending resizes and repaints be handled before the screen is copied.
  QApplication::processEvents();
  return SaveScreenToBitmapFile(mainWindow, fileName) ? fileName : QString();
}

void TfrmQuorvelCustomForm::KeepPlacement(const QString &iniFile, const QString &section) {
  // Stored before anything is read, so a first run that finds no geometry still saves one on
  // hiding.
  FPlacementFile = iniFile;
  FPlacementSection = section;
  if (iniFile.isEmpty()) return;
  QByteArray geometry;
  {
    QBuffer buffer(&geometry);
    buffer.open(QIODevice::WriteOnly);
    IniReadStream(TIniFile(iniFile), section, QStringLiteral("Geometry"), buffer);
  }
  // Qt checks what it reads and fits it to the screens there are now.
  if (geometry.isEmpty() || !restoreGeometry(geometry)) return;
  // These flags make the first Place keep what was restored: the centre, the monitor and, where
  // the dialog is resizable, a size above the minimum.
  FCenterOverOwner = false;
  FOwnMonitor = true;
  FPlaced = true;
}

void TfrmQuorvelCustomForm::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  // A dialog that was never shown has no placement of the user's to store.
  if (FPlacementFile.isEmpty() || !FShown) return;
  // Qt does not support exceptions leaving an event handler, so a failed write ends in the log and
  // the dialog still closes.
  try {
    TIniFile ini(FPlacementFile);
    QByteArray geometry = saveGeometry();
    QBuffer buffer(&geometry);
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(ini, FPlacementSection, QStringLiteral("Geometry"), buffer);
    ini.UpdateFile();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("Window placement not saved to ") + FPlacementFile, &error);
  }
}

void TfrmQuorvelCustomForm::showEvent(QShowEvent *event) {
  // Later shows skip this, so a dialog that is hidden and shown again stays where it was.
  if (!FShown) {
    FShown = true;
    Place();
  }
  QDialog::showEvent(event);
  // Place resets the bar only when it runs; this brings a scrolling dialog back to its top at each
  // show.
  if (FScrolling) FScrollArea->verticalScrollBar()->setValue(0);
}

// Requests before the first show are left to showEvent, and those raised during Place are not
// answered with another placement.
bool TfrmQuorvelCustomForm::eventFilter(QObject *watched, QEvent *event) {
  // The content's layout asks for another size: place the dialog anew around its own centre.
  if (watched == pnlBack && event->type() == QEvent::LayoutRequest && FShown && !FPlacing) {
    const bool handled = QDialog::eventFilter(watched, event);
    Place();
    return handled;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorvel
