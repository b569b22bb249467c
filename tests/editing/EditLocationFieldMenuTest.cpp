// The edit dialog's per-field menus on every kind of control, the list boxes' clipboard and delete
// actions, the country boxes, the bold marks of changed values, the enabled states, the keywords made
// from other fields, and the template manager's use of the dialog.
#include "../support/ChildRun.h"
#include "editing/ui/EditLocation.h"

#include "../support/EditDialogTesting.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "editing/ui/TemplatesEdit.h"
#include "geo/Countries.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// The menu's item of that name (a submenu by its menu's name), searched in the menu's own entries.
QAction *Item(QMenu *menu, const QString &name) {
  for (QAction *action : menu->actions()) {
    // A plain item matches by its own object name. A submenu's action matches by the name of the
    // menu it opens, as the next test does, so either kind can be looked up with one call.
    if (action->objectName() == name) return action;
    if (action->menu() && action->menu()->objectName() == name) return action;
  }
  // Callers that use the result directly rely on the item being in the menu. Only Shown and the
  // checks built on it tolerate a missing one.
  return nullptr;
}

// An item that is absent and one that is present but hidden both count as not shown. The visible
// flag belongs to the action, so the menu need not be open.
bool Shown(QMenu *menu, const QString &name) {
  QAction *action = Item(menu, name);
  return action && action->isVisible();
}

// This reads what the list displays, including entries that are only marked as deleted. Keywords
// reads what the record holds, and the tests compare the two.
QStringList Entries(const QListWidget *list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

// The record keeps its keywords as one text with a line per keyword. Skipping empty parts makes an
// empty value give an empty list instead of one blank keyword.
QStringList Keywords(TImageData &record) {
  return VariantText(record.GetValue(T::IptcKeywords)).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

bool HasGeoTag(const QStringList &keywords) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [](const QString &k) { return k.startsWith(QStringLiteral("geo:lat=")); });
}

// The field must have an entry in FieldControls, or at() throws. A control that is not a combo box
// gives null, which the callers don't check for.
QComboBox *Box(TfrmEditLocation &form, T field) { return qobject_cast<QComboBox *>(form.FieldControls.at(field)); }

// Real key presses are sent instead of setting the text, because Qt reports typing and
// programmatic changes differently. Selecting the old text first makes the typed text replace it.
void TypeInto(QComboBox *box, const QString &text) {
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, text);
}

void TypeInto(QLineEdit *edit, const QString &text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

}  // namespace

class EditLocationFieldMenuTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Pictures = true}};

  // The test owns the settings and hands the dialog only a raw pointer. Settings are therefore
  // declared before the dialog in every test, so that they are destroyed after it.
  std::unique_ptr<TSettings> MakeSettings() { return FHome.MakeSettings(); }

 private Q_SLOTS:
  void menusOfListsAndInputBoxesShowTheirItems() {
    auto records = Records({"IPTC.jpg", "GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    // The order of these names fixes the meaning of each digit in the table below, so a name added
    // or moved here means changing every row.
    const QStringList names{"mnuDoCopyActionsForAll",      "mnuEditHistory",          "subInsertFrom",
                            "subCopyTo",                   "mnuCopySelectionToCategories", "mnuCopySelectionToKeywords",
                            "mnuInsertFlickrKeywords",     "mnuRemoveFlickrKeywords", "mnuInsertFromClipboard",
                            "mnuCopySelectionToClipboard", "mnuSelectAll",            "mnuDeleteSelection"};
    // Each list offers copying its selection to the other one, never to itself. For lbKeywords,
    // "101110111111" has a 1 for mnuCopySelectionToCategories in fifth place and a 0 for
    // mnuCopySelectionToKeywords in sixth. The two Flickr items that follow are shown for the
    // keyword list alone.
    struct Case {
      QWidget *control;
      QString shown;  // one letter per name above
    } cases[] = {
        {form.edKeywords, "110000000000"},
        {form.edSuppCategories, "110000000000"},
        {form.lbKeywords, "101110111111"},
        {form.lbSuppCategories, "101101001111"},
        {form.FieldControls.at(T::IptcCity), "111111000000"},
    };
    for (const Case &c : cases) {
      QMenu *menu = form.ControlMenu(c.control);
      QVERIFY2(menu, qPrintable(c.control->objectName()));
      QString shown;
      for (const QString &name : names) shown += Shown(menu, name) ? u'1' : u'0';
      // Comparing the digits as one string makes a failure show the whole pattern, so the
      // differing place leads straight to the item's name.
      QCOMPARE(shown, c.shown);
    }
    // Keywords have two controls, a list and an input box, each with its own menu. ListMenu must
    // give the list's menu and FieldMenu the input's, and both are compared by pointer.
    QCOMPARE(form.ListMenu(T::IptcKeywords), form.ControlMenu(form.lbKeywords));
    QCOMPARE(form.FieldMenu(T::IptcKeywords), form.ControlMenu(form.edKeywords));
    // Every "..." button shows its own menu.
    QVERIFY(form.findChild<QToolButton *>(QStringLiteral("btnMenulbKeywords")));
    QVERIFY(form.findChild<QToolButton *>(QStringLiteral("btnMenuedSuppCategories")));
  }

  void listItemsFollowClipboardAndSelection() {
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    QListWidget *list = form.lbKeywords;
    // The sample needs keywords of its own, as the cases below select row 0 and expect "select
    // all" to be enabled.
    QVERIFY(list->count() >= 2);
    QGuiApplication::clipboard()->clear();
    list->clearSelection();
    // With "red" on the clipboard and nothing selected the result is "1010": inserting needs
    // clipboard text, copying and deleting need a selection, and "select all" needs only a filled
    // list.
    struct Case {
      QString clipboard;
      QList<int> selected;
      QString enabled;  // insert, copy, select all, delete
    } cases[] = {
        {"", {}, "0010"},
        {"red", {}, "1010"},
        {"", {0}, "0111"},
    };
    for (const Case &c : cases) {
      QGuiApplication::clipboard()->setText(c.clipboard);
      list->clearSelection();
      for (int row : c.selected) list->item(row)->setSelected(true);
      // The menu is asked for again in each round, after the clipboard and the selection are set,
      // so the states read below belong to this case.
      QMenu *menu = form.ListMenu(T::IptcKeywords);
      QString enabled;
      for (const char *name : {"mnuInsertFromClipboard", "mnuCopySelectionToClipboard", "mnuSelectAll",
                               "mnuDeleteSelection"})
        enabled += Item(menu, QString::fromLatin1(name))->isEnabled() ? u'1' : u'0';
      QCOMPARE(enabled, c.enabled);
    }
    // An empty list offers nothing to select.
    auto other = Records({"Canon.jpg"});
    TfrmEditLocation empty(nullptr, TEditDataOptions{}, other);
    // This makes sure that the sample really has no categories, since the check below would prove
    // nothing on a filled list.
    QCOMPARE(empty.lbSuppCategories->count(), 0);
    QVERIFY(!Item(empty.ListMenu(T::IptcSuppCategories), QStringLiteral("mnuSelectAll"))->isEnabled());
  }

  void clipboardInsertsSplitEntriesAndCopiesTheSelection() {
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    // The keyword list must be on the page in view, because a widget on a hidden page can't hold
    // the keyboard focus that the list's keys depend on.
    form.ShowPage(3);
    const QStringList original = Entries(form.lbKeywords);
    // Semicolon and comma both separate entries, and the blank after the semicolon is dropped:
    // this text has to become exactly "red", "blue" and "green".
    QGuiApplication::clipboard()->setText(QStringLiteral("red; blue,green"));
    Item(form.ListMenu(T::IptcKeywords), QStringLiteral("mnuInsertFromClipboard"))->trigger();
    const QStringList shown = Entries(form.lbKeywords);
    for (const QString added : {"red", "blue", "green"}) {
      QVERIFY2(shown.contains(added), qPrintable(added));
      // The record already holds the new keyword here, although OK has not been pressed.
      QVERIFY(Keywords(*records[0]).contains(added));
      // Entries the file lacks are bold, the file's own plain.
      QVERIFY(form.lbKeywords->item(shown.indexOf(added))->font().bold());
    }
    QVERIFY(!form.lbKeywords->item(shown.indexOf(original[0]))->font().bold());
    // The list as a whole is marked as changed while its old entries stay plain, so the items
    // carry fonts of their own instead of taking the list's.
    QVERIFY(form.lbKeywords->font().bold());

    // The list's keys: the actions work on the focused list only.
    form.lbKeywords->setFocus();
    // The actions follow the focus, and that change may arrive only with later events, hence the
    // wait before the keys are used.
    QTRY_VERIFY_WITH_TIMEOUT(form.acCopySelectionToClipboard->isEnabled(), test::kUiWaitMs);
    QCOMPARE(form.ListActionTarget(), form.lbKeywords);
    form.lbKeywords->clearSelection();
    // The row numbers come from the entries read after the insertion. They stay valid because
    // nothing has changed the list since.
    form.lbKeywords->item(shown.indexOf(QStringLiteral("blue")))->setSelected(true);
    form.lbKeywords->item(shown.indexOf(QStringLiteral("red")))->setSelected(true);
    QTest::keyClick(form.lbKeywords, Qt::Key_C, Qt::ControlModifier);
    // The copied entries are joined with "; ", which the insertion above splits at, so copied text
    // can be inserted again.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("blue; red"));
    QTest::keyClick(form.lbKeywords, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.lbKeywords->selectedItems().size(), form.lbKeywords->count());
    // With the focus in the input box all four list actions must be off, or their keys would act
    // on the list while the user edits text.
    form.edKeywords->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!form.acCopySelectionToClipboard->isEnabled(), test::kUiWaitMs);
    QVERIFY(!form.acInsertFromClipboard->isEnabled() && !form.acSelectAll->isEnabled() &&
            !form.acDeleteSelection->isEnabled());
  }

  void deletingKeepsOriginalEntriesMarked() {
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    form.ShowPage(3);
    const QStringList original = Entries(form.lbKeywords);
    form.edKeywords->setFocus();
    // This adds an entry that the file lacks, so that one deletion can cover both kinds: a keyword
    // from the file and one added in the dialog.
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    QTest::keyClick(form.edKeywords, Qt::Key_Return);
    form.lbKeywords->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(form.acDeleteSelection->isEnabled(), test::kUiWaitMs);
    form.lbKeywords->clearSelection();
    form.lbKeywords->item(0)->setSelected(true);
    // The added keyword is the last row. With n original entries, rows 0 to n-1 come from the file
    // and row n is "Harbour".
    form.lbKeywords->item(form.lbKeywords->count() - 1)->setSelected(true);
    form.acDeleteSelection->trigger();
    // Only "Harbour" leaves the list. The file's own entry stays in its row, and the grey bold
    // font checked below is what marks it as removed.
    QCOMPARE(Entries(form.lbKeywords), original);
    QListWidgetItem *removed = form.lbKeywords->item(0);
    QVERIFY(removed->font().bold());
    QCOMPARE(removed->foreground().color(), QColor(Qt::gray));
    QVERIFY(!form.lbKeywords->item(1)->font().bold());
    // The menu's item does the same on the menu's list.
    form.lbKeywords->clearSelection();
    form.lbKeywords->item(1)->setSelected(true);
    Item(form.ListMenu(T::IptcKeywords), QStringLiteral("mnuDeleteSelection"))->trigger();
    // The count stays at the original size because row 1 is also an entry of the file and is
    // marked, not taken out.
    QCOMPARE(form.lbKeywords->count(), original.size());
    form.btnOk->click();
    // Marked entries are still listed but must not be stored, so the record is checked and not the
    // list.
    const QStringList stored = Keywords(*records[0]);
    QVERIFY(!stored.contains(original[0]) && !stored.contains(original[1]));
    QVERIFY(!stored.contains(QStringLiteral("Harbour")));
  }

  void flickrTagsGoOnEachImagesOwnPosition() {
    auto records = Records({"Canon.jpg", "GPS.jpg"});
    // The test depends on this order: the dialog starts on the first image, which has no position,
    // and the second one has a position.
    QVERIFY(!records[0]->HasPosition(0) && records[1]->HasPosition(0));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    QMenu *menu = form.ListMenu(T::IptcKeywords);
    // Without the "for all" choice the items look at the current image only, and that one has no
    // position to make tags from and no tags to remove.
    QVERIFY(!Item(menu, QStringLiteral("mnuInsertFlickrKeywords"))->isEnabled());
    QVERIFY(!Item(menu, QStringLiteral("mnuRemoveFlickrKeywords"))->isEnabled());
    TScriptedPrompter prompts;
    // The scripted answer is in place before the first action that covers all images, so a
    // question can't leave the test waiting for a user.
    prompts.Answer(mrOk);
    Item(menu, QStringLiteral("mnuDoCopyActionsForAll"))->setChecked(true);
    // Checking the "for all" item changes what the other items apply to, so the menu is asked for
    // again before their states are read.
    menu = form.ListMenu(T::IptcKeywords);
    QVERIFY(Item(menu, QStringLiteral("mnuInsertFlickrKeywords"))->isEnabled());
    QVERIFY(Item(menu, QStringLiteral("mnuRemoveFlickrKeywords"))->isEnabled());
    Item(menu, QStringLiteral("mnuInsertFlickrKeywords"))->trigger();
    // An image without a position is passed over. It must not receive tags made from another
    // image's position.
    QVERIFY(!HasGeoTag(Keywords(*records[0])));
    const QStringList tagged = Keywords(*records[1]);
    QVERIFY(tagged.contains(QStringLiteral("geotagged")));
    // The tag carries the latitude with eight decimals, so a latitude of 10 is written as
    // "geo:lat=10.00000000".
    QVERIFY(tagged.contains(QStringLiteral("geo:lat=") + QString::number(records[1]->GetLatitude(0), 'f', 8)));
    // The dialog is still on the first image, which has no tags, so the second image is reached
    // only because "for all" is still checked.
    Item(form.ListMenu(T::IptcKeywords), QStringLiteral("mnuRemoveFlickrKeywords"))->trigger();
    QVERIFY(!HasGeoTag(Keywords(*records[1])));

    // One image with a position: adding is offered, removing once tags are listed.
    auto one = Records({"GPS.jpg"});
    TfrmEditLocation single(nullptr, TEditDataOptions{}, one);
    menu = single.ListMenu(T::IptcKeywords);
    QVERIFY(Item(menu, QStringLiteral("mnuInsertFlickrKeywords"))->isEnabled());
    // A position alone is not enough for removing: the image has one, but its list has no geo tags
    // yet.
    QVERIFY(!Item(menu, QStringLiteral("mnuRemoveFlickrKeywords"))->isEnabled());
    Item(menu, QStringLiteral("mnuInsertFlickrKeywords"))->trigger();
    QVERIFY(HasGeoTag(Entries(single.lbKeywords)));
    QVERIFY(Item(single.ListMenu(T::IptcKeywords), QStringLiteral("mnuRemoveFlickrKeywords"))->isEnabled());
  }

  void countryCodeAndNameFollowEachOther() {
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    const TCountries countries;
    QVERIFY(!form.coCountryCode->isEditable());
    QCOMPARE(form.coCountryCode->itemText(0), QString());
    // The code box has one blank entry more than the table. The comparison allows further entries,
    // because a code from a file that the table lacks is offered too.
    QVERIFY(form.coCountryCode->count() >= countries.Count() + 1);
    QCOMPARE(form.edCountry->count(), countries.Count());

    const int germany = form.coCountryCode->findText(QStringLiteral("DEU"));
    // Index 0 is the blank entry and -1 means not found, so only a positive index is a real
    // country.
    QVERIFY(germany > 0);
    form.coCountryCode->setCurrentIndex(germany);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself to start the update of the name.
    Q_EMIT form.coCountryCode->activated(germany);
    QCOMPARE(form.edCountry->currentText(), QStringLiteral("Germany"));
    QVERIFY(form.edCountry->font().bold() && form.coCountryCode->font().bold());

    // The lower-case spelling checks that the name is found whatever its case.
    TypeInto(form.edCountry, QStringLiteral("france"));
    // The code is looked up when the name box is left, so the focus moves to another box. The
    // check after it waits for that.
    Box(form, T::IptcState)->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(form.coCountryCode->currentText(), QStringLiteral("FRA"), test::kUiWaitMs);
    // A name the table lacks leaves the code alone.
    TypeInto(form.edCountry, QStringLiteral("Atlantis"));
    Box(form, T::IptcState)->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(form.coCountryCode->currentText(), QStringLiteral("FRA"), test::kUiWaitMs);
    form.btnOk->click();
    // Code and name are stored independently here: the last code that was found stays beside a
    // name that the table doesn't know.
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcCountryCode)), QStringLiteral("FRA"));
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcCountry)), QStringLiteral("Atlantis"));
  }

  void codeMissingFromTheTableSurvivesConfirming() {
    auto records = Records({"IPTC.jpg"});
    records[0]->SetValue(T::IptcCountryCode, Variant(QStringLiteral("QQQ")));
    records[0]->SetValue(T::IptcCountry, Variant(QStringLiteral("Somewhere")));
    const QString before = VariantText(records[0]->GetValue(T::IptcCountryCode));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    // A box that can't be edited shows only texts from its own entries, so the dialog has to add
    // the file's code. Otherwise confirming would replace it with another value.
    QCOMPARE(form.coCountryCode->currentText(), before);
    form.btnOk->click();
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcCountryCode)), before);
  }

  void changedControlsAreBold() {
    auto records = Records({"GPS.jpg"});
    // The table holds functions because each case gets a new dialog, which doesn't exist yet when
    // the table is built. The edited control and the checked one may differ: typing a latitude
    // must mark the longitude too, while typing a direction must leave the destination plain.
    struct Case {
      const char *name;
      std::function<void(TfrmEditLocation &)> edit;
      std::function<QWidget *(TfrmEditLocation &)> control;
      bool bold;
    } cases[] = {
        {"city", [](TfrmEditLocation &f) { TypeInto(Box(f, T::IptcCity), QStringLiteral("Bergen")); },
         [](TfrmEditLocation &f) { return f.FieldControls.at(T::IptcCity); }, true},
        {"latitude", [](TfrmEditLocation &f) { TypeInto(f.edLatitudeDecimal, QStringLiteral("10")); },
         [](TfrmEditLocation &f) { return f.edLongitudeSexagesimal; }, true},
        {"altitude", [](TfrmEditLocation &f) { TypeInto(f.edAltitude, QStringLiteral("1234")); },
         [](TfrmEditLocation &f) { return f.edAltitude; }, true},
        {"direction", [](TfrmEditLocation &f) { TypeInto(f.edDirection, QStringLiteral("45")); },
         [](TfrmEditLocation &f) { return f.edDirection; }, true},
        {"destination", [](TfrmEditLocation &f) { TypeInto(f.edDirection, QStringLiteral("45")); },
         [](TfrmEditLocation &f) { return f.edDestLatitudeDecimal; }, false},
        {"keyword input", [](TfrmEditLocation &f) {
           f.edKeywords->setFocus();
           QTest::keyClicks(f.edKeywords, QStringLiteral("Harbour"));
           QTest::keyClick(f.edKeywords, Qt::Key_Return);
         },
         [](TfrmEditLocation &f) { return f.edKeywords; }, false},
        {"keyword list", [](TfrmEditLocation &f) {
           f.edKeywords->setFocus();
           QTest::keyClicks(f.edKeywords, QStringLiteral("Harbour"));
           QTest::keyClick(f.edKeywords, Qt::Key_Return);
         },
         [](TfrmEditLocation &f) { return f.lbKeywords; }, true},
    };
    for (const Case &c : cases) {
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      ShowActive(form);
      // The control has to start plain in a new dialog, so bold type after the edit can only come
      // from that edit.
      QVERIFY2(!c.control(form)->font().bold(), c.name);
      c.edit(form);
      QVERIFY2(c.control(form)->font().bold() == c.bold, c.name);
      // These further edits only fill the picture with several marks. They come after the check
      // and so can't influence its result.
      if (QByteArray(c.name) == "city") {
        TypeInto(form.edLatitudeDecimal, QStringLiteral("10"));
        TypeInto(form.edAltitude, QStringLiteral("1234"));
        SaveWidgetPicture(&form, QStringLiteral("edit_data_location_changed_marks"));
      }
    }
  }

  void enabledStatesFollowPositionImagesAndLookups() {
    auto settings = MakeSettings();
    // Getting one altitude and the direction follow the current image, which is the first. Getting
    // all needs several images and a position in one of them. So Canon.jpg before GPS.jpg gives
    // "010011101", with "get one" off and "get all" on, and the reverse order gives "111111111".
    struct Case {
      QStringList images;
      bool busy;
      // get one, get all and set for all, remove location data, direction, city box, favourites, OK,
      // the direction's label, the decimal column's label
      QString enabled;
    } cases[] = {
        {{"Canon.jpg"}, false, "000011101"},
        {{"GPS.jpg"}, false, "101111111"},
        {{"Canon.jpg", "GPS.jpg"}, false, "010011101"},
        {{"GPS.jpg", "Canon.jpg"}, false, "111111111"},
        {{"GPS.jpg", "Canon.jpg"}, true, "001000000"},
    };
    for (const Case &c : cases) {
      auto records = Records(c.images);
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(settings.get());
      QString enabled;
      // The states are gathered in a lambda because the busy case must read them while the lookup
      // is running, from inside the altitude source.
      const auto sample = [&] {
        // The source may be called more than once in a run, so the string is emptied to hold one
        // sample and not several in a row.
        enabled.clear();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 form.btnGetAltitude, form.btnGetAltitudeForAll, form.btnRemoveLocationData, form.edDirection,
                 form.FieldControls.at(T::IptcCity), form.coFavorites, form.btnOk,
                 form.findChild<QLabel *>(QStringLiteral("lblDirection")),
                 form.findChild<QLabel *>(QStringLiteral("lblDecimal"))})
          enabled += control->isEnabled() ? u'1' : u'0';
        // The "for all" buttons and the set-for-all button go together.
        QCOMPARE(form.btnSetForAll->isEnabled(), form.btnGetTimezoneForAll->isEnabled());
      };
      if (c.busy) {
        // This source stands in for the real lookup. It delivers a height and reports success, so
        // the run goes on without a network.
        form.AltitudeSource = [&](double, double, double &height) {
          sample();
          height = 1;
          return true;
        };
        TScriptedPrompter prompts;
        prompts.Answer(mrOk);
        form.GetAltitude(true);
      } else {
        sample();
      }
      // The string starts empty, so the busy case also fails if the lookup never calls the source.
      QCOMPARE(enabled, c.enabled);
    }
    // A location text alone lets the location data be removed.
    auto records = Records({"Canon.jpg"});
    // This image has no position, so the state of the remove button depends on the typed text
    // alone.
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    Box(form, T::IptcSublocation)->setEditText(QStringLiteral("Pier"));
    QVERIFY(form.btnRemoveLocationData->isEnabled());
    // A text made only of blanks counts as no text.
    Box(form, T::IptcSublocation)->setEditText(QStringLiteral("  "));
    QVERIFY(!form.btnRemoveLocationData->isEnabled());
  }

  void leftFieldsAndPositionsUpdateKeywordsAndFavourite() {
    auto settings = MakeSettings();
    settings->AutoAddCity2Keywords = true;
    settings->AutoAddFlickrKeywords = true;
    auto records = Records({"GPS.jpg"});
    // The favourite lies exactly at the sample's position and has the city "Bergen". The position
    // therefore matches from the start and the city does not.
    settings->LocationFavorites().Add(QStringLiteral("Harbour"), 100, records[0]->GetLatitude(0),
                                      records[0]->GetLongitude(0), false, false, -10000, QByteArray(), QString(),
                                      QString(), QString(), QStringLiteral("Bergen"), QString(), nullptr);
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    ShowActive(form);
    QCOMPARE(form.coFavorites->currentIndex(), -1);
    // Passing through a box changes nothing.
    Box(form, T::IptcCity)->setFocus();
    Box(form, T::IptcState)->setFocus();
    // The automatic keyword needs a changed text, not just a visit to the box.
    QVERIFY(!Entries(form.lbKeywords).contains(QStringLiteral("Bergen")));

    TypeInto(Box(form, T::IptcCity), QStringLiteral("Bergen"));
    Box(form, T::IptcState)->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(Entries(form.lbKeywords).contains(QStringLiteral("Bergen")), test::kUiWaitMs);
    // Position and city now both agree with the favourite, so it is selected.
    QCOMPARE(form.coFavorites->currentIndex(), 0);

    TypeInto(form.edLatitudeDecimal, QStringLiteral("10"));
    // The favourite is dropped while the latitude is being typed, before the field is left. The
    // geo tags come only after the focus has moved on, which is why the next check waits.
    QCOMPARE(form.coFavorites->currentIndex(), -1);
    form.edLongitudeDecimal->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(Entries(form.lbKeywords).contains(QStringLiteral("geo:lat=10.00000000")), test::kUiWaitMs);
    QVERIFY(Entries(form.lbKeywords).contains(QStringLiteral("geotagged")));
    form.btnOk->click();
    QVERIFY(Keywords(*records[0]).contains(QStringLiteral("Bergen")));
    QCOMPARE(records[0]->GetLatitude(0), 10.0);

    // Moving to an image shows the favourite it matches.
    auto two = Records({"Canon.jpg", "GPS.jpg"});
    two[1]->SetValue(T::IptcCity, Variant(QStringLiteral("Bergen")));
    TfrmEditLocation several(nullptr, TEditDataOptions{}, two);
    several.UseSettings(settings.get());
    QCOMPARE(several.coFavorites->currentIndex(), -1);
    several.btnNext->click();
    QCOMPARE(several.coFavorites->currentIndex(), 0);
    // Moving on from an image that was not edited must not write anything into its record.
    QVERIFY(!two[0]->HasChanges());
  }

  void templateManagerOpensTheDialogWithTheSettings() {
    auto settings = MakeSettings();
    QTemporaryDir data;
    TfrmTemplatesEdit manager(nullptr, data.path(), QStringLiteral("exiftool"), TEditDataOptions{}, settings.get());
    manager.show();
    QString title;
    bool saveHidden = false;
    bool lookupsShown = false;
    bool emptyReference = false;
    // The click on btnNew returns only after the modal dialog is closed. The checks are therefore
    // queued first and run in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TfrmEditLocation *>(QApplication::activeModalWidget()), test::kUiWaitMs);
      auto *dialog = qobject_cast<TfrmEditLocation *>(QApplication::activeModalWidget());
      // The values are copied out and compared after the click has returned, so the dialog is
      // closed whatever they turn out to be.
      title = dialog->windowTitle();
      saveHidden = dialog->btnSaveToTemplate->isHidden();
      // Naming the template keeps an empty direction without a reference.
      emptyReference = dialog->coDirectionRef->currentIndex() == -1;
      lookupsShown = dialog->btnGetAltitude->isVisibleTo(dialog) && dialog->btnLoadFromTemplate->isVisibleTo(dialog);
      SaveWidgetPicture(dialog, QStringLiteral("edit_template_dialog"));
      // Closing the dialog ends its event loop and lets the click below return.
      dialog->reject();
    });
    manager.btnNew->click();
    QCOMPARE(title, QStringLiteral("Edit Template - Noname"));
    QVERIFY(saveHidden);
    QVERIFY(lookupsShown);
    QVERIFY(emptyReference);
  }

  void countryNamesComeInTheSettingsLanguage() {
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    // The catalogue is compiled during the test, so without the tool there is nothing to check and
    // the test is skipped instead of failing.
    if (msgfmt.isEmpty()) QSKIP("msgfmt is not installed");
    QTemporaryDir locale;
    // Gettext looks for catalogues under language/LC_MESSAGES, so the compiled file has to lie in
    // such a folder.
    QVERIFY(QDir(locale.path()).mkpath(QStringLiteral("de/LC_MESSAGES")));
    QFile po(locale.filePath(QStringLiteral("de.po")));
    QVERIFY(po.open(QIODevice::WriteOnly));
    // The entry with the empty msgid is the catalogue's header and names its character set. The
    // only translated text is "Germany".
    po.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Germany\"\nmsgstr \"Deutschland\"\n");
    // Closing writes out the buffered text, which has to be on disk before msgfmt reads the file.
    po.close();
    QVERIFY_CHILD_OK(
        test::RunChild(msgfmt, {QStringLiteral("-o"), locale.filePath(QStringLiteral("de/LC_MESSAGES/default.mo")), po.fileName()}));
    // The settings bind their own folder; the test's catalogue comes after them.
    auto settings = MakeSettings();
    BindTranslationFolder(locale.path());
    // The dialog is built in English first, so the German names can only come from the settings
    // passed to UseSettings.
    UseLanguage(QStringLiteral("en"));
    settings->Language = QStringLiteral("de");
    settings->UseCurrentLanguageForCountries = true;
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    QVERIFY(form.edCountry->findText(QStringLiteral("Germany")) >= 0);
    const QString shown = form.edCountry->currentText();
    form.UseSettings(settings.get());
    QVERIFY(form.edCountry->findText(QStringLiteral("Deutschland")) >= 0);
    // Filling the box with translated names must not alter the country that is already entered.
    QCOMPARE(form.edCountry->currentText(), shown);
    const int germany = form.coCountryCode->findText(QStringLiteral("DEU"));
    form.coCountryCode->setCurrentIndex(germany);
    Q_EMIT form.coCountryCode->activated(germany);
    QCOMPARE(form.edCountry->currentText(), QStringLiteral("Deutschland"));
    // Language and catalogue folder apply to the whole process. They are reset so that later tests
    // don't run in German or look in the temporary folder, which is deleted at the end of this
    // test.
    UseLanguage(QString());
    BindTranslationFolder(QString());
  }

  void enterMovesTextsBetweenListAndInput() {
    auto records = Records({"IPTC.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    form.ShowPage(3);
    form.edKeywords->setFocus();
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    QTest::keyClick(form.edKeywords, Qt::Key_Return);
    // The new entry becomes the current one and the only one selected, so list actions used next
    // apply to it alone.
    QCOMPARE(form.lbKeywords->currentItem()->text(), QStringLiteral("Harbour"));
    QCOMPARE(form.lbKeywords->selectedItems().size(), 1);
    form.lbKeywords->setFocus();
    form.lbKeywords->setCurrentRow(0);
    const QString first = form.lbKeywords->item(0)->text();
    // On the list, Return goes the other way and puts the current entry's text into the input box.
    QTest::keyClick(form.lbKeywords, Qt::Key_Return);
    QCOMPARE(form.edKeywords->currentText(), first);
  }

  void destroyingWithTheFocusInAnEditIsSafe() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg"});
    // The controls are given as functions because every round builds a new dialog. They cover
    // position, direction, altitude, a text field and the country box.
    const std::function<QWidget *(TfrmEditLocation &)> controls[] = {
        [](TfrmEditLocation &f) { return f.edLatitudeDecimal; },
        [](TfrmEditLocation &f) { return f.edDirection; },
        [](TfrmEditLocation &f) { return f.edAltitude; },
        [](TfrmEditLocation &f) { return f.FieldControls.at(T::IptcCity); },
        [](TfrmEditLocation &f) { return f.edCountry; },
    };
    for (const auto &control : controls) {
      // The dialog is held by pointer so that it can be destroyed at a chosen moment, with the
      // focus still in the edit. By the time the base class hides it, the members of the derived
      // class are gone, and handlers for leaving an edit must not use them. The test passes by not
      // crashing.
      auto form = std::make_unique<TfrmEditLocation>(nullptr, TEditDataOptions{}, records);
      form->UseSettings(settings.get());
      ShowActive(*form);
      control(*form)->setFocus();
      // Typing leaves a change that has not been taken over yet, so leaving the edit would have
      // work to do.
      QTest::keyClicks(control(*form), QStringLiteral("12"));
      // Leaving the edit happens as the base hides the dialog.
      form.reset();
    }
  }

  void listMenuPicture() {
    auto records = Records({"IPTC.jpg", "GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    form.ShowPage(3);
    // A selected entry and text on the clipboard are set up before the menu is asked for, so that
    // the items depending on them appear enabled in the picture.
    form.lbKeywords->item(0)->setSelected(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("red"));
    auto *button = form.findChild<QToolButton *>(QStringLiteral("btnMenulbKeywords"));
    QVERIFY(button);
    QMenu *menu = form.ListMenu(T::IptcKeywords);
    // popup returns at once, unlike exec, so the test can go on to take the pictures while the
    // menu is open.
    menu->popup(button->mapToGlobal(QPoint(button->width() - 20, button->height())));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), test::kUiWaitMs);
    SaveWidgetPicture(menu, QStringLiteral("edit_data_keywords_list_menu"));
    SaveWidgetPicture(&form, QStringLiteral("edit_data_keywords_with_menu_buttons"));
    menu->close();
  }
};

QUORVEL_TEST_MAIN(EditLocationFieldMenuTest)
#include "EditLocationFieldMenuTest.moc"
