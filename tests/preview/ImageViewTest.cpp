/*
 * Drives the preview view through its public calls and real key and mouse events, then checks
 * zoom, the file shown, messages and marked regions. Loading is asynchronous, so a test asks for a
 * file, waits until the view is idle and only then looks, except where an immediate result is the
 * point. Tests about caching, request order and keys put in a counting loader that makes plain
 * pictures; the others decode real files and save pictures of the panel. Loader and panel are
 * declared before the view, so that they outlive it.
 */
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../support/SharedFixtures.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace quorvel;

namespace {

using test::kImages;

// A loader that makes a plain picture per file, counts its loads, and can hold one file until released.
struct TCountingLoader {
  // Guards Loads: the view runs the loader on another thread while the test thread reads the
  // counts.
  QMutex Lock;
  std::map<QString, int> Loads;
  // Read by the loader without the lock, so set it before the first LoadImage.
  QString HeldFile;
  // Starts with no permits, so the held load blocks; one release() lets one load through.
  QSemaphore Release;

  // Asking for a file not loaded yet inserts a count of 0, so even this read changes the map and
  // needs the lock.
  int LoadsOf(const QString &file) {
    QMutexLocker locker(&Lock);
    return Loads[file];
  }

  // The returned function keeps a pointer to this object, which therefore has to outlive the view
  // using it. It ignores the cancel flag, so a held load ends through Release alone.
  TPreviewLoader Loader() {
    return [this](const QString &file, int, const std::atomic_bool *) {
      {
        // The count rises before the load can block, so a count of 1 tells a test that the load
        // has begun. The inner scope frees the lock first; held across acquire(), it would block
        // LoadsOf and with it the test.
        QMutexLocker locker(&Lock);
        ++Loads[file];
      }
      if (file == HeldFile) Release.acquire();
      TDecodedPicture picture;
      picture.Picture = QImage(400, 300, QImage::Format_RGB32);
      // The hue comes from the file name, modulo 360 to stay a valid hue, so one file has the same
      // colour at each load within a run.
      picture.Picture.fill(QColor::fromHsv(int(qHash(file) % 360), 200, 200));
      picture.Decoder = QStringLiteral("test");
      return picture;
    };
  }
};

// Files that exist, so the view takes them; their content comes from the test loader.
QStringList MakeFiles(const QTemporaryDir &dir, int count) {
  QStringList files;
  for (int i = 0; i < count; ++i) {
    const QString file = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    files << file;
  }
  return files;
}

// A 640 x 400 picture with shapes, so the screenshots show where the view puts it.
QString MakePhoto(const QTemporaryDir &dir) {
  QImage photo(640, 400, QImage::Format_RGB32);
  QPainter painter(&photo);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(230, 200, 140));
  painter.fillRect(photo.rect(), sky);
  painter.setBrush(QColor(250, 220, 80));
  painter.drawEllipse(QPoint(480, 110), 50, 50);
  painter.setBrush(QColor(60, 120, 60));
  painter.drawRect(0, 300, 640, 100);
  painter.end();
  const QString file = dir.filePath("photo.jpg");
  photo.save(file, "JPEG", 90);
  return file;
}

// Runs the event loop while waiting, so that finished loads can reach the view. Idle includes the
// read-ahead; false means the time ran out.
bool WaitIdle(TImageView &view) { return QTest::qWaitFor([&] { return !view.IsLoading(); }, test::kUiWaitMs); }

}  // namespace

