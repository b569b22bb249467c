// The edit dialog's frame: the preview, status line and file list beside the pages when several images
// are edited, the window sizes kept in the settings file, the position edits' hints and the navigation
// between the images.
#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"
#include "preview/PreviewLoad.h"
#include "preview/ui/ImageView.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace quorvel {

namespace {

const QString kSection = QStringLiteral("DataEdit");
// Used twice: as the list's minimum height and as the lower bound for a height read from the
// settings.
constexpr int kMinFilesListHeight = 81;

// The file list's paths lose leading folders until they fit the list, the name last.
class TFileNameDelegate : public QStyledItemDelegate {
 public:
  explicit TFileNameDelegate(QListWidget *list) : QStyledItemDelegate(list), FList(list) {}

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Never wider than the list: a long path is shortened, not scrolled.
    size.setWidth(qMin(size.width(), FList->viewport()->width()));
    const int text = option.fontMetrics.height();
    // Fonts taller than 14 pixels get 2 pixels of air: a height of 16 asks for at least 18, while
    // 13 asks for just 13. A larger height from the base class is kept.
    size.setHeight(qMax(size.height(), text > 14 ? text + 2 : text));
    return size;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    // The base call must come first, because it fills in the item's text and font. Changed images
    // are shown in bold, and their paths have to be measured with that wider font.
    QStyledItemDelegate::initStyleOption(option, index);
    const QFontMetrics metrics(option->font);
    option->text = MinimizePathToWidth(
        option->text, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
        FList->viewport()->width() - 20);
    // If the shortened text is still too wide, it is cut at its left end, so the end of the file
    // name remains readable.
    option->textElideMode = Qt::ElideLeft;
    option->rect.setWidth(qMin(option->rect.width(), FList->viewport()->width()));
  }

 private:
  QListWidget *FList;
};

// The samples are passed with a point and shown with the decimal sign of the user's locale:
// "40.714490" reads "40,714490" where a comma is used. Every point is replaced, so a sample may
// contain points only as decimal signs.
QString PositionHint(const QString &first, const QString &second) {
  const QString separator = QLocale().decimalPoint();
  QString one = first;
  QString two = second;
  one.replace(QLatin1Char('.'), separator);
  two.replace(QLatin1Char('.'), separator);
  return TranslateText(QStringLiteral("Examples for input")) + QStringLiteral(": \n") + one + QLatin1Char('\n') + two;
}

// A button that stands for an action: it triggers it and follows its enabled state and hint.
void BindToAction(QPushButton *button, QAction *action) {
  // A click leaves the focus in the edit field, where Navigate and GotoWithoutData pick it up to
  // restore it after the change of image.
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  // The button is updated from the next change of the action on, not at once. Visibility is not
  // passed on, so CreateFrame sets it on both.
  QObject::connect(action, &QAction::changed, button, [button, action] {
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
  });
}

}  // namespace

