/*
 * Builds a menu of desktop actions for a fixed list of files and carries out the chosen one. The
 * constructor fills the menu once, and every entry keeps a piece of work that receives the menu's
 * paths when triggered. Run calls that work and turns a std::runtime_error into a message box, so
 * work that fails reports it by throwing.
 */
#include "mainwindow/filelist/ui/DesktopFileMenu.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "platform/DesktopApplications.h"
#include "platform/FileManager.h"

#include <QDir>
#include <QIcon>
#include <QPointer>

#include <stdexcept>

namespace quorvel {

namespace {

QIcon ApplicationIcon(const TDesktopApplication &application) {
  if (application.IconName.isEmpty()) return {};
  return QDir::isAbsolutePath(application.IconName) ? QIcon(application.IconName) : QIcon::fromTheme(application.IconName);
}

void ShowProperties(const QStringList &paths) {
  if (!ShowFileProperties(paths)) throw std::runtime_error("The file manager could not show the properties.");
}

}  // namespace

void ShowInFileManager(QWidget *owner, const QStringList &paths) {
  // This may be called after the function has returned, so it holds the owner weakly: a widget
  // deleted meanwhile reads as null.
  const auto failed = [owner = QPointer<QWidget>(owner)] {
    MessageDlgCentered(owner, Tr("The file manager could not be opened."), mtError, mbOK);
  };
  if (!ShowFilesInExplorer(paths, failed)) failed();
}

TDesktopFileMenu::TDesktopFileMenu(const QStringList &paths, QWidget *parent) : QMenu(parent), FPaths(paths) {
  setObjectName(QStringLiteral("popupmnuDesktopFiles"));
  setAttribute(Qt::WA_DeleteOnClose);
  AddApplications();
  addSeparator();
  // The owner is the menu's parent, since the menu deletes itself on closing and a failure may be
  // reported after that.
  AddEntry(this, QStringLiteral("acDesktopShowInFileManager"), Tr("Show in File Manager"),
           [owner = parentWidget()](const QStringList &paths) { ShowInFileManager(owner, paths); });
  if (FileManagerOffersProperties())
    AddEntry(this, QStringLiteral("acDesktopProperties"), Tr("Properties"), &ShowProperties);
}

QAction *TDesktopFileMenu::AddEntry(QMenu *menu, const QString &name, const QString &caption, TWork work) {
  QAction *entry = menu->addAction(caption);
  entry->setObjectName(name);
  connect(entry, &QAction::triggered, this, [this, work = std::move(work)] { Run(work); });
  return entry;
}

void TDesktopFileMenu::AddApplications() {
  // "Open" names the default application when all the files share it.
  const TDesktopApplication shared = FPaths.isEmpty() ? TDesktopApplication{} : DefaultApplicationForFile(FPaths.front());
  // Two files with the same default give "Open with" and its name. If their defaults differ, or
  // one has none, the entry is a plain "Open", still enabled. With no default at all, or no files,
  // it is disabled.
  bool anyDefault = false;
  bool oneDefault = true;
  for (const QString &path : FPaths) {
    const QString id = DefaultApplicationForFile(path).Id;
    anyDefault = anyDefault || !id.isEmpty();
    oneDefault = oneDefault && id == shared.Id;
  }
  const bool named = oneDefault && !shared.Id.isEmpty();
  QAction *open = AddEntry(this, QStringLiteral("acDesktopOpen"), named ? Tr("Open with %1").arg(shared.Name) : Tr("Open"),
                           &OpenWithDefaultApplications);
  open->setEnabled(anyDefault);
  if (named) open->setIcon(ApplicationIcon(shared));

  QMenu *openWith = addMenu(Tr("Open With"));
  openWith->setObjectName(QStringLiteral("subDesktopOpenWith"));
  const std::vector<TDesktopApplication> applications = ApplicationsForFiles(FPaths);
  openWith->setEnabled(!applications.empty());
  // The id is copied into the entry, as the vector is gone when the user picks one.
  for (const TDesktopApplication &application : applications)
    AddEntry(openWith, application.Id, application.Name, [id = application.Id](const QStringList &paths) {
      LaunchApplication(id, paths);
    })->setIcon(ApplicationIcon(application));
}

void TDesktopFileMenu::Run(const TWork &work) {
  try {
    work(FPaths);
  } catch (const std::runtime_error &error) {
    MessageDlgCentered(parent(), QString::fromStdString(error.what()), mtError, mbOK);
  }
}

}  // namespace quorvel
