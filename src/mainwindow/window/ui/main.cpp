// The program's entry: our own options come off the command line first; the window does the rest.
#include "common/files/Logger.h"
#include "common/files/TempFiles.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/ui/MessageDialogs.h"
#include "common/ui/ProgramIcon.h"
#include "common/ui/TextQueryDialog.h"
#include "mainwindow/window/ui/ListDialogs.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/QuorvelApplication.h"
#include "mainwindow/window/ui/ScreenshotRun.h"
#include "mainwindow/window/ui/SessionEnd.h"
#include "mainwindow/window/ui/ThemeStyle.h"
#include "map/ui/MapView.h"
#include "platform/ChildProcesses.h"
#include "platform/ExitSignals.h"
#include "platform/SessionManagerConnection.h"
#include "platform/SingleInstance.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {

struct TOwnOptions {
  QString StateFile;
  QString ScreenshotFile;
  QByteArrayList Rest;  // the start-up options, byte for byte: a name may hold any byte
};

// From argv as the application left it (without Qt's own options); names, the "--" and what follows
// it, stay names.
TOwnOptions TakeOwnOptions(int argc, char *argv[], const QByteArrayList &names) {
  TOwnOptions options;
  for (int i = 1; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    if ((argument == "--state" || argument == "--screenshot") && i + 1 < argc) {
      (argument == "--state" ? options.StateFile : options.ScreenshotFile) = QFile::decodeName(argv[++i]);
    } else if (argument.startsWith("--state=")) {
      options.StateFile = QFile::decodeName(argument.mid(8));
    } else if (argument.startsWith("--screenshot=")) {
      options.ScreenshotFile = QFile::decodeName(argument.mid(13));
    } else {
      options.Rest.append(argument);
    }
  }
  options.Rest += names;
  return options;
}

// A picture run opens no dialog: questions get their default answer and go to the error output.
class TUnattendedPrompter : public quorvel::TPrompter {
 public:
  int Show(const quorvel::TPromptRequest &request) override {
    std::fprintf(stderr, "%s\n", request.Text.toLocal8Bit().constData());
    if (request.DefaultResult != quorvel::mrNone) return request.DefaultResult;
    return (request.Buttons & quorvel::mbOK) ? quorvel::mrOk : quorvel::mrCancel;
  }
};

// Hands the arguments to the running program; true when it took them.
bool HandOverToFirst(const QByteArrayList &arguments) {
  const QByteArray payload = quorvel::TStartupOptions::HandOverPayload(
      quorvel::TStartupOptions::MakePathsAbsolute(arguments, QDir::currentPath()));
  QString error;
  if (quorvel::TSingleInstance::SendToFirst(quorvel::TSingleInstance::DefaultFolder(quorvel::GetTempFolder()), payload,
                                            3000, error))
    return true;
  const QString message = QStringLiteral("Quorvel is already running but did not take the arguments: ") + error;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  // The offscreen platform has no one to read a message box.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
    QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), message);
  return false;
}

