// What the window does once it stands, built without the window: the question about an earlier run's
// unsaved changes, the report of unknown arguments and the checks after the start.
#include "mainwindow/window/ui/StartupTasks.h"

#include "../../support/ModalTesting.h"
#include "../../support/RecordTestSupport.h"
#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "common/storage/StreamEncoding.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "settings/ui/AboutNew.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

namespace quorvel {

namespace {

// Leaves a queue file as a run that ended before it saved leaves it: the photos with a changed city.
bool LeaveEarlierChanges(const TSettings &settings, const QStringList &photos) {
  const QString folder = settings.GetDefaultDataFolder() + QStringLiteral("queue/");
  QFile file(folder + QStringLiteral("20200101-000000000.que"));
  if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)) return false;
  StreamWriteInt(file, 1);
  StreamWriteInt(file, static_cast<qint32>(photos.size()));
  for (const QString &photo : photos) {
    const TImageDataPtr record = test::ReadRecord(photo);
    record->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Oslo")));
    record->SaveToStream(file);
  }
  return true;
}

}  // namespace

class StartupTasksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The changes an earlier run left are offered with their number. Yes shows them; No discards them for
  // good; a question closed without an answer keeps them for the next start. Without such changes, or
  // without a save queue, nothing is asked.
  void anEarlierRunsChangesAreOffered() {
    struct Case {
      const char *name;
      bool left;     // an earlier run left changes
      bool noQueue;  // the save queue could not be made
      int answer;    // mrNone: not asked
      bool shown;
      int nextStart;  // the changes the next start offers
    };
    const Case cases[] = {
        {"shown", true, false, mrYes, true, 2},
        {"discarded", true, false, mrNo, false, 0},
        {"left for later", true, false, mrCancel, false, 2},
        {"none left", false, false, mrNone, false, 0},
        {"no queue", true, true, mrNone, false, 2},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList photos =
          test::CopyPhotos(bench.Home.Path(QStringLiteral("photos")), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY2(!photos.isEmpty(), c.name);
      if (c.left) QVERIFY2(LeaveEarlierChanges(*bench.Settings, photos), c.name);
      {
        std::optional<TImageDataQueue> queue;
        if (!c.noQueue) {
          queue.emplace(*bench.Settings, 1);
          bench.Context.SetSaveQueue(&*queue);
        }
        TStartupTasks tasks(bench.Context);
        TScriptedPrompter prompter;
        if (c.answer != mrNone) prompter.Answer(c.answer);
        QVERIFY2(tasks.OfferEarlierChanges() == c.shown, c.name);
        QVERIFY2(prompter.Requests().size() == (c.answer != mrNone ? 1 : 0), c.name);
        if (c.answer != mrNone)
          QVERIFY2(prompter.Requests().first().Text.contains(QLatin1String("still 2 changed images")), c.name);
        bench.Context.SetSaveQueue(nullptr);
      }
      TImageDataQueue next(*bench.Settings, 1);
      QVERIFY2(next.GetUnsavedCount() == c.nextStart, c.name);
    }
  }

  // The arguments not understood are listed with the usage text; without them nothing is said.
  void unknownArgumentsAreReportedWithTheUsage() {
    for (const QByteArrayList &unknown : {QByteArrayList{}, QByteArrayList{"-nonsense", "/WHAT=ever"}}) {
      test::THostBench bench;
      bench.Window.StartupOptions().UnknownArguments = unknown;
      TStartupTasks tasks(bench.Context);
      TScriptedPrompter prompter;
      if (!unknown.isEmpty()) prompter.Answer(mrOk);
      tasks.ReportUnknownArguments();
      QCOMPARE(prompter.Requests().size(), unknown.isEmpty() ? 0 : 1);
      if (unknown.isEmpty()) continue;
      const TPromptRequest &request = prompter.Requests().first();
      QCOMPARE(request.Kind, mtWarning);
      QVERIFY(request.Text.contains(QStringLiteral("-nonsense\r\n/WHAT=ever")));
      QVERIFY(request.Text.endsWith(TStartupOptions::GetUsageText()));
    }
  }

  // After the start: the about box (with its start option) when the settings ask for it; the settings
  // dialog at a first start, else the notice that the zone option was switched off; the update check
  // once a run. Dialogs that wait for a user come only when the window may show them. The settings are
  // saved when something in them changed.
  void theChecksAfterTheStart() {
    struct Case {
      const char *name;
      bool dialogs;  // ShowStartDialogs
      bool aboutAtStart;
      bool firstStart;
      bool zoneToExif;
      bool autocheck;
      bool checkChanged;  // what the update check returns
      bool aboutShown;
      bool settingsOpened;
      bool zoneNotice;
      int saved;
    };
    const Case cases[] = {
        {"nothing to do", true, false, false, false, false, false, false, false, false, 0},
        {"about box", true, true, false, false, false, false, true, false, false, 0},
        {"about box in a picture run", false, true, false, false, false, false, false, false, false, 0},
        {"first start", true, false, true, true, false, false, false, true, false, 0},
        {"first start in a picture run", false, false, true, false, false, false, false, false, false, 0},
        {"zone option switched off", false, false, false, true, false, false, false, false, true, 1},
        {"update check changed the settings", false, false, false, false, true, true, false, false, false, 1},
        {"update check changed nothing", false, false, false, false, true, false, false, false, false, 0},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      TSettings &settings = *bench.Settings;
      settings.OptionsShowOnStartup = c.aboutAtStart;
      settings.ShowOptionsInitially = c.firstStart;
      settings.TimeZoneSaveToExif = c.zoneToExif;
      settings.TimeZoneSaveToExifResetted = false;
      settings.AutocheckForUpdate = c.autocheck;
      TStartupTasks tasks(bench.Context);
      tasks.ShowStartDialogs = c.dialogs;
      int checks = 0;
      int saved = 0;
      tasks.CheckForUpdates = [&](bool manual, bool silent) {
        ++checks;
        return !manual && silent && c.checkChanged;
      };
      tasks.SaveSettings = [&saved] { ++saved; };
      int settingsOpened = 0;
      connect(bench.Context.Action(QStringLiteral("acSettings")), &QAction::triggered, this, [&settingsOpened] { ++settingsOpened; });
      TScriptedPrompter prompter;
      if (c.zoneNotice) prompter.Answer(mrOk);
      TModalCatcher modals;
      bool startOptionShown = false;
      modals.Look = [&startOptionShown](QWidget &modal) {
        if (auto *about = qobject_cast<TfrmAboutNew *>(&modal)) startOptionShown = about->cbtnShowSplashOnStartup->isVisible();
      };

      tasks.RunAfterStartChecks();
      QVERIFY2(modals.Shown == (c.aboutShown ? QStringList{QStringLiteral("quorvel::TfrmAboutNew")} : QStringList()),
               c.name);
      QVERIFY2(startOptionShown == c.aboutShown, c.name);
      QVERIFY2(settingsOpened == (c.settingsOpened ? 1 : 0), c.name);
      QVERIFY2(prompter.Requests().size() == (c.zoneNotice ? 1 : 0), c.name);
      if (c.zoneNotice)
        QVERIFY2(prompter.Requests().first().Text.contains(QLatin1String("\"Save Time Zone to Exif Data\"")), c.name);
      QVERIFY2(settings.TimeZoneSaveToExif == (c.zoneToExif && !c.zoneNotice), c.name);
      QVERIFY2(checks == (c.autocheck ? 1 : 0), c.name);
      QVERIFY2(saved == c.saved, c.name);

      // A second time in the same run the update check is not made again.
      tasks.ShowStartDialogs = false;
      tasks.RunAfterStartChecks();
      QVERIFY2(checks == (c.autocheck ? 1 : 0), c.name);
    }
  }
};

QUORVEL_TEST_MAIN(StartupTasksTest)

}  // namespace quorvel
#include "StartupTasksTest.moc"
