// The file list's filter: the quick-filter menus, switching and applying the filter, the commands
// that show changed or unchanged files, and the mode label.
#include "common/Translation.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "search/ImageSearch.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace quorvel {

namespace {

// The filter menu's rating entries: caption, rating, operator (0 equal, 3 at most, 5 at least).
struct TRatingEntry {
  QString Caption;
  // A negative rating marks a separator. RebuildRatingMenu tests this before it looks at the
  // caption or the operator.
  int Rating;
  int Operator;
};

// Built anew on each call, so "No Rating" is translated into the current language. The result has
// twelve entries: no rating, five minimums, a separator and five maximums. For i = 3 the loops
// give ">= 3" with operator 5 and "<= 3" with operator 3.
QList<TRatingEntry> RatingEntries() {
  QList<TRatingEntry> entries{{TranslateText(QStringLiteral("No Rating")), 0, 0}};
  for (int i = 1; i <= 5; ++i) entries.append({QStringLiteral(">= %1").arg(i), i, 5});
  entries.append({QString(), -1, -1});  // a separator
  for (int i = 1; i <= 5; ++i) entries.append({QStringLiteral("<= %1").arg(i), i, 3});
  return entries;
}

}  // namespace

// The filter is created first because the handlers and the rule input connected below dereference
// it without a check.
void TfrmQuorvelMain::CreateFilterCommands() {
  TDataCommandsState &data = *FDataCommands;
  data.Filter = std::make_unique<TFileFilter>(&FSettings->FileFormatGroups());

  QMenu *filterMenu = Menu(QStringLiteral("mnuView"))->addMenu(QString());
  filterMenu->setObjectName(QStringLiteral("subFilesFilter2"));
  FMenus.insert(filterMenu->objectName(), filterMenu);
  filterMenu->addAction(Action(QStringLiteral("acFilesFilterEnabled")));
  filterMenu->addAction(Action(QStringLiteral("acFilesFilterReset")));
  QMenu *fileType = filterMenu->addMenu(QString());
  fileType->setObjectName(QStringLiteral("subFilesFilterFiletype"));
  // Registered under its object name, by which RebuildFileTypeMenu fetches it again through
  // Menu().
  FMenus.insert(fileType->objectName(), fileType);
  QMenu *rating = filterMenu->addMenu(QString());
  rating->setObjectName(QStringLiteral("subFilesFilterRating"));
  FMenus.insert(rating->objectName(), rating);
  // The null entry stands for a separator between the position commands and the changed/unchanged
  // commands.
  const char *const items[] = {"acFilesFilterGeocodedShowEmpties", "acFilesFilterGeocodedShowFilled", nullptr,
                               "acFilesShowChangedOnly", "acFilesShowUnchangedOnly", "acFilesShowChangedAndUnchanged"};
  for (const char *name : items) {
    if (!name) {
      filterMenu->addSeparator();
      continue;
    }
    filterMenu->addAction(Action(QString::fromLatin1(name)));
  }
  for (QAction *action : filterMenu->actions()) action->setVisible(true);
  // Both submenus are filled only when they open, so their check marks always show the filter's
  // conditions of that moment.
  connect(fileType, &QMenu::aboutToShow, this, [this] { RebuildFileTypeMenu(); });
  connect(rating, &QMenu::aboutToShow, this, [this] { RebuildRatingMenu(); });
  // The submenus take their captions in the language of the moment each time the View menu opens.
  const auto setTitles = [filterMenu, fileType, rating] {
    filterMenu->setTitle(TranslateText(QStringLiteral("Filter")));
    fileType->setTitle(TranslateText(QStringLiteral("File Type")));
    rating->setTitle(TranslateText(QStringLiteral("Rating")));
  };
  // Run once now, so the submenus have captions before the View menu first opens.
  setTitles();
  connect(Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, setTitles);

  // Connected to triggered, which setChecked does not emit, so SetFilterOn can set the check mark
  // without calling itself again.
  connect(Action(QStringLiteral("acFilesFilterEnabled")), &QAction::triggered, this, [this](bool on) { SetFilterOn(on); });
  connect(Action(QStringLiteral("acFilesFilterReset")), &QAction::triggered, this, [this] {
    // The conditions go first, since SetFilterOn applies the filter at once. The two position
    // actions are unchecked by hand because they persist, while the file type and rating items are
    // rebuilt with fresh marks.
    FDataCommands->Filter->Clear();
    Action(QStringLiteral("acFilesFilterGeocodedShowEmpties"))->setChecked(false);
    Action(QStringLiteral("acFilesFilterGeocodedShowFilled"))->setChecked(false);
    SetFilterOn(false);
  });
  for (const bool without : {true, false}) {
    QAction *action = Action(without ? QStringLiteral("acFilesFilterGeocodedShowEmpties")
                                     : QStringLiteral("acFilesFilterGeocodedShowFilled"));
    QAction *other = Action(without ? QStringLiteral("acFilesFilterGeocodedShowFilled")
                                    : QStringLiteral("acFilesFilterGeocodedShowEmpties"));
    connect(action, &QAction::triggered, this, [this, action, other, without] {
      // The triggered action has toggled itself already: its state before is the opposite.
      const bool checked = ChoosePositionFilter(*FDataCommands->Filter, without, !action->isChecked(),
                                                FDataCommands->Filter->Enabled);
      // The returned state replaces the toggle Qt has already made, and the opposite command is
      // always unchecked, so at most one of the two stays checked.
      action->setChecked(checked);
      other->setChecked(false);
      AfterFilterChange(false);
    });
  }
  connect(Action(QStringLiteral("acFilesShowChangedOnly")), &QAction::triggered, this,
          [this] { ShowChangedCommand(true, false); });
  connect(Action(QStringLiteral("acFilesShowUnchangedOnly")), &QAction::triggered, this,
          [this] { ShowChangedCommand(false, true); });
  connect(Action(QStringLiteral("acFilesShowChangedAndUnchanged")), &QAction::triggered, this,
          [this] { ShowChangedCommand(true, true); });

  data.ModeLabel = new QLabel(statusBar());
  data.ModeLabel->setObjectName(QStringLiteral("lblFilterFlatModeInfo"));
  // Stays hidden until UpdateModeLabels has a text for it.
  data.ModeLabel->hide();
  statusBar()->addPermanentWidget(data.ModeLabel);

  // Values are merged with "or" and maximum, so what is already in the input is never lowered: a
  // ChangedCount of 3 stays 3 when this list counts 2. Without a file list only the two filter
  // flags are contributed.
  AddRuleInput([this](TActionRuleInput &in) {
    const TFileFilter &filter = *FDataCommands->Filter;
    bool any = false;
    for (int i = 0; i < TFileFilter::kGroupCount; ++i) any = any || filter.GetGroup(i)->GetCount() > 0;
    in.FilterHasConditions = in.FilterHasConditions || any;
    in.FilterEnabledChecked = in.FilterEnabledChecked || filter.Enabled;
    if (!FFileList) return;
    const TFileCounts &counts = FFileList->Counts();
    in.ChangedCount = std::max(in.ChangedCount, counts.FilesUnsaved);
    in.UnchangedCount = std::max(in.UnchangedCount, counts.FilesSaved);
    in.VisibleChangedCount = std::max(in.VisibleChangedCount, counts.VisibleUnsaved);
    in.VisibleUnchangedCount = std::max(in.VisibleUnchangedCount, counts.VisibleSaved);
  });
}

