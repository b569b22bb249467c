// The program's entry: our own options come off the command line first; the window does the rest.
#include "common/Prompt.h"
#include "common/WaitCursor.h"
#include "common/ui/MessageDialogs.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/ScreenshotRun.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

struct TOwnOptions {
  QString StateFile;
  QString ScreenshotFile;
  QStringList Rest;  // the start-up options
};

TOwnOptions TakeOwnOptions(const QStringList &arguments) {
  TOwnOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    if ((argument == QLatin1String("--state") || argument == QLatin1String("--screenshot")) &&
        i + 1 < arguments.size()) {
      (argument == QLatin1String("--state") ? options.StateFile : options.ScreenshotFile) = arguments[++i];
    } else if (argument.startsWith(QLatin1String("--state="))) {
      options.StateFile = argument.mid(8);
    } else if (argument.startsWith(QLatin1String("--screenshot="))) {
      options.ScreenshotFile = argument.mid(13);
    } else {
      options.Rest.append(argument);
    }
  }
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

}  // namespace

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const TOwnOptions options = TakeOwnOptions(QApplication::arguments());

  quorvel::TWidgetScreenCursor cursor;
  quorvel::SetScreenCursor(&cursor);
  quorvel::TMessageDialogPrompter dialogs;
  TUnattendedPrompter unattended;
  quorvel::SetPrompter(options.ScreenshotFile.isEmpty() ? static_cast<quorvel::TPrompter *>(&dialogs) : &unattended);

  int exitCode = 0;
  {
    auto window = std::make_unique<quorvel::TfrmQuorvelMain>();
    window->SetStateFile(options.StateFile);
    std::unique_ptr<quorvel::TScreenshotRun> screenshot;
    if (!options.ScreenshotFile.isEmpty()) {
      window->resize(window->Settings().ScreenshotSizeX, window->Settings().ScreenshotSizeY);
      screenshot = std::make_unique<quorvel::TScreenshotRun>(*window, options.ScreenshotFile);
    }
    window->show();
    exitCode = QApplication::exec();
    if (screenshot) exitCode = screenshot->ExitCode();
  }
  quorvel::SetPrompter(nullptr);
  quorvel::SetScreenCursor(nullptr);
  return exitCode;
}
