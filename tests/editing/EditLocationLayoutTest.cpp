// The edit dialog's frame: the preview and file list with several images, the window sizes kept in the
// settings file, navigation by shortcut and to images without location data, and the file list's marks.
#include "editing/ui/EditLocation.h"

#include "../support/EditDialogTesting.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

const QString kSection = QStringLiteral("DataEdit");

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The dialog for one image and for several stores its height under its own key.
struct TSizeCase {
  const char *what;
  QStringList names;
  QString heightKey;
};

const std::vector<TSizeCase> &SizeCases() {
  static const std::vector<TSizeCase> cases{
      {"one image", {QStringLiteral("GPS.jpg")}, QStringLiteral("DialogHeightSingle")},
      {"several images", {QStringLiteral("GPS.jpg"), QStringLiteral("IPTC.jpg")}, QStringLiteral("DialogHeight")},
  };
  return cases;
}

}  // namespace

class EditLocationLayoutTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Pictures = true}};
  std::unique_ptr<TSettings> FSettings;

  // The size keys as they are in the settings file; 0 for a missing key.
  qint64 Stored(const QString &key) const {
    return TIniFile(FSettings->SettingsFile()).ReadInteger(kSection, key, 0);
  }
  void Store(const QList<QPair<QString, int>> &values) const {
    TIniFile ini(FSettings->SettingsFile());
    ini.EraseSection(kSection);
    for (const auto &[key, value] : values) ini.WriteInteger(kSection, key, value);
    ini.UpdateFile();
  }
  // The size the dialog takes without stored sizes, without its frame as the stored sizes count it.
  QSize NaturalSize(const QStringList &names) {
    Store({});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, Records(names));
    form.UseSettings(FSettings.get());
    form.show();
    return form.size();
  }

 private Q_SLOTS:
  void init() { FSettings = FHome.MakeSettings(); }

  void oneImageShowsThePagesAloneWithAFixedWidth() {
    const QSize natural = NaturalSize({QStringLiteral("GPS.jpg")});
    QVERIFY(natural.height() + 60 <= WorkArea().height());
    Store({{QStringLiteral("DialogHeightSingle"), natural.height() + 60},
           {QStringLiteral("DialogWidth"), natural.width() + 200},
           {QStringLiteral("DialogHeight"), natural.height() + 100}});
    {
      TfrmEditLocation form(nullptr, TEditDataOptions{}, Records({QStringLiteral("GPS.jpg")}));
      form.UseSettings(FSettings.get());
      ShowActive(form);
      QVERIFY(!form.pnlPreview2->isVisible());
      QVERIFY(!form.lbFiles->isVisible());
      for (QPushButton *button : {form.btnFirst, form.btnPrior, form.btnGotoPriorWithoutData,
                                  form.btnGotoNextWithoutData, form.btnNext, form.btnLast})
        QVERIFY(!button->isVisible());
      QVERIFY(!form.acNext->isVisible());
      QCOMPARE(form.size(), QSize(natural.width(), natural.height() + 60));
      QCOMPARE(form.minimumWidth(), form.maximumWidth());
      QCOMPARE(form.minimumHeight(), natural.height());
      // Taller is allowed, wider is not.
      form.resize(form.width() + 100, form.height() + 20);
      QCOMPARE(form.size(), QSize(natural.width(), natural.height() + 80));
      SaveWidgetPicture(&form, QStringLiteral("edit_data_frame_one"));
    }
    QCOMPARE(Stored(QStringLiteral("DialogHeightSingle")), natural.height() + 80);
    // The several-images keys stay as they were.
    QCOMPARE(Stored(QStringLiteral("DialogWidth")), natural.width() + 200);
    QCOMPARE(Stored(QStringLiteral("DialogHeight")), natural.height() + 100);
  }

  void severalImagesShowPreviewAndKeepTheirSizes() {
    // The first one is a picture a person can recognise in the screenshot.
    const QStringList names{QStringLiteral("NikonD70.jpg"), QStringLiteral("IPTC.jpg"), QStringLiteral("Canon.jpg")};
    const QSize natural = NaturalSize(names);
    const QRect work = WorkArea();
    QVERIFY(natural.width() + 100 <= work.width() && natural.height() + 50 <= work.height());
    Store({{QStringLiteral("DialogWidth"), natural.width() + 100},
           {QStringLiteral("DialogHeight"), natural.height() + 50},
           {QStringLiteral("FilesListHeight"), 150},
           {QStringLiteral("DialogHeightSingle"), 333}});
    auto records = Records(names);
    // No cross-fade: the picture shows the image at once.
    FSettings->PreviewUseTransition = false;
    {
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(FSettings.get());
      ShowActive(form);
      QVERIFY(form.pnlPreview->isVisible());
      QVERIFY(form.lbFiles->isVisible());
      QCOMPARE(form.lblStatus->text(), QStringLiteral("NikonD70.jpg (1/3)"));
      QCOMPARE(form.size(), natural + QSize(100, 50));
      // Centred in the work area.
      QVERIFY(qAbs(form.frameGeometry().center().x() - work.center().x()) <= 1);
      QVERIFY(qAbs(form.frameGeometry().center().y() - work.center().y()) <= 1);
      QTRY_COMPARE_WITH_TIMEOUT(form.lbFiles->height(), 150, test::kUiWaitMs);
      QCOMPARE(form.minimumHeight(), natural.height());
      QTRY_COMPARE_WITH_TIMEOUT(form.Preview()->GetShownFile(), records[0]->GetFileName(), test::kUiWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(!form.Preview()->IsLoading() && !form.Preview()->IsEmpty(), test::kUiWaitMs);
      SaveWidgetPicture(&form, QStringLiteral("edit_data_frame_several"));
      // The other pages with several images, for a person to look at.
      for (int page = 1; page < form.pc->count(); ++page) {
        form.pc->setCurrentIndex(page);
        QApplication::processEvents();
        SaveWidgetPicture(&form, QStringLiteral("edit_data_frame_several_page%1").arg(page));
      }
      form.pc->setCurrentIndex(0);

      form.btnNext->click();
      QCOMPARE(form.lblStatus->text(), QStringLiteral("IPTC.jpg (2/3)"));
      QTRY_COMPARE_WITH_TIMEOUT(form.Preview()->GetShownFile(), records[1]->GetFileName(), test::kUiWaitMs);

      // The user widens the window and gives the list more room.
      form.resize(form.width() + 40, form.height() + 30);
      const QList<int> sizes = form.splFiles->sizes();
      form.splFiles->setSizes({sizes[0] - 60, sizes[1] + 60});
      QTRY_COMPARE_WITH_TIMEOUT(form.lbFiles->height(), 210, test::kUiWaitMs);
    }
    QCOMPARE(Stored(QStringLiteral("DialogWidth")), natural.width() + 140);
    QCOMPARE(Stored(QStringLiteral("DialogHeight")), natural.height() + 80);
    QCOMPARE(Stored(QStringLiteral("FilesListHeight")), 210);
    QCOMPARE(Stored(QStringLiteral("DialogHeightSingle")), 333);
  }

  // A HEIC's picture shows in the preview as a NEF's does, with the settings' cross-fade, whichever
  // way the user steps: once the fade is over, the preview is the picture fitted on black.
  void heicAndNefPicturesShowInThePreview() {
    std::vector<std::shared_ptr<TImageData>> records;
    for (const char *name : {"nikon-d70s-issue247.nef", "cheers_1440x960.heic"}) {
      auto record = TImageData::CreateEmpty(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/") + QLatin1String(name));
      record->EnsureLoaded();
      records.push_back(record);
    }
    FSettings->PreviewUseTransition = true;
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(FSettings.get());
    form.LoadFromImage(*records[0]);
    ShowActive(form);
    const auto meanGrey = [](const QImage &image) {
      qint64 sum = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
      return double(sum) / std::max(1, image.width() * image.height());
    };
    for (QPushButton *step : {static_cast<QPushButton *>(nullptr), form.btnNext, form.btnPrior, form.btnNext}) {
      if (step) step->click();
      const QString file = records[static_cast<size_t>(form.lbFiles->currentRow())]->GetFileName();
      QTRY_COMPARE_WITH_TIMEOUT(form.Preview()->GetShownFile(), file, test::kUiWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(!form.Preview()->IsLoading() && !form.Preview()->View()->TransitionRunning(),
                               test::kUiWaitMs);
      const QImage picture = form.Preview()->View()->Picture();
      QVERIFY2(!picture.isNull(), qPrintable(file));
      const QImage shown = form.pnlPreview->grab().toImage();
      QImage expected(shown.size(), QImage::Format_RGB32);
      expected.fill(Qt::black);
      const QImage fitted = picture.scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPainter(&expected).drawImage((shown.width() - fitted.width()) / 2, (shown.height() - fitted.height()) / 2, fitted);
      const double want = meanGrey(expected);
      const double got = meanGrey(shown);
      QVERIFY2(want > 5 && qAbs(got - want) < want / 4,
               qPrintable(QStringLiteral("%1: %2 for %3").arg(file).arg(got).arg(want)));
      SaveWidgetPicture(&form, QStringLiteral("edit_data_preview_%1").arg(QFileInfo(file).suffix().toLower()));
    }
  }

  // The sizes are stored without the window's frame, which a window manager adds only once the window
  // shows: opened and closed again and again, the dialog keeps its size, and so does the settings file.
  void repeatedOpeningsKeepTheStoredSize() {
    for (const TSizeCase &c : SizeCases()) {
      const QSize natural = NaturalSize(c.names);
      const QSize stored = natural + QSize(c.names.size() > 1 ? 30 : 0, 40);
      QVERIFY(stored.height() + 100 <= WorkArea().height());
      Store({{c.heightKey, stored.height()}, {QStringLiteral("DialogWidth"), stored.width()}});
      for (int opening = 1; opening <= 3; ++opening) {
        const QString what = QStringLiteral("%1, opening %2").arg(QLatin1String(c.what)).arg(opening);
        {
          TfrmEditLocation form(nullptr, TEditDataOptions{}, Records(c.names));
          form.UseSettings(FSettings.get());
          ShowActive(form);
          QVERIFY2(form.size() == stored, qPrintable(what));
        }
        QVERIFY2(Stored(c.heightKey) == stored.height(), qPrintable(what));
        if (c.names.size() > 1) QVERIFY2(Stored(QStringLiteral("DialogWidth")) == stored.width(), qPrintable(what));
      }
    }
  }

  void storedSizesBeyondTheWorkAreaAreLimited() {
    const QRect work = WorkArea();
    for (const TSizeCase &c : SizeCases()) {
      Store({{c.heightKey, work.height() + 500}, {QStringLiteral("DialogWidth"), work.width() + 500}});
      TfrmEditLocation form(nullptr, TEditDataOptions{}, Records(c.names));
      form.UseSettings(FSettings.get());
      form.show();
      QVERIFY2(!form.IsScrolling(), c.what);
      QCOMPARE(form.frameGeometry().height(), work.height());
      QCOMPARE(form.frameGeometry().top(), work.top());
      if (c.names.size() > 1) {
        QCOMPARE(form.frameGeometry().width(), work.width());
        QCOMPARE(form.frameGeometry().left(), work.left());
      }
    }
  }

  void shortcutsMoveAndTheFocusStays() {
    auto records = Records({QStringLiteral("GPS.jpg"), QStringLiteral("IPTC.jpg"), QStringLiteral("Canon.jpg")});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    // At its narrowest the file list shortens the paths from the left.
    SaveWidgetPicture(&form, QStringLiteral("edit_data_frame_narrow"));
    form.edLatitudeDecimal->setFocus();
    QCOMPARE(form.acNext->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    struct Step {
      Qt::Key key;
      int index;
    } const steps[] = {{Qt::Key_Right, 1}, {Qt::Key_End, 2}, {Qt::Key_Right, 2},
                       {Qt::Key_Left, 1},  {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
    for (const Step &step : steps) {
      QTest::keyClick(form.edLatitudeDecimal, step.key, Qt::AltModifier);
      QCOMPARE(form.CurrentIndex(), step.index);
      QCOMPARE(form.focusWidget(), form.edLatitudeDecimal);
      QCOMPARE(form.btnPrior->isEnabled(), step.index > 0);
      QCOMPARE(form.btnNext->isEnabled(), step.index < 2);
    }
    // A button click moves without taking the focus.
    form.btnLast->click();
    QCOMPARE(form.CurrentIndex(), 2);
    QCOMPARE(form.focusWidget(), form.edLatitudeDecimal);
  }

  void gotoWithoutDataWrapsAndStopsAtTheCurrentImage() {
    // GPS.jpg has a position and a country; Apple.jpg a position, here with a city; Canon.jpg and
    // ExifTool.jpg lack a position.
    auto records = Records({QStringLiteral("GPS.jpg"), QStringLiteral("Canon.jpg"), QStringLiteral("Apple.jpg"),
                            QStringLiteral("ExifTool.jpg")});
    records[2]->SetValue(T::IptcCity, QStringLiteral("Dublin"));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    QVERIFY(form.acGotoNextWithoutData->isEnabled());
    QCOMPARE(form.btnGotoNextWithoutData->toolTip(), QStringLiteral("Goto next image with missing location data"));
    QCOMPARE(form.btnGotoPriorWithoutData->toolTip(), QStringLiteral("Goto previous image with missing location data"));
    struct Step {
      bool forward;
      int index;
    } const steps[] = {{true, 1}, {true, 3}, {true, 1}, {false, 3}, {false, 1}};
    for (const Step &step : steps) {
      (step.forward ? form.btnGotoNextWithoutData : form.btnGotoPriorWithoutData)->click();
      QCOMPARE(form.CurrentIndex(), step.index);
    }

    // The only image without data is the current one: no move.
    auto one = Records({QStringLiteral("GPS.jpg"), QStringLiteral("Canon.jpg")});
    TfrmEditLocation lonely(nullptr, TEditDataOptions{}, one);
    lonely.show();
    lonely.btnLast->click();
    QVERIFY(lonely.acGotoNextWithoutData->isEnabled());
    lonely.acGotoNextWithoutData->trigger();
    QCOMPARE(lonely.CurrentIndex(), 1);
    lonely.acGotoPriorWithoutData->trigger();
    QCOMPARE(lonely.CurrentIndex(), 1);

    // Every image has its data: nothing to go to.
    auto complete = Records({QStringLiteral("GPS.jpg"), QStringLiteral("Apple.jpg")});
    complete[1]->SetValue(T::IptcCity, QStringLiteral("Dublin"));
    TfrmEditLocation done(nullptr, TEditDataOptions{}, complete);
    done.show();
    QVERIFY(!done.acGotoNextWithoutData->isEnabled());
    QVERIFY(!done.btnGotoPriorWithoutData->isEnabled());
  }

  void namesOfChangedImagesAreBold() {
    auto records = Records({QStringLiteral("GPS.jpg"), QStringLiteral("IPTC.jpg"), QStringLiteral("Canon.jpg")});
    records[2]->SetValue(T::IptcCity, QStringLiteral("Dublin"));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    ShowActive(form);
    const auto bold = [&form] {
      QList<bool> result;
      for (int row = 0; row < form.lbFiles->count(); ++row) result << form.lbFiles->item(row)->font().bold();
      return result;
    };
    QCOMPARE(bold(), (QList<bool>{false, false, true}));
    // An edit marks the shown image at once; taking it back unmarks it.
    auto *city = qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcCity));
    const QString original = city->currentText();
    city->setEditText(QStringLiteral("Oslo"));
    QCOMPARE(bold(), (QList<bool>{true, false, true}));
    city->setEditText(original);
    QCOMPARE(bold(), (QList<bool>{false, false, true}));
    city->setEditText(QStringLiteral("Oslo"));
    // Moving on stores the edit: the record now has changes.
    form.btnNext->click();
    QCOMPARE(bold(), (QList<bool>{true, false, true}));
  }

  void positionHintsUseTheDecimalSeparator() {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, Records({QStringLiteral("GPS.jpg")}));
    QLocale::setDefault(saved);
    QCOMPARE(form.edLatitudeDecimal->toolTip(), QStringLiteral("Examples for input: \n40,714490\n52,523480"));
    QCOMPARE(form.edLongitudeSexagesimal->toolTip(),
             QStringLiteral("Examples for input: \nE13") + QChar(0x00B0) + QStringLiteral("24'40,92\"\n13 24 40,92E"));
  }
};

static int EditLocationLayoutTestMain(int argc, char **argv) {
  // A screen of a common desktop's size: the default offscreen one is narrower than the dialog with
  // several images.
  QTemporaryDir folder;
  const QString config = folder.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens":[{"name":"Desktop","x":0,"y":0,"width":1600,"height":1000,"logicalDpi":96,"dpr":1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  QApplication app(argc, argv);
  EditLocationLayoutTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(EditLocationLayoutTest, EditLocationLayoutTestMain)
#include "EditLocationLayoutTest.moc"
