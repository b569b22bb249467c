// The preview panel of the window: the image view with its toolbar and submenu, the fit and zoom
// commands, the preview settings, and the person regions of the focused image.
#include "common/Logger.h"
#include "common/Translation.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ThumbnailService.h"
#include "preview/ZoomSteps.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The fit-mode commands in the order of the view's fit modes 0 to 3.
const char *const kFitModeCommands[] = {"acPreviewFitModeWidthAndHeight", "acPreviewFitModeWidth",
                                        "acPreviewFitModeHeight", "acPreviewFitModeWidthOrHeight"};

// The commands of the preview submenu and the preview toolbar.
const char *const kPreviewCommands[] = {"acPreviewAutofit", "acPreviewAutoCenter", "acPreviewFitModeWidthAndHeight",
                                        "acPreviewFitModeWidth", "acPreviewFitModeHeight",
                                        "acPreviewFitModeWidthOrHeight", "acPreview100", "acPreviewFit"};

// The record of the focused file when the preview shows that file.
TImageDataPtr PreviewedFocusedRecord(const TFileListPanel *list, const TImageView &view) {
  TMyExplorerItem *item = list ? list->FocusedItem() : nullptr;
  // The picture in the view can differ from the focused file, so the paths are compared; otherwise
  // one file's person regions could be drawn on another's picture.
  if (!item || item->IsFolder() || view.IsEmpty() || item->GetFilePath() != view.GetShownFile()) return nullptr;
  return item->GetImageDataPtr();
}

}  // namespace

