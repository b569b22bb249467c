#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "locations/LocationSearch.h"

#include <QSet>
#include <QTimer>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace quorvel {

class TMapView;
class TSettings;

// The results of a place search beside a map with the selected result's outline; the user filters,
// loads more, searches again and may move the position marker before taking a result.
class TfrmLocationSearch : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // Without settings there is no map (the list alone). The map's layer chosen here is kept in them.
  TfrmLocationSearch(QWidget *owner, TLocationSearch &search, TSettings *settings);
  ~TfrmLocationSearch() override;

  // Fills the list again (filter cleared) and tells whether "Load More" still finds new results.
  void Refresh();
  void FillList(bool checkLoadMore);
  void SelectOsmId(qint64 osmId);
  // The selected result (its ChosenPosition taken from the map's marker), or null.
  TLocationSearchItem *SelectedResult();
  int MapZoom() const;
  TMapView *MapView() const { return FMapView; }

  QLabel *lblSearchValue;
  QLineEdit *edSearchValue;
  QPushButton *btnRunSearch;
  QListWidget *lbSearchResults;
  QPushButton *btnLoadMore;
  QPushButton *btnAddFavorite;
  QPushButton *btnSaveGeometry;
  QLabel *lblFilter;
  QLineEdit *edFilter;
  QToolButton *mnusubMapstypes = nullptr;  // with the map only
  QToolButton *btnZoomToGeometry;
  QTimer timFilterChange;

  // Opens the map-objects dialog for a result; set by whoever can (the map-objects owner).
  static std::function<void(QWidget *, const TLocationSearchItem &)> &SaveAsCustomObject();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void UpdateControlStates();
  void ListClicked();
  void RunSearch();
  void BuildMapTypesMenu(QMenu *menu);

  TLocationSearch &FSearch;
  TSettings *FSettings;
  TMapView *FMapView = nullptr;
  bool FPageLoaded = false;
  QString FLastSearched;
  QSet<qint64> FCheckedIds;
  bool FImperial = false;
};

// The program's place-search dialogs.
class TLocationSearchDialogs : public TLocationSearchUi {
 public:
  TLocationSearchDialogs(QWidget *owner, TSettings *settings) : FOwner(owner), FSettings(settings) {}
  TLocationSearchItem *ChooseInDialog(TLocationSearch &search, int &zoom) override;
  bool IsDialogOpen() const override { return FDialog != nullptr; }
  void RefreshDialog(qint64 selectOsmId) override;
  qint64 DialogSelectedOsmId() const override;
  void ShowXmlParseError(const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem) override;
  void ShowDownloadError(const QString &query, const QString &url, const QString &reason) override;

 private:
  QWidget *FOwner;
  TSettings *FSettings;
  TfrmLocationSearch *FDialog = nullptr;
};

}  // namespace quorvel
