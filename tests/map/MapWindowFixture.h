#pragma once

#include <QAction>
#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "common/interaction/Prompt.h"
#include "mainwindow/window/ui/MainWindow.h"

namespace quorvel {

class TGoogleMap;
class TLocalOnlyInterceptor;
class TMapWindowHost;
class TTileSchemeHandler;

// A tile picture for a server on 127.0.0.1: the fill, a border when one is given, a label when
// one is given, so that screenshots tell the layers apart.
QByteArray TestTilePng(const QColor &fill, const QColor &border = QColor(), const QString &label = QString());

// The main window with the real map page, as the window tests of the map start it: scripted prompts,
// a browser that lets only local requests through, a home of its own.
class TMapWindowFixture : public QObject {
 protected:
  QTemporaryDir FHome;
  TScriptedPrompter FPrompter;
  std::unique_ptr<TfrmQuorvelMain> FWindow;
  TLocalOnlyInterceptor *FInterceptor = nullptr;
  // Set when the browser serves "qvtile" tiles itself.
  TTileSchemeHandler *FTileScheme = nullptr;

  // Before the window: the prompts go to the script and the browser's requests are guarded.
  void PrepareBrowser(bool tileScheme);
  // Makes and shows the window (prepare: settings and docks before it is shown), gives the map dock
  // that width (0: as it is) and waits until the window and the page are ready.
  bool OpenWindow(int mapWidth, const std::function<void()> &prepare = {});
  // The same on the folders of another home than FHome.
  bool OpenWindow(const TSettingsFolders &folders, int mapWidth, const std::function<void()> &prepare = {});

  TMapWindowHost &Host();
  TGoogleMap &Map();
  // The item of the map type menu with that text, the menu filled as when it opens; none when missing.
  QAction *MapTypeItem(const QString &name);
  // Runs a script in the page; "" when it gave no value.
  QString Eval(const QString &script);
  // The widget of the page that takes the mouse and the keys.
  QWidget *PageInput();
  // Where the middle of the page's element (a script expression) rests, in PageInput's coordinates:
  // pans, fades and scrolls of a busy machine end before a click lands.
  QPoint ElementCentre(const QString &element);
};

}  // namespace quorvel