// Builds the dock's content, the image view and the menus that share the preview commands. The
// dock, the View menu, the actions and the file list must exist already. Menu titles stay empty
// here and are set by SetPreviewMenuCaptions.
void TfrmQuorvelMain::CreatePreviewPanel() {
  // The dock holds the preview toolbar above the panel the picture is shown on.
  auto *host = new QWidget;
  host->setObjectName(QStringLiteral("pnlPreview"));
  host->setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QToolBar(host);
  toolbar->setObjectName(QStringLiteral("tbPreview"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  auto *previewPanel = new QWidget(host);
  previewPanel->setObjectName(QStringLiteral("pnlPreview2"));
  layout->addWidget(previewPanel, 1);
  QDockWidget *dock = FDocks.value(QStringLiteral("aqdockPreview"));
  // QDockWidget::setWidget does not delete the widget it replaces, so the old one is deleted
  // first. Deleting null does nothing.
  delete dock->widget();
  dock->setWidget(host);

  FImageView = std::make_unique<TImageView>();
  FImageView->SetParentPanel(previewPanel);
  FImageView->SetLoadMode(kLoadModeFullRaw);
  FImageView->SetBackgroundColor(host->palette().color(QPalette::Window));
  FImageView->OnImageShown = [this](TImageView *) { PreviewImageShown(); };
  FImageView->OnImagePoint = [this](double x, double y) { PreviewImagePoint(x, y); };
  FImageView->OnImageMouseLeave = [this](TImageView *) { statusBar()->clearMessage(); };
  AddIdleCheck(QStringLiteral("preview"), [this] { return !FImageView->IsLoading(); });

  // The triggered signal comes from the user's click or a trigger call, not from setChecked. Code
  // that sets the check mark must therefore set the view as well, as ApplyPreviewSettings does.
  connect(Action(QStringLiteral("acPreviewAutofit")), &QAction::triggered, this,
          [this](bool checked) { FImageView->SetAutoFit(checked); });
  connect(Action(QStringLiteral("acPreviewAutoCenter")), &QAction::triggered, this,
          [this](bool checked) { FImageView->SetAutoCenter(checked); });
  // An action group is exclusive by default, so checking one fit mode unchecks the other three.
  auto *fitModes = new QActionGroup(this);
  for (int mode = 0; mode < 4; ++mode) {
    QAction *action = Action(QString::fromLatin1(kFitModeCommands[mode]));
    fitModes->addAction(action);
    // The mode is captured by value, so each command keeps its own index into kFitModeCommands,
    // which is also the view's mode number.
    connect(action, &QAction::triggered, this, [this, mode] { OnPreviewFitModeClick(mode); });
  }
  connect(Action(QStringLiteral("acPreview100")), &QAction::triggered, this, [this] { FImageView->SetZoom(100); });
  connect(Action(QStringLiteral("acPreviewFit")), &QAction::triggered, this, [this] { FImageView->FitImage(); });

  // The View menu's preview submenu, with the zoom steps as a submenu of its own.
  QMenu *view = Menu(QStringLiteral("mnuView"));
  QMenu *submenu = view->addMenu(QString());
  submenu->setObjectName(QStringLiteral("subPreviewPopup"));
  // Registered under its object name, by which SetPreviewMenuCaptions finds it again.
  FMenus.insert(submenu->objectName(), submenu);
  view->menuAction()->setVisible(true);
  for (const char *name : kPreviewCommands) {
    submenu->addAction(Action(QString::fromLatin1(name)));
    // The separator follows the last fit mode by name, dividing the switches and modes from 100 %
    // and Fit. If that command moves in kPreviewCommands, the separator moves with it.
    if (QString::fromLatin1(name) == QLatin1String("acPreviewFitModeWidthOrHeight")) submenu->addSeparator();
  }
  QMenu *zoomMenu = submenu->addMenu(QString());
  zoomMenu->setObjectName(QStringLiteral("subPreviewZoomPopup"));
  FMenus.insert(zoomMenu->objectName(), zoomMenu);
  // Rebuilt on each opening, so the check mark follows a zoom changed by other means since the
  // last time.
  connect(zoomMenu, &QMenu::aboutToShow, this, [this, zoomMenu] { RebuildPreviewZoomMenu(zoomMenu); });

  // The toolbar, narrow enough for the panel: the fit modes and switches behind one button, Fit, and
  // 100 % with the zoom steps.
  auto *fitButton = new QToolButton(toolbar);
  fitButton->setObjectName(QStringLiteral("btnPreviewFitMode"));
  fitButton->setPopupMode(QToolButton::InstantPopup);
  // The button must stay the menu's parent: SetPreviewMenuCaptions reaches the button through it
  // to set the text and tooltip.
  auto *fitMenu = new QMenu(fitButton);
  fitMenu->setObjectName(QStringLiteral("pmPreviewFitMode"));
  FMenus.insert(fitMenu->objectName(), fitMenu);
  for (const char *name : kFitModeCommands) fitMenu->addAction(Action(QString::fromLatin1(name)));
  fitMenu->addSeparator();
  // These are the same action objects as in the submenu, so a check mark changed in one place
  // shows in the other.
  fitMenu->addAction(Action(QStringLiteral("acPreviewAutofit")));
  fitMenu->addAction(Action(QStringLiteral("acPreviewAutoCenter")));
  fitButton->setMenu(fitMenu);
  toolbar->addWidget(fitButton);
  toolbar->addAction(Action(QStringLiteral("acPreviewFit")));
  auto *zoomButton = new QToolButton(toolbar);
  zoomButton->setObjectName(QStringLiteral("btnPreview100"));
  zoomButton->setDefaultAction(Action(QStringLiteral("acPreview100")));
  // The button itself runs the 100 % command and only its arrow opens the steps, unlike the fit
  // button, where any click opens the menu.
  zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
  auto *zoomPopup = new QMenu(zoomButton);
  zoomPopup->setObjectName(QStringLiteral("btnPreview100Popup"));
  FMenus.insert(zoomPopup->objectName(), zoomPopup);
  connect(zoomPopup, &QMenu::aboutToShow, this, [this, zoomPopup] { RebuildPreviewZoomMenu(zoomPopup); });
  zoomButton->setMenu(zoomPopup);
  toolbar->addWidget(zoomButton);

  // The file list's thumbnails.
  FThumbnailService = std::make_unique<TThumbnailService>();
  // The list gets a bare pointer while the window owns the service, so the service must outlive
  // the list's use of it.
  FFileList->SetThumbnailSource(FThumbnailService.get());

  // The panel shown again shows the focused file.
  connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // Hiding the panel starts nothing, and neither does a visibility change while the window
    // closes.
    if (visible && FFileList && !FClosing) ShowFocusedInPreview(FFileList->FocusedItem());
  });
}

// The mode must be 0 to 3, as it indexes the command table unchecked. A click has already checked
// the action; setting it here keeps the mark right for a direct call too.
void TfrmQuorvelMain::OnPreviewFitModeClick(int mode) {
  Action(QString::fromLatin1(kFitModeCommands[mode]))->setChecked(true);
  FImageView->SetFitMode(mode);
}

