// The edit dialog's custom view: panels gathered on their own page and put back, the field dialog that
// chooses them, the view's tab mark and the stored view and page.
#include "editing/ui/EditLocation.h"

#include "../support/EditDialogTesting.h"
#include "../support/ModalTesting.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/storage/IniFile.h"
#include "editing/ui/EditDataCustomView.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// Drives the edit dialog and its field chooser through their own widgets and compares what the
// custom view shows with the entries behind it. The entries returned by CustomViewEntries() hold
// the choice and the order; opening tabCustomView moves the shown controls into the layout of
// ScrollBox1, and opening another page moves them home again. The helpers turn both sides into
// plain lists of field ids, or into remembered places, so that a single comparison covers
// membership and order. The tests build their own forms, and the one about stored settings lets a
// form be destroyed before it reads the file.
QWidget *ControlOf(const TControlPositionInfo *info) { return qobject_cast<QWidget *>(info->Control()); }

// Takes only a label that is a direct child, so one nested deeper in the panel is not mistaken for
// its caption. Group boxes, and panels without such a label, give an empty string, which still
// compares equal before and after a move.
QString LabelOf(const TControlPositionInfo *info) {
  const QLabel *label = ControlOf(info)->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
  return label && !qobject_cast<QGroupBox *>(ControlOf(info)) ? label->text() : QString();
}

// Where an entry stands on its page.
struct THome {
  QObject *parent;
  int index;
  QString label;
  // Equality covers all three members: a control that returns to the right parent but to another
  // layout position, or with the view's label text still on it, counts as misplaced.
  bool operator==(const THome &other) const = default;
};

THome HomeOf(const TControlPositionInfo *info) {
  QWidget *control = ControlOf(info);
  QWidget *parent = control->parentWidget();
  // The index is -1 when the parent has no layout, and also when the layout does not hold the
  // control directly; then only parent and label tell two places apart.
  return {parent, parent && parent->layout() ? parent->layout()->indexOf(control) : -1, LabelOf(info)};
}

// The widgets Tab can reach, in the order Tab reaches them.
std::vector<QWidget *> FocusChain(QWidget *window) {
  std::vector<QWidget *> chain;
  // Qt's focus chain is a ring, so the walk ends when it is back at the window, which is itself
  // left out. Only the focus policy is tested, so hidden and disabled widgets are listed too and
  // the result does not depend on which page is open.
  for (QWidget *widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
    if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) chain.push_back(widget);
  return chain;
}

// The fields shown in the custom view, in its order.
std::vector<int> ShownFields(TControlPositionInfos &infos) {
  std::vector<int> fields;
  // The index order of the entries is the order of the view: ShowField with a position changes
  // where an entry is found here, so entries are looked up by field, not by index, once the choice
  // has been changed.
  for (int i = 0; i < infos.Count(); ++i)
    if (infos.GetItem(i)->Shown) fields.push_back(infos.GetItem(i)->GetFieldId());
  return fields;
}

std::vector<int> ListFields(const QListWidget *list) {
  std::vector<int> fields;
  for (int row = 0; row < list->count(); ++row) {
    // A row carries the address of its entry as a quintptr under Qt::UserRole. The entry must
    // still exist, and a row without that value would give a null pointer that the next line
    // dereferences.
    const auto *info = reinterpret_cast<const TControlPositionInfo *>(list->item(row)->data(Qt::UserRole).value<quintptr>());
    fields.push_back(info->GetFieldId());
  }
  return fields;
}

// Gives -1 for a field that is not in the list. Callers pass the row straight on to item(), which
// returns null for -1, so they may only ask for fields the list is known to hold.
int RowOfField(const QListWidget *list, T field) {
  const std::vector<int> fields = ListFields(list);
  const auto at = std::find(fields.begin(), fields.end(), Ord(field));
  return at == fields.end() ? -1 : int(at - fields.begin());
}

// Replaces the selection but leaves the current row to the caller, which matters because adding
// depends on the current row of the display list. The order of the rows given has no effect on the
// order in which they are added.
void SelectRows(QListWidget *list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int row : rows) list->item(row)->setSelected(true);
}