void TfrmQuorvelMain::RebuildFileTypeMenu() {
  QMenu *menu = Menu(QStringLiteral("subFilesFilterFiletype"));
  // Clearing deletes the items the menu owns, and their connections go with them, so repeated
  // openings do not pile up handlers.
  menu->clear();
  for (int i = 0; i < FSettings->FileFormatGroups().GetCount(); ++i) {
    const TFileFormatGroup *group = FSettings->FileFormatGroups().GetGroup(i);
    const TFileFormatGroupType type = group->GroupType();
    // Only custom groups are left out when empty; other groups are listed even without formats.
    if (type == TFileFormatGroupType::Custom && group->GetFormatCount() == 0) continue;
    QAction *item = menu->addAction(group->GetCaption());
    item->setCheckable(true);
    item->setChecked(FileTypeFilterChecked(*FDataCommands->Filter, type));
    // The handler keeps the type by value and does not depend on the group pointer after the menu
    // is built.
    connect(item, &QAction::triggered, this, [this, type] {
      ChooseFileTypeFilter(*FDataCommands->Filter, type);
      AfterFilterChange(false);
    });
    if (type == TFileFormatGroupType::Raw) menu->addSeparator();
  }
}

void TfrmQuorvelMain::RebuildRatingMenu() {
  QMenu *menu = Menu(QStringLiteral("subFilesFilterRating"));
  menu->clear();
  for (const TRatingEntry &entry : RatingEntries()) {
    if (entry.Rating < 0) {
      menu->addSeparator();
      continue;
    }
    QAction *item = menu->addAction(entry.Caption);
    item->setCheckable(true);
    // Rating and operator are both needed to identify an entry: ">= 3" and "<= 3" share the rating
    // 3 and differ only in the operator.
    item->setChecked(RatingFilterChecked(*FDataCommands->Filter, entry.Rating, entry.Operator));
    // The entry belongs to a temporary list that ends with the loop, so the handler takes copies
    // of its numbers.
    const int rating = entry.Rating;
    const int op = entry.Operator;
    connect(item, &QAction::triggered, this, [this, rating, op] {
      ChooseRatingFilter(*FDataCommands->Filter, rating, op);
      AfterFilterChange(false);
    });
  }
}

