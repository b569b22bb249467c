/*
 * Drives the ExifTool update dialog with made-up release feeds and checks its texts, visible
 * controls, colours and answers. Most tests parse a fixed feed of three releases and open the
 * dialog for an installed version, older than or equal to the newest. The last one fetches feeds
 * over HTTP from a local server, so that failures reach the dialog through the real reading code.
 * The tests reach the dialog's controls directly, and checks of visibility need the dialog shown
 * first.
 */
#include "common/ui/LinkLabel.h"
#include "exiftool/ui/ExifToolUpdate.h"
#include "mainwindow/window/ui/Themes.h"

#include "../support/LocalHttpServer.h"
#include "../support/WidgetPictures.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <functional>

using namespace quorvel;

namespace {

// Builds one feed entry, with the version in both the title and the download name. The changes are
// inserted as they are, so markup in them must already be escaped for XML. The leading QByteArray
// makes the plus signs join text, which two plain character pointers could not do.
QByteArray Item(const char *version, const char *changes) {
  return QByteArray("<item><title>Version ") + version + "</title><description>" + changes +
         "</description><pubDate>Tue, 10 Nov 2009 13:00:00 +0100</pubDate>"
         "<enclosure url=\"https://example.invalid/exiftool-" + version + ".zip\" length=\"10\"/></item>";
}

// Gives three releases, newest first, without touching the network. The tests count on this order:
// 12.42 is row 0 of the dialog's list and 12.40 is row 2.
TExifToolVersionInfo Releases() {
  TExifToolVersionInfo info;
  const QByteArray feed = "<rss><channel><title>ExifTool Updates</title>" +
                          Item("12.42", "&lt;li&gt;Decoded &lt;b&gt;more&lt;/b&gt; tags") +
                          Item("12.41", "&lt;li&gt;Fixed a bug") + Item("12.40", "&lt;li&gt;Old change") +
                          "</channel></rss>";
  info.LoadFeed(feed);
  return info;
}

}  // namespace

// Qt Test runs each private slot as a test of its own.
class ExifToolUpdateDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void anOlderExifToolGetsTheNoticeAndCanSetTheReleaseAside() {
    TfrmExifToolUpdate dialog(nullptr, QStringLiteral("/usr/bin/exiftool"), QStringLiteral("12.40"), Releases());
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // below need this call.
    dialog.show();
    QVERIFY(dialog.lblExifToolUpdateInfo->text().contains(QStringLiteral("is 12.40. A newer Version")));
    QVERIFY(dialog.lblExifToolUpdateInfo->text().contains(QStringLiteral("(12.42)")));
    QVERIFY(dialog.cbtnIgnoreCurrentUpdateVersion->isVisible());
    QVERIFY(dialog.lblPackageManager->isVisible());
    // The label shows the full path of the program but leads to its folder, so /usr/bin/exiftool
    // opens /usr/bin.
    QCOMPARE(dialog.lblExifToolFolderLink->LinkText(), QStringLiteral("/usr/bin/exiftool"));
    QCOMPARE(dialog.lblExifToolFolderLink->LinkUrl(), QStringLiteral("file:///usr/bin"));
    QVERIFY(!dialog.pnlDetails->isVisible());
    dialog.btnShowDetails->click();
    QVERIFY(dialog.pnlDetails->isVisible());
    QCOMPARE(dialog.ListBox1->count(), 3);
    QVERIFY(dialog.ListBox1->item(0)->font().bold());
    QVERIFY(dialog.ListBox1->item(2)->text().contains(QStringLiteral("Installed Version")));
    // The newest release and every one newer than the installed; feed markup stays text.
    const QString history = dialog.RichEdit1->toPlainText();
    // The feed parser undoes one level of escaping, which turns &lt;b&gt; into <b>. That must then
    // appear as typed and not as bold text.
    QVERIFY(history.contains(QStringLiteral("Decoded <b>more</b> tags")));
    QVERIFY(history.contains(QStringLiteral("12.41")));
    // 12.40 is the installed version and not newer than itself, so its changes stay out until its
    // row is chosen further down.
    QVERIFY(!history.contains(QStringLiteral("Old change")));
    // Each release's heading is bold, its changes are not.
    const QTextDocument &document = *dialog.RichEdit1->document();
    QVERIFY(document.firstBlock().begin().fragment().charFormat().fontWeight() == QFont::Bold);
    // findBlock wants a position in the document. An index into the plain text serves, because
    // each break between blocks counts as one character in both.
    const QTextBlock change = document.findBlock(static_cast<int>(history.indexOf(QStringLiteral("Decoded"))));
    QVERIFY(change.begin().fragment().charFormat().fontWeight() != QFont::Bold);
    dialog.ListBox1->setCurrentRow(2);
    QVERIFY(dialog.RichEdit1->toPlainText().contains(QStringLiteral("Old change")));
    // Goes back to the newest release, so the saved picture shows that one and not the old change.
    dialog.ListBox1->setCurrentRow(0);
    SaveWidgetPicture(&dialog, QStringLiteral("exiftool_update"));

