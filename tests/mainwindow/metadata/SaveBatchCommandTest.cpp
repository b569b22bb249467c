// "Save Changes as Batch File..." built without the window, over a stand-in list of copied photos; the
// scripts it writes are run with the system's ExifTool.
#include "mainwindow/metadata/ui/SaveBatchCommand.h"

#include "../../support/ChildRun.h"
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

namespace quorvel {

namespace {

// Photos a, b and c; the command's changed records are those the test names.
struct TBatchBench : test::THostBench {
  TBatchBench() {
    Paths = ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    QDir().mkpath(Scripts);
  }

  TImageDataPtr Record(int row) const { return Files->ItemAtRow(row)->GetImageDataPtr(); }

  // The record read, with the rating and, when given, the city.
  TImageDataPtr Change(int row, const QString &city = QString()) {
    const TImageDataPtr record = Record(row);
    record->EnsureLoaded();
    record->SetValue(TImageDataItemType::Rating, Variant(qint32(2)));
    if (!city.isEmpty()) record->SetValue(TImageDataItemType::IptcCity, Variant(city));
    Changed.push_back(record);
    return record;
  }

  QStringList Paths;
  QString Scripts = Home.Path(QStringLiteral("scripts"));
  std::vector<TImageDataPtr> Changed;
  TSaveBatchCommand Command{Context, [this] { return Changed; }};
};

// What the file dialog showed when it opened.
struct TDialogSeen {
  bool Shown = false;
  QString Folder;
  QString Name;
};

// Answers the next file dialog: the name typed in the folder as a user types it (selectFile leaves the
// name box alone while it has the focus) and saved, or a cancel for an empty name.
void AnswerFileDialog(const QString &folder, const QString &name, TDialogSeen &seen) {
  WhenModal<QFileDialog>([folder, name, &seen](QFileDialog &dialog) {
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    seen = {true, dialog.directory().absolutePath(), edit ? edit->text() : QString()};
    if (name.isEmpty() || !edit) {
      dialog.reject();
      return;
    }
    dialog.setDirectory(folder);
    edit->setText(name);
    // The dialog's own accept checks the name as its Save button does.
    static_cast<QDialog &>(dialog).accept();
  });
}

}  // namespace

class SaveBatchCommandTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The changes go to a script the user names, which writes them when it runs; the records keep their
  // changes and the files stay as they were until then. A record whose city its IPTC code page cannot
  // hold is left out with a warning; a cancel writes nothing; a file that cannot be written is reported.
  void theChangesGoToAScriptThatWritesThem() {
    struct Case {
      const char *name;
      const char *typed;   // empty: cancelled
      const char *script;  // the file expected; null: none
      bool unholdable;     // c's city is Greek
      const char *message;
    };
    const Case cases[] = {
        {"written", "changes.sh", "changes.sh", false, nullptr},
        {"suffix added", "changes", "changes.sh", false, nullptr},
        {"one left out", "changes.sh", "changes.sh", true, "changes are not in the batch file"},
        {"cancelled", "", nullptr, false, nullptr},
        {"folder missing", "missing/changes.sh", nullptr, false, "could not be written"},
    };
    for (const Case &c : cases) {
      TBatchBench bench;
      QVERIFY2(!bench.Paths.isEmpty(), c.name);
      QVERIFY(QDir().mkpath(bench.Home.Path(QStringLiteral("earlier"))));
      bench.Settings->SaveBatchPath = bench.Home.Path(QStringLiteral("earlier")) + QLatin1Char('/');
      bench.Change(0);
      bench.Change(2, c.unholdable ? QStringLiteral(u"Αθήνα") : QString());
      TScriptedPrompter prompter;
      if (c.message) prompter.Answer(mrOk);
      TDialogSeen seen;
      AnswerFileDialog(bench.Scripts, QString::fromLatin1(c.typed), seen);

      bench.Context.Action(QStringLiteral("acSaveChangesToFile"))->trigger();
      QVERIFY2(seen.Shown, c.name);
      QVERIFY2(seen.Folder == bench.Home.Path(QStringLiteral("earlier")), qPrintable(seen.Folder));
      QVERIFY2(seen.Name == QStringLiteral("quorvel_changes.sh"), qPrintable(seen.Name));
      QVERIFY2(prompter.Requests().size() == (c.message ? 1 : 0), c.name);
      if (c.message) {
        const QString text = prompter.Requests().first().Text;
        QVERIFY2(text.contains(QLatin1String(c.message)), qPrintable(text));
        if (c.unholdable) QVERIFY2(text.contains(bench.Paths[2]) && !text.contains(bench.Paths[0]), qPrintable(text));
      }
      QStringList scripts = QDir(bench.Scripts).entryList(QDir::Files);
      QVERIFY2(scripts == (c.script ? QStringList{QString::fromLatin1(c.script)} : QStringList()), c.name);
      const QString remembered = *c.typed ? QFileInfo(bench.Scripts + QLatin1Char('/') + QString::fromLatin1(c.typed)).path()
                                          : bench.Home.Path(QStringLiteral("earlier"));
      QVERIFY2(bench.Settings->SaveBatchPath == remembered + QLatin1Char('/'), qPrintable(bench.Settings->SaveBatchPath));
      for (const TImageDataPtr &record : bench.Changed) QVERIFY2(record->HasChanges(), c.name);
      QCOMPARE_TAG(bench.Paths[0], QStringLiteral("XMP:Rating"), QString());
      if (!c.script) continue;

      const QString script = QDir(bench.Scripts).filePath(QString::fromLatin1(c.script));
      QVERIFY2(QFileInfo(script).isExecutable(), c.name);
      QVERIFY_CHILD_OK(test::RunChild(QStringLiteral("/bin/sh"), {script}));
      QCOMPARE_TAG(bench.Paths[0], QStringLiteral("XMP:Rating"), QStringLiteral("2"));
      QCOMPARE_TAG(bench.Paths[1], QStringLiteral("XMP:Rating"), QString());
      QCOMPARE_TAG(bench.Paths[2], QStringLiteral("XMP:Rating"), c.unholdable ? QString() : QStringLiteral("2"));
    }
  }

  // Without changes there is nothing to write: no dialog opens.
  void withoutChangesNothingIsAsked() {
    TBatchBench bench;
    QVERIFY(!bench.Paths.isEmpty());
    const TModalCatcher modals;
    bench.Context.Action(QStringLiteral("acSaveChangesToFile"))->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(modals.Shown, QStringList());
    QVERIFY(QDir(bench.Scripts).isEmpty());
  }
};

QUORVEL_TEST_MAIN(SaveBatchCommandTest)

}  // namespace quorvel
#include "SaveBatchCommandTest.moc"
