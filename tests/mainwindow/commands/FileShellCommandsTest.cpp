// The commands that hand the list's files to the desktop, built without the window over a stand-in
// list; the desktop's opening of files is caught.
#include "mainwindow/commands/ui/FileShellCommands.h"

#include "../../support/SharedFixtures.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QDesktopServices>
#include <QtTest>

namespace quorvel {

// Notes the files the desktop was asked to open.
class TOpenedFiles : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Urls;

 public Q_SLOTS:
  void Open(const QUrl &url) { Urls.append(url); }
};

class FileShellCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The focused file is opened by its default program; without a focus nothing is.
  void theFocusedFileIsOpened() {
    struct Case {
      const char *name;
      int focused;  // -1: none
    };
    const Case cases[] = {{"focused", 1}, {"nothing focused", -1}};
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY(!files.isEmpty());
      if (c.focused >= 0) bench.Files->SelectFileByIndex(c.focused);
      TFileShellCommands commands(bench.Context);
      TOpenedFiles opened;
      QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
      bench.Context.Action(QStringLiteral("acFilesOpenWithStandardApp"))->trigger();
      QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
      const QList<QUrl> expected =
          c.focused >= 0 ? QList<QUrl>{QUrl::fromLocalFile(files[c.focused])} : QList<QUrl>{};
      QVERIFY2(opened.Urls == expected, c.name);
    }
  }
};

QUORVEL_TEST_MAIN(FileShellCommandsTest)

}  // namespace quorvel
#include "FileShellCommandsTest.moc"
