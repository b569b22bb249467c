#pragma once

#include "mainwindow/commands/FilterApplication.h"

#include <QList>
#include <QObject>

#include <memory>

class QLabel;
class QStatusBar;

namespace quorvel {

class TFileFilter;
class TImageSearch;
class TPanelContext;

// The named searches of the settings, by name and condition.
QList<TNamedSearch> NamedSearches(const TImageSearch &search);

// The file list's filter: the quick-filter menus, switching and applying the filter, the commands
// that show changed or unchanged files, and the label that tells the list's mode.
class TFilterCommands : public QObject {
  Q_OBJECT

 public:
  // The mode label goes into the status bar.
  TFilterCommands(TPanelContext &context, QStatusBar &statusBar);
  ~TFilterCommands() override;

  TFileFilter &Filter() const { return *FFilter; }
  void SetFilterOn(bool on);
  // Switches the filter on when it has conditions, off when not; onlyWhenOn: only a filter that is on.
  void AfterFilterChange(bool onlyWhenOn);
  // Hides the files the filter refuses; conditions on metadata read every record first.
  void ApplyFilter();
  void UpdateModeLabels();
  // The filter as the settings keep it: read after the settings were loaded, stored before they are
  // saved.
  void LoadSettings();
  void StoreSettings();

 private:
  void ShowChangedCommand(bool changed, bool unchanged);
  void RebuildFileTypeMenu();
  void RebuildRatingMenu();

  TPanelContext &FContext;
  std::unique_ptr<TFileFilter> FFilter;
  QLabel *FModeLabel;
  bool FFilesHidden = false;  // the show-changed commands hide some files
};

}  // namespace quorvel
