#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace quorvel {

class IRenameDialogs;
class TMyExplorerItem;
class TPanelContext;

// Renaming: the template rename of the selected files and the in-place rename of a name in the list;
// the general rename key renames a track file while the tracks tree has the focus on one.
class TRenameCommands : public QObject {
  Q_OBJECT

 public:
  explicit TRenameCommands(TPanelContext &context);

  // The rename command's dialogs; the command stays hidden without them.
  void SetDialogs(std::shared_ptr<IRenameDialogs> dialogs);
  // The rename entries tell the general rename key.
  void SetCaptions();

 private:
  void RenameFiles();
  // The item's file was renamed on disk: the list's item, with its record, takes the new path.
  void FollowRename(TMyExplorerItem &item, const QString &newPath);
  // Says why an in-place rename was refused: a file of the name exists, or the rename failed.
  void TellRenameRefused(const QString &path, const QString &target);

  TPanelContext &FContext;
  std::shared_ptr<IRenameDialogs> FDialogs;
};

}  // namespace quorvel