// Expects the images, the pages and the panel with its two layouts to exist already. It builds the
// same widgets for one image as for several and then hides the preview side, so other methods can
// use them without null checks.
void TfrmEditLocation::CreateFrame() {
  const bool several = FImages.size() > 1;

  // pnlBack: the preview panel at the left, the edit panel with the pages and all buttons at the right.
  auto *back = qobject_cast<QBoxLayout *>(pnlBack->layout());
  // Both layouts are taken out and lose their parent before they move to the edit panel, since Qt
  // refuses to add a layout that still has one.
  back->removeItem(ContentLayout);
  back->removeItem(ButtonLayout);
  ContentLayout->setParent(nullptr);
  ButtonLayout->setParent(nullptr);
  auto *frame = new QHBoxLayout;
  frame->setSpacing(8);
  back->addLayout(frame, 1);

  pnlPreview2 = new QWidget(pnlBack);
  pnlPreview2->setObjectName(QStringLiteral("pnlPreview2"));
  auto *previewSide = new QVBoxLayout(pnlPreview2);
  previewSide->setContentsMargins(0, 0, 0, 0);
  splFiles = new QSplitter(Qt::Vertical, pnlPreview2);
  splFiles->setObjectName(QStringLiteral("splFiles"));
  splFiles->setChildrenCollapsible(false);
  auto *top = new QWidget(splFiles);
  auto *topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  pnlPreview = new QWidget(top);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setMinimumSize(240, 180);
  lblStatus = new QLabel(top);
  lblStatus->setTextFormat(Qt::PlainText);  // a file name
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  // A long name must not widen the window.
  lblStatus->setMinimumWidth(1);
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  topLayout->addWidget(pnlPreview, 1);
  topLayout->addWidget(lblStatus);
  lbFiles = new QListWidget(splFiles);
  lbFiles->setObjectName(QStringLiteral("lbFiles"));
  lbFiles->setMinimumHeight(kMinFilesListHeight);
  lbFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbFiles->setItemDelegate(new TFileNameDelegate(lbFiles));
  // Row numbers double as indexes into FImages, here and in the methods below. The list must
  // therefore keep this order and must not be sorted.
  for (const auto &image : FImages) lbFiles->addItem(QDir::toNativeSeparators(image->GetFileName()));
  // The order of these two calls fixes the splitter's indexes: 0 is the preview and 1 the list.
  // The stretch factors below and the sizes set in ApplyWindowSizes depend on it.
  splFiles->addWidget(top);
  splFiles->addWidget(lbFiles);
  // A larger window gives its room to the preview; the list keeps its height.
  splFiles->setStretchFactor(0, 1);
  splFiles->setStretchFactor(1, 0);
  previewSide->addWidget(splFiles);
  frame->addWidget(pnlPreview2, 1);

  FPreview = CreateDialogPreview(pnlPreview);

  pnlEdit = new QWidget(pnlBack);
  pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
  auto *editSide = new QVBoxLayout(pnlEdit);
  editSide->setContentsMargins(0, 0, 0, 0);
  editSide->setSpacing(12);
  editSide->addLayout(ContentLayout, 1);
  editSide->addLayout(ButtonLayout);
  // With several images the extra width goes to the preview. With one image the preview is hidden
  // and the edit panel takes it all.
  frame->addWidget(pnlEdit, several ? 0 : 1);
  ContentLayout->addWidget(pc, 1);
  CreateCommandRow();

  // Navigation: actions on the dialog with their shortcuts, triggered by the buttons left of OK.
  const auto action = [this](const char *name, QKeySequence keys, std::function<void()> run) {
    auto *result = new QAction(this);
    result->setObjectName(QString::fromLatin1(name));
    result->setShortcut(keys);
    // Adding the action to the dialog is what makes its shortcut work, independent of the button.
    addAction(result);
    connect(result, &QAction::triggered, this, std::move(run));
    return result;
  };
  acFirst = action("acFirst", QKeySequence(Qt::ALT | Qt::Key_Home), [this] { Navigate(0); });
  acPrior = action("acPrior", QKeySequence(Qt::ALT | Qt::Key_Left), [this] { Navigate(FCurrentIndex - 1); });
  acGotoPriorWithoutData = action("acGotoPriorWithoutData", {}, [this] { GotoWithoutData(false); });
  acGotoNextWithoutData = action("acGotoNextWithoutData", {}, [this] { GotoWithoutData(true); });
  acNext = action("acNext", QKeySequence(Qt::ALT | Qt::Key_Right), [this] { Navigate(FCurrentIndex + 1); });
  acLast = action("acLast", QKeySequence(Qt::ALT | Qt::Key_End),
                  [this] { Navigate(static_cast<int>(FImages.size()) - 1); });
  btnFirst = new QPushButton(QStringLiteral("|<"), pnlEdit);
  btnPrior = new QPushButton(QStringLiteral("<"), pnlEdit);
  btnGotoPriorWithoutData = new QPushButton(QStringLiteral("<?"), pnlEdit);
  btnGotoNextWithoutData = new QPushButton(QStringLiteral("?>"), pnlEdit);
  btnNext = new QPushButton(QStringLiteral(">"), pnlEdit);
  btnLast = new QPushButton(QStringLiteral(">|"), pnlEdit);
  const std::pair<QPushButton *, QAction *> navigation[] = {
      {btnFirst, acFirst}, {btnPrior, acPrior}, {btnGotoPriorWithoutData, acGotoPriorWithoutData},
      {btnGotoNextWithoutData, acGotoNextWithoutData}, {btnNext, acNext}, {btnLast, acLast}};
  int position = 0;
  for (const auto &[button, command] : navigation) {
    // The first two letters of the action's name are replaced: "acFirst" gives "btnFirst".
    button->setObjectName(QStringLiteral("btn") + command->objectName().mid(2));
    button->setMaximumWidth(40);
    BindToAction(button, command);
    // An invisible action also ignores its shortcut, so the navigation keys do nothing when a
    // single image is edited.
    command->setVisible(several);
    button->setVisible(several);
    // Inserting at a rising position puts the buttons, in the order of the table, before those
    // already in the layout.
    ButtonLayout->insertWidget(position++, button);
  }
  connect(lbFiles, &QListWidget::currentRowChanged, this, [this](int row) {
    // ShowCurrentInFrame sets the current row itself, which fires this signal. The comparison
    // keeps that from starting another change of image, and FLoading does the same while values
    // are being loaded.
    if (FLoading || row == FCurrentIndex) return;
    GoTo(row);
  });

  // One image: the pages alone, and the window only grows taller.
  pnlPreview2->setVisible(several);
  SetResizable(several ? Qt::Horizontal | Qt::Vertical : Qt::Vertical);
}

