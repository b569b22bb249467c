#pragma once

#include <QObject>
#include <QString>

namespace quorvel {

class TPanelContext;

// The file list's files handed to the desktop: the focused file opened by its default program
// (acFilesOpenWithStandardApp), and the focused file shown in the file manager, or the list's folder
// opened without a focused file (acFilesOpenInExplorer).
class TFileShellCommands : public QObject {
  Q_OBJECT

 public:
  explicit TFileShellCommands(TPanelContext &context);

 private:
  // None without a focused file.
  QString FocusedFile() const;
  void OpenWithStandardApp();
  void OpenInFileManager();

  TPanelContext &FContext;
};

}  // namespace quorvel
