#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quorvel {

class TExportGoogleEarthSettings;
class TExportGoogleEarthThread;
class TfrmExportGoogleEarth;
class TGoogleMap;
class TMapObject;
class TMapObjectsOnMap;
class TMapWindowHost;
class TPanelContext;

// The window's side of the map objects and of the KML/KMZ export: the map panel's objects menu, the
// object opened from a file, the objects dialog, and the export with its worker thread.
class TMapObjectsHost : public QObject {
  Q_OBJECT

 public:
  TMapObjectsHost(TPanelContext &context, TMapWindowHost &map);
  // Stops a running export and unhooks the objects.
  ~TMapObjectsHost() override;

  TMapObject &OpenedObject() const { return *FOpened; }
  TMapObjectsOnMap &OnMap() const { return *FOnMap; }
  TExportGoogleEarthThread *ExportThread() const { return FExportThread.get(); }

  // The captions of the objects' commands and menu, again after a language switch.
  void SetCaptions();
  // The objects menu as it opens: the open command, the opened object, the list's objects, all,
  // none and the dialog.
  void RebuildObjectsMenu(QMenu *menu);
  void ToggleObject(TMapObject *object, bool ctrl);
  void OpenObjectFile(const QString &fileName);
  void EditObjects();
  // Both export commands; folderMode tells the hidden folder export.
  void ExportGoogleEarth(bool folderMode);
  // Ends a running export and frees it (its options are saved then).
  void StopExportThread();

  // What a user would choose: replaced in tests. The export dialog runs modally and answers OK.
  std::function<bool(TfrmExportGoogleEarth &dialog)> RunExportDialog;
  std::function<QString(const QString &folder, const QString &name)> ChooseKmzFile;
  std::function<bool(QString &baseFolder, QString &name)> ChooseExportFolder;
  std::function<QString(const QString &folder)> ChooseObjectFile;
  std::function<void(const QString &target)> OpenExport;
  std::function<void(int number)> ShowHint;

 private:
  void CreateCommands();
  void PageStateChanged();
  void OnExportThreadTerminate();

  TPanelContext &FContext;
  TMapWindowHost &FMapHost;
  TGoogleMap &FMap;
  std::unique_ptr<TMapObject> FOpened;
  std::unique_ptr<TMapObjectsOnMap> FOnMap;
  std::unique_ptr<TExportGoogleEarthThread> FExportThread;
  // The handler this side put itself in front of; given back when it goes.
  std::function<void()> FPreviousPageStateChanged;
  QString FLastKmzFile;
  QString FLastFolderName;  // the name of the last folder export of this run
  bool FExportBusy = false;
};

}  // namespace quorvel