void TfrmQuorvelMain::RebuildPreviewZoomMenu(QMenu *menu) {
  // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
  // openings do not pile up handlers.
  menu->clear();
  const int current = FImageView->GetZoom();
  for (int index = 0; index < kZoomStepCount; ++index) {
    const int percent = ZoomStep(index);
    QAction *item = menu->addAction(QStringLiteral("%1%").arg(percent));
    item->setCheckable(true);
    // A zoom that lies between two steps, as fitting can produce, leaves every entry unchecked.
    item->setChecked(percent == current);
    connect(item, &QAction::triggered, this, [this, percent] { FImageView->SetZoom(percent); });
  }
}

// Each menu is tested for null, so a missing one is passed over. Calling this again simply
// replaces the texts.
void TfrmQuorvelMain::SetPreviewMenuCaptions() {
  if (QMenu *submenu = Menu(QStringLiteral("subPreviewPopup"))) submenu->setTitle(TranslateText(QStringLiteral("Preview")));
  if (QMenu *zoom = Menu(QStringLiteral("subPreviewZoomPopup"))) zoom->setTitle(TranslateText(QStringLiteral("Zoom")));
  if (QMenu *fit = Menu(QStringLiteral("pmPreviewFitMode"))) {
    auto *button = qobject_cast<QToolButton *>(fit->parent());
    if (button) {
      button->setText(TranslateText(QStringLiteral("Fit Mode")));
      button->setToolTip(TranslateText(QStringLiteral("Fit mode")));
    }
  }
}

void TfrmQuorvelMain::ApplyPreviewSettings() {
  // A stored number above 3 is taken as 3, so it stays inside the table of four commands: 7 gives
  // mode 3, while 2 stays 2.
  const int mode = FSettings->PreviewFitMode <= 3 ? FSettings->PreviewFitMode : 3;
  Action(QString::fromLatin1(kFitModeCommands[mode]))->setChecked(true);
  Action(QStringLiteral("acPreviewAutofit"))->setChecked(FSettings->PreviewAutoFit);
  Action(QStringLiteral("acPreviewAutoCenter"))->setChecked(FSettings->PreviewAutoCenter);
  // The view is set separately because setChecked above does not emit triggered, so the commands'
  // handlers have not run.
  FImageView->SetFitMode(mode);
  FImageView->SetAutoFit(FSettings->PreviewAutoFit);
  FImageView->SetAutoCenter(FSettings->PreviewAutoCenter);
  FImageView->SetTransitionEffect(FSettings->PreviewUseTransition ? 1 : 0);
}

// The reverse of ApplyPreviewSettings for the fit mode and the two switches. The transition
// setting is not read back and keeps its value. Without a view the settings stay as they are.
void TfrmQuorvelMain::StorePreviewSettings() {
  if (!FImageView) return;
  FSettings->PreviewFitMode = static_cast<quint8>(FImageView->GetFitMode());
  FSettings->PreviewAutoFit = FImageView->GetAutoFit();
  FSettings->PreviewAutoCenter = FImageView->GetAutoCenter();
}

// Before the preview panel is created there is no view, and the colour is dropped;
// CreatePreviewPanel starts with the palette's window colour.
void TfrmQuorvelMain::SetPreviewBackground(const QColor &colour) {
  if (FImageView) FImageView->SetBackgroundColor(colour);
}

void TfrmQuorvelMain::PreviewImageShown() {
  try {
    const TImageDataPtr record = PreviewedFocusedRecord(FFileList, *FImageView);
    if (!record) return;
    // The regions are asked for in the orientation of the shown picture, so that they lie on the
    // right faces when it is turned.
    const int orientation = FImageView->GetOrientation();
    for (int index = 0; index < record->GetPersonCount(); ++index) {
      const TImageDataPerson *person = record->GetPerson(index);
      FImageView->MarkRegion(person->GetLeft(orientation), person->GetTop(orientation), person->GetWidth(orientation),
                             person->GetHeight(orientation));
    }
  } catch (const std::exception &error) {
    // A record that cannot be read shows the picture without its regions.
    GLog(lcError, QStringLiteral("PreviewImageShown"), &error);
  }
}

void TfrmQuorvelMain::PreviewImagePoint(double x, double y) {
  // Stays empty when the preview shows another file, nobody is at the point or the record cannot
  // be read. All three then clear the status bar and the hint alike.
  QString names;
  try {
    if (const TImageDataPtr record = PreviewedFocusedRecord(FFileList, *FImageView))
      names = record->GetPersonNamesAt(x, y, FImageView->GetOrientation());
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("PreviewImagePoint"), &error);
  }
  if (names.isEmpty()) statusBar()->clearMessage();
  else statusBar()->showMessage(names);
  FImageView->SetHint(names);
}

}  // namespace quorvel