// Qt Test runs each private slot as a test of its own.
class ImageViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ZoomKeysStepAndStopAtTheEnds() {
    QTemporaryDir dir;
    const QStringList files = MakeFiles(dir, 1);
    TCountingLoader loader;
    QWidget panel;
    panel.resize(200, 150);
    TImageView view;
    view.SetLoader(loader.Loader());
    view.SetParentPanel(&panel);
    view.LoadImage(files[0], QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(!view.IsEmpty());
    int zoomChanges = 0;
    // Set after the load, so that zoom changes made while the picture was loaded and fitted are
    // not counted.
    view.OnZoomChanged = [&](TImageView *) { ++zoomChanges; };
    struct Case {
      double start;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int expected;
    };
    // Keys go to the next step of a fixed series, not by a factor: from 120 up to 150 or down to
    // 100, with ends at 1 and 10000. Keep each start different from the zoom the case before ends
    // with, as 120 is after 150, or SetZoom may report no change and the count below is off.
    const Case cases[] = {
        {120, Qt::Key_Plus, Qt::NoModifier, 150},
        {120, Qt::Key_Minus, Qt::NoModifier, 100},
        {10000, Qt::Key_Plus, Qt::NoModifier, 10000},
        {1, Qt::Key_Minus, Qt::NoModifier, 1},
        {120, Qt::Key_Plus, Qt::KeypadModifier, 150},
        {120, Qt::Key_Minus, Qt::KeypadModifier, 100},
        // The main keyboard's plus key unshifted, as on a US layout.
        {120, Qt::Key_Equal, Qt::NoModifier, 150},
        // "=" typed with Shift is no plus key (Shift+0 on a German layout).
        {120, Qt::Key_Equal, Qt::ShiftModifier, 120},
    };
    for (const Case &c : cases) {
      view.SetZoom(c.start);
      QTest::keyClick(view.View(), c.key, c.modifiers);
      QCOMPARE(view.GetZoom(), c.expected);
    }
    QCOMPARE(zoomChanges, 13);  // eight set zooms and five steps; the ends and Shift+= change nothing
  }