int Run(int argc, char *argv[]) {
  // The metadata panel's hex dump is a web view, which needs this before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The browser engine refuses to start its sandbox for the superuser and would end the program.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The toolkit sees no argument after "--": a file named "-platform" is no option of it.
  int optionCount = argc;
  QByteArrayList names;
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], quorvel::TStartupOptions::kNamesOnly) == 0) {
      optionCount = i;
      for (int j = i; j < argc; ++j) names.append(QByteArray(argv[j]));
      break;
    }
  quorvel::TQuorvelApplication application(optionCount, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  // The launcher finds the program's progress by its desktop file.
  QApplication::setDesktopFileName(QStringLiteral("quorvel"));
  QApplication::setStyle(new quorvel::TThemeStyle);
  const TOwnOptions options = TakeOwnOptions(optionCount, argv, names);

  // One running program: a later start hands its arguments over and ends. A picture run stands alone.
  std::unique_ptr<quorvel::TSingleInstance> instance;
  if (options.ScreenshotFile.isEmpty()) {
    instance = std::make_unique<quorvel::TSingleInstance>(
        quorvel::TSingleInstance::DefaultFolder(quorvel::GetTempFolder()),
        [](const QString &text) { quorvel::GLog(quorvel::lcError, text); });
    try {
      if (!instance->TryBecomeFirst()) return HandOverToFirst(options.Rest) ? 0 : 1;
    } catch (const std::exception &error) {
      std::fprintf(stderr, "%s\n", error.what());
      instance.reset();
    }
  }

  // From here on the system's request to end waits for the window, which ends as its close does.
  std::unique_ptr<quorvel::TExitSignals> exitSignals;
  try {
    exitSignals = std::make_unique<quorvel::TExitSignals>();
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  // A session manager that goes away leaves the program running, to end later as the user decides.
  quorvel::KeepRunningWithoutSessionManager();

  quorvel::TWidgetScreenCursor cursor;
  quorvel::SetScreenCursor(&cursor);
  quorvel::TMessageDialogPrompter dialogs;
  TUnattendedPrompter unattended;
  quorvel::SetPrompter(options.ScreenshotFile.isEmpty() ? static_cast<quorvel::TPrompter *>(&dialogs) : &unattended);
  quorvel::SetTextQuery(options.ScreenshotFile.isEmpty() ? quorvel::TTextQuery(quorvel::WidgetTextQuery)
                                                         : quorvel::TTextQuery(quorvel::CancelledTextQuery));

  // An unattended run reaches nothing beyond this machine, also from the map page.
  if (!options.ScreenshotFile.isEmpty() || !options.StateFile.isEmpty()) quorvel::TMapView::RestrictToLocalAddresses();

  // /CONFIG= names the settings file the window reads and writes.
  quorvel::TSettingsFolders folders = quorvel::TSettingsFolders::Defaults();
  {
    quorvel::TStartupOptions parsed;
    parsed.Parse(options.Rest);
    if (!parsed.ConfigFile.isEmpty()) folders.ConfigFile = QFileInfo(parsed.ConfigFile).absoluteFilePath();
  }

  int exitCode = 0;
  {
    auto window = std::make_unique<quorvel::TfrmQuorvelMain>(folders);
    QApplication::setWindowIcon(quorvel::ProgramIcon(window->Settings().ProgramFolder()));
    window->SetStateFile(options.StateFile);
    window->SetStartupArguments(options.Rest);
    // A picture run or one watched through its state file answers no dialog.
    window->SetShowStartDialogs(options.ScreenshotFile.isEmpty() && options.StateFile.isEmpty());
    quorvel::UseFileListDialogs(*window, window->Settings(), window->FileListCommands(), window->Rename());
    if (instance) instance->SetOnArguments([&window](const QByteArray &arguments) { window->HandOver(arguments); });
    if (exitSignals) new quorvel::TSessionEnd(*window, *exitSignals);
    std::unique_ptr<quorvel::TScreenshotRun> screenshot;
    if (!options.ScreenshotFile.isEmpty()) {
      window->resize(window->Settings().ScreenshotSizeX, window->Settings().ScreenshotSizeY);
      screenshot = std::make_unique<quorvel::TScreenshotRun>(*window, options.ScreenshotFile);
    }
    window->show();
    exitCode = QApplication::exec();
    if (screenshot) exitCode = screenshot->ExitCode();
    if (instance) instance->SetOnArguments(nullptr);
  }
  quorvel::SetPrompter(nullptr);
  quorvel::SetScreenCursor(nullptr);
  return exitCode;
}

}  // namespace

int main(int argc, char *argv[]) {
  // The browser engine's helpers outlive the application object: they wait for this process's end to
  // close their channels. None may outlive the program, so those still there are ended after a moment.
  quorvel::AdoptOrphanedDescendants();
  const int exitCode = Run(argc, argv);
  quorvel::ReapChildren("QtWebEngineProcess", 300);
  return exitCode;
}
