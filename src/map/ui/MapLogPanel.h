#pragma once

#include <QWidget>

class QAction;
class QDockWidget;
class QTextEdit;
class QToolBar;

namespace quorvel {

class TGoogleMap;
class TGoogleMapLogItem;

// The map log dock's content: every call the map made and every report it read, errors in red, in
// the system's fixed-pitch font. An error while the dock is hidden opens it showing errors only.
class TMapLogPanel : public QWidget {
  Q_OBJECT

 public:
  TMapLogPanel(TGoogleMap &map, QDockWidget *dock, QWidget *parent = nullptr);

  QToolBar *tbMapLog() const { return m_Toolbar; }
  QTextEdit *memMapLog() const { return m_Text; }
  QAction *acMapLogShowErrorsOnly() const { return m_ErrorsOnly; }
  QAction *acMapLogShowDateAndTime() const { return m_DateAndTime; }
  QAction *acMapLogClear() const { return m_Clear; }
  QAction *acMapLogSelectAll() const { return m_SelectAll; }
  QAction *acMapLogCopy2Clipbrd() const { return m_Copy; }
  // The map menu's "show errors": toggles errors-only while the dock is shown, else opens it so.
  QAction *acMapShowErrors() const { return m_ShowErrors; }

  void RebuildMapLog();
  void AddMapLogLine(const TGoogleMapLogItem &item);
  void MapLogItemAdded(const TGoogleMapLogItem &item);

 private:
  bool DockShown() const;
  void ShowDock();
  void ScrollToEnd();
  QAction *AddAction(const QString &name, const QString &caption, bool checkable);

  TGoogleMap &m_Map;
  QDockWidget *m_Dock;
  QToolBar *m_Toolbar;
  QTextEdit *m_Text;
  QAction *m_ErrorsOnly;
  QAction *m_DateAndTime;
  QAction *m_Clear;
  QAction *m_SelectAll;
  QAction *m_Copy;
  QAction *m_ShowErrors;
};

}  // namespace quorvel
