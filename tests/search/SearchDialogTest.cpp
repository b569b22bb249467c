// The condition editor and the search dialog, offscreen: the rows' rules, the templates' commands
// and pictures of the dialog in its modes.
#include "../support/ModalTesting.h"
#include "../support/UiClicks.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../support/WindowKeys.h"
#include "common/ui/DialogKeyboard.h"
#include "common/ui/KeyboardReturn.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"
#include "search/ImageSearchItemsMRU.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/ImageSearchCtrls.h"
#include "search/ui/MenuItemTools.h"
#include "search/ui/Search.h"
#include "search/ui/SearchAddRenameTemplate.h"
#include "search/ui/SearchEditText.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quorvel;

namespace {

using T = TImageDataItemType;

// Grabs the widget as it is drawn now and writes a PNG called name into the screenshot folder. The
// folder is made first because saving a pixmap does not create directories. The path is handed
// back so that a caller can refer to the picture.
QString SavePicture(QWidget *widget, const QString &name) {
  const QString folder = quorvel::ScreenshotFolder();
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  widget->grab().save(path, "PNG");
  return path;
}

// Two fixed places for the favourites box: index 0 is Paris, and other indexes answer as Rome.
// Tests rely on the exact names and radii, for example the 1500 of Paris, which becomes a distance
// of 1.5 km in referencesThatAreNotPossibleAreCorrected.
class Favorites : public TImageSearchFavorites {
 public:
  // Compares without regard to case, so "paris" finds 0; a name that is not there gives -1.
  int IndexOfName(const QString &name) const override {
    for (int i = 0; i < GetCount(); ++i)
      if (GetName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  TGeoCoordinate GetItem(int index) const override { return index == 0 ? TGeoCoordinate{48.85, 2.35} : TGeoCoordinate{41.9, 12.5}; }
  int GetCount() const override { return 2; }
  QString GetName(int index) const override { return index == 0 ? QStringLiteral("Paris") : QStringLiteral("Rome"); }
  int GetRadius(int index) const override { return index == 0 ? 1500 : 300; }
};

// Searches depth first, in menu order. An action that owns a submenu is not compared itself, only
// its entries are, and separators are passed over. The result is null when no entry has the tag,
// so tests that call trigger() on it directly need the entry to exist.
QAction *FindByTag(QMenu *menu, int tag) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr) {
      // A submenu without the tag does not end the search: the loop goes on with the next action
      // of this level.
      if (QAction *found = FindByTag(action->menu(), tag)) return found;
    } else if (!action->isSeparator() && MenuItemTag(action) == tag) {
      return action;
    }
  }
  return nullptr;
}

// Chooses the entry of the field menu as a keyboard user does: Down opens the menu from its button,
// Down walks the entries, Right opens a submenu, Return takes the entry.
void ChooseByKeys(QWidget &dialog, QMenu &menu, int tag) {
  // top is the number of Down presses that reach the entry, or the submenu holding it, counted
  // from 1: the third enabled entry takes three. The tag must be in the menu, because otherwise
  // top ends at the last enabled entry and Return would choose that one.
  int top = 0;
  // inner is the entry's zero-based place in its submenu, and -1 means that the entry is on the
  // top level. Right already stands on the first entry of the submenu, so a place of 2 takes two
  // more Downs.
  int inner = -1;
  for (QAction *action : menu.actions()) {
    // Separators and disabled entries are left out of the count, as the Down key is expected to
    // pass over them.
    if (action->isSeparator() || !action->isEnabled()) continue;
    ++top;
    if (action->menu() != nullptr) {
      const QList<QAction *> entries = action->menu()->actions();
      for (int i = 0; i < entries.size() && inner < 0; ++i)
        if (MenuItemTag(entries[i]) == tag) inner = i;
      // The count stops at the submenu itself, so that the last Down rests on the entry that Right
      // has to open.
      if (inner >= 0) break;
    } else if (MenuItemTag(action) == tag) {
      break;
    }
  }
  // The button's menu runs its own loop: the keys go to it once it shows.
  QTimer::singleShot(0, &menu, [&menu, top, inner] {
    // A timer of 0 may fire before the menu is up, so the keys wait until it is the active popup.
    // On a timeout no key is sent, and the caller notices because the row's tag does not change.
    if (!QTest::qWaitFor([&menu] { return QApplication::activePopupWidget() == &menu; }, test::kUiWaitMs)) return;
    for (int i = 0; i < top; ++i) QTest::keyClick(&menu, Qt::Key_Down);
    QWidget *entries = &menu;
    if (inner >= 0) {
      QTest::keyClick(&menu, Qt::Key_Right);
      // The open submenu is a popup of its own, and the remaining keys have to go to it and not to
      // the parent menu. Waiting until the active popup differs from the menu tells that it is
      // there.
      if (!QTest::qWaitFor([&menu] { return QApplication::activePopupWidget() != &menu; }, test::kUiWaitMs)) return;
      entries = QApplication::activePopupWidget();
      for (int i = 0; i < inner; ++i) QTest::keyClick(entries, Qt::Key_Down);
    }
    QTest::keyClick(entries, Qt::Key_Return);
  });
  // This comes after the timer is set, because the key press may not return before the menu closes
  // again; keys sent after it would be too late.
  test::PressInWindow(dialog, Qt::Key_Down);
}

}  // namespace

