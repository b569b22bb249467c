// The edit dialog's custom view: a page that gathers field panels of the other pages in an order of the
// user's own, and puts them back when it is left; the stored view and the active page.
#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "editing/ui/EditDataCustomView.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageDataFields.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

const QString kDataEdit = QStringLiteral("DataEdit");
const QString kActivePage = QStringLiteral("ActivePage");

// The panels and groups the custom view can show, in their first order.
const std::pair<const char *, TField> kEntries[] = {
    {"grpGeoData", TField::GpsCoordinates},
    {"grpLocationInfo", TField::IptcCountry},
    {"pnlArtist", TField::Artist},
    {"pnlCaptionWriter", TField::IptcCaptionWriter},
    {"pnlCredit", TField::IptcCredit},
    {"pnlSource", TField::IptcSource},
    {"pnlUrl", TField::IptcUrl},
    {"pnlCopyright", TField::IptcCopyright},
    {"pnlObjectName", TField::IptcObjectName},
    {"pnlHeadline", TField::IptcHeadline},
    {"pnlCaption", TField::IptcCaption},
    {"pnlSpecialInstructions", TField::IptcSpecialInstructions},
    {"pnlCategory", TField::IptcCategory},
    {"pnlSuppCategories", TField::IptcSuppCategories},
    {"pnlKeywords", TField::IptcKeywords},
    {"pnlByline", TField::IptcByline},
    {"pnlBylineTitle", TField::IptcBylineTitle},
    {"pnlContactAddress", TField::IptcContactAddress},
    {"pnlContactCity", TField::IptcContactCity},
    {"pnlContactPostalCode", TField::IptcContactPostalCode},
    {"pnlContactRegion", TField::IptcContactRegion},
    {"pnlContactCountry", TField::IptcContactCountry},
    {"pnlContactPhone", TField::IptcContactPhone},
    {"pnlContactEMail", TField::IptcContactEMail},
    {"pnlContactUrl", TField::IptcContactUrl},
    {"grpTakenDate", TField::ExifTakenDate},
    {"pnlCreatedDate", TField::IptcCreatedDate},
    {"pnlReleaseDate", TField::IptcReleaseDate}};

// The two list panels get this height in the custom view.
constexpr int kListPanelHeight = 100;

// Gives null when the entry has no widget behind it; the callers test for that before they use it.
QWidget *ControlOf(const TControlPositionInfo &info) { return qobject_cast<QWidget *>(info.Control()); }

// Null when the original parent is not a widget or has no layout. Moving an entry then skips the
// exchange with the placeholder.
QLayout *HomeLayout(const TControlPositionInfo &info) {
  const auto *parent = qobject_cast<const QWidget *>(info.OriginalParent());
  return parent ? parent->layout() : nullptr;
}

// These two panels get a fixed height on the way into the view, which RestorePosition has to lift
// again.
bool IsListPanel(const TControlPositionInfo &info) {
  return info.GetFieldId() == Ord(TField::IptcSuppCategories) || info.GetFieldId() == Ord(TField::IptcKeywords);
}

// The label of a field panel; none for a group.
QLabel *PanelLabel(const TControlPositionInfo &info) {
  const QWidget *control = ControlOf(info);
  if (!control || qobject_cast<const QGroupBox *>(control)) return nullptr;
  // Only a direct child is taken, so a label nested deeper in one of the panel's controls is not
  // mistaken for the caption.
  return control->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// What Tab may reach, as the focus chain rules have it.
bool TakesTabFocus(const QWidget *widget, const QWidget *window) {
  // TabFocus is one bit of the policy, so StrongFocus passes as well. A widget with a focus proxy
  // is left out because focus set on it goes to the proxy. Visibility is asked relative to the
  // window, whatever the window's own state.
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
         widget->isVisibleTo(window) && widget->isEnabled();
}

}  // namespace

