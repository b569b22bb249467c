#pragma once

#include <QMenu>
#include <QStringList>

#include <functional>

namespace quorvel {

struct TDesktopApplication;

// Shows the files in the desktop's file manager; when none shows them, an error centred on the owner
// says so (also when that is known only later, from the file manager's answer).
void ShowInFileManager(QWidget *owner, const QStringList &paths);

// The desktop's menu for files, which the list shows in the place of its own when the settings ask
// for it: the files opened by their default applications, "Open With" every application registered
// for all their types, the files shown in the file manager, and their properties where the file
// manager offers them. Made for one selection; it deletes itself once closed.
class TDesktopFileMenu : public QMenu {
 public:
  TDesktopFileMenu(const QStringList &paths, QWidget *parent);

 private:
  using TWork = std::function<void(const QStringList &paths)>;

  QAction *AddEntry(QMenu *menu, const QString &name, const QString &caption, TWork work);
  void AddApplications();
  // Runs the work on the menu's files and shows what failed.
  void Run(const TWork &work);

  QStringList FPaths;
};

}  // namespace quorvel
