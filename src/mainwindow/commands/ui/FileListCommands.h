#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPoint;

namespace quorvel {

class IColumnsAndCaptionsDialog;
class TFileListPanel;
class TFilterCommands;
class TFlatModeCommands;
class TFolderTreePanel;
class TImageData;
class TPanelContext;
class TTracksPanel;

// The property of a command or menu that holds its English caption; the file list's commands give
// every such one its caption again when the language changes.
inline constexpr const char *kEnglishCaption = "englishCaption";

// The file list's commands: navigation, views, hints and sorting, the folder-tree panel, favourite
// folders, the columns and the list's menus; the question before the list leaves its folder and
// what follows a rebuild; the busy hooks of reading every record.
class TFileListCommands : public QObject {
  Q_OBJECT

 public:
  // Builds the commands and the folder tree; nothing while no file list is shown.
  TFileListCommands(TPanelContext &context, TFilterCommands &filter, TFlatModeCommands &flatMode);

  // Captions of the commands and menus the file list adds, in the language of the moment.
  void SetCaptions();
  // The keys 0 to 5 rate while the list has the focus and shows the rating.
  void UpdateRatingShortcuts();
  // The list's layouts, sort fields, lines and folder history into the settings.
  void StoreSettings();
  // The columns-and-captions dialog; its command stays hidden without it.
  void SetColumnsDialog(std::shared_ptr<IColumnsAndCaptionsDialog> dialog);
  const QString &PreviousTreeFolder() const { return FPreviousTreeFolder; }
  TFolderTreePanel *FolderTree() const { return FFolderTree; }
  const QString &NextTreeFolder() const { return FNextTreeFolder; }

  // Set by the window: the question before unsaved changes are discarded (true: go on; declined, when
  // given: the user let them go), and a new list asks it again; the records a refresh reads again; the
  // tracks after a rebuild of the list (startupOptionsWait: the start-up options still wait); the
  // settings saved (light: only the histories and favourites).
  std::function<bool(bool offerNo, bool deferSave, bool *declined)> AskSaveChanges;
  std::function<void()> AskAgainBeforeDiscard;
  std::function<void(const std::vector<std::shared_ptr<TImageData>> &records)> OnRecordsReset;
  std::function<void(bool startupOptionsWait)> AfterFilesRebuild;
  std::function<void(bool light)> SaveSettings;

 private:
  TFileListPanel *List() const;
  void StoreFolderHistory();
  TTracksPanel *TracksPanel() const;
  QAction *FileListAction(const QString &name, const QString &caption = {}, const QString &menu = {},
                          bool checkable = false);
  void CreateColumnsCommands();
  void BuildSortMenu(QMenu *menu);
  // The sort command's hint: the sort column and direction.
  void UpdateSortHint();
  void BuildFavoritesMenu(QMenu *menu);
  void GoToNeighbourFolder(bool next);
  // The previous or next folder holding images, found once per folder ("X": none).
  QString NeighbourFolder(bool next);
  // Both neighbours, then the command states: the menus that offer them enable their commands.
  void FindNeighbourFolders();
  void ShowFileListMenu(const QPoint &globalPosition);
  void SetColumnsAndCaptions();

  TPanelContext &FContext;
  TFilterCommands &FFilter;
  TFlatModeCommands &FFlatMode;
  TFolderTreePanel *FFolderTree = nullptr;
  QString FPreviousTreeFolder;
  QString FNextTreeFolder;
  // The folder the user chose while a long operation ran (acTimerChangePath opens it).
  QString FWaitingPath;
  QTimer FAdjustWidthLater;
  std::shared_ptr<IColumnsAndCaptionsDialog> FColumnsDialog;
};

}  // namespace quorvel
