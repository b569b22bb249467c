/*
 * Tests the image lists behind toolbars and folder trees: that their icons exist, that sizes and
 * counts are right, that a theme picks the proper colour set, and that folder states map to
 * images. Most tests build their own TdmImageLists, set a theme where it matters, and compare list
 * names or pixels. Several use fixed image numbers, such as 92 for the table icon, so reordering
 * the lists breaks them. The final test draws a sheet for a person to look at.
 */
#include <QPainter>
#include <QtTest>

#include <algorithm>

#include "../support/WidgetPictures.h"
#include "common/ui/ImageListIcon.h"
#include "common/ui/ImageLists.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

// The colours of the pixels that are not transparent.
QSet<QRgb> OpaqueColors(const QPixmap &pixmap) {
  QSet<QRgb> colors;
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Half-transparent edge pixels are left out, since smoothing would add mixed shades. Masking
      // off the alpha lets the result be compared with plain RGB numbers.
      if (qAlpha(image.pixel(x, y)) == 255) colors.insert(image.pixel(x, y) & 0xFFFFFF);
    }
  }
  return colors;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, in the order of declaration.
class ImageListsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyImageHasAnIconInBothThemes() {
    QStringList names = TdmImageLists::ToolbarIconNames(16) + TdmImageLists::ToolbarIconNames(24) +
                        TdmImageLists::FolderIconNames();
    // Places in a list that have no icon carry an empty name, which could not be found in any
    // theme.
    names.removeAll(QString());
    for (const QString &theme : {QStringLiteral("breeze"), QStringLiteral("breeze-dark")}) {
      for (const QString &name : names) QVERIFY2(!FindThemeIcon(theme, name, 16).isEmpty(), qPrintable(theme + " " + name));
    }
    TdmImageLists lists;
    // A sign that failed to load would come out blank, without one opaque pixel.
    for (int i = 0; i < lists.Signs()->Count(); ++i) QVERIFY(!OpaqueColors(lists.Signs()->Image(i)).isEmpty());
  }

  void findThemeIconPrefersTheSmallestSizeNotBelowTheRequest() {
    QVERIFY(FindThemeIcon(QStringLiteral("breeze"), QStringLiteral("folder"), 16).contains(QStringLiteral("/16/")));
    QVERIFY(FindThemeIcon(QStringLiteral("breeze"), QStringLiteral("folder"), 20).contains(QStringLiteral("/22/")));
    // No folder icon reaches 128 here, so the largest one, 96, is taken instead.
    QVERIFY(FindThemeIcon(QStringLiteral("breeze"), QStringLiteral("folder"), 128).contains(QStringLiteral("/96/")));
    QVERIFY(FindThemeIcon(QStringLiteral("breeze"), QStringLiteral("no-such-icon-here"), 16).isEmpty());
  }

  void listsHaveTheirSizesAndCounts() {
    TdmImageLists lists;
    struct Case {
      const char *name;
      int size;
      int count;
    };
    const Case cases[] = {
        {"pngimglist16x16_office", 16, 170},      {"pngimglist16x16_light_orange", 16, 170},
        {"pngimglist16x16_blue_dark_grey", 16, 170}, {"pngimglist24x24_office", 24, 170},
        {"pngimglist24x24_light_orange", 24, 170}, {"pngimglist24x24_blue_dark_grey", 24, 170},
        {"pngimglistSigns", 32, 4},               {"imglistFoldersLite", 16, 9},
        {"imglistFoldersDark", 16, 9},            {"imglistFolders128lite", 128, 9},
        {"imglistFolders128dark", 128, 9},
    };
    for (const Case &c : cases) {
      TImageList *list = lists.FindList(QString::fromLatin1(c.name));
      QVERIFY2(list, c.name);
      QCOMPARE(list->Count(), c.count);
      QCOMPARE(list->Image(0).size(), QSize(c.size, c.size));
      // The index equal to the count is one past the end and gives a null image instead of
      // failing.
      QVERIFY(list->Image(c.count).isNull());
    }
    // List names are matched with their letter case, so the capitals find nothing.
    QVERIFY(!lists.FindList(QStringLiteral("PNGIMGLIST16x16_office")));
    // The view modes show a table in the large lists only.
    QCOMPARE(lists.FindList(QStringLiteral("pngimglist24x24_office"))->IconName(92), QStringLiteral("table"));
    QVERIFY(lists.FindList(QStringLiteral("pngimglist16x16_office"))->IconName(92) != QStringLiteral("table"));
  }

  void themeChoosesTheColourSets() {
    TdmImageLists lists;
    struct Case {
      int theme;
      const char *primary, *secondary, *folders;
    };
    const Case cases[] = {
        {2, "light_orange", "office", "imglistFolders128dark"},
        {0, "blue_dark_grey", "blue_dark_grey", "imglistFolders128lite"},
        {1, "blue_dark_grey", "blue_dark_grey", "imglistFolders128lite"},
    };
    // The same object goes from theme 2 to 0 and 1, which shows that a later theme fully replaces
    // an earlier one.
    for (const Case &c : cases) {
      lists.SetTheme(c.theme);
      QCOMPARE(lists.GetImages16(true)->Name(), QStringLiteral("pngimglist16x16_") + c.primary);
      QCOMPARE(lists.GetImages16(false)->Name(), QStringLiteral("pngimglist16x16_") + c.secondary);
      QCOMPARE(lists.GetImages24(true)->Name(), QStringLiteral("pngimglist24x24_") + c.primary);
      QCOMPARE(lists.GetImages24(false)->Name(), QStringLiteral("pngimglist24x24_") + c.secondary);
      QCOMPARE(lists.Folders128()->Name(), QString::fromLatin1(c.folders));
      // A toolbar gets the primary list of the same size as the one passed in. In theme 2 this
      // turns office into light_orange; in the others both are the same list.
      QCOMPARE(lists.GetImagesForToolbar(lists.GetImages24(false)), lists.GetImages24(true));
      // Without a list the 16-pixel primary one is the fallback.
      QCOMPARE(lists.GetImagesForToolbar(nullptr), lists.GetImages16(true));
    }
  }

  // An icon of the lists draws from the 24-pixel primary list on a toolbar of 24-pixel icons and from
  // the 16-pixel one on smaller ones (menus), in the colour set of the theme at the time it draws.
  void toolbarIconsTakeTheListOfTheirSize() {
    TdmImageLists lists;
    // The report view: a table in the 24-pixel lists only.
    const int index = 92;
    // The icon holds a function instead of a finished picture, which is how it follows a later
    // SetTheme. The function refers to lists, so lists must outlive the icon; being declared
    // first, it is destroyed last.
    const QIcon icon = ImageListIcon([&lists](int i, int pixels) { return lists.ToolbarImage(i, pixels); }, index);
    struct Case {
      int theme;
      int pixels;
      QString list;
    };
    const Case cases[] = {
        {0, 16, QStringLiteral("pngimglist16x16_blue_dark_grey")},
        {0, 24, QStringLiteral("pngimglist24x24_blue_dark_grey")},
        {2, 24, QStringLiteral("pngimglist24x24_light_orange")},
        {2, 32, QStringLiteral("pngimglist24x24_light_orange")},
        {2, 16, QStringLiteral("pngimglist16x16_light_orange")},
    };
    for (const Case &c : cases) {
      lists.SetTheme(c.theme);
      const QPixmap expected = lists.FindList(c.list)->Image(index);
      // Images are not enlarged: a request for 32 pixels is answered with the 24-pixel image at
      // its own size.
      const int shown = std::min(c.pixels, 24);
      QCOMPARE(icon.actualSize(QSize(c.pixels, c.pixels)), QSize(shown, shown));
      QCOMPARE(icon.pixmap(c.pixels, c.pixels).toImage(), expected.toImage());
    }
  }

  void tintedSetsDrawInTheirColour() {
    TdmImageLists lists;
    const QSet<QRgb> orange = OpaqueColors(lists.FindList(QStringLiteral("pngimglist16x16_light_orange"))->Image(12));
    // One single colour is expected because the tint replaces the colours of the drawing, and the
    // smoothed edges are not counted.
    QCOMPARE(orange, QSet<QRgb>{0xF09A3E});
    // Image 126 counts towards the 170 but has nothing opaque in it.
    QVERIFY(OpaqueColors(lists.FindList(QStringLiteral("pngimglist16x16_office"))->Image(126)).isEmpty());
  }

  void folderStatesPickTheirImages() {
    struct Case {
      int state;
      bool open;
      int expected;
    };
    const Case cases[] = {{2, false, 5}, {3, false, 6}, {4, false, 2}, {5, true, 3}, {6, false, 4},
                          {7, false, 8}, {9, true, 7},  {8, false, 0}, {8, true, 1},  {1, true, 1}, {0, false, 0}};
    // The table fixes which image stands for which state. In state 8 the open flag decides: closed
    // gives image 0, open gives image 1.
    for (const Case &c : cases) QCOMPARE(TdmImageLists::FolderImageIndex(c.state, c.open), c.expected);

    TdmImageLists lists;
    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content. Starting from full transparency, any alpha found later
    // must come from the icons.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    lists.DrawFolderIcon(painter, 0, 0, 48, 8, false);
    lists.DrawFolderIcon(painter, 50, 0, 48, 8, true);
    // Painting has to end before the pixels of the canvas are read.
    painter.end();
    QVERIFY(qAlpha(canvas.pixel(24, 30)) > 0);
    // The two icons are 48 pixels wide and start at 0 and 50, so the compared squares do not
    // overlap. Closed and open must look different.
    QVERIFY(canvas.copy(0, 0, 48, 48) != canvas.copy(50, 0, 48, 48));
  }

  void picture() {
    TdmImageLists lists;
    const QStringList names = {QStringLiteral("pngimglist24x24_office"), QStringLiteral("pngimglist24x24_light_orange"),
                               QStringLiteral("pngimglist24x24_blue_dark_grey")};
    QWidget sheet;
    // Twenty cells of 28 pixels make a row, so 170 images need nine rows. Three such blocks, each
    // with 8 pixels of space, are followed by 140 pixels for the signs and the folder row. The
    // widget is never shown; it only supplies the size.
    sheet.resize(20 * 28 + 8, 3 * 9 * 28 + 3 * 8 + 140);
    QPixmap pixmap(sheet.size());
    pixmap.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&pixmap);
    int top = 4;
    for (const QString &name : names) {
      // The light orange set is meant for dark surroundings and gets a dark band, which must be
      // painted before its images.
      if (name.contains(QLatin1String("orange"))) painter.fillRect(0, top - 4, pixmap.width(), 9 * 28 + 4, QColor(0x30, 0x30, 0x30));
      TImageList *list = lists.FindList(name);
      for (int i = 0; i < list->Count(); ++i) list->Draw(painter, 4 + (i % 20) * 28, top + (i / 20) * 28, i);
      // The step matches the block height used for the sheet size: nine rows of 28 pixels plus 8.
      top += 9 * 28 + 8;
    }
    for (int i = 0; i < 4; ++i) lists.Signs()->Draw(painter, 4 + i * 40, top, i);
    // Folder states in the order of the folder images.
    const int states[] = {0, 1, 4, 5, 6, 2, 3, 9, 7};
    // Only the second folder, state 1, is drawn open. Nine steps of 60 pixels end at 540, inside
    // the width of 568.
    for (int i = 0; i < 9; ++i) lists.DrawFolderIcon(painter, 4 + i * 60, top + 40, 56, states[i], i == 1);
    painter.end();
    const QString folder = ScreenshotFolder();
    // Saving does not create folders, so a missing one has to be made first.
    QDir().mkpath(folder);
    QVERIFY(pixmap.save(folder + QStringLiteral("/ImageLists.png")));
  }
};

QUORVEL_TEST_MAIN(ImageListsTest)
#include "ImageListsTest.moc"
