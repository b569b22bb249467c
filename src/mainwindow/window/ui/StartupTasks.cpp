/*
 * Asks, reports and checks what is due around the window's start, reaching the window, settings,
 * actions and save queue through one shared panel context. The three public methods do not call
 * each other, so their order is the caller's choice. Dialogs run modally, and each step waits for
 * the one before it; only the clean-up of temporary folders runs on a pool thread. Changed
 * settings are collected in one flag and written once at the end.
 */
#include "mainwindow/window/ui/StartupTasks.h"

#include "common/base/SafeFormat.h"
#include "common/files/PoolJob.h"
#include "common/files/TempFiles.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "settings/ui/AboutNew.h"

#include <QAction>
#include <QStringList>

namespace quorvel {

// The window's widget is the parent and deletes this object with itself; the context is held by
// reference and must outlive it.
TStartupTasks::TStartupTasks(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {}

bool TStartupTasks::OfferEarlierChanges() {
  TImageDataQueue *queue = FContext.SaveQueue();
  if (!queue || queue->GetUnsavedCount() == 0) return false;
  TPromptRequest request;
  request.Owner = FContext.Window().Widget();
  request.Text = SafeWideFormat(
      TranslateText(QStringLiteral(
          "There are still %d changed images not saved which have been\r\nedited in a last Quorvel session.\r\n\r\n"
          "Do you want to see these images now to maybe save the changes?\r\nIf not, all your previous changes "
          "will be discarded!")),
      {queue->GetUnsavedCount()});
  request.Kind = mtConfirmation;
  // Cancel, also closing the box, decides nothing: the changes wait for the next start.
  request.Buttons = mbYes | mbNo | mbCancel;
  const int answer = GetPrompter()->Show(request);
  if (answer == mrNo) queue->ClearUnsaved();
  // False stands for No, Cancel and an empty or absent queue alike, so the caller cannot tell from
  // it whether changes are still waiting.
  return answer == mrYes;
}

void TStartupTasks::ReportUnknownArguments() {
  const TStartupOptions &options = FContext.Window().StartupOptions();
  if (options.UnknownArgumentCount() == 0) return;
  QStringList unknown;
  for (int i = 0; i < options.UnknownArgumentCount(); ++i)
    unknown << QString::fromUtf8(options.GetUnknownArgument(i));
  // The arguments go in as values, one to a line, so a percent sign typed by the user never
  // becomes part of the pattern.
  const QString text = SafeWideFormat(
      QStringLiteral("%s\r\n\r\n%s\r\n\r\n%s\r\n\r\n%s"),
      {TranslateText(QStringLiteral("Quorvel has been started with unknown parameters:")), unknown.join(QStringLiteral("\r\n")),
       TranslateText(QStringLiteral("The following parameters can be used for starting Quorvel:")),
       TStartupOptions::GetUsageText()});
  MessageDlgCentered(FContext.Window().Widget(), text, mtWarning, mbOK);
}

void TStartupTasks::RunAfterStartChecks() {
  // What killed runs left in the temporary folder (unpacked archives can be thousands of files) goes
  // beside the window.
  StartPoolJob(*QThreadPool::globalInstance(), [] { RemoveDeadRunFolders(); });
  TSettings &settings = FContext.Settings();
  bool save = false;
  if (ShowStartDialogs && settings.OptionsShowOnStartup) ShowAboutBox();
  // The notice below hangs on this flag alone: while it is set, the notice is skipped even if the
  // settings dialog is not shown.
  if (settings.ShowOptionsInitially) {
    if (ShowStartDialogs) FContext.Action(QStringLiteral("acSettings"))->trigger();
  } else if (settings.TimeZoneSaveToExif && !settings.TimeZoneSaveToExifResetted) {
    MessageDlgCentered(
        FContext.Window().Widget(),
        SafeWideFormat(
            TranslateText(QStringLiteral(
                "The following option was activated in the program settings:\r\n\r\n\"%s\"\r\n\r\nThis option has "
                "been deactivated now because some photo programs don't show\r\nthe photo taken date anymore when "
                "using this option. You can reenable\r\nthe option in the program settings.")),
            {TranslateText(QStringLiteral("Save Time Zone to Exif Data"))}),
        mtInformation, mbOK);
    {
      // Locked for the assignment only; the message box before it and the save after it run
      // without this lock.
      const auto guard = settings.Lock();
      settings.TimeZoneSaveToExif = false;
    }
    save = true;
  }
  if (settings.AutocheckForUpdate && !FUpdateChecked && CheckForUpdates) {
    // Set before the call, so a second run of these checks does not ask again, whatever the first
    // one returned.
    FUpdateChecked = true;
    // The call stands first because || stops at a true left side: with save already true, the
    // reverse order would skip the update check.
    save = CheckForUpdates(false, true) || save;
  }
  // Calling an empty std::function throws, hence the test for a callback the window has not set.
  if (save && SaveSettings) SaveSettings();
}

void TStartupTasks::ShowAboutBox() {
  TfrmAboutNew about(FContext.Window().Widget(), FContext.Settings());
  about.SetShowOnStartupVisible(true);
  about.exec();
}

}  // namespace quorvel