// Qt Test runs the private slots one after another on one object. They share the temporary folder
// with its settings file, the file formats and the favourites, so what one test leaves in the
// settings can be seen by a later one. Searches, editors and dialogs are built afresh inside the
// tests.
class SearchDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;
  // Searches and dialogs get the address of this object and of FFavorites. As members of the
  // fixture they outlive what the tests build on the stack.
  TFileFormatGroups FFormats;
  Favorites FFavorites;

  // The file lies in the temporary folder, so a run does not touch a user's settings. A test that
  // needs an empty start removes the file first, as the history test does.
  QString Settings() const { return FDir.filePath(QStringLiteral("config.ini")); }

  // An editor on a root group, shown on a panel.
  struct Editor {
    // The order of these members matters. They are destroyed from the last to the first, so
    // controls goes while the panel and the search, whose addresses it was given, still exist.
    QWidget panel;
    TImageSearch search;
    std::unique_ptr<TImageSearchControls> controls;
    int changes = 0;
    // A null image and the default mapLat stand for "no current image" and "no valid map
    // position". The longitude is fixed at 2.0 below, so the latitude alone decides whether the
    // map position is valid. A lengthUnit of 1 shows altitudes in feet.
    Editor(SearchDialogTest &test, TImageData *image, double mapLat = kUnsetCoordinate, int lengthUnit = 0)
        : search(&test.FFormats) {
      controls = std::make_unique<TImageSearchControls>(search.Current.get(), lengthUnit, mapLat, 2.0, QString(),
                                                        &test.FFavorites, image, QStringLiteral("Search"),
                                                        test.Settings(), &panel, &search);
      // Switched on before the rows are built, so that a newly chosen field can start with the
      // value of the image, if there is one.
      controls->SetUseCurrentImageValues(true);
      // The callback captures this, so an Editor has to stay at the address where it was built.
      controls->SetOnChange([this](TCustomImageSearchItem *) { ++changes; });
      // Rebuild makes the rows from the current condition. ParseText changes the condition alone,
      // so the tests call Rebuild again after it before they touch a row.
      controls->Rebuild();
      panel.resize(900, 400);
      panel.show();
    }
    TImageSearchItemCtrlGroup *Root() const { return controls->RootCtrl(); }
    // The rows hold one more entry than the conditions, since the last row is the empty one for a
    // new condition. An index past the end throws, because at() checks it.
    TImageSearchItemSelectorCtrl *Row(int index) const { return Root()->Rows().at(size_t(index)); }
    // Reads the condition behind the rows and not the controls, so comparing it shows that an edit
    // has reached the search.
    QByteArray Text() const { return search.Current->GetText(); }
  };

 private Q_SLOTS:
  // Tag 7 is given three times, once inside the submenu and twice on the top level, to show how
  // the helpers treat duplicates.
  void menuHelpersReachIntoSubMenus() {
    QMenu menu;
    QMenu *sub = menu.addMenu(QStringLiteral("sub"));
    AddMenuItem(sub, QStringLiteral("inner seven"), 7);
    AddMenuItem(sub, QStringLiteral("inner eight, a longer caption"), 8);
    AddMenuItem(&menu, QStringLiteral("top"), 7);
    AddMenuItem(&menu, QStringLiteral("second top seven"), 7);
    AddMenuItem(&menu, QStringLiteral("Remove, widest of all captions here"), -1000);

    // Action 0 of the menu is the submenu itself, so "top" is action 1 and "second top seven" is
    // action 2. The call disables the inner seven and "top", one match on each level.
    EnableMenuItemsByTag(&menu, 7, false);
    QVERIFY(!sub->actions()[0]->isEnabled());
    QVERIFY(!menu.actions()[1]->isEnabled());
    QVERIFY(menu.actions()[2]->isEnabled());  // the search of a level stops at its first match
    CheckMenuItemsByTag(&menu, 8);
    QVERIFY(!menu.actions()[1]->isChecked());
    QVERIFY(sub->actions()[1]->isChecked());
    // The submenu is the first entry, so its seven is found before the two on the top level. A tag
    // that no entry has gives an empty string, as the next check shows.
    QCOMPARE(GetMenuItemCaptionByTag(&menu, 7), QStringLiteral("inner seven"));
    QCOMPARE(GetMenuItemCaptionByTag(&menu, 9), QString());
    // Entries with negative tags do not widen the buttons.
    QCOMPARE(GetMenuItemsMaxTextWidth(&menu, menu.fontMetrics()),
             menu.fontMetrics().horizontalAdvance(QStringLiteral("inner eight, a longer caption")));
  }

  // The image holds both values, but just the city is taken over. The caption is a field of
  // several lines and starts as ''.
  void newTextConditionsStartWithTheImagesSingleLineValues() {
    auto image = TImageData::CreateEmpty(QStringLiteral("/p/a.jpg"));
    image->SetValue(T::IptcCity, QStringLiteral("Rome"));
    image->SetValue(T::IptcCaption, QStringLiteral("A long caption"));
    Editor editor(*this, image.get());
    editor.Row(0)->SelectField(Ord(T::IptcCity));
    // Row 1 exists by now because choosing a field in the empty row 0 added a new empty row
    // beneath it.
    editor.Row(1)->SelectField(Ord(T::IptcCaption));
    QCOMPARE(editor.Text(), QByteArray("(City = 'Rome') AND (Caption = '')"));
    QCOMPARE(int(editor.Root()->Rows().size()), 3);
    QCOMPARE(editor.Row(2)->Tag(), kSearchTagDummy);
  }

  // The condition in the middle is used, so that a replacement put at either end would show in the
  // text.
  void choosingTheSameFieldKeepsTheConditionAndAnotherReplacesItInPlace() {
    Editor editor(*this, nullptr);
    editor.search.Current->ParseText("(City = 'Rome') AND (Rating >= 3) AND (Country = 'Italy')");
    editor.controls->Rebuild();
    // The pointer is kept to compare identity: choosing Rating again must leave the very same item
    // in place, and with it the operator and the value.
    TCustomImageSearchItem *rating = editor.Row(1)->Item();
    editor.Row(1)->SelectField(Ord(T::Rating));
    QCOMPARE(editor.Row(1)->Item(), rating);
    editor.Row(1)->SelectField(Ord(T::IptcState));
    QCOMPARE(editor.Text(), QByteArray("(City = 'Rome') AND (State = '') AND (Country = 'Italy')"));
    QCOMPARE(editor.Row(1)->btnField->text(), GetImageDataItemCaption(T::IptcState, true));
  }

  // The root offers a group, and so does a group inside it, but the rows of the second level do
  // not. That gives root, level 1 and level 2 as the deepest nesting the menus allow.
  void conditionGroupsNestTwoLevelsBelowTheRoot() {
    Editor editor(*this, nullptr);
    QVERIFY(FindByTag(editor.Row(0)->FieldMenu, kSearchTagGroup) != nullptr);
    editor.Row(0)->SelectField(kSearchTagGroup);
    // The cast succeeds only if choosing the group entry gave the row a group control, whose own
    // rows can then be used.
    auto *level1 = qobject_cast<TImageSearchItemCtrlGroup *>(editor.Row(0)->Control());
    QVERIFY(level1 != nullptr);
    QVERIFY(FindByTag(level1->Rows().at(0)->FieldMenu, kSearchTagGroup) != nullptr);
    level1->Rows().at(0)->SelectField(kSearchTagGroup);
    auto *level2 = qobject_cast<TImageSearchItemCtrlGroup *>(level1->Rows().at(0)->Control());
    QVERIFY(level2 != nullptr);
    QVERIFY(FindByTag(level2->Rows().at(0)->FieldMenu, kSearchTagGroup) == nullptr);
    // Each level is indented further.
    QCOMPARE(level1->RowsWidget->layout()->contentsMargins().left(), kSearchLevelIndent);
    // Row 1 is the empty last row, which has nothing to remove, so its Remove is disabled; in the
    // filled row 0 it is enabled.
    QVERIFY(!FindByTag(editor.Row(1)->FieldMenu, kSearchTagRemove)->isEnabled());
    QVERIFY(FindByTag(editor.Row(0)->FieldMenu, kSearchTagRemove)->isEnabled());
  }

  void templatesAreInsertedInOrderAtTheRowsPlace() {
    // With two conditions, row 2 is the empty row, so the three template conditions follow A and
    // B. Row 1 holds City = 'B', and the template takes its place: B is gone and the ratings 1, 2,
    // 3 follow A in their order.
    struct Case {
      int row;
      QByteArray expected;
    } cases[] = {
        {2, "(City = 'A') AND (City = 'B') AND (Rating = 1) AND (Rating = 2) AND (Rating = 3)"},
        {1, "(City = 'A') AND (Rating = 1) AND (Rating = 2) AND (Rating = 3)"},
    };
    for (const Case &c : cases) {
      Editor editor(*this, nullptr);
      editor.search.Current->ParseText("(Rating = 1) AND (Rating = 2) AND (Rating = 3)");
      // StoreTemplate keeps what Current holds at this moment. Current is parsed anew on the next
      // line, and the template still has the three ratings.
      editor.search.StoreTemplate(QStringLiteral("three"));
      editor.search.Current->ParseText("(City = 'A') AND (City = 'B')");
      editor.controls->Rebuild();
      editor.Row(c.row)->InsertTemplate(QStringLiteral("three"));
      QCOMPARE(editor.Text(), c.expected);
      // One row for each condition plus the empty one: 5 + 1 = 6 rows in the first case and 4 + 1
      // = 5 in the second.
      QCOMPARE(int(editor.Root()->Rows().size()), editor.search.Current->GetCount() + 1);
      QCOMPARE(editor.Root()->Rows().back()->Tag(), kSearchTagDummy);
    }
  }

  void removingARowRemovesItsCondition() {
    Editor editor(*this, nullptr);
    editor.search.Current->ParseText("(City = 'A') AND (City = 'B')");
    editor.controls->Rebuild();
    editor.Row(0)->RemoveClick();
    QCOMPARE(editor.Text(), QByteArray("(City = 'B')"));
    // One row for the condition that is left and the empty row after it.
    QCOMPARE(int(editor.Root()->Rows().size()), 2);
  }

  // Choosing another unit converts the number so that the length stays: 1500 m becomes 1.5 km, 2
  // km becomes 2000 / 1609.344, about 1.2427 mi, and 1 mi becomes 5280 ft.
  void distanceUnitsKeepTheLength() {
    struct Case {
      QByteArray condition;
      TImageSearchDistanceUnit to;
      double expected;
    } cases[] = {
        {"(Coordinates NEARBY 1500 m MAP_POSITION)", TImageSearchDistanceUnit::Kilometers, 1.5},
        {"(Coordinates NEARBY 2 km MAP_POSITION)", TImageSearchDistanceUnit::Miles, 2000 / 1609.344},
        {"(Coordinates NEARBY 1 mi MAP_POSITION)", TImageSearchDistanceUnit::Feet, 5280},
    };
    for (const Case &c : cases) {
      // The latitude of 48.0 makes the map position valid, so MAP_POSITION in these conditions is
      // a reference the editor can keep.
      Editor editor(*this, nullptr, 48.0);
      editor.search.Current->ParseText(c.condition);
      editor.controls->Rebuild();
      auto *control = qobject_cast<TImageSearchItemCtrlCoordinate *>(editor.Row(0)->Control());
      QVERIFY(control != nullptr);
      // The entries of the unit menu carry the enum value as their tag. trigger() acts like a
      // choice by the user without opening the menu.
      FindByTag(control->btnUnit->menu(), int(c.to))->trigger();
      auto *coordinate = static_cast<TImageSearchItemCoordinate *>(editor.Row(0)->Item());
      QVERIFY(qAbs(coordinate->Distance - c.expected) < 1e-9);
      QVERIFY(qAbs(control->edDistance->text().toDouble() - c.expected) < 1e-6);
    }
  }

  void referencesThatAreNotPossibleAreCorrected() {
    {
      // No image and no valid map position: the favourite; the map position offered only when valid.
      Editor editor(*this, nullptr);
      // The condition asks for the current image while the editor has none, so Rebuild has to pick
      // another reference. Without a map position that is the favourite; in the second block, with
      // a latitude of 48.0, it is the map position.
      editor.search.Current->ParseText("(Coordinates = CURRENT_IMAGE)");
      editor.controls->Rebuild();
      auto *coordinate = static_cast<TImageSearchItemCoordinate *>(editor.Row(0)->Item());
      QCOMPARE(coordinate->Reference, TImageSearchReference::Favorite);
      auto *control = qobject_cast<TImageSearchItemCtrlCoordinate *>(editor.Row(0)->Control());
      // The menu is not opened here, so the signal is emitted by hand before the enabled states
      // are read.
      Q_EMIT control->btnReference->menu()->aboutToShow();
      QVERIFY(!FindByTag(control->btnReference->menu(), int(TImageSearchReference::MapPosition))->isEnabled());
      QVERIFY(FindByTag(control->btnReference->menu(), int(TImageSearchReference::Favorite))->isEnabled());
      // A favourite with a radius gives the distance.
      control->coFavorites->setCurrentIndex(0);
      // Setting the index in code does not make a combo box emit activated, which stands for a
      // choice by the user, so the test emits it.
      Q_EMIT control->coFavorites->activated(0);
      QCOMPARE(coordinate->FavoriteName, QStringLiteral("Paris"));
      // Paris has a radius of 1500 m, and it arrives as 1.5 with the unit switched to kilometres.
      QCOMPARE(coordinate->Distance, 1.5);
      QCOMPARE(coordinate->DistanceUnit, TImageSearchDistanceUnit::Kilometers);
    }
    {
      Editor editor(*this, nullptr, 48.0);
      editor.search.Current->ParseText("(Coordinates = CURRENT_IMAGE)");
      editor.controls->Rebuild();
      auto *control = qobject_cast<TImageSearchItemCtrlCoordinate *>(editor.Row(0)->Control());
      Q_EMIT control->btnReference->menu()->aboutToShow();
      QVERIFY(FindByTag(control->btnReference->menu(), int(TImageSearchReference::MapPosition))->isEnabled());
      QCOMPARE(static_cast<TImageSearchItemCoordinate *>(editor.Row(0)->Item())->Reference,
               TImageSearchReference::MapPosition);
    }
  }

  // The last argument shows altitudes in feet, while the condition keeps metres. "1000,5" is read
  // as 1000.5 ft and stored as 1000.5 * 0.3048 = 304.9524.
  void numbersAreTypedWithEitherSeparatorInTheShownUnit() {
    Editor editor(*this, nullptr, kUnsetCoordinate, 1);
    editor.search.Current->ParseText("(Altitude = 0) AND (ExposureTime = 0)");
    editor.controls->Rebuild();
    auto *altitude = qobject_cast<TImageSearchItemCtrlNumeric *>(editor.Row(0)->Control());
    QCOMPARE(altitude->lblUnit->text(), QStringLiteral("ft"));
    altitude->edValue->setText(QStringLiteral("1000,5"));
    // setText does not emit editingFinished, which a user causes by leaving the box, so it is
    // emitted here to hand the number to the condition.
    Q_EMIT altitude->edValue->editingFinished();
    QVERIFY(qAbs(static_cast<TImageSearchItemNumeric *>(editor.Row(0)->Item())->Value - 1000.5 * 0.3048) < 1e-9);
    auto *exposure = qobject_cast<TImageSearchItemCtrlExposureTime *>(editor.Row(1)->Control());
    QVERIFY(exposure != nullptr);
    // The list of times follows the text as it changes, without editingFinished: 0.004 is 1/250
    // and selects that entry, while 0.0041 fits none and leaves the index at -1.
    exposure->edValue->setText(QStringLiteral("0.004"));
    QCOMPARE(exposure->coTimes->currentText(), QStringLiteral("1/250"));
    exposure->edValue->setText(QStringLiteral("0.0041"));
    QCOMPARE(exposure->coTimes->currentIndex(), -1);
  }

  void valueBoxesKeepAHistoryOfTwentyNewestFirst() {
    // Earlier tests may have stored histories in the same file, and the counts below need an empty
    // start.
    QFile::remove(Settings());
    Editor editor(*this, nullptr);
    editor.Row(0)->SelectField(Ord(T::IptcCity));
    auto *control = qobject_cast<TImageSearchItemCtrlText *>(editor.Row(0)->Control());
    // Puts a text into the box and signals that it was left, which is when the value goes into the
    // history.
    auto leave = [&](const QString &text) {
      control->coValue->setEditText(text);
      Q_EMIT control->coValue->lineEdit()->editingFinished();
    };
    // 21 values go into a history of 20, so "city 1" drops out: "city 21" is first and "city 2" is
    // last.
    for (int i = 1; i <= 21; ++i) leave(QStringLiteral("city %1").arg(i));
    // A reference and not a copy, so the checks further down see what later calls of leave do to
    // the list.
    QStringList &history = editor.controls->Histories().GetValues(Ord(T::IptcCity));
    QCOMPARE(history.size(), 20);
    QCOMPARE(history.first(), QStringLiteral("city 21"));
    QCOMPARE(history.last(), QStringLiteral("city 2"));
    // The spaces are trimmed and the older "city 5" is found despite its case. It is replaced by
    // the new spelling at the front, so the size stays 20.
    leave(QStringLiteral("  CITY 5 "));
    QCOMPARE(history.size(), 20);
    QCOMPARE(history.first(), QStringLiteral("CITY 5"));
    QCOMPARE(history.count(QStringLiteral("city 5")), 0);
    // This is a copy on purpose, to compare with after an empty value. Leaving the box empty
    // clears the condition's value but adds nothing to the history.
    const QStringList before = history;
    leave(QString());
    QCOMPARE(history, before);
    QCOMPARE(static_cast<TImageSearchItemText *>(editor.Row(0)->Item())->Value, QString());
  }

  // --- the dialog ---

  // The field menu shows the program's images at its seven groups and at Remove.
  void theFieldMenuShowsTheImagesOfItsGroupsAndOfRemove() {
    TImageSearch caller(&FFormats);
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    // Each image in a colour of its own, so the menu tells which one it took.
    dialog.SetMenuImages([](int index) {
      QPixmap image(16, 16);
      // The image index goes into the red channel, so the red of a pixel tells later which image
      // an entry took.
      image.fill(QColor(index, 128, 0));
      return image;
    });
    dialog.show();
    TImageSearchItemSelectorCtrl *row = dialog.Editor().RootCtrl()->Rows().at(0);
    const auto imageOf = [](const QIcon &icon) {
      // Reads the middle pixel of the icon; -1 stands for an entry without an icon, which no image
      // index gives.
      return icon.isNull() ? -1 : icon.pixmap(16).toImage().pixelColor(8, 8).red();
    };
    QList<int> groups;
    // Entries that open a submenu are the groups. The template menu is a submenu too, so it is
    // left out by its pointer, which leaves seven.
    for (const QAction *action : row->FieldMenu->actions())
      if (action->menu() && action->menu() != row->TemplateMenu) groups << imageOf(action->icon());
    QCOMPARE(groups, (QList<int>{63, 27, 58, 3, 26, 9, 20}));
    QCOMPARE(imageOf(row->acRemove->icon()), 12);
    // popup returns at once, while exec would hold the test until the menu closes, so the picture
    // can be taken with the menu open.
    row->FieldMenu->popup(row->btnField->mapToGlobal(row->btnField->rect().bottomLeft()));
    SaveWidgetPicture(row->FieldMenu, QStringLiteral("search_field_menu"));
    row->FieldMenu->close();
  }

  // The dialog edits a working copy. After Cancel the caller has the new template, but its
  // condition is still the one it came with.
  void cancelKeepsTemplateChangesAndDropsTheCondition() {
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(City = 'Rome')");
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    dialog.AskTemplateName = [](QWidget *, const QString &, const QString &, QString &name, const QStringList &) {
      name = QStringLiteral("Rome trip");
      return true;
    };
    dialog.show();
    dialog.btnTemplateAdd->click();
    // Changes the working copy directly, so that there is a changed condition for reject to drop.
    dialog.WorkingCopy().Current->ParseText("(City = 'Paris')");
    dialog.reject();
    QCOMPARE(caller.GetTemplateCount(), 1);
    QCOMPARE(caller.Current->GetText(), QByteArray("(City = 'Rome')"));
  }

  void namesThatClashAskFirst() {
    // typed is what the name dialog returns, answers are the replies to the questions that follow,
    // and expectedQuestions counts how often the user is asked about a clash.
    struct Case {
      const char *name;
      bool add;
      QString typed;
      QList<int> answers;
      int expectedQuestions;
      QStringList expectedNames;
    } cases[] = {
        // Renaming "a" to "B" clashes with "b"; Yes replaces it.
        {"rename onto another in other case", false, QStringLiteral("B"), {mrYes}, 1, {QStringLiteral("B")}},
        // Renaming "a" to "A" is its own name.
        {"rename to own name in other case", false, QStringLiteral("A"), {}, 0,
         {QStringLiteral("A"), QStringLiteral("b")}},
        // Adding under "b" asks; No asks for a name again, then Cancel of the name dialog.
        {"add onto existing, no", true, QStringLiteral("b"), {mrNo}, 1, {QStringLiteral("a"), QStringLiteral("b")}},
        {"add onto existing, yes", true, QStringLiteral("b"), {mrYes}, 1, {QStringLiteral("a"), QStringLiteral("b")}},
        // Adding under exactly the shown name changes nothing.
        {"add under shown name", true, QStringLiteral("a"), {}, 0, {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const Case &c : cases) {
      TImageSearch caller(&FFormats);
      caller.Current->ParseText("(Rating = 1)");
      caller.StoreTemplate(QStringLiteral("a"));
      caller.Current->ParseText("(Rating = 2)");
      caller.StoreTemplate(QStringLiteral("b"));
      // The condition is set back to the text of "a", so the dialog opens with that template
      // selected. The rename and add cases below start from this, and the check on coTemplates
      // makes sure of it.
      caller.Current->ParseText("(Rating = 1)");
      TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                        &FFormats, Settings());
      int asked = 0;
      dialog.AskTemplateName = [&](QWidget *, const QString &, const QString &, QString &name, const QStringList &) {
        // A second request for a name is answered with Cancel. Without this the case "add onto
        // existing, no" would be offered the same clashing name again.
        if (asked++ > 0) return false;
        name = c.typed;
        return true;
      };
      TScriptedPrompter prompter;
      for (int answer : c.answers) prompter.Answer(answer);
      dialog.show();
      QCOMPARE(dialog.coTemplates->currentText(), QStringLiteral("a"));
      (c.add ? dialog.btnTemplateAdd : dialog.btnTemplateRename)->click();
      QVERIFY2(prompter.Requests().size() == c.expectedQuestions, c.name);
      QStringList names;
      for (int i = 0; i < dialog.WorkingCopy().GetTemplateCount(); ++i)
        names.append(dialog.WorkingCopy().GetTemplateName(i));
      QVERIFY2(names == c.expectedNames, c.name);
      // The names look the same whether or not "b" was replaced. Its text tells: it was (Rating =
      // 2) and must now be the current condition, (Rating = 1).
      if (QByteArray(c.name) == "add onto existing, yes")
        QCOMPARE(dialog.WorkingCopy().GetTemplateByName(QStringLiteral("b"))->GetText(), QByteArray("(Rating = 1)"));
    }
  }

  // The name dialog keeps the letters as typed, also where an existing name differs only in case:
  // the own name in other letters renames without a question, another's asks with the typed name.
  void aTemplateNameKeepsTheLettersTyped() {
    TDialogKeyboard::Install(*qApp);
    // The dialog opens on K2. Typing "k2" is its own name in another case and leaves both
    // templates; typing "k1" clashes with K1, and after Yes one template called "k1" remains.
    struct Case {
      const char *name;
      QString typed;
      QList<Qt::Key> finish;
      QStringList expectedNames;
    } cases[] = {
        {"own name, Return", QStringLiteral("k2"), {Qt::Key_Return}, {QStringLiteral("K1"), QStringLiteral("k2")}},
        {"own name, Tab", QStringLiteral("k2"), {Qt::Key_Tab, Qt::Key_Return}, {QStringLiteral("K1"), QStringLiteral("k2")}},
        {"another's name", QStringLiteral("k1"), {Qt::Key_Return}, {QStringLiteral("k1")}},
    };
    for (const Case &c : cases) {
      TImageSearch caller(&FFormats);
      caller.Current->ParseText("(Rating = 1)");
      caller.StoreTemplate(QStringLiteral("K1"));
      caller.Current->ParseText("(Rating = 2)");
      caller.StoreTemplate(QStringLiteral("K2"));
      TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                        &FFormats, Settings());
      dialog.show();
      QCOMPARE(dialog.coTemplates->currentText(), QStringLiteral("K2"));
      TScriptedPrompter prompter;
      // The answer is queued in all cases, also where no question is expected; the number of
      // requests checked below shows whether it was used.
      prompter.Answer(mrYes);
      QString shown;
      // The handler is set up before the click, because the click opens a modal dialog and does
      // not return until that dialog is closed.
      WhenModal<TfrmSearchAddRenameTemplate>([&](TfrmSearchAddRenameTemplate &name) {
        // Ctrl+A selects the name already in the box, so the typed letters replace it.
        test::PressInWindow(name, Qt::Key_A, Qt::ControlModifier);
        test::TypeIntoWindow(name, c.typed);
        for (Qt::Key key : c.finish) test::PressInWindow(name, key);
        // Read after the finishing keys, to catch a completion that changes the letters on Return
        // or Tab.
        shown = name.coName->currentText();
      });
      dialog.btnTemplateRename->click();
      QVERIFY2(shown == c.typed, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), shown)));
      QStringList names;
      for (int i = 0; i < dialog.WorkingCopy().GetTemplateCount(); ++i)
        names.append(dialog.WorkingCopy().GetTemplateName(i));
      QVERIFY2(names == c.expectedNames, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), names.join(u','))));
      // One expected name means that a template was replaced, and that is the case in which the
      // user is asked first.
      const bool asked = c.expectedNames.size() == 1;
      QCOMPARE(prompter.Requests().size(), asked ? 1 : 0);
      // The question has to show the name as typed, "k1", and not the stored "K1".
      if (asked) QVERIFY(prompter.Requests().first().Text.contains(QStringLiteral("\"k1\"")));
      QCOMPARE(dialog.coTemplates->currentText(), c.typed);
    }
  }

  // An arrow key on a condition's field button opens its menu or does nothing, and the focus stays on
  // the button: Space after it opens the menu again instead of pressing a button out of sight.
  void arrowKeysOnTheFieldButtonKeepTheFocus() {
    TDialogKeyboard::Install(*qApp);
    TImageSearch caller(&FFormats);
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    QStringList opened;
    QTimer menus;
    // A menu opened by a key waits for input of its own, so this timer looks for one every 20 ms,
    // notes the class of its parent widget and closes it. The noted class shows which kind of
    // button the menu came from.
    connect(&menus, &QTimer::timeout, this, [&opened] {
      if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        opened.append(menu->parentWidget()->metaObject()->className());
        menu->close();
      }
    });
    menus.start(20);
    WhenModal<TfrmSearch>([&](TfrmSearch &shown) {
      QToolButton *field = shown.Editor().RootCtrl()->Rows().at(0)->btnField;
      // Walks to the button by Tab as a user would. The limit of 20 keeps a broken tab order from
      // looping forever, and the next check reports it.
      for (int tab = 0; tab < 20 && QApplication::focusWidget() != field; ++tab) test::PressInWindow(shown, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), field);
      for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space}) {
        test::PressInWindow(shown, key);
        // A menu the key opened is closed by the timer first, and on a busy machine the focus may come
        // back from it a moment later: it has to come back to the button.
        QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr && QApplication::focusWidget() == field,
                                  qPrintable(QKeySequence(key).toString()), test::kUiWaitMs);
      }
      test::PressInWindow(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Five keys are pressed and three of them open the menu. An entry with another class name
    // would mean that a key had opened the menu of a different widget.
    QCOMPARE(opened, QStringList(3, QStringLiteral("quorvel::TDropDownButton")));
  }

  // Tab goes from the templates line into the condition rows, before the buttons beneath them.
  void tabReachesTheConditionsBeforeTheButtonsBeneath() {
    TDialogKeyboard::Install(*qApp);
    TImageSearch caller(&FFormats);
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    QWidget *reached = nullptr;
    WhenModal<TfrmSearch>([&](TfrmSearch &shown) {
      shown.coTemplates->setFocus(Qt::TabFocusReason);
      // Starts on the template box and notes the first widget that is not part of the templates
      // line. At most six Tabs are pressed, so reached stays null if the focus does not leave that
      // line.
      for (int tab = 0; tab < 6 && reached == nullptr; ++tab) {
        test::PressInWindow(shown, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (focus != shown.coTemplates && focus != shown.btnTemplateRename && focus != shown.btnTemplateDelete)
          reached = focus;
      }
      test::PressInWindow(shown, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(reached != nullptr);
    // The noted widget may be a control deep inside a row, so being anywhere under the conditions
    // panel is enough.
    QVERIFY2(dialog.pnlConditions->isAncestorOf(reached), reached->metaObject()->className());
  }

  // A field chosen by keys in the empty row: Tab from its button goes through the row's new controls
  // to its value box, then on to the next row, not to the buttons beneath the rows.
  void tabGoesFromAChosenFieldThroughItsRow() {
    TDialogKeyboard::Install(*qApp);
    TKeyboardReturn::Install(*qApp);
    // value picks the widget that holds the value out of the row's control. Its cast fits one kind
    // of control, so it must be called after the field has been chosen.
    struct Case {
      const char *name;
      int field;  // the entry chosen in the field menu, by its tag
      std::function<QWidget *(TImageSearchItemCtrlCustom &)> value;
    } cases[] = {
        {"file name", kSearchTagFileName,
         [](TImageSearchItemCtrlCustom &row) -> QWidget * { return qobject_cast<TImageSearchItemCtrlText *>(&row)->coValue; }},
        {"rating", Ord(T::Rating),
         [](TImageSearchItemCtrlCustom &row) -> QWidget * { return qobject_cast<TImageSearchItemCtrlRating *>(&row)->coRating; }},
    };
    for (const Case &c : cases) {
      TImageSearch caller(&FFormats);
      caller.Current->ParseText("(City = 'Paris')");
      TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                        &FFormats, Settings());
      QStringList reached;
      QString after;
      WhenModal<TfrmSearch>([&](TfrmSearch &shown) {
        // With one condition given, the last row is the empty one. The row object stays when a
        // field is chosen in it; its Control() is what changes, and a new empty row follows it.
        TImageSearchItemSelectorCtrl *row = shown.Editor().RootCtrl()->Rows().back();
        for (int tab = 0; tab < 20 && QApplication::focusWidget() != row->btnField; ++tab)
          test::PressInWindow(shown, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row->btnField);
        ChooseByKeys(shown, *row->FieldMenu, c.field);
        // The choice arrives through the menu's own events, so the test waits for the row's tag to
        // change before it asks for the new control.
        QTRY_COMPARE_WITH_TIMEOUT(row->Tag(), c.field, test::kUiWaitMs);
        QWidget *value = c.value(*row->Control());
        QTRY_VERIFY_WITH_TIMEOUT(value->isVisible(), test::kUiWaitMs);
        // The menu gives the keys back to the button it was opened from.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), row->btnField, test::kUiWaitMs);
        for (int tab = 0; tab < 5; ++tab) {
          test::PressInWindow(shown, Qt::Key_Tab);
          QWidget *focus = QApplication::focusWidget();
          // The first focus outside the row's control ends the walk. The last row is read again
          // here, because by now it is the new empty one, and its field button is where Tab has to
          // arrive.
          if (!row->Control()->isAncestorOf(focus)) {
            after = focus == shown.Editor().RootCtrl()->Rows().back()->btnField ? QStringLiteral("next row")
                                                                                 : focus->metaObject()->className();
            break;
          }
          // An editable box can hand the focus to its inner line edit, so a widget inside the
          // value box counts as the value too.
          reached << (focus == value || value->isAncestorOf(focus) ? QStringLiteral("value") : QStringLiteral("other"));
        }
        test::PressInWindow(shown, Qt::Key_Escape);
      });
      dialog.exec();
      QVERIFY2(reached.contains(QStringLiteral("value")), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), reached.join(u' '))));
      QVERIFY2(after == QStringLiteral("next row"), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), after)));
    }
  }

  void buttonsFollowTheConditionAndTheImage() {
    TImageSearch caller(&FFormats);
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    dialog.show();
    QVERIFY(dialog.btnEditAsText->isEnabled());
    // With no condition, no image and no template there is nothing for these buttons to work on;
    // editing as text stays possible from an empty condition.
    for (QPushButton *button : {dialog.btnClearAllValues, dialog.btnUseCurrentImageValues,
                                dialog.btnConditionsClearAll, dialog.btnTemplateAdd, dialog.btnTemplateRename,
                                dialog.btnTemplateDelete})
      QVERIFY(!button->isEnabled());
    // Choosing a field makes a condition that can be stored as a template. The button for the
    // image's values stays off, since the dialog was given no image.
    dialog.Editor().RootCtrl()->Rows().at(0)->SelectField(Ord(T::Rating));
    QVERIFY(dialog.btnTemplateAdd->isEnabled());
    QVERIFY(!dialog.btnUseCurrentImageValues->isEnabled());
  }

  void aConditionEqualToATemplateSelectsIt() {
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(Rating = 3)");
    caller.StoreTemplate(QStringLiteral("three"));
    // Cleared after storing, so the dialog opens with a condition that equals no template and the
    // box shows none.
    caller.Current->Clear();
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    dialog.show();
    QCOMPARE(dialog.coTemplates->currentIndex(), -1);
    dialog.Editor().RootCtrl()->Rows().at(0)->SelectField(Ord(T::Rating));
    auto *rating = qobject_cast<TImageSearchItemCtrlRating *>(dialog.Editor().RootCtrl()->Rows().at(0)->Control());
    // Entry 3 of the list stands for a rating of 3, and activated is emitted as for a choice by
    // the user. With the operator Equal the condition then reads like the stored (Rating = 3).
    Q_EMIT rating->coRating->activated(3);
    FindByTag(rating->btnOperator->menu(), int(TImageSearchCompareOperator::Equal))->trigger();
    QCOMPARE(dialog.coTemplates->currentText(), QStringLiteral("three"));
    // One changed operator is enough to end the match, and the selection goes back to -1.
    FindByTag(rating->btnOperator->menu(), int(TImageSearchCompareOperator::Greater))->trigger();
    QCOMPARE(dialog.coTemplates->currentIndex(), -1);
  }

  void deletingAsksAndKeepsNamesBeyondAnsi() {
    // A Cyrillic and a Chinese character in one name, which no single ANSI code page for these
    // scripts' Windows defaults should be relied on to hold; the name must come through the box
    // and the question unchanged.
    const QString name = QStringLiteral("\u0416\u4e2d trip");
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(Rating = 3)");
    caller.StoreTemplate(name);
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    dialog.show();
    QCOMPARE(dialog.coTemplates->currentText(), name);
    TScriptedPrompter prompter;
    // Two answers for two clicks: No on the first leaves the template in place, Yes on the second
    // deletes it.
    prompter.Answer(mrNo);
    prompter.Answer(mrYes);
    dialog.btnTemplateDelete->click();
    QCOMPARE(dialog.WorkingCopy().GetTemplateCount(), 1);
    QVERIFY(prompter.Requests().at(0).Text.contains(name));
    dialog.btnTemplateDelete->click();
    QCOMPARE(dialog.WorkingCopy().GetTemplateCount(), 0);
  }

  void editAsTextReplacesTheConditionAndOkHandsItBack() {
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(Rating = 3)");
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    // Filter mode changes the wording, which the caption "Edit Filter Condition" checks further
    // down.
    dialog.SetFilterMode();
    QString shownCaption;
    // Stands in for the modal text editor: it records the caption and returns a new text as if OK
    // had been pressed.
    dialog.EditConditionText = [&](QWidget *, const QString &caption, QString &text) {
      shownCaption = caption;
      text = QStringLiteral("(City = 'Nice') OR ((Rating >= 4) AND (Keywords HAS 'sea'))");
      return true;
    };
    dialog.show();
    dialog.btnEditAsText->click();
    QCOMPARE(shownCaption, QStringLiteral("Edit Filter Condition"));
    // The root has two parts, the City condition and the group in brackets; with the empty row
    // that makes three rows.
    QCOMPARE(int(dialog.Editor().RootCtrl()->Rows().size()), 3);
    dialog.accept();
    QCOMPARE(caller.Current->GetText(),
             QByteArray("(City = 'Nice') OR ((Rating >= 4) AND (Keywords HAS 'sea'))"));
  }

  // A number box whose typed text is no number holds the dialog with a word, instead of searching for
  // the value held before; corrected, OK takes it with either decimal separator.
  void anUnreadableTypedNumberHoldsTheDialog() {
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(Altitude = 100) AND (Coordinates NEARBY 2.50 km 'Paris')");
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    // The window has to be active, because the checks below depend on keyboard focus.
    QVERIFY(test::ShowActive(dialog));
    auto *altitude = qobject_cast<TImageSearchItemCtrlNumeric *>(dialog.Editor().RootCtrl()->Rows().at(0)->Control());
    auto *nearby = qobject_cast<TImageSearchItemCtrlCoordinate *>(dialog.Editor().RootCtrl()->Rows().at(1)->Control());
    QVERIFY(altitude != nullptr && nearby != nullptr);
    // Selects the old text with Ctrl+A before typing, so the keys replace it as a user's would.
    const auto type = [](QLineEdit *box, const QString &keys) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, keys);
    };
    const QString message = QStringLiteral("Please put in a valid number.");
    // The altitude box comes first and is corrected to 12,5 at the end of its pass, so in the
    // second pass the distance box alone can hold the dialog.
    for (QLineEdit *box : {altitude->edValue, nearby->edDistance}) {
      TScriptedPrompter prompter;
      // Two answers are needed because one click on OK brings the message twice here, as the count
      // of requests below checks.
      prompter.Answer(mrOk);
      prompter.Answer(mrOk);
      type(box, QStringLiteral("1x2,5"));
      QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QCOMPARE(prompter.Requests().size(), 2);
      for (const TPromptRequest &request : prompter.Requests()) QCOMPARE(request.Text, message);
      // The focus is back in the refused box and its text is kept as typed, so the user can
      // correct it there.
      QVERIFY(box->hasFocus());
      QCOMPARE(box->text(), QStringLiteral("1x2,5"));
      if (box == altitude->edValue) SavePicture(&dialog, QStringLiteral("search_number_refused"));
      // The caller's condition stays as it was while the dialog is held. That is so in the second
      // pass too, when the altitude has already been corrected inside the dialog.
      QCOMPARE(caller.Current->GetText(),
               QByteArray("(Altitude = 100.00000000) AND (Coordinates NEARBY 2.50 km 'Paris')"));
      type(box, QStringLiteral("12,5"));
    }
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(caller.Current->GetText(), QByteArray("(Altitude = 12.50000000) AND (Coordinates NEARBY 12.50 km 'Paris')"));
  }

  // A date typed into a condition, section by section with a digit corrected, is the date searched for.
  void aTypedDateIsTheDateSearchedFor() {
    TImageSearch caller(&FFormats);
    caller.Current->ParseText("(TakenDate = 2010-05-01)");
    TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                      &FFormats, Settings());
    QVERIFY(test::ShowActive(dialog));
    auto *date = qobject_cast<TImageSearchItemCtrlDate *>(dialog.Editor().RootCtrl()->Rows().at(0)->Control());
    QVERIFY(date && date->edDate->isVisible());
    date->edDate->setFocus();
    // Home goes to the year. "2021" is typed, Backspace takes the last 1 away and "0" makes it
    // 2020; "-01-02" then fills month and day, giving 2020-01-02.
    test::PressKeys(date->edDate, {"<Home>", "2021", "<Backspace>", "0-01-02"});
    QCOMPARE(date->edDate->text(), QStringLiteral("2020-01-02"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(caller.Current->GetText(), QByteArray("(TakenDate = 2020-01-02)"));
  }

  // The condition typed as text: a number reading would take as 0 keeps the editor open with a word
  // naming it; the number fixed, OK takes the text.
  void editAsTextRefusesANumberThatDoesNotRead() {
    TfrmSearchEditText dialog(nullptr, QStringLiteral("(Rating = 3)"));
    QVERIFY(test::ShowActive(dialog));
    dialog.memCondition->setFocus();
    QTest::keyClick(dialog.memCondition, Qt::Key_A, Qt::ControlModifier);
    // The number has both a point and a comma. It must be refused as a whole and not read in part.
    QTest::keyClicks(dialog.memCondition, QStringLiteral("(Altitude > 1.234,5)"));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("Please put in a valid number.\r\n\r\n1.234,5"));
    // The refused number is left selected, so the "1234,5" typed next replaces just these
    // characters and the rest of the condition stays.
    QCOMPARE(dialog.memCondition->textCursor().selectedText(), QStringLiteral("1.234,5"));
    SavePicture(&dialog, QStringLiteral("search_edit_text_number_refused"));

    QTest::keyClicks(dialog.memCondition, QStringLiteral("1234,5"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog returns the text as typed, with its comma; turning it into a condition is left to
    // whoever takes the text.
    QCOMPARE(dialog.GetConditionText(), QStringLiteral("(Altitude > 1234,5)"));
  }

  // The condition's text, typed key by key: Return makes a new line, Ctrl+Return is OK, Tab leaves the
  // text for the buttons (Return there is OK) and Shift+Tab comes back to it; Esc cancels.
  void editAsTextAnswersToTheKeys() {
    TDialogKeyboard::Install(*qApp);
    using TKeys = std::function<void(QWidget &)>;
    // type and press return functions that send their keys when called with the window, so a case
    // can list its steps before any editor exists. type keeps just the pointer to its text, which
    // is fine for the string literals used here.
    const auto type = [](const char *text) { return [text](QWidget &w) { test::TypeIntoWindow(w, QString::fromLatin1(text)); }; };
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      return [key, modifiers](QWidget &w) { test::PressInWindow(w, key, modifiers); };
    };
    // condition is what the dialog's working copy must hold afterwards. A line break between two
    // parts counts as white space, so the case with Return gives one line, and Esc leaves the
    // (Rating = 2) that was there.
    struct Case {
      const char *name;
      std::vector<TKeys> keys;
      QByteArray condition;
    } cases[] = {
        {"ctrl+return", {type("(City = 'Rome')"), press(Qt::Key_Return, Qt::ControlModifier)}, "(City = 'Rome')"},
        {"tab, return", {type("(City = 'Rome')"), press(Qt::Key_Tab), press(Qt::Key_Return)}, "(City = 'Rome')"},
        {"tab, shift+tab, more text",
         {type("(City = 'Rome')"), press(Qt::Key_Tab), press(Qt::Key_Backtab, Qt::ShiftModifier), type(" AND (Rating = 3)"),
          press(Qt::Key_Return, Qt::ControlModifier)},
         "(City = 'Rome') AND (Rating = 3)"},
        {"return, a second line",
         {type("(City = 'Rome')"), press(Qt::Key_Return), type("AND (Rating = 3)"), press(Qt::Key_Return, Qt::ControlModifier)},
         "(City = 'Rome') AND (Rating = 3)"},
        {"esc", {type("(City = 'Rome')"), press(Qt::Key_Escape)}, "(Rating = 2)"},
    };
    for (const Case &c : cases) {
      TImageSearch caller(&FFormats);
      caller.Current->ParseText("(Rating = 2)");
      TfrmSearch dialog(nullptr, &caller, nullptr, &FFavorites, QString(), kUnsetCoordinate, kUnsetCoordinate, 0,
                        &FFormats, Settings());
      dialog.show();
      bool memoFocused = false;
      bool closed = false;
      WhenModal<TfrmSearchEditText>([&](TfrmSearchEditText &text) {
        // Keys sent before the text has the focus would be lost or go to another widget. The
        // result is kept and checked after the editor has closed, where a failure can name the
        // case.
        memoFocused = QTest::qWaitFor([&text] { return QApplication::focusWidget() == text.memCondition; }, test::kUiWaitMs);
        test::PressInWindow(text, Qt::Key_A, Qt::ControlModifier);
        for (const TKeys &keys : c.keys) keys(text);
        // The keys of each case should have closed the editor by themselves. If they did not, it
        // is rejected here, as the click on btnEditAsText would otherwise not return.
        closed = !text.isVisible();
        if (!closed) text.reject();
      });
      dialog.btnEditAsText->click();
      QVERIFY2(memoFocused, c.name);
      QVERIFY2(closed, c.name);
      const QByteArray condition = dialog.WorkingCopy().Current->GetText();
      QVERIFY2(condition == c.condition, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), QString::fromUtf8(condition))));
    }
  }

  void picturesOfTheDialogs() {
    auto image = TImageData::CreateEmpty(QStringLiteral("/p/a.jpg"));
    TImageSearch caller(&FFormats);
    // The condition mixes many kinds of row, among them text, file type, date, exposure time,
    // rating, altitude, coordinates and a nested group, so that one picture shows their controls
    // together.
    caller.Current->ParseText(
        "(FILE_NAME = 'IMG_*') AND (FILE_TYPE = Jpeg) AND (City HAS 'Nice') AND (TakenDate = 2010-05-01) AND "
        "(ExposureTime <= 0.004) AND (Rating >= 3) AND (Altitude > 100) AND "
        "(Coordinates NEARBY 2 km 'Paris') AND ((Keywords HAS 'sea') OR (Headline IS_NOT_EMPTY))");
    caller.StoreTemplate(QStringLiteral("Holidays"));
    for (bool filter : {false, true}) {
      TfrmSearch dialog(nullptr, &caller, image.get(), &FFavorites, QString(), 48.0, 2.0, 0, &FFormats, Settings());
      if (filter) dialog.SetFilterMode();
      dialog.show();
      // Lets pending layout and paint events run before the widget is grabbed.
      QApplication::processEvents();
      SavePicture(&dialog, filter ? QStringLiteral("search_dialog_filter") : QStringLiteral("search_dialog_search"));
    }
    TfrmSearchEditText text(nullptr, QString::fromUtf8(caller.Current->GetFormattedText()));
    text.setWindowTitle(QStringLiteral("Edit Search Condition"));
    text.show();
    QApplication::processEvents();
    SavePicture(&text, QStringLiteral("search_edit_as_text"));
    TfrmSearchAddRenameTemplate name(nullptr);
    // The dialog is opened directly here, so the test sets the title, the label and the list entry
    // itself.
    name.setWindowTitle(QStringLiteral("Add Template"));
    name.lblName->setText(QStringLiteral("New Name:"));
    name.coName->addItem(QStringLiteral("Holidays"));
    name.show();
    QApplication::processEvents();
    QVERIFY(!SavePicture(&name, QStringLiteral("search_template_name")).isEmpty());
    // A name of nothing but spaces counts as empty, and OK must be disabled for it.
    name.coName->setEditText(QStringLiteral("   "));
    QVERIFY(!name.btnOk->isEnabled());
  }
};

// Supplies the entry point that runs the class above. The moc file has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QUORVEL_TEST_MAIN(SearchDialogTest)
#include "SearchDialogTest.moc"
