#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

namespace quorvel {

class TExifTool;
class TExifToolCommand;
class TExifToolCommandSettings;
class TFilterCommands;
class TPanelContext;

// The user's ExifTool commands in the window: offered in the Images menu and the file list's menu
// and run on the selected images; and ExifTool's release notice, opened by its command and once at
// start when a newer release is known; and once at start, the notice that ExifTool does not run.
class TExifToolCommandsHost : public QObject {
  Q_OBJECT

 public:
  // exifTool: the metadata panel's front end (null without one).
  TExifToolCommandsHost(TPanelContext &context, TExifToolCommandSettings &commands, TFilterCommands &filter,
                        TExifTool *exifTool);

  void SetCaptions();
  // ExifTool's front end has started: the notice is ready, and offered once when a newer release is known.
  // An ExifTool that did not answer is told of instead, once, with where it was looked for.
  void ExifToolReady();
  // Off in picture runs and tests: no notice of the start waits for a user.
  bool ShowStartDialogs = false;

  // Set by the window: the question before unsaved changes would be read over (true: go on); a step
  // run once the saves the answer started are done; the listed records of files a command wrote read
  // again; the settings saved.
  std::function<bool()> AskSaveChanges;
  std::function<void(std::function<void()> step)> AfterSaves;
  std::function<void(const QStringList &files)> ReadFilesAgain;
  std::function<void()> SaveSettings;

 private:
  void RebuildMenu(QMenu *menu);
  bool CheckExifToolExists();
  void RunCommand(const QString &name);
  // A writing command waited for the saves of its files: it runs when they all went through.
  void RunAfterSaves(const QString &name, const QStringList &files);
  void Run(TExifToolCommand &command, const QStringList &files);
  // Whether a save of one of the files waits or runs.
  bool AnyQueued(const QStringList &files) const;
  void ShowUpdateInformation();
  // Shows the notice and keeps the user's choice, in the settings file at once.
  void OfferUpdate(const QString &installedVersion);

  TPanelContext &FContext;
  TExifToolCommandSettings &FCommands;
  TFilterCommands &FFilter;
  TExifTool *FExifTool;
};

}  // namespace quorvel
