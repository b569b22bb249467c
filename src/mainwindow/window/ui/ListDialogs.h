#pragma once

#include "mainwindow/commands/RenameDialogs.h"
#include "mainwindow/filelist/ColumnsDialog.h"

class QWidget;

namespace quorvel {

class TFileListCommands;
class TRenameCommands;
class TSettings;

// The columns command's dialog: the list's sets and values in the built columns-and-captions dialog,
// its named layouts kept in the settings file.
class TColumnsAndCaptionsDialog : public IColumnsAndCaptionsDialog {
 public:
  TColumnsAndCaptionsDialog(QWidget *owner, const TSettings &settings) : FOwner(owner), FSettings(settings) {}
  bool Execute(TFileListLayouts &layouts, TColumnsDialogValues &values, bool thumbnailPage,
               const std::function<void()> &onChange) override;

 private:
  QWidget *FOwner;
  const TSettings &FSettings;
};

// The rename command's dialogs: the text-template editor for file names and the list of new names.
class TRenameFilesDialogs : public IRenameDialogs {
 public:
  TRenameFilesDialogs(QWidget *owner, const TSettings &settings) : FOwner(owner), FSettings(settings) {}
  bool EditTemplate(TRenameTemplateRequest &request) override;
  TNamesAnswer ShowNewNames(const QStringList &oldNames, const QStringList &newNames) override;
  void ShowResults(const std::vector<TRenameResult> &results) override;

 private:
  QWidget *FOwner;
  const TSettings &FSettings;
};

// Gives the file list's columns command and the rename command their dialogs, owned by the window.
void UseFileListDialogs(QWidget &window, const TSettings &settings, TFileListCommands &list, TRenameCommands &rename);

}  // namespace quorvel
