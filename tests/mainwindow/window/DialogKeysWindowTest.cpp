// The program's dialogs take the keyboard when they open, as the program's application runs them:
// each is the active window, what the user types lands in its first box, and Esc answers it at once.
#include "../../support/EditDialogTesting.h"
#include "../../support/ModalTesting.h"
#include "../../support/UiClicks.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowKeys.h"
#include "editing/ui/EditLocation.h"
#include "editing/ui/TemplateNameDialogs.h"
#include "geo/OlsonTZData.h"
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "locations/ui/OverwriteIPTCLocationInfo.h"
#include "locations/ui/SearchNearby.h"
#include "locations/ui/SelectStateAndCity.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/window/ui/QuorvelApplication.h"
#include "mapobjects/ui/EditMapObject.h"
#include "preferences/ui/FileOptionsPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "search/ui/SearchEditText.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quorvel;

namespace {

// The text a box shows, whatever kind of box it is.
QString BoxText(const QWidget *box) {
  if (const auto *edit = qobject_cast<const QLineEdit *>(box)) return edit->text();
  if (const auto *combo = qobject_cast<const QComboBox *>(box)) return combo->currentText();
  if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(box)) return spin->text();
  if (const auto *memo = qobject_cast<const QPlainTextEdit *>(box)) return memo->toPlainText();
  return {};
}

// Whether the control, or the box it is part of, holds the focus.
bool HoldsTheFocus(const QWidget *expected) {
  const QWidget *focus = QApplication::focusWidget();
  return focus && (focus == expected || focus->focusProxy() == expected || expected->focusProxy() == focus);
}

}  // namespace

class DialogKeysWindowTest : public QObject {
  Q_OBJECT

  test::TSettingsHome FHome{{.Program = QStringLiteral(QUORVEL_BIN_DIR "/"), .Pictures = true}};
  std::unique_ptr<TSettings> FSettings;
  QMainWindow FOwner;
  TOlsonTZData FZones;
  TFileFormatGroups FFormats;

