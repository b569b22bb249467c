#pragma once

#include <QObject>

#include <functional>

class QMenu;

namespace quorvel {

class TExifTool;
class TExifToolCommandSettings;
class TFilterCommands;
class TPanelContext;

// The user's ExifTool commands in the window: offered in the Images menu and the file list's menu
// and run on the selected images; and ExifTool's release notice, opened by its command and once at
// start when a newer release is known.
class TExifToolCommandsHost : public QObject {
  Q_OBJECT

 public:
  // exifTool: the metadata panel's front end (null without one).
  TExifToolCommandsHost(TPanelContext &context, TExifToolCommandSettings &commands, TFilterCommands &filter,
                        TExifTool *exifTool);

  void SetCaptions();
  // ExifTool's front end has started: the notice is ready, and offered once when a newer release is known.
  void ExifToolReady();

  // Set by the window: the question before unsaved changes would be read over (true: go on); the
  // settings saved.
  std::function<bool()> AskSaveChanges;
  std::function<void()> SaveSettings;

 private:
  void RebuildMenu(QMenu *menu);
  bool CheckExifToolExists();
  void RunCommand(const QString &name);
  void ShowUpdateInformation();
  // Shows the notice and keeps the user's choice, in the settings file at once.
  void OfferUpdate(const QString &installedVersion);

  TPanelContext &FContext;
  TExifToolCommandSettings &FCommands;
  TFilterCommands &FFilter;
  TExifTool *FExifTool;
};

}  // namespace quorvel
