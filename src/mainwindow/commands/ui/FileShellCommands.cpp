/*
 * Adds two commands that hand the focused file to the desktop, placed in the File menu ahead of
 * the rename command. Both ask FocusedFile for the path and take an empty string as no usable
 * file: opening then does nothing, while the file manager command falls back to the list's folder
 * if there is a file list.
 */
#include "mainwindow/commands/ui/FileShellCommands.h"

#include "common/text/Translation.h"
#include "common/ui/DesktopOpen.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/DesktopFileMenu.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ui/PanelContext.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

namespace quorvel {

TFileShellCommands::TFileShellCommands(TPanelContext &context)
    : QObject(context.Window().Widget()), FContext(context) {
  QMenu *file = context.Menu(QStringLiteral("mnuFile"));
  QAction *before = context.Action(QStringLiteral("acFilesRename"));
  const auto add = [&](const char *name, const char *caption, void (TFileShellCommands::*work)()) {
    auto *action = new QAction(context.Window().Widget());
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty(kEnglishCaption, QString::fromLatin1(caption));
    action->setText(TranslateText(QString::fromLatin1(caption)));
    context.Commands().AddAction(action);
    // Added to the window as well as to the menu, so that a shortcut given to the command works
    // throughout the window.
    context.Window().Widget()->addAction(action);
    // Inserting before the same action each time keeps the order of the add calls: open, show in
    // the file manager, rename.
    file->insertAction(before, action);
    connect(action, &QAction::triggered, this, work);
  };
  add("acFilesOpenWithStandardApp", "Open with Default Program", &TFileShellCommands::OpenWithStandardApp);
  add("acFilesOpenInExplorer", "Show in File Manager", &TFileShellCommands::OpenInFileManager);
}

// The result is empty in three cases: the context has no selection, no item has the focus, or the
// item's name is not text.
QString TFileShellCommands::FocusedFile() const {
  const TMyExplorerItem *item = FContext.HasSelection() ? FContext.Selection().FocusedItem() : nullptr;
  // A name that is no text names no file to hand on.
  return item && item->NameIsText() ? item->GetFilePath() : QString();
}

void TFileShellCommands::OpenWithStandardApp() {
  const QString file = FocusedFile();
  if (!file.isEmpty()) OpenWithDesktop(FContext.Window().Widget(), QUrl::fromLocalFile(file));
}

void TFileShellCommands::OpenInFileManager() {
  const QString file = FocusedFile();
  if (!file.isEmpty()) ShowInFileManager(FContext.Window().Widget(), {file});
  else if (FContext.HasFileList()) OpenWithDesktop(FContext.Window().Widget(), QUrl::fromLocalFile(FContext.ListFolder()));
}

}  // namespace quorvel