  // A dialog's preview with the focus zooms with its keys and leaves every other key to the dialog:
  // Esc closes it.
  void KeysTheViewHasNoUseForReachItsDialog() {
    QTemporaryDir dir;
    const QStringList files = MakeFiles(dir, 1);
    TCountingLoader loader;
    QDialog dialog;
    auto *panel = new QWidget(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    dialog.resize(200, 150);
    TImageView view;
    view.SetLoader(loader.Loader());
    view.SetParentPanel(panel);
    view.LoadImage(files[0], QString(), 0);
    QVERIFY(WaitIdle(view));
    dialog.show();
    dialog.activateWindow();
    // Focus takes effect in an active window, so activation is awaited before the view gets it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog, test::kUiWaitMs));
    view.View()->setFocus();
    QVERIFY(view.View()->hasFocus());
    view.SetZoom(100);
    // Sent to the window rather than to the view, so the key takes the normal way through the
    // focus widget, and one the view does not accept passes on to the dialog.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Plus);
    QCOMPARE(view.GetZoom(), 150);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void SteppingForwardAndBackNeedsNoNewLoad() {
    QTemporaryDir dir;
    const QStringList files = MakeFiles(dir, 3);
    TCountingLoader loader;
    TImageView view;
    view.SetLoader(loader.Loader());
    view.SetTransitionEffect(1);
    int shown = 0;
    view.OnImageShown = [&](TImageView *) { ++shown; };
    // The second file is the one to read ahead and the last argument the direction. Waiting for
    // idle leaves both files loaded.
    view.LoadImage(files[0], files[1], 1);
    QVERIFY(WaitIdle(view));
    QCOMPARE(view.GetShownFile(), files[0]);
    QCOMPARE(loader.LoadsOf(files[1]), 1);
    view.LoadImage(files[1], files[2], 1);
    QCOMPARE(view.GetShownFile(), files[1]);  // at once, from the read-ahead
    // Looked at before any waiting, since the event loop would let the transition run on. Forward
    // starts one here, backward does not.
    QVERIFY(view.View()->TransitionRunning());
    QVERIFY(WaitIdle(view));
    view.LoadImage(files[0], files[1], -1);
    QCOMPARE(view.GetShownFile(), files[0]);  // at once, from the picture shown before
    QVERIFY(!view.View()->TransitionRunning());
    QVERIFY(WaitIdle(view));
    // The first file was loaded by request, the other two by read-ahead. Going back names files[1]
    // as the next file again, and that too is met from memory.
    for (const QString &file : files) QCOMPARE(loader.LoadsOf(file), 1);
    // One call for each LoadImage; reading ahead reports nothing.
    QCOMPARE(shown, 3);
  }

  void OnlyTheNewestOfQuickRequestsIsShown() {
    QTemporaryDir dir;
    const QStringList files = MakeFiles(dir, 3);
    TCountingLoader loader;
    loader.HeldFile = files[0];
    TImageView view;
    view.SetLoader(loader.Loader());
    QStringList shown;
    view.OnImageShown = [&](TImageView *v) { shown << v->GetShownFile(); };
    view.LoadImage(files[0], QString(), 1);
    // The first load must be under way before the next requests come, or they could replace it
    // while it still waits and nothing would be held.
    QVERIFY(QTest::qWaitFor([&] { return loader.LoadsOf(files[0]) == 1; }, test::kUiWaitMs));
    view.LoadImage(files[1], QString(), 1);
    view.LoadImage(files[2], QString(), 1);
    // Frees the first load, whose outdated result is then dropped. The second file was replaced
    // while waiting, so its load never starts.
    loader.Release.release();
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty(); }, test::kUiWaitMs));
    QVERIFY(WaitIdle(view));
    QCOMPARE(shown, QStringList{files[2]});
    QCOMPARE(loader.LoadsOf(files[1]), 0);
    QCOMPARE(view.GetCurrentFile(), files[2]);
  }

  void UnshowableFileEmptiesTheView() {
    QTemporaryDir dir;
    const QStringList files = MakeFiles(dir, 1);
    TCountingLoader loader;
    TImageView view;
    view.SetLoader(loader.Loader());
    view.LoadImage(files[0], QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(!view.IsEmpty());
    int shown = 0;
    view.OnImageShown = [&](TImageView *) { ++shown; };
    // No wait follows: a file type the view cannot show empties it within the call, and
    // OnImageShown still reports that once.
    view.LoadImage(kImages + "XMP.xmp", QString(), 0);
    QVERIFY(view.IsEmpty());
    QCOMPARE(shown, 1);
    view.MarkRegion(0.1, 0.1, 0.2, 0.2);  // nothing to draw on
    QVERIFY(view.View()->Regions().empty());
  }

  void UndecodableFileSaysSo() {
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.heic"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The extension picks a decoder, but the content is no HEIF data, so the failure comes from
    // decoding and not from the file type.
    broken.write(QByteArray(2048, 'x'));
    broken.close();
    QWidget panel;
    panel.resize(320, 200);
    TImageView view;
    view.SetParentPanel(&panel);
    panel.show();
    view.LoadImage(broken.fileName(), QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(view.IsEmpty());
    QCOMPARE(view.View()->Message(), QStringLiteral("The picture of this file cannot be decoded."));
    SaveWidgetPicture(&panel, "PreviewCannotDecode");
    view.LoadImage(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/cheers_1440x960.heic"), QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(QTest::qWaitFor([&] { return !view.IsEmpty(); }, test::kUiWaitMs));
    QVERIFY(view.View()->Message().isEmpty());
    SaveWidgetPicture(&panel, "PreviewHeic");
  }

  void FitModesAndRegionsOnRealFiles() {
    QTemporaryDir dir;
    QWidget panel;
    panel.resize(320, 320);
    TImageView view;
    view.SetParentPanel(&panel);
    panel.show();
    const QString file = MakePhoto(dir);
    view.LoadImage(file, QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(!view.IsEmpty());
    const QSize picture = view.View()->Picture().size();
    const char *names[] = {"PreviewFitWidthAndHeight", "PreviewFitWidth", "PreviewFitHeight", "PreviewFitWidthOrHeight"};
    // In the 320 x 320 panel a picture of 640 x 400 gets 50, 50, 80 and 80 percent for modes 0 to
    // 3.
    for (int mode = 0; mode < 4; ++mode) {
      view.SetFitMode(mode);
      // Mode 3 fits a landscape picture, which fills the width when kept whole, to the height.
      const double expected = mode == 0   ? std::min(320.0 / picture.width(), 320.0 / picture.height())
                              : mode == 1 ? 320.0 / picture.width()
                                          : 320.0 / picture.height();
      QCOMPARE(view.GetZoom(), qRound(expected * 100));
      SaveWidgetPicture(&panel, QString::fromLatin1(names[mode]));
    }
    view.SetFitMode(0);
    view.MarkRegion(0.25, 0.2, 0.3, 0.4);
    // Regions are given as fractions of the picture and kept in its pixels: for 640 x 400 this one
    // is at 160, 80 and measures 192 x 160.
    QCOMPARE(view.View()->Regions().front(),
             QRect(int(0.25 * picture.width()), int(0.2 * picture.height()), int(0.3 * picture.width()),
                   int(0.4 * picture.height())));
    SaveWidgetPicture(&panel, "PreviewPersonRegions");
    // Outside the range 0 to 1, so the check below also fails if the callback is not called.
    double pointX = -1;
    view.OnImagePoint = [&](double x, double) { pointX = x; };
    QTest::mouseMove(view.View(), view.View()->rect().center());
    QVERIFY(std::abs(pointX - 0.5) < 0.02);
    // A picture larger than the view can be dragged: the hand cursor says so.
    view.SetZoom(200);
    QCOMPARE(view.View()->cursor().shape(), Qt::OpenHandCursor);
    view.FitImage();
    QCOMPARE(view.View()->cursor().shape(), Qt::ArrowCursor);
  }

  // "Width or height" fills the view, by the picture size the file states: a picture relatively taller
  // than the view is fitted to the width and cut at top and bottom, one relatively wider to the height.
  // "Width and height" shows it whole.
  void WidthOrHeightFillsTheView() {
    struct Case {
      const char *name;
      QSize picture;
      QSize panel;
      int fillZoom;   // fit mode 3
      int wholeZoom;  // fit mode 0
    };
    // Filling takes the larger of the two ratios, showing whole the smaller. For 400 x 398 in 360
    // x 176 they are 360/400 = 0.90 and 176/398 = 0.44; for 640 x 400 in 200 x 300 they are 0.31
    // and 0.75.
    const Case cases[] = {
        {"PreviewFillNearSquareInWidePanel", {400, 398}, {360, 176}, 90, 44},
        {"PreviewFillLandscapeInTallPanel", {640, 400}, {200, 300}, 75, 31},
    };
    for (const Case &c : cases) {
      QTemporaryDir dir;
      QImage photo(c.picture, QImage::Format_RGB32);
      photo.fill(QColor(70, 130, 200));
      const QString file = dir.filePath("photo.jpg");
      QVERIFY(photo.save(file, "JPEG", 90));
      QWidget panel;
      panel.resize(c.panel);
      TImageView view;
      view.SetParentPanel(&panel);
      panel.show();
      // Chosen before the load, so the fit has to be applied when the picture arrives.
      view.SetFitMode(3);
      view.LoadImage(file, QString(), 0);
      QVERIFY(WaitIdle(view));
      QVERIFY(!view.IsEmpty());
      QCOMPARE(view.GetZoom(), c.fillZoom);
      SaveWidgetPicture(&panel, QString::fromLatin1(c.name));
      // Fit applies the chosen mode again: nothing moves.
      view.FitImage();
      QCOMPARE(view.GetZoom(), c.fillZoom);
      view.SetFitMode(0);
      QCOMPARE(view.GetZoom(), c.wholeZoom);
    }
  }

  // Asserts just that the raw file gives a picture; the colours are left to the saved picture of
  // the panel.
  void DarkTheme() {
    QWidget panel;
    panel.resize(320, 240);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    panel.setPalette(dark);
    panel.setAutoFillBackground(true);
    TImageView view;
    view.SetParentPanel(&panel);
    view.SetBackgroundColor(QColor(45, 45, 45));
    view.LoadImage(kImages + "FujiFilm.raf", QString(), 0);
    QVERIFY(WaitIdle(view));
    QVERIFY(!view.IsEmpty());
    SaveWidgetPicture(&panel, "PreviewDarkTheme");
  }
};

// The .moc file included next is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class has no meta-object and does not link.
QUORVEL_TEST_MAIN(ImageViewTest)
#include "ImageViewTest.moc"