    QCOMPARE(dialog.GetIgnoredVersion(), QString());
    // Naming the newest release ticks the box, and the version is then given back. 12.41 below is
    // not the newest, so it yields an empty answer: setting one release aside does not cover the
    // one after it.
    dialog.SetIgnoredVersion(QStringLiteral("12.42"));
    QVERIFY(dialog.cbtnIgnoreCurrentUpdateVersion->isChecked());
    QCOMPARE(dialog.GetIgnoredVersion(), QStringLiteral("12.42"));
    dialog.SetIgnoredVersion(QStringLiteral("12.41"));
    QCOMPARE(dialog.GetIgnoredVersion(), QString());
  }

  // The dialog has only an OK button: Esc and closing the window answer as it does, so a release set
  // aside stays set aside.
  void escapeAndClosingAnswerAsOk() {
    // QDialog by itself answers both ways with Rejected, so the dialog has to turn them into
    // Accepted. Each way gets a fresh dialog, and its name tells which one failed.
    const std::pair<const char *, std::function<void(TfrmExifToolUpdate &)>> ways[] = {
        {"Esc", [](TfrmExifToolUpdate &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close", [](TfrmExifToolUpdate &dialog) { dialog.close(); }},
    };
    for (const auto &[name, shut] : ways) {
      TfrmExifToolUpdate dialog(nullptr, QStringLiteral("/usr/bin/exiftool"), QStringLiteral("12.40"), Releases());
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      // Ticks the box for 12.42, the newest release of the feed; the version must still be given
      // back once the dialog has closed.
      dialog.cbtnIgnoreCurrentUpdateVersion->setChecked(true);
      shut(dialog);
      QVERIFY2(!dialog.isVisible(), name);
      QVERIFY2(dialog.result() == QDialog::Accepted, name);
      QCOMPARE(dialog.GetIgnoredVersion(), QStringLiteral("12.42"));
    }
  }

  // The program in use is drawn in the theme's link colour, readable on the dark theme as on the light
  // one (a dark palette with a link colour of its own shows that it is the palette's); a missing one in
  // red.
  void theProgramTakesTheThemesLinkColour() {
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette kept = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette marked = ThemePalette(thDark);
    // This colour differs from the theme's own, so a dialog with a fixed dark link colour would
    // fail the third case.
    marked.setColor(QPalette::Link, QColor(0x80, 0xc0, 0xff));
    struct Case {
      QString Picture;
      QPalette Palette;
      QString Program;
      QColor Expected;
    };
    // An empty picture name means that no picture is saved. The last case names a path with no
    // program, where red is expected in place of the palette's link colour.
    const Case cases[] = {
        {QStringLiteral("light"), ThemePalette(thLight), QStringLiteral("/usr/bin/exiftool"),
         ThemePalette(thLight).color(QPalette::Link)},
        {QStringLiteral("dark"), ThemePalette(thDark), QStringLiteral("/usr/bin/exiftool"),
         ThemePalette(thDark).color(QPalette::Link)},
        {QString(), marked, QStringLiteral("/usr/bin/exiftool"), marked.color(QPalette::Link)},
        {QString(), ThemePalette(thDark), QStringLiteral("/nowhere/exiftool"), QColor(Qt::red)},
    };
    for (const Case &c : cases) {
      // Set before the dialog is built, because the label carries its colour within its text.
      QApplication::setPalette(c.Palette);
      TfrmExifToolUpdate dialog(nullptr, c.Program, QStringLiteral("12.40"), Releases());
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      const QString text = dialog.lblExifToolFolderLink->text();
      // QColor::name gives the form #rrggbb, so for the marked palette the text must contain
      // "color:#80c0ff".
      QVERIFY2(text.contains(QStringLiteral("color:") + c.Expected.name()), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral(">") + c.Program + QStringLiteral("</a>")), qPrintable(text));
      if (!c.Picture.isEmpty()) SaveWidgetPicture(&dialog, QStringLiteral("exiftool_update_") + c.Picture);
    }
    QApplication::setPalette(kept);
  }

  void upToDateAndUnknownReleases() {
    TfrmExifToolUpdate current(nullptr, QStringLiteral("/nowhere/exiftool"), QStringLiteral("12.42"), Releases());
    current.show();
    QVERIFY(current.lblExifToolUpdateInfo->text().contains(QStringLiteral("12.42 is up to date")));
    QVERIFY(!current.cbtnIgnoreCurrentUpdateVersion->isVisible());

    // An empty TExifToolVersionInfo stands for a feed with no releases: the dialog still names the
    // installed version but has no details to offer.
    TfrmExifToolUpdate offline(nullptr, QStringLiteral("/usr/bin/exiftool"), QStringLiteral("12.40"),
                               TExifToolVersionInfo());
    offline.show();
    QVERIFY(offline.lblExifToolUpdateInfo->text().startsWith(QStringLiteral("Your current version is 12.40.")));
    QVERIFY(!offline.btnShowDetails->isVisible());
    QVERIFY(!offline.ListBox1->isEnabled());
  }

  // Without releases the dialog says what happened to the feed: the connection is named only when no
  // server answered; a server's error or a feed that cannot be read is named as such.
  void aFeedWithoutReleasesSaysWhatHappened() {
    test::TLocalHttpServer server;
    // The response is sent as written, headers included, so its Content-Length of 4 has to match
    // the four bytes of "busy".
    server.PathResponses["/busy.xml"] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nbusy";
    // The 300 elements are all closed again, so the feed is well formed and is refused for its
    // depth alone.
    server.SetBody("/deep.xml", "<rss><channel><title>ExifTool Updates</title>" + QByteArray("<a>").repeated(300) +
                                    QByteArray("</a>").repeated(300) + "</channel></rss>");
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    // Port 0 lets the system pick a free port. The address must be built before close, since a
    // closed server reports port 0; afterwards nothing listens there and the connection is
    // refused.
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/rss.xml").arg(closed.serverPort());
    closed.close();
    const QString connection = QStringLiteral("check your internet connection");
    const QString serverError = QStringLiteral("because of a server error");
    struct Case {
      QString url;
      QString said;
      QString notSaid;
    };
    // Each case names a text that must appear and one that must not, so a message blaming both the
    // connection and the server would fail.
    const Case cases[] = {
        {nowhere, connection, serverError},
        {server.Url(QStringLiteral("/busy.xml")), serverError + QStringLiteral(": "), connection},
        {server.Url(QStringLiteral("/deep.xml")), QStringLiteral("nested too deeply"), connection},
    };
    for (const Case &c : cases) {
      TExifToolVersionInfo feed;
      feed.Read(c.url);
      // The message is set when the dialog is built, so it can be read without showing the window.
      TfrmExifToolUpdate dialog(nullptr, QStringLiteral("/usr/bin/exiftool"), QStringLiteral("12.40"), feed);
      const QString text = dialog.lblExifToolUpdateInfo->text();
      QVERIFY2(text.startsWith(QStringLiteral("Your current version is 12.40.")), qPrintable(text));
      QVERIFY2(text.contains(c.said), qPrintable(text));
      QVERIFY2(!text.contains(c.notSaid), qPrintable(text));
    }
  }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below it.
QUORVEL_TEST_MAIN(ExifToolUpdateDialogTest)
#include "ExifToolUpdateDialogTest.moc"