// Setting an action's hint makes it report a change, and through BindToAction the button takes the
// hint over. This must therefore run after CreateFrame.
void TfrmEditLocation::SetFrameCaptions() {
  acFirst->setToolTip(TranslateText(QStringLiteral("Goto first image")));
  acPrior->setToolTip(TranslateText(QStringLiteral("Goto previous image")));
  acGotoPriorWithoutData->setToolTip(TranslateText(QStringLiteral("Goto previous image with missing location data")));
  acGotoNextWithoutData->setToolTip(TranslateText(QStringLiteral("Goto next image with missing location data")));
  acNext->setToolTip(TranslateText(QStringLiteral("Goto next image")));
  acLast->setToolTip(TranslateText(QStringLiteral("Goto last image")));
  edLatitudeDecimal->setToolTip(PositionHint(QStringLiteral("40.714490"), QStringLiteral("52.523480")));
  edLatitudeSexagesimal->setToolTip(
      PositionHint(QStringLiteral("N52") + QChar(0x00B0) + QStringLiteral("33'7.76\""), QStringLiteral("52 33 7.76 N")));
  edLongitudeDecimal->setToolTip(PositionHint(QStringLiteral("-74.007130"), QStringLiteral("13.411494")));
  edLongitudeSexagesimal->setToolTip(PositionHint(QStringLiteral("E13") + QChar(0x00B0) + QStringLiteral("24'40.92\""),
                                                  QStringLiteral("13 24 40.92E")));
}

void TfrmEditLocation::ShowCurrentInFrame() {
  // isHidden() tells whether the panel was hidden explicitly, so it works as the test for a single
  // image even before the dialog is shown. isVisible() would be false until then.
  if (pnlPreview2->isHidden() || FCurrentIndex < 0) return;
  const QString file = FImages[FCurrentIndex]->GetFileName();
  FPreview->LoadImage(file, QString(), 0);
  // The index counts from 0 and the text from 1: index 1 of 5 images gives the file name followed
  // by "(2/5)".
  lblStatus->setText(
      QStringLiteral("%1 (%2/%3)").arg(QFileInfo(file).fileName()).arg(FCurrentIndex + 1).arg(FImages.size()));
  lbFiles->setCurrentRow(FCurrentIndex);
  RefreshFileMarks(true);
}

// Without all, just the row of the shown image is brought up to date, which spares asking each
// record for changes.
void TfrmEditLocation::RefreshFileMarks(bool all) {
  if (pnlPreview2->isHidden()) return;
  const auto mark = [this](int row, bool changed) {
    QListWidgetItem *item = lbFiles->item(row);
    // A missing row is ignored, and an item whose font is right already is left alone, so it isn't
    // laid out and painted again.
    if (!item || item->font().bold() == changed) return;
    QFont font = item->font();
    font.setBold(changed);
    item->setFont(font);
  };
  // The shown image has changes while a page is marked; the others as their records say.
  bool marked = false;
  for (int page = 0; page < pc->count(); ++page) marked = marked || pc->tabText(page).startsWith(QLatin1Char('*'));
  mark(FCurrentIndex, marked);
  for (int row = 0; all && row < static_cast<int>(FImages.size()); ++row)
    if (row != FCurrentIndex) mark(row, FImages[row]->HasChanges());
}

void TfrmEditLocation::Navigate(int index) {
  // The focus is noted before the change, as GoTo may move it.
  QWidget *focus = focusWidget();
  GoTo(index);
  // The focus returns only if the wanted image was reached. If GoTo stayed at another one, the
  // focus is left where it is then. A control that is now hidden or disabled can't take it.
  if (FCurrentIndex == index && focus && focus->isVisible() && focus->isEnabled()) focus->setFocus();
}

// An image counts as incomplete if either its position or its location text is missing; having one
// of them is not enough.
bool TfrmEditLocation::ImageLacksLocation(int index) const {
  // The shown image as typed: its record gets the values only when they are stored.
  if (index == FCurrentIndex) return !FForm.HasValidPosition(0) || !ShowsLocationText();
  TImageData &image = *FImages[index];
  return !image.HasPosition(0) || !image.HasLocationText();
}

void TfrmEditLocation::GotoWithoutData(bool forward) {
  const int count = static_cast<int>(FImages.size());
  // The shown values are stored before the search, because LoadFromImage replaces them. If storing
  // fails, the dialog stays at the current image.
  if (count < 2 || FCurrentIndex < 0 || !SaveToImage(true)) return;
  QWidget *focus = focusWidget();
  for (int step = 1; step < count; ++step) {
    // The search wraps around and leaves out the current image. From index 3 of 5 it visits 4, 0,
    // 1, 2 going forward and 2, 1, 0, 4 going back. Adding count - step instead of subtracting
    // step keeps the left side of % from becoming negative.
    const int index = (FCurrentIndex + (forward ? step : count - step)) % count;
    if (!ImageLacksLocation(index)) continue;
    LoadFromImage(*FImages[index]);
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus();
    return;
  }
  // No other image lacks data: the current one stays, and the controls are brought up to date
  // after the storing above.
  UpdateControls();
}