QWidget *TfrmEditLocation::CreateCustomViewPage() {
  tabCustomView = new QWidget;
  tabCustomView->setObjectName(QStringLiteral("tabCustomView"));
  auto *layout = new QVBoxLayout(tabCustomView);
  ScrollBox1 = new QScrollArea(tabCustomView);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // The content follows the width of the viewport, which is what makes a page without a horizontal
  // bar workable.
  ScrollBox1->setWidgetResizable(true);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area has to accept focus itself: pcChange gives it the focus and focusNextPrevChild
  // uses it as the first stop.
  ScrollBox1->setFocusPolicy(Qt::StrongFocus);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("pnlCustomView"));
  FCustomViewLayout = new QVBoxLayout(content);
  ScrollBox1->setWidget(content);
  layout->addWidget(ScrollBox1, 1);
  btnEditCustomView = new QPushButton(tabCustomView);
  btnEditCustomView->setObjectName(QStringLiteral("btnEditCustomView"));
  layout->addWidget(btnEditCustomView, 0, Qt::AlignLeft);
  connect(btnEditCustomView, &QPushButton::clicked, this, [this] { btnEditCustomViewClick(); });
  connect(pc, &QTabWidget::currentChanged, this, [this](int index) { pcChange(index); });
  // The panels are looked up by name below the dialog, and their page by its tab. The other pages
  // must therefore be built and added to the tabs before this runs.
  RegisterCustomViewEntries();
  return tabCustomView;
}

void TfrmEditLocation::SetCustomViewCaptions() {
  pc->setTabText(pc->indexOf(tabCustomView), TranslateText(QStringLiteral("Custom View")));
  btnEditCustomView->setText(TranslateText(QStringLiteral("Edit")) + QStringLiteral("..."));
}

void TfrmEditLocation::RegisterCustomViewEntries() {
  for (const auto &[name, field] : kEntries) {
    QWidget *control = findChild<QWidget *>(QString::fromLatin1(name));
    // A name that finds no widget is left out of the view rather than treated as an error.
    if (!control) continue;
    // The page stays -1 for a control that lies on none of the tabs; RefreshCustomViewMark skips
    // such entries.
    int page = -1;
    for (int i = 0; i < pc->count() && page < 0; ++i)
      if (pc->widget(i)->isAncestorOf(control)) page = i;
    FCustomView.Add(control, Ord(field), page);
  }
  AlignPanelLabels();
}

void TfrmEditLocation::pcChange(int index) {
  const int custom = pc->indexOf(tabCustomView);
  // The view borrows the real panels instead of showing copies. They must go home before another
  // page is used, or that page would have gaps where they belong.
  if (FPageLeft == custom && index != custom) RestoreAll();
  FPageLeft = index;
  if (index != custom) return;
  LayoutCustomView();
  // Focus starts at the scroll area, so the next Tab goes to the first reachable widget of the
  // first shown entry.
  ScrollBox1->setFocus();
}