// The fields the custom view's scroll area holds, top down.
std::vector<int> FieldsInView(TfrmEditLocation &form) {
  std::vector<int> fields;
  QLayout *layout = form.ScrollBox1->widget()->layout();
  for (int i = 0; i < layout->count(); ++i) {
    // Layout items such as spacers have no widget and are skipped. A widget that is there must
    // belong to an entry, since the result of FindByControl is used unchecked.
    if (QWidget *widget = layout->itemAt(i)->widget())
      fields.push_back(form.CustomViewEntries().FindByControl(widget)->GetFieldId());
  }
  return fields;
}

// Object names in the order the entries are registered, so the position here is the entry's index
// as long as no test has reordered them: homes[18], for instance, is pnlContactCity. They also
// serve as failure messages that name the misplaced panel.
const char *const kRegistered[] = {
    "grpGeoData",        "grpLocationInfo",   "pnlArtist",           "pnlCaptionWriter", "pnlCredit",
    "pnlSource",         "pnlUrl",            "pnlCopyright",        "pnlObjectName",    "pnlHeadline",
    "pnlCaption",        "pnlSpecialInstructions", "pnlCategory",    "pnlSuppCategories", "pnlKeywords",
    "pnlByline",         "pnlBylineTitle",    "pnlContactAddress",   "pnlContactCity",   "pnlContactPostalCode",
    "pnlContactRegion",  "pnlContactCountry", "pnlContactPhone",     "pnlContactEMail",  "pnlContactUrl",
    "grpTakenDate",      "pnlCreatedDate",    "pnlReleaseDate"};

}  // namespace

class EditLocationCustomViewTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Pictures = true}};

  std::unique_ptr<TSettings> MakeSettings() { return FHome.MakeSettings(); }

 private Q_SLOTS:
  void everyPanelIsAnEntryInItsOrder() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    TControlPositionInfos &entries = form.CustomViewEntries();
    QCOMPARE(entries.Count(), 28);
    for (int i = 0; i < entries.Count(); ++i) {
      QCOMPARE(entries.GetItem(i)->Control()->objectName(), QString::fromLatin1(kRegistered[i]));
      QVERIFY(entries.GetItem(i)->Shown);
      // Ties the page number an entry reports to the tab that really contains its control. This
      // holds only while the custom view is closed, because opening it moves the controls to
      // another page.
      QCOMPARE(form.pc->widget(entries.GetItem(i)->Page())->isAncestorOf(ControlOf(entries.GetItem(i))), true);
    }
    QCOMPARE(form.pc->count(), 6);
    QCOMPARE(form.pc->tabText(5), QStringLiteral("Custom View"));
    // A control finds the entry it lies on.
    QCOMPARE(entries.FindByControl(form.edLatitudeDecimal)->GetFieldId(), Ord(T::GpsCoordinates));
    QCOMPARE(entries.FindByControl(form.lbKeywords)->GetFieldId(), Ord(T::IptcKeywords));
    QCOMPARE(entries.FindByControl(form.edCreatedDateTime)->GetFieldId(), Ord(T::IptcCreatedDate));
    // With false the caption is the one worn on the panel's own page; in the view the same label
    // is compared with the caption for true.
    QCOMPARE(LabelOf(entries.FindByField(Ord(T::IptcContactCity))), GetImageDataItemCaption(T::IptcContactCity, false) + ":");
  }

  // At the size the dialog opens with, for one file and for several, the view fits its page beside
  // the scroll bar, and the page the dialog: nothing of it is cut off on the right. A photo with a
  // taken date makes the date panel as wide as the date page, the widest of the pages.
  void theViewFitsItsPageAtTheFirstSize() {
    for (const QStringList &names : {QStringList{QStringLiteral("Canon.jpg")},
                                     QStringList{QStringLiteral("Canon.jpg"), QStringLiteral("IPTC.jpg")}}) {
      auto records = Records(names);
      TfrmEditLocation form(nullptr, EditOptions(), records);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
      form.pc->setCurrentWidget(form.tabCustomView);
      const QWidget *content = form.ScrollBox1->widget();
      const QWidget *viewport = form.ScrollBox1->viewport();
      const auto rightEdge = [](const QWidget *widget, const QWidget *within) {
        // Maps the point just past the right edge, so a widget that exactly fills its container
        // gives a value equal to the container's width and passes. The container must be an
        // ancestor for mapTo to work.
        return widget->mapTo(within, QPoint(widget->width(), 0)).x();
      };
      // The dialog places itself anew, in steps, once the panels left their pages: the view is judged
      // when the dialog's size has held still for five turns.
      for (int still = 0, turns = 0; still < 5 && turns < 200; ++turns) {
        const QSize before = form.size();
        QTest::qWait(20);
        // A change of size sets the count back to zero. If the third turn sees one, the count runs
        // 1, 2, 0 and five more quiet turns are needed, eight in all. After 200 turns of 20 ms the
        // wait gives up and the sizes are judged as they are.
        still = form.size() == before ? still + 1 : 0;
      }
      const QString files = QStringLiteral("%1 files: ").arg(names.size());
      QVERIFY2(content->width() <= viewport->width(),
               qPrintable(files + QStringLiteral("the view %1 wide in %2").arg(content->width()).arg(viewport->width())));
      QVERIFY2(rightEdge(form.ScrollBox1, form.tabCustomView) <= form.tabCustomView->width(), qPrintable(files));
      QVERIFY2(rightEdge(form.pc, &form) <= form.width(), qPrintable(files));
      for (const QWidget *control : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (control->isVisible()) QVERIFY2(rightEdge(control, viewport) <= viewport->width(), qPrintable(files + control->objectName()));
      SaveWidgetPicture(&form, QStringLiteral("edit_data_custom_view_first_size_%1").arg(names.size()));
    }
  }

  void leavingTheCustomViewPutsEveryPanelBack() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.resize(700, 640);
    form.show();
    form.activateWindow();
    // The window must be active, not merely visible, or hasFocus() further down would be false
    // whatever the dialog did.
    QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
    TControlPositionInfos &entries = form.CustomViewEntries();
    std::vector<THome> homes;
    for (int i = 0; i < entries.Count(); ++i) homes.push_back(HomeOf(entries.GetItem(i)));
    // Taken along with the homes before the first move. A panel can be back in its layout and
    // still have lost its turn in the Tab order, and only this list would show it.
    const std::vector<QWidget *> chain = FocusChain(&form);
    const QString keywords = form.lbKeywords->item(0)->text();

    form.pc->setCurrentWidget(form.tabCustomView);
    QCOMPARE(FieldsInView(form), ShownFields(entries));
    QCOMPARE(int(FieldsInView(form).size()), 28);
    QVERIFY(form.ScrollBox1->hasFocus());
    const TControlPositionInfo *city = entries.FindByField(Ord(T::IptcContactCity));
    QCOMPARE(LabelOf(city), GetImageDataItemCaption(T::IptcContactCity, true) + ":");
    // Makes sure the long and the short caption of this field differ. If they were equal, the
    // later check that labels are put back could not notice a label that was never restored.
    QVERIFY(LabelOf(city) != homes[18].label);
    QCOMPARE(ControlOf(entries.FindByField(Ord(T::IptcKeywords)))->height(), 100);
    // The panels still show and edit the record.
    QCOMPARE(form.lbKeywords->item(0)->text(), keywords);
    QVERIFY(form.lbKeywords->isVisible());
    QApplication::processEvents();
    SaveWidgetPicture(&form, QStringLiteral("edit_data_custom_view"));
    form.ScrollBox1->ensureWidgetVisible(form.lbKeywords);
    SaveWidgetPicture(&form, QStringLiteral("edit_data_custom_view_lists"));
    form.ScrollBox1->verticalScrollBar()->setValue(form.ScrollBox1->verticalScrollBar()->maximum());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_custom_view_end"));

    // Leaving for any other page has to send the panels home. Page 2 is used here and page 0 in
    // the second round, so the return is not tied to one destination.
    form.pc->setCurrentIndex(2);
    for (int i = 0; i < entries.Count(); ++i)
      QVERIFY2(HomeOf(entries.GetItem(i)) == homes[size_t(i)], kRegistered[i]);
    QCOMPARE(FocusChain(&form), chain);
    // QWIDGETSIZE_MAX is Qt's value for no limit: the height of 100 the panel had in the view must
    // not stay on as a cap on its own page.
    QCOMPARE(ControlOf(entries.FindByField(Ord(T::IptcKeywords)))->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(form.ScrollBox1->widget()->layout()->count(), 0);
    QVERIFY(form.lbKeywords->isVisible());

    // Again, then Cancel: nothing of the view stays behind.
    form.pc->setCurrentWidget(form.tabCustomView);
    form.pc->setCurrentIndex(0);
    for (int i = 0; i < entries.Count(); ++i) QVERIFY2(HomeOf(entries.GetItem(i)) == homes[size_t(i)], kRegistered[i]);
  }

  void tabFollowsTheViewOrder() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
    TControlPositionInfos &entries = form.CustomViewEntries();
    // The choice is made while another page is open, and the switch below lays it out. Phone,
    // keywords, artist is the reverse of the registered order (indices 22, 14, 2), so a Tab order
    // left over from the pages would fail the test.
    entries.ClearShown();
    entries.ShowField(Ord(T::IptcContactPhone), 0);
    entries.ShowField(Ord(T::IptcKeywords), 1);
    entries.ShowField(Ord(T::Artist), 2);
    form.pc->setCurrentWidget(form.tabCustomView);
    QCOMPARE(FieldsInView(form), (std::vector<int>{Ord(T::IptcContactPhone), Ord(T::IptcKeywords), Ord(T::Artist)}));
    QVERIFY(form.ScrollBox1->hasFocus());
    // The keywords panel has two stops, its edit and its list, and after the last panel Tab moves
    // on to the button below the view.
    const std::vector<QWidget *> expected{form.FieldControls.at(T::IptcContactPhone), form.edKeywords, form.lbKeywords,
                                          form.FieldControls.at(T::Artist), form.btnEditCustomView};
    std::vector<QWidget *> reached;
    // Focus starts on the scroll area, so the first Tab has to land in the first panel. The number
    // of steps is fixed, so an unexpected stop pushes the rest back and shows up in the
    // comparison.
    for (size_t i = 0; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *focus = QApplication::focusWidget();
      // Past the control the "..." button of its field menu takes the focus.
      while (qobject_cast<QToolButton *>(focus)) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
      }
      reached.push_back(focus);
    }
    QCOMPARE(reached, expected);
    // Going backwards from the edit button, the artist panel's field menu button may come before
    // its control, so either is accepted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(form.FieldControls.at(T::Artist)->isAncestorOf(QApplication::focusWidget()) ||
            qobject_cast<QToolButton *>(QApplication::focusWidget()));
  }

  void fieldDialogChoosesAndOrdersTheView() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    TControlPositionInfos &entries = form.CustomViewEntries();
    const std::vector<int> before = ShownFields(entries);
    {
      TfrmEditDataCustomView dialog(&form, entries);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Custom View"));
      // The available list holds all 28 fields, including those already displayed, and is sorted
      // by field id, whereas the display list keeps the view's order.
      QCOMPARE(dialog.lbAvailableFields->count(), 28);
      std::vector<int> available = ListFields(dialog.lbAvailableFields);
      QVERIFY(std::is_sorted(available.begin(), available.end()));
      QCOMPARE(ListFields(dialog.lbDisplayFields), before);
      QCOMPARE(dialog.lbAvailableFields->item(0)->text(), QStringLiteral("EXIF GPS Data"));
      QVERIFY(!dialog.btnAddSelection->isEnabled() && !dialog.btnDeleteSelection->isEnabled());

      // Del empties the display list; adding to an empty list appends in order.
      dialog.lbDisplayFields->setFocus();
      dialog.lbDisplayFields->selectAll();
      // With all rows selected the first one is among them, so the selection has no room to move
      // up.
      QVERIFY(dialog.btnDeleteSelection->isEnabled() && !dialog.btnSelectionUp->isEnabled());
      QTest::keyClick(dialog.lbDisplayFields, Qt::Key_Delete);
      QCOMPARE(dialog.lbDisplayFields->count(), 0);
      SelectRows(dialog.lbAvailableFields, {RowOfField(dialog.lbAvailableFields, T::IptcCaption),
                                            RowOfField(dialog.lbAvailableFields, T::IptcKeywords)});
      QVERIFY(dialog.btnAddSelection->isEnabled());
      dialog.btnAddSelection->click();
      QCOMPARE(ListFields(dialog.lbDisplayFields), (std::vector<int>{Ord(T::IptcCaption), Ord(T::IptcKeywords)}));

      // Three added while the second entry is current go before it, in reverse order; one of them was
      // already shown and moves.
      dialog.lbDisplayFields->setCurrentRow(1);
      SelectRows(dialog.lbAvailableFields, {RowOfField(dialog.lbAvailableFields, T::GpsCoordinates),
                                            RowOfField(dialog.lbAvailableFields, T::Artist),
                                            RowOfField(dialog.lbAvailableFields, T::IptcContactCity)});
      // The result is that of inserting at row 1 again and again: GPS goes in first, the artist
      // pushes it down, then the city pushes both, and keywords ends up last.
      dialog.btnAddSelection->click();
      QCOMPARE(ListFields(dialog.lbDisplayFields),
               (std::vector<int>{Ord(T::IptcCaption), Ord(T::IptcContactCity), Ord(T::Artist), Ord(T::GpsCoordinates),
                                 Ord(T::IptcKeywords)}));
      // The added rows replace the earlier selection, so they can be moved or deleted together
      // straight away.
      QCOMPARE(dialog.lbDisplayFields->selectedItems().size(), 3);
      // Enter adds the available list's selection as well.
      SelectRows(dialog.lbAvailableFields, {RowOfField(dialog.lbAvailableFields, T::IptcCaption)});
      // The caption is already displayed at row 0, so adding it moves it and the count stays at
      // five. Once it is gone the other four rows close up, and row 4 is then the end, after
      // keywords instead of before it.
      dialog.lbDisplayFields->setCurrentRow(4);
      QTest::keyClick(dialog.lbAvailableFields, Qt::Key_Return);
      QCOMPARE(ListFields(dialog.lbDisplayFields),
               (std::vector<int>{Ord(T::IptcContactCity), Ord(T::Artist), Ord(T::GpsCoordinates), Ord(T::IptcKeywords),
                                 Ord(T::IptcCaption)}));

      // Up and down move the selection as a whole and stop at the ends.
      SelectRows(dialog.lbDisplayFields, {1, 3});
      // Rows 1 and 3 each change places with the row above and end at 0 and 2, still selected. Row
      // 0 being selected is what disables the button.
      dialog.btnSelectionUp->click();
      QCOMPARE(ListFields(dialog.lbDisplayFields),
               (std::vector<int>{Ord(T::Artist), Ord(T::IptcContactCity), Ord(T::IptcKeywords), Ord(T::GpsCoordinates),
                                 Ord(T::IptcCaption)}));
      QVERIFY(!dialog.btnSelectionUp->isEnabled() && dialog.btnSelectionDown->isEnabled());
      // A click on a disabled button does nothing, so the order must stay as it was.
      dialog.btnSelectionUp->click();
      QCOMPARE(ListFields(dialog.lbDisplayFields)[0], Ord(T::Artist));
      SelectRows(dialog.lbDisplayFields, {0, 3});
      dialog.btnSelectionDown->click();
      QCOMPARE(ListFields(dialog.lbDisplayFields),
               (std::vector<int>{Ord(T::IptcContactCity), Ord(T::Artist), Ord(T::IptcKeywords), Ord(T::IptcCaption),
                                 Ord(T::GpsCoordinates)}));
      QVERIFY(dialog.btnSelectionUp->isEnabled() && !dialog.btnSelectionDown->isEnabled());
      dialog.show();
      SaveWidgetPicture(&dialog, QStringLiteral("edit_data_custom_view_fields"));
      dialog.btnCancel->click();
    }
    // The dialog worked on its own list rows: although that list was emptied and rebuilt,
    // cancelling leaves the entries untouched.
    QCOMPARE(ShownFields(entries), before);

    TfrmEditDataCustomView dialog(&form, entries);
    SelectRows(dialog.lbDisplayFields, {0, 1, 2});
    dialog.btnDeleteSelection->click();
    SelectRows(dialog.lbDisplayFields, {dialog.lbDisplayFields->count() - 1});
    // Moving the last row up makes the chosen order differ from the registered one, so the
    // comparison after OK covers order as well as the three removed fields.
    dialog.btnSelectionUp->click();
    const std::vector<int> chosen = ListFields(dialog.lbDisplayFields);
    QCOMPARE(int(chosen.size()), 25);
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ShownFields(entries), chosen);
  }

  void editButtonLaysTheViewOutAgain() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.resize(700, 640);
    form.show();
    form.pc->setCurrentWidget(form.tabCustomView);
    // Has to be set up before the click, because the click does not return until the modal dialog
    // has been closed from in here.
    WhenModal<TfrmEditDataCustomView>([](TfrmEditDataCustomView &dialog) {
      dialog.lbDisplayFields->clear();
      SelectRows(dialog.lbAvailableFields, {RowOfField(dialog.lbAvailableFields, T::IptcKeywords),
                                            RowOfField(dialog.lbAvailableFields, T::GpsCoordinates),
                                            RowOfField(dialog.lbAvailableFields, T::IptcContactPhone)});
      // The display list is empty, so the fields are appended in the order of the available list:
      // picked as keywords, GPS, phone, they come out as GPS, keywords, phone.
      dialog.btnAddSelection->click();
      dialog.btnOk->click();
    });
    form.btnEditCustomView->click();
    const std::vector<int> shown{Ord(T::GpsCoordinates), Ord(T::IptcKeywords), Ord(T::IptcContactPhone)};
    QCOMPARE(FieldsInView(form), shown);
    QCOMPARE(ShownFields(form.CustomViewEntries()), shown);
    // The hidden ones are back on their pages.
    const TControlPositionInfo *caption = form.CustomViewEntries().FindByField(Ord(T::IptcCaption));
    // Checked with the view still open: applying a new choice sends deselected panels home at
    // once, without waiting for a change of page.
    QVERIFY(caption->IsHome());
    QVERIFY(!form.CustomViewEntries().FindByField(Ord(T::IptcKeywords))->IsHome());
    QApplication::processEvents();
    SaveWidgetPicture(&form, QStringLiteral("edit_data_custom_view_chosen"));
    // The panels' labels line up, whatever width they had on their pages.
    auto *keywords = form.findChild<QLabel *>(QStringLiteral("lblKeywords"));
    auto *phone = form.findChild<QLabel *>(QStringLiteral("lblContactPhone"));
    QCOMPARE(keywords->width(), phone->width());
    // The supplemental categories label is not in the view and keeps its page width. Keywords
    // being narrower shows that the view sets a label width of its own.
    QVERIFY(keywords->width() < form.findChild<QLabel *>(QStringLiteral("lblSuppCategories"))->width());
  }

  void customViewTabIsMarkedByItsPanels() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    TControlPositionInfos &entries = form.CustomViewEntries();
    QCOMPARE(form.pc->tabText(5), QStringLiteral("Custom View"));
    auto *caption = qobject_cast<QPlainTextEdit *>(form.FieldControls.at(T::IptcCaption));
    caption->setPlainText(QStringLiteral("Harbour at dawn"));
    QVERIFY(form.pc->tabText(1).startsWith(u'*'));
    QCOMPARE(form.pc->tabText(5), QStringLiteral("*Custom View"));

    // Only entries of unmarked pages shown: no mark, in the view or out of it.
    const struct {
      std::vector<T> shown;
      bool marked;
    } cases[] = {{{T::IptcKeywords, T::IptcContactCity}, false},
                 {{T::IptcKeywords, T::IptcHeadline}, true},
                 {{}, false}};
    for (const auto &c : cases) {
      WhenModal<TfrmEditDataCustomView>([&c](TfrmEditDataCustomView &dialog) {
        dialog.lbDisplayFields->clear();
        dialog.lbAvailableFields->clearSelection();
        for (T field : c.shown) dialog.lbAvailableFields->item(RowOfField(dialog.lbAvailableFields, field))->setSelected(true);
        // For the empty case nothing is selected, so this adds nothing and OK accepts a view
        // without fields.
        dialog.btnAddSelection->click();
        dialog.btnOk->click();
      });
      form.btnEditCustomView->click();
      // Checked first with the panels on their pages and again after they have moved into the
      // view, since the mark must follow an entry's home page wherever its control is at the
      // moment. Page 0 is opened again for the next case.
      QCOMPARE(form.pc->tabText(5).startsWith(u'*'), c.marked);
      form.pc->setCurrentWidget(form.tabCustomView);
      QCOMPARE(form.pc->tabText(5).startsWith(u'*'), c.marked);
      form.pc->setCurrentIndex(0);
    }
    QVERIFY(ShownFields(entries).empty());
  }

  void viewAndPageAreStored() {
    auto settings = MakeSettings();
    const QString file = settings->SettingsFile();
    auto records = Records({QStringLiteral("IPTC.jpg")});
    {
      // The inner scope matters: the choice and the page are looked for in the file only after the
      // form has been destroyed. The settings object lives outside and serves all three forms.
      TfrmEditLocation form(nullptr, EditOptions(), records);
      form.UseSettings(settings.get());
      QCOMPARE(int(ShownFields(form.CustomViewEntries()).size()), 28);
      QCOMPARE(form.pc->currentIndex(), 0);
      form.CustomViewEntries().ClearShown();
      form.CustomViewEntries().ShowField(Ord(T::IptcKeywords), 0);
      form.CustomViewEntries().ShowField(Ord(T::GpsCoordinates), 1);
      form.pc->setCurrentWidget(form.tabCustomView);
    }
    {
      const TIniFile ini(file);
      // The defaults of these reads differ from the expected values, so a missing key cannot pass.
      QCOMPARE(ini.ReadInteger(QStringLiteral("DataEdit"), QStringLiteral("ActivePage"), -1), 5);
      // Keys are two-digit positions counted from 01, and values are field ids: 41 is keywords at
      // position 0, and 15 is the GPS data at position 1. The plain numbers pin the stored form,
      // so renumbering the field type would show up here.
      QCOMPARE(ini.ReadInteger(QStringLiteral("DataEditCustom"), QStringLiteral("01"), 0), 41);
      QCOMPARE(ini.ReadInteger(QStringLiteral("DataEditCustom"), QStringLiteral("02"), 0), 15);
    }
    {
      TfrmEditLocation form(nullptr, EditOptions(), records);
      form.UseSettings(settings.get());
      // UseSettings restores the choice and the page together, so the view is already laid out
      // without a change of tab.
      QCOMPARE(form.pc->currentWidget(), form.tabCustomView);
      QCOMPARE(FieldsInView(form), (std::vector<int>{41, 15}));
      QVERIFY(form.CustomViewEntries().FindByField(Ord(T::IptcCaption))->IsHome());
      // An emptied view stores nothing.
      form.CustomViewEntries().ClearShown();
      form.pc->setCurrentIndex(3);
    }
    // The whole section has to go. If the old keys stayed, 41 and 15 would come back at the next
    // start.
    QVERIFY(!TIniFile(file).SectionExists(QStringLiteral("DataEditCustom")));
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.UseSettings(settings.get());
    QCOMPARE(form.pc->currentIndex(), 3);
    // Without a stored section all 28 fields are shown, just as at the first start, so an emptied
    // view does not last beyond the dialog.
    QCOMPARE(int(ShownFields(form.CustomViewEntries()).size()), 28);
  }
};

QUORVEL_TEST_MAIN(EditLocationCustomViewTest)
#include "EditLocationCustomViewTest.moc"