void TfrmEditLocation::LoadFrameSettings() {
  if (!FSettings) return;
  FPreview->SetTransitionEffect(FSettings->PreviewUseTransition ? 1 : 0);
  const TIniFile ini(FSettings->SettingsFile());
  const bool several = FImages.size() > 1;
  // The dialog for one image has a height of its own, so neither form disturbs the other's size. A
  // value of 0 means unset and leaves the size alone.
  FStoredHeight = static_cast<int>(ini.ReadInteger(kSection, several ? QStringLiteral("DialogHeight")
                                                                     : QStringLiteral("DialogHeightSingle"), 0));
  FStoredWidth = several ? static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("DialogWidth"), 0)) : 0;
  FStoredListHeight = several ? static_cast<int>(ini.ReadInteger(kSection, QStringLiteral("FilesListHeight"), 0)) : 0;
  // If the dialog is already on screen, the sizes take effect now; otherwise the first showEvent
  // applies them.
  if (FFrameShown) ApplyWindowSizes();
}

void TfrmEditLocation::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // The stored sizes are applied at the first showing only, so a size the user has chosen since
  // then survives hiding and showing again.
  if (FFrameShown) return;
  FFrameShown = true;
  ApplyWindowSizes();
}

void TfrmEditLocation::ApplyWindowSizes() {
  const QRect work = WorkArea();
  if (work.isEmpty()) return;
  // Sizes count the window without its frame: a window manager adds the frame only after the window
  // is shown, so a size with it, applied here, would grow by the frame at every opening.
  const QSize frameExtra = frameGeometry().size() - size();
  QSize client = size();
  QPoint topLeft = frameGeometry().topLeft();
  // Unset or smaller ones keep what the content needs.
  const int height = qMin(FStoredHeight, work.height() - frameExtra.height());
  // The stored height can enlarge the window but not shrink it. With a work area 1040 high and a
  // frame of 30, a stored 1200 is cut to 1010. While the content scrolls, the height is left as it
  // is.
  if (height > client.height() && !IsScrolling()) {
    client.setHeight(height);
    // Centres the window with its frame in the work area: 1040 less 800 and 30 leaves 210, so it
    // starts 105 below the top.
    topLeft.setY(work.top() + (work.height() - height - frameExtra.height()) / 2);
  }
  const int width = qMin(FStoredWidth, work.width() - frameExtra.width());
  // Unlike the height, the width may also shrink, but only within the window's own limits. A value
  // outside them is ignored, not adjusted.
  if (FStoredWidth > 0 && width != client.width() && width > minimumWidth() && width <= maximumWidth()) {
    client.setWidth(width);
    topLeft.setX(work.left() + (work.width() - width - frameExtra.width()) / 2);
  }
  if (client != size() || topLeft != frameGeometry().topLeft()) {
    resize(client);
    move(topLeft);
    if (!IsScrolling()) pnlBack->resize(size());
  }
  if (FStoredListHeight > 0 && !pnlPreview2->isHidden()) {
    // The preview takes the rest: the splitter shares its room by the stretch factors.
    splFiles->setSizes({1, qMax(FStoredListHeight, kMinFilesListHeight)});
  }
}

void TfrmEditLocation::SaveFrameSettings() {
  // A dialog that was never shown has just its initial size, which must not replace the stored
  // one.
  if (!FSettings || !FFrameShown) return;
  try {
    TIniFile ini(FSettings->SettingsFile());
    const bool several = !pnlPreview2->isHidden();
    // The size without the frame, as ApplyWindowSizes takes it.
    const QSize client = size();
    // While the content scrolls, the heights are not written, matching ApplyWindowSizes, which
    // sets no height in that state. The earlier values remain in the file.
    if (!IsScrolling()) {
      if (several) {
        ini.WriteInteger(kSection, QStringLiteral("DialogHeight"), client.height());
        ini.WriteInteger(kSection, QStringLiteral("FilesListHeight"), lbFiles->height());
      } else {
        ini.WriteInteger(kSection, QStringLiteral("DialogHeightSingle"), client.height());
      }
    }
    if (several) ini.WriteInteger(kSection, QStringLiteral("DialogWidth"), client.width());
    // UpdateFile stands inside the try block, so a failure reported as Error is logged and doesn't
    // keep the caller from going on.
    ini.UpdateFile();
  } catch (const Error &e) {
    GLog(lcError, QStringLiteral("Edit dialog sizes not saved to ") + FSettings->SettingsFile(), &e);
  }
}

}  // namespace quorvel
