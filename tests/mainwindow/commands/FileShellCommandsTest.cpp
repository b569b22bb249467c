// The commands that hand the list's files to the desktop, built without the window over a stand-in
// list; the desktop's opening of files is caught.
#include "mainwindow/commands/ui/FileShellCommands.h"

#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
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
  // The focused file is opened by its default program; without a focus nothing is. When no program
  // takes it, the user is told which file could not be opened.
  void theFocusedFileIsOpened() {
    struct Case {
      const char *name;
      int focused;  // -1: none
      bool program;  // a program takes the file
    };
    const Case cases[] = {{"focused", 1, true}, {"nothing focused", -1, true}, {"focused, no program for it", 1, false}};
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY(!files.isEmpty());
      if (c.focused >= 0) bench.Files->SelectFileByIndex(c.focused);
      TFileShellCommands commands(bench.Context);
      TOpenedFiles opened;
      // The offscreen platform has no program for any file.
      if (c.program) QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
      TScriptedPrompter prompter;
      prompter.Answer(mrOk);
      bench.Context.Action(QStringLiteral("acFilesOpenWithStandardApp"))->trigger();
      if (c.program) QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
      const QList<QUrl> expected =
          c.focused >= 0 && c.program ? QList<QUrl>{QUrl::fromLocalFile(files[c.focused])} : QList<QUrl>{};
      QVERIFY2(opened.Urls == expected, c.name);
      const bool told = c.focused >= 0 && !c.program;
      QVERIFY2(prompter.Requests().size() == (told ? 1 : 0), c.name);
      if (told) {
        const TPromptRequest &message = prompter.Requests().first();
        QVERIFY2(message.Kind == mtError && message.Text.contains(files[c.focused]), qPrintable(message.Text));
      }
    }
  }
};

QUORVEL_TEST_MAIN(FileShellCommandsTest)

}  // namespace quorvel
#include "FileShellCommandsTest.moc"