// With onlyWhenOn a filter that is off is left alone. Otherwise FilterWantsOn decides the new
// state, so choosing a condition can also switch the filter on or off.
void TfrmQuorvelMain::AfterFilterChange(bool onlyWhenOn) {
  if (onlyWhenOn && !FDataCommands->Filter->Enabled) return;
  // Called even when the state stays the same, because the changed conditions still have to be
  // applied to the list.
  SetFilterOn(FilterWantsOn(*FDataCommands->Filter));
}

void TfrmQuorvelMain::SetFilterOn(bool on) {
  // Set before ApplyFilter, which reads the flag; the command's check mark is kept in step with
  // it.
  FDataCommands->Filter->Enabled = on;
  Action(QStringLiteral("acFilesFilterEnabled"))->setChecked(on);
  ApplyFilter();
}

// Recomputes the visibility of every item that is not a folder, so an earlier choice of changed or
// unchanged files is discarded.
void TfrmQuorvelMain::ApplyFilter() {
  if (!FFileList) return;
  TFileFilter &filter = *FDataCommands->Filter;
  TFileListModel &model = FFileList->Model();
  // Conditions on metadata see every record read first, so no file stays only because it was unread.
  if (filter.Enabled && filter.NeedsImageData() && !FFileList->AllRecordsRead() &&
      BeginBusy(model.ItemCount(), TranslateText(QStringLiteral("Loading Data of All Files (press ESC to cancel)")))) {
    // Cancelling ends only the reading: the filter below still runs over the whole list, with
    // whatever data has been read by then.
    for (int row = 0; row < model.ItemCount() && !FBusy.IsCancelled(); ++row) {
      TMyExplorerItem *item = model.Item(row);
      if (HasImageData(item)) item->GetImageData().EnsureLoaded();
      StepBusy();
      // Lets pending input, such as the cancelling key press, be handled between two records.
      QCoreApplication::processEvents();
    }
    EndBusy();
  }
  const TImageSearchReferencePoints points;
  for (int row = 0; row < model.ItemCount(); ++row) {
    TMyExplorerItem *item = model.Item(row);
    if (item->IsFolder()) continue;
    item->Visible = ItemPassesFilter(filter, &item->GetImageData(), item->GetFilePath(), points);
  }
  // This flag stands for files hidden by ShowChangedCommand, whose effect has just been
  // overwritten.
  FDataCommands->FilesHidden = false;
  // The order matters: the visibility is final before the proxy is told, and the files are
  // recounted before the action states are updated, since the rule input reads those counts.
  FFileList->Proxy().VisibilityChanged();
  FFileList->RecountFiles();
  UpdateModeLabels();
  UpdateActionStates();
}

// The arguments say which files to show: (true, false) leaves only changed ones, (true, true)
// brings both kinds back. Items without image data or a record keep their visibility.
void TfrmQuorvelMain::ShowChangedCommand(bool changed, bool unchanged) {
  if (!FFileList) return;
  TFileListModel &model = FFileList->Model();
  const TImageSearchReferencePoints points;
  bool hidden = false;
  for (int row = 0; row < model.ItemCount(); ++row) {
    TMyExplorerItem *item = model.Item(row);
    if (!HasImageData(item) || !item->HasRecord()) continue;
    const bool hasChanges = item->GetImageData().HasChanges();
    const bool show = hasChanges ? changed : unchanged;
    // A hidden file comes back only if it passes the filter, so a changed file that fails an
    // active condition stays hidden under "changed only". A file already visible is not tested
    // again.
    if (show && !item->Visible)
      item->Visible = ItemPassesFilter(*FDataCommands->Filter, &item->GetImageData(), item->GetFilePath(), points);
    else if (!show)
      item->Visible = false;
    hidden = hidden || !item->Visible;
  }
  // While the filter is on, the flag stays false even if files were hidden here.
  FDataCommands->FilesHidden = hidden && !FDataCommands->Filter->Enabled;
  FFileList->Proxy().VisibilityChanged();
  FFileList->RecountFiles();
  UpdateModeLabels();
  UpdateActionStates();
}

void TfrmQuorvelMain::UpdateModeLabels() {
  TDataCommandsState &data = *FDataCommands;
  const bool collection = FFileList && FFileList->Model().IsCollectionMode();
  const QString text = FilterModeText(data.FlatMode, collection, data.Filter->Enabled, data.FilesHidden, QString());
  data.ModeLabel->setText(text);
  // An empty text hides the label instead of leaving a blank space in the status bar.
  data.ModeLabel->setVisible(!text.isEmpty());
  // The filter's description is offered only while the filter is on; the empty string removes an
  // earlier tooltip.
  data.ModeLabel->setToolTip(data.Filter->Enabled ? FilterDescription(*data.Filter, NamedSearches(), true) : QString());
}

}  // namespace quorvel