// Moves the shown entries into the view in their stored order and sends the others home. Emptying
// the layout first deletes layout items, not the widgets they held, so entries already in the view
// are simply added again.
void TfrmEditLocation::LayoutCustomView() {
  ScrollBox1->setUpdatesEnabled(false);
  while (QLayoutItem *item = FCustomViewLayout->takeAt(0)) delete item;
  for (int i = 0; i < FCustomView.Count(); ++i) {
    TControlPositionInfo &info = *FCustomView.GetItem(i);
    QWidget *control = ControlOf(info);
    if (!control) continue;
    if (!info.Shown) {
      RestorePosition(info);
      continue;
    }
    // This is done only on the way out of the home page. For an entry already in the view it would
    // save the Fixed policy set below as the original one, and RestorePosition could not bring the
    // real one back.
    if (info.IsHome()) {
      TAwayEntry &away = FAwayEntries[control];
      // The placeholder is made once for each control and used again on later visits.
      if (!away.placeholder) {
        away.placeholder = new QWidget(control->parentWidget());
        away.placeholder->hide();
      }
      // The placeholder keeps the control's exact cell in the home layout. replaceWidget hands
      // back the layout item of the replaced widget, which the caller owns, hence the delete.
      if (QLayout *home = HomeLayout(info)) delete home->replaceWidget(control, away.placeholder);
      away.policy = control->sizePolicy().verticalPolicy();
      // In the view every entry keeps its preferred height; the scroll area takes the rest.
      control->setSizePolicy(control->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    // addWidget also makes the control a child of the view's content widget.
    FCustomViewLayout->addWidget(control);
    if (IsListPanel(info)) control->setFixedHeight(kListPanelHeight);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    control->show();
    UpdateLabel(info);
  }
  // The stretch takes the height left below the last entry and keeps the entries together at the
  // top.
  FCustomViewLayout->addStretch(1);
  // The labels are grouped by where their panels are now, so this has to follow the moves.
  AlignPanelLabels();
  // Without a horizontal bar the page asks for the width its entries need beside the vertical bar,
  // and the dialog grows to it: the date panel, as wide as the date page, would be cut off.
  ScrollBox1->setMinimumWidth(ScrollBox1->widget()->minimumSizeHint().width() +
                              ScrollBox1->verticalScrollBar()->sizeHint().width() + 2 * ScrollBox1->frameWidth());
  KeepPagesInSight();
  ScrollBox1->setUpdatesEnabled(true);
}

void TfrmEditLocation::RestorePosition(TControlPositionInfo &info) {
  QWidget *control = ControlOf(info);
  // An entry that is already home is left alone, so callers may pass each entry without checking.
  if (!control || info.IsHome()) return;
  FCustomViewLayout->removeWidget(control);
  QLayout *home = HomeLayout(info);
  const auto away = FAwayEntries.find(control);
  if (away != FAwayEntries.end()) {
    // The control takes back the cell its placeholder held. The placeholder itself is not deleted
    // but waits in FAwayEntries for the next visit.
    if (home) delete home->replaceWidget(away->second.placeholder, control);
    control->setSizePolicy(control->sizePolicy().horizontalPolicy(), away->second.policy);
  }
  // setFixedHeight set both the minimum and the maximum, so both are released here; otherwise the
  // lists would stay 100 pixels high on their own pages.
  if (IsListPanel(info)) {
    control->setMinimumHeight(0);
    control->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  control->show();
  UpdateLabel(info);
}

// Sends the entries home first, after which the layout holds little more than its stretch to
// delete. The minimum width set for the view is then dropped, so it no longer holds the dialog
// wide.
void TfrmEditLocation::RestoreAll() {
  for (int i = 0; i < FCustomView.Count(); ++i) RestorePosition(*FCustomView.GetItem(i));
  while (QLayoutItem *item = FCustomViewLayout->takeAt(0)) delete item;
  ScrollBox1->setMinimumWidth(0);
  KeepPagesInSight();
  AlignPanelLabels();
}

void TfrmEditLocation::UpdateLabel(const TControlPositionInfo &info) {
  if (QLabel *label = PanelLabel(info)) label->setText(GetControlPositionCaption(info) + QStringLiteral(":"));
}

void TfrmEditLocation::AlignPanelLabels() {
  // The labels of one page, or of the custom view, line up their controls.
  std::map<const QWidget *, std::vector<QLabel *>> columns;
  for (int i = 0; i < FCustomView.Count(); ++i) {
    const TControlPositionInfo &info = *FCustomView.GetItem(i);
    QLabel *label = PanelLabel(info);
    // The two date panels carry their caption in a row above their boxes, so there is no column to
    // line up.
    if (!label || info.GetFieldId() == Ord(TField::IptcCreatedDate) || info.GetFieldId() == Ord(TField::IptcReleaseDate))
      continue;
    // An entry counts for the page it is on at the moment: its own page when home, the custom view
    // when away.
    columns[info.IsHome() ? pc->widget(info.Page()) : tabCustomView].push_back(label);
  }
  for (const auto &[page, labels] : columns) {
    (void)page;
    // Measured from the text: a label's size hint grows with the minimum width it had.
    int width = 0;
    for (QLabel *label : labels) {
      const QMargins margins = label->contentsMargins();
      width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()) + margins.left() +
                                  margins.right() + 2 * label->margin());
    }
    // Each label gets the width of the widest in its group: with needs of 60, 85 and 72 pixels all
    // three become 85.
    for (QLabel *label : labels) label->setFixedWidth(width);
  }
}

void TfrmEditLocation::RefreshCustomViewMark() {
  const int custom = pc->indexOf(tabCustomView);
  // Waits until there is one stored caption for each tab, since the captions are read by page
  // index below.
  if (!tabCustomView || custom < 0 || FTabCaptions.size() != pc->count()) return;
  bool marked = false;
  for (int i = 0; i < FCustomView.Count() && !marked; ++i) {
    const TControlPositionInfo &info = *FCustomView.GetItem(i);
    const int page = info.Page();
    // A page counts as marked when its tab text differs from its stored caption. The custom view
    // takes its mark from the pages its shown entries come from and compares no fields itself.
    marked = info.Shown && page >= 0 && page != custom && pc->tabText(page) != FTabCaptions[page];
  }
  // Built from the stored caption and not from the current tab text, so repeated calls do not pile
  // up asterisks.
  pc->setTabText(custom, marked ? QStringLiteral("*") + FTabCaptions[custom] : FTabCaptions[custom]);
}

void TfrmEditLocation::btnEditCustomViewClick() {
  TfrmEditDataCustomView dialog(this, FCustomView);
  if (dialog.exec() != QDialog::Accepted) return;
  // If another page is open nothing has to move now, as pcChange builds the view anew when it is
  // entered. If the view is open, the entries go home first and come back in the new order.
  if (pc->currentWidget() == tabCustomView) {
    RestoreAll();
    LayoutCustomView();
  }
  RefreshCustomViewMark();
}

// Moving the panels does not make the window's focus chain follow the view's order, so Tab is
// worked out here while the focus is inside the custom view. In any other case the base class
// decides.
bool TfrmEditLocation::focusNextPrevChild(bool next) {
  QWidget *focused = QApplication::focusWidget();
  if (pc->currentWidget() != tabCustomView || !focused || !tabCustomView->isAncestorOf(focused))
    return TfrmQuorvelCustomForm::focusNextPrevChild(next);
  // The reachable widgets of the shown entries, entry by entry in the view's order; inside an entry in
  // the order of the focus chain.
  std::vector<QWidget *> chain;
  // The focus chain is a ring, so the walk ends when it comes back to the dialog.
  for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
    if (TakesTabFocus(widget, this)) chain.push_back(widget);
  // The scroll area is the first stop and the edit button, added after the loop, is the last; the
  // entries come between them.
  std::vector<QWidget *> order{ScrollBox1};
  for (int i = 0; i < FCustomView.Count(); ++i) {
    const TControlPositionInfo &info = *FCustomView.GetItem(i);
    QWidget *control = ControlOf(info);
    if (!info.Shown || !control) continue;
    for (QWidget *widget : chain)
      if (control->isAncestorOf(widget)) order.push_back(widget);
  }
  order.push_back(btnEditCustomView);
  const auto at = std::find(order.begin(), order.end(), focused);
  // At either end, or when the focused widget is not one of the stops, the base class takes over
  // and can lead the focus out of the page. With stops ScrollBox1, A, B and the button, Tab on A
  // goes to B, while Shift+Tab on ScrollBox1 goes to the base class.
  if (at == order.end() || (next && at + 1 == order.end()) || (!next && at == order.begin()))
    return TfrmQuorvelCustomForm::focusNextPrevChild(next);
  QWidget *target = next ? *(at + 1) : *(at - 1);
  // The reason is passed on because widgets react to it; a line edit, for example, selects its
  // text when it is reached by Tab.
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // The scroll area and the button are not part of the scrolled content, so there is nothing to
  // scroll to for them.
  if (target != ScrollBox1 && target != btnEditCustomView) ScrollBox1->ensureWidgetVisible(target);
  return true;
}

void TfrmEditLocation::LoadCustomViewSettings(const TSettings &settings) {
  const TIniFile ini(settings.SettingsFile());
  FCustomView.LoadFromIni(ini);
  // When the view is already the open page, setting the same index emits no change and pcChange
  // would not run, so the layout is rebuilt here.
  if (pc->currentWidget() == tabCustomView) {
    RestoreAll();
    LayoutCustomView();
  }
  const qint64 page = ini.ReadInteger(kDataEdit, kActivePage, 0);
  // A stored index that no longer fits is ignored: with six pages, 7 or -1 leaves the current page
  // open.
  if (page >= 0 && page < pc->count()) pc->setCurrentIndex(static_cast<int>(page));
  RefreshCustomViewMark();
}

void TfrmEditLocation::SaveCustomViewSettings() {
  // A failure to write the settings is logged and goes no further, so it does not stop the caller.
  try {
    TIniFile ini(FSettings->SettingsFile());
    ini.WriteInteger(kDataEdit, kActivePage, pc->currentIndex());
    FCustomView.SaveToIni(ini);
    ini.UpdateFile();
  } catch (const Error &e) {
    GLog(lcError, QStringLiteral("Edit dialog settings not saved to ") + FSettings->SettingsFile(), &e);
  }
}

}  // namespace quorvel