  // Opens the dialog modally over the window as a keyboard user meets it: the dialog has the keyboard,
  // the expected control the focus, and text typed lands there (when given); then the extra keys, and
  // Esc closes the dialog at once.
  void CheckKeys(const char *name, QDialog &dialog, const std::function<QWidget *()> &expected,
                 const QString &typed = QStringLiteral("Rome"),
                 const std::function<void(QDialog &)> &moreKeys = nullptr) {
    bool active = false;
    QString focused;
    QString shown;
    WhenModal<QDialog>([&](QDialog &opened) {
      active = QTest::qWaitFor([&opened] { return QApplication::activeWindow() == &opened; }, test::kUiWaitMs);
      QWidget *box = expected();
      if (!HoldsTheFocus(box)) {
        const QWidget *focus = QApplication::focusWidget();
        focused = focus ? QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->objectName()
                        : QStringLiteral("nothing");
      }
      SaveWidgetPicture(&opened, QStringLiteral("dialog_keys_") + QLatin1String(name));
      if (!typed.isEmpty()) {
        test::TypeIntoWindow(opened, typed);
        shown = BoxText(box);
      }
      if (moreKeys) moreKeys(opened);
      test::PressInWindow(opened, Qt::Key_Escape);
      QVERIFY2(!opened.isVisible(), "Esc");
    });
    const int result = dialog.exec();
    QVERIFY2(active, name);
    QVERIFY2(focused.isEmpty(), qPrintable(QStringLiteral("%1: the focus is on %2").arg(QLatin1String(name), focused)));
    QVERIFY2(typed.isEmpty() || shown.contains(typed),
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), shown)));
    QVERIFY2(result != QDialog::Accepted, name);
  }

 private Q_SLOTS:
  void initTestCase() {
    FSettings = FHome.MakeSettings();
    // The options' explanation opens over the settings dialog at its first showing; it was seen.
    FSettings->ShowOptionsInitially = false;
    FZones.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    FOwner.resize(1040, 780);
    QVERIFY(test::ShowActive(FOwner));
  }

  void editData() {
    TfrmEditLocation form(&FOwner, EditOptions(), Records({QStringLiteral("GPS.jpg")}));
    form.UseSettings(FSettings.get());
    CheckKeys("edit_data", form, [&form] { return form.findChild<QLineEdit *>(QStringLiteral("edLatitudeDecimal")); },
              QStringLiteral("48"));
  }

  void renameFiles() {
    auto record = Records({QStringLiteral("Canon.jpg")}).front();
    TfrmEditImageDataTextTemplate form(&FOwner, record.get(), 3, FSettings->SettingsFile(), QStringLiteral("Rename"),
                                       QStringLiteral("RenameFiles"), true, false);
    CheckKeys("rename", form, [&form] { return form.edTemplate; });
  }

  void search() {
    TImageSearch caller(&FFormats);
    TfrmSearch form(&FOwner, &caller, nullptr, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate, 0, &FFormats,
                    FSettings->SettingsFile());
    CheckKeys("search", form, [&form] { return form.coTemplates; });
  }

  // The first page holds no box: its list has the focus, and Ctrl+Tab turns the pages at once.
  void settings() {
    TfrmSettings form(&FOwner, FSettings.get(), FHome.Root(), &FZones);
    CheckKeys("settings", form, [&form] { return form.FileOptionsPage().lbFileOptions; }, QString(),
              [&form](QDialog &opened) {
                test::PressInWindow(opened, Qt::Key_Tab, Qt::ControlModifier);
                QCOMPARE(form.GetActivePageTag(), 1);
              });
  }

  // The zone list is off while the computer's zone is chosen: that choice has the focus.
  void timeZoneQuestion() {
    TTimeZoneSelectionSettings zones;
    const auto form = TfrmTimeZoneSelection::CreateForDate(&FOwner, zones, FZones, 40000);
    CheckKeys("time_zone", *form, [&form] { return form->rbtnUseSystem; }, QString());
  }

  // OK is off while the name is empty.
  void saveAsTemplate() {
    TfrmSaveTemplate form(&FOwner);
    CheckKeys("save_as_template", form, [&form] { return form.edName; });
  }

  void editSearchCondition() {
    TfrmSearchEditText form(&FOwner, QStringLiteral("(City = 'Paris')"));
    CheckKeys("edit_search_condition", form, [&form] { return form.memCondition; });
  }

  // The name box, in each of the favourites dialog's modes: a new favourite, one favourite, and the
  // list of all, also while it holds none.
  void favourites() {
    for (const bool withOne : {false, true}) {
      TLocationFavorites favorites;
      if (withOne) favorites.AddPosition(QStringLiteral("Harbour"), 53.54, 9.98);
      const TLocationFavorite *harbour = withOne ? favorites.GetItem(0) : nullptr;
      TfrmLocationFavorites added(&FOwner, favorites, nullptr, QString(), 41.9, 12.5, kUnsetAltitude, *FSettings);
      CheckKeys("favourite_new", added, [&added] { return added.edName; });
      TfrmLocationFavorites all(&FOwner, favorites, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate,
                                kUnsetAltitude, *FSettings);
      // With no favourite to edit no field takes keys: the list has them, and a typed blank presses
      // no button.
      CheckKeys(withOne ? "favourites_all" : "favourites_none", all,
                [&all]() -> QWidget * { return all.tvItems; }, QString(), [&all](QDialog &opened) {
                  test::TypeIntoWindow(opened, QStringLiteral("Rome 12"));
                  QVERIFY(opened.isVisible());
                  QVERIFY(all.edName->text().isEmpty());
                });
      if (!harbour) continue;
      TfrmLocationFavorites one(&FOwner, favorites, harbour, harbour->Name, harbour->Latitude, harbour->Longitude,
                                kUnsetAltitude, *FSettings);
      CheckKeys("favourite_one", one, [&one] { return one.edName; });
    }
  }

  // The distance, not the choice of what it is measured from made before it.
  void searchNearby() {
    TLocationFavorites favorites;
    TfrmSearchNearby form(&FOwner, QByteArray(), nullptr, favorites, QString(), 41.9, 12.5);
    CheckKeys("search_nearby", form, [&form] { return form.edRadius; }, QStringLiteral("25"));
  }

  // The name's box, not the address's "..." button made before it.
  void mapObject() {
    auto form = TfrmEditMapObject::CreateForOne(&FOwner, *FSettings, QString(), QString(), QString(), QString());
    CheckKeys("map_object", *form, [&form] { return form->edName; });
  }

  // The first empty place box, as the dialog chooses itself.
  void placeCandidates() {
    std::vector<std::unique_ptr<TLocationInfo>> candidates;
    candidates.push_back(std::make_unique<TLocationInfo>("IT", "ITA", QStringLiteral("Italy"), QStringLiteral("Lazio"),
                                                         QStringLiteral("Roma"), QString(), 1.5));
    candidates.push_back(std::make_unique<TLocationInfo>("IT", "ITA", QStringLiteral("Italy"), QStringLiteral("Lazio"),
                                                         QStringLiteral("Ostia"), QString(), 20));
    TfrmSelectStateAndCity form(&FOwner, candidates, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), false);
    CheckKeys("place_candidates", form, [&form] { return form.coSublocation; });
  }

  // No box: the check box, not the preview of the image.
  void overwriteQuestion() {
    const QStringList values{QStringLiteral("ITA / Italy"), QStringLiteral("Lazio"), QStringLiteral("Roma"), QString()};
    TfrmOverwriteIPTCLocationInfo form(&FOwner, values, values);
    form.SetImage(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"));
    form.SetMultiple(false);
    CheckKeys("overwrite", form, [&form] { return form.cbtnSetEmptyFieldsOnly; }, QString());
  }
};

static int DialogKeysWindowTestMain(int argc, char **argv) {
  TQuorvelApplication app(argc, argv);
  DialogKeysWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(DialogKeysWindowTest, DialogKeysWindowTestMain)
#include "DialogKeysWindowTest.moc"
