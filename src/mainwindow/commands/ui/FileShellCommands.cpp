#include "mainwindow/commands/ui/FileShellCommands.h"

#include "common/text/Translation.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "platform/FileManager.h"

#include <QAction>
#include <QDesktopServices>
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
    context.Window().Widget()->addAction(action);
    file->insertAction(before, action);
    connect(action, &QAction::triggered, this, work);
  };
  add("acFilesOpenWithStandardApp", "Open with Default Program", &TFileShellCommands::OpenWithStandardApp);
  add("acFilesOpenInExplorer", "Show in File Manager", &TFileShellCommands::OpenInFileManager);
}

void TFileShellCommands::OpenWithStandardApp() {
  if (!FContext.HasFileList()) return;
  const QString file = FContext.FileList().GetFocusedFileName();
  if (!file.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TFileShellCommands::OpenInFileManager() {
  if (!FContext.HasFileList()) return;
  const QString file = FContext.FileList().GetFocusedFileName();
  if (!file.isEmpty()) ShowFileInExplorer(file);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(FContext.FileList().GetCurrentFolder()));
}

}  // namespace quorvel
