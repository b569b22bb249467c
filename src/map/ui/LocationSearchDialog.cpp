/*
 * Lets the user search for a place, filter and choose among the results, and see the chosen one on
 * a map. The form works directly on the TLocationSearch it is given: the list lines hold indexes
 * into that search, and a selection change runs through ListClicked, which updates the buttons and
 * then the map. The map loads on its own time, so FPageLoaded holds back map calls until the page
 * is ready. TLocationSearchDialogs runs the form modally and keeps a pointer to it meanwhile, so
 * that new results and errors can reach the open dialog.
 */
#include "map/ui/LocationSearchDialog.h"

#include "common/base/Version.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "geo/GeoDistance.h"
#include "locations/ui/XmlParseError.h"
#include "map/layers/MapLayers.h"
#include "map/ui/MapTypeMenu.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The minimum width follows the translated text: a text 50 pixels wide with an extra of 20 gives
// at least 70.
QPushButton *Button(const QString &text, int extra, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + extra);
  return button;
}

}  // namespace

// One handler serves all dialogs of the program. The reference lets the host assign it; while it
// is empty, the button for custom objects stays disabled.
std::function<void(QWidget *, const TLocationSearchItem &)> &TfrmLocationSearch::SaveAsCustomObject() {
  static std::function<void(QWidget *, const TLocationSearchItem &)> handler;
  return handler;
}

TfrmLocationSearch::TfrmLocationSearch(QWidget *owner, TLocationSearch &search, TSettings *settings)
    : TfrmQuorvelCustomForm(owner), FSearch(search), FSettings(settings), FLastSearched(search.Query),
      FImperial(settings && settings->LengthUnit != 0) {
  setWindowTitle(TranslateText(QStringLiteral("Search for Location")));
  setSizeGripEnabled(true);
  btnHelp->hide();

  lblSearchValue = new QLabel(TranslateText(QStringLiteral("Search Value")) + QLatin1Char(':'), pnlBack);
  edSearchValue = new QLineEdit(search.Query.trimmed(), pnlBack);
  edSearchValue->installEventFilter(this);
  btnRunSearch = Button(TranslateText(QStringLiteral("Search")), 20, pnlBack);
  lbSearchResults = new QListWidget(pnlBack);
  btnLoadMore = Button(TranslateText(QStringLiteral("Load More")), 20, pnlBack);
  lblFilter = new QLabel(TranslateText(QStringLiteral("Filter")) + QLatin1Char(':'), pnlBack);
  edFilter = new QLineEdit(pnlBack);
  edFilter->setClearButtonEnabled(true);
  btnSaveGeometry = Button(TranslateText(QStringLiteral("Save as Custom Object")) + QStringLiteral("..."), 40, pnlBack);
  btnSaveGeometry->setVisible(search.PositionMode);
  btnAddFavorite = Button(TranslateText(QStringLiteral("Add to Favorites")) + QStringLiteral("..."), 40, pnlBack);
  btnAddFavorite->setToolTip(TranslateText(QStringLiteral("Add location of selected search result to favorites")));
  btnZoomToGeometry = new QToolButton(pnlBack);
  btnZoomToGeometry->setText(TranslateText(QStringLiteral("Zoom to Location")));
  btnZoomToGeometry->setToolTip(btnZoomToGeometry->text());

  auto *searchRow = new QHBoxLayout;
  searchRow->addWidget(lblSearchValue);
  searchRow->addSpacing(4);
  searchRow->addWidget(edSearchValue, 1);
  searchRow->addSpacing(10);
  searchRow->addWidget(btnRunSearch);
  auto *bottomRow = new QHBoxLayout;
  bottomRow->addWidget(btnLoadMore);
  bottomRow->addSpacing(20);
  bottomRow->addWidget(lblFilter);
  bottomRow->addSpacing(8);
  bottomRow->addWidget(edFilter, 1);
  bottomRow->addSpacing(4);
  bottomRow->addWidget(btnSaveGeometry);
  bottomRow->addSpacing(10);
  bottomRow->addWidget(btnAddFavorite);

  auto *left = new QWidget(pnlBack);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(searchRow);
  leftLayout->addWidget(lbSearchResults, 1);
  leftLayout->addLayout(bottomRow);
  auto *splitter = new QSplitter(pnlBack);
  splitter->addWidget(left);
  auto *right = new QWidget(pnlBack);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *toolbar = new QHBoxLayout;
  // Without settings there is neither a type button nor a map, which is why the methods below test
  // FMapView before using it.
  if (settings) {
    mnusubMapstypes = new QToolButton(right);
    mnusubMapstypes->setObjectName(QStringLiteral("mnusubMapstypes"));
    mnusubMapstypes->setText(TranslateText(QStringLiteral("Type")));
    mnusubMapstypes->setToolTip(TranslateText(QStringLiteral("Select Map Type")));
    auto *typesMenu = new QMenu(mnusubMapstypes);
    // Filled at each opening, so the menu shows the layers and the current main layer as they are
    // at that moment.
    connect(typesMenu, &QMenu::aboutToShow, this, [this, typesMenu] { BuildMapTypesMenu(typesMenu); });
    mnusubMapstypes->setMenu(typesMenu);
    mnusubMapstypes->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(mnusubMapstypes);
  }
  toolbar->addWidget(btnZoomToGeometry);
  toolbar->addStretch(1);
  rightLayout->addLayout(toolbar);
  if (settings) {
    // Without a valid reference the map starts at 0, 0.
    const TGeoCoordinate &centre = search.Reference;
    FMapView = new TMapView(GetAppVersionString(QString(), true), centre.IsValid() ? centre.Latitude : 0,
                            centre.IsValid() ? centre.Longitude : 0, 15, settings->GetDefaultMapFile(), right);
    FMapView->setMinimumSize(420, 360);
    rightLayout->addWidget(FMapView, 1);
    TGoogleMap &map = FMapView->Map();
    // Set before LoadMap so that no state change of the page is missed. The body runs once, at the
    // first report with the map ready. ListClicked is then repeated, because the selection made
    // while the list was filled could not be drawn yet.
    map.OnPageStateChanged = [this] {
      if (FPageLoaded || !FMapView->Map().IsReady()) return;
      FPageLoaded = true;
      if (FSearch.Reference.IsValid())
        FMapView->Map().GotoCoordinate(FSearch.Reference.Latitude, FSearch.Reference.Longitude);
      ListClicked();
    };
    if (const TMapLayer *layer = settings->MapLayers().FindBaseLayerOrMain(settings->MapSearchLayer))
      map.SetMainLayer(*layer);
    FMapView->LoadMap(settings->GetMapFileName());
  } else {
    rightLayout->addStretch(1);
  }
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  ContentLayout->addWidget(splitter, 1);
  resize(1000, 600);

  // Each edit restarts the timer, so three letters typed 40 ms apart refill the list once, 100 ms
  // after the last.
  timFilterChange.setInterval(100);
  timFilterChange.setSingleShot(true);
  connect(&timFilterChange, &QTimer::timeout, this, [this] { FillList(false); });
  connect(edFilter, &QLineEdit::textEdited, this, [this] { timFilterChange.start(); });
  // Covers a filter emptied by code as well, for which textEdited is not emitted. When the timer
  // is already running, its refill is enough.
  connect(edFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (text.isEmpty() && !timFilterChange.isActive()) FillList(false);
  });
  connect(edSearchValue, &QLineEdit::textChanged, this, &TfrmLocationSearch::UpdateControlStates);
  connect(btnRunSearch, &QPushButton::clicked, this, &TfrmLocationSearch::RunSearch);
  connect(lbSearchResults, &QListWidget::currentRowChanged, this, &TfrmLocationSearch::ListClicked);
  connect(lbSearchResults, &QListWidget::itemDoubleClicked, this, [this] {
    if (SelectedResult()) accept();
  });
  connect(btnLoadMore, &QPushButton::clicked, this, [this] { FSearch.LoadMore(); });
  connect(btnZoomToGeometry, &QToolButton::clicked, this, [this] {
    if (FMapView && FPageLoaded) FMapView->Map().ZoomToLocationSearchResult();
  });
  connect(btnAddFavorite, &QPushButton::clicked, this, [this] {
    if (TLocationSearchItem *item = SelectedResult(); item && FSearch.OnAddFavorite) FSearch.OnAddFavorite(*item);
  });
  connect(btnSaveGeometry, &QPushButton::clicked, this, [this] {
    TLocationSearchItem *item = SelectedResult();
    if (!item || !SaveAsCustomObject()) return;
    SaveAsCustomObject()(this, *item);
  });

  // Must come last: it ends in ListClicked, which uses the buttons, the list and the map created
  // above.
  FillList(true);
}

TfrmLocationSearch::~TfrmLocationSearch() = default;

// Rebuilds the visible lines from the search and the filter, and selects the first one.
// checkLoadMore is true when the results themselves may have changed, false when just the filter
// did.
void TfrmLocationSearch::FillList(bool checkLoadMore) {
  const QString filter = edFilter->text().trimmed().toLower();
  // Clearing the list and selecting a row would each emit currentRowChanged; blocked here, they
  // lead to the single ListClicked at the end.
  const QSignalBlocker blocker(lbSearchResults);
  lbSearchResults->clear();
  for (int i = 0; i < FSearch.GetCount(); ++i) {
    TLocationSearchItem *item = FSearch.GetItem(i);
    if (!filter.isEmpty() && !item->DisplayName.toLower().contains(filter)) continue;
    auto *line = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(
        item->DisplayName, FormatDistance(FImperial, TranslateText(QStringLiteral("miles")), item->Distance)));
    // The line remembers the index in the search, not its row: with a filter, row 0 may be result
    // 3. Code that needs the result must go through this value.
    line->setData(Qt::UserRole, i);
    lbSearchResults->addItem(line);
  }
  if (lbSearchResults->count() > 0) lbSearchResults->setCurrentRow(0);
  if (checkLoadMore) {
    QSet<qint64> ids;
    for (int i = 0; i < FSearch.GetCount(); ++i) ids.insert(FSearch.GetItem(i)->OsmId);
    // Loading more is offered while it brings something new. If the ids were {1,2} and are now
    // {1,2,3}, the button is enabled; if the next check finds {1,2,3} again, it is disabled.
    btnLoadMore->setEnabled(ids != FCheckedIds);
    FCheckedIds = ids;
  }
  ListClicked();
}

void TfrmLocationSearch::Refresh() {
  // Without the blocker, clearing the filter would fill the list a first time through textChanged,
  // before the fill below.
  const QSignalBlocker blocker(edFilter);
  edFilter->clear();
  FillList(true);
}

// Looks through the visible lines only; an id that is filtered out or unknown leaves the selection
// as it is.
void TfrmLocationSearch::SelectOsmId(qint64 osmId) {
  for (int row = 0; row < lbSearchResults->count(); ++row) {
    const TLocationSearchItem *item = FSearch.GetItem(lbSearchResults->item(row)->data(Qt::UserRole).toInt());
    if (item && item->OsmId == osmId) {
      lbSearchResults->setCurrentRow(row);
      return;
    }
  }
}

// More than a getter: in position mode it also stores the map's position marker in the result as
// ChosenPosition, so a marker the user has moved is what the caller receives. Null when no line is
// selected.
TLocationSearchItem *TfrmLocationSearch::SelectedResult() {
  const QListWidgetItem *line = lbSearchResults->currentItem();
  TLocationSearchItem *item = line ? FSearch.GetItem(line->data(Qt::UserRole).toInt()) : nullptr;
  if (item && FMapView && FPageLoaded && FSearch.PositionMode && FMapView->Map().PosMarker().IsValid())
    item->ChosenPosition = FMapView->Map().PosMarker();
  return item;
}

// Without a loaded map there is no zoom to read, and 17 is used.
int TfrmLocationSearch::MapZoom() const { return FMapView && FPageLoaded ? FMapView->Map().ZoomLevel() : 17; }

void TfrmLocationSearch::UpdateControlStates() {
  TLocationSearchItem *item = SelectedResult();
  btnOk->setEnabled(item != nullptr);
  const QString text = edSearchValue->text().trimmed();
  // A search can be started when the text is neither blank nor the one searched last. RunSearch
  // and the Enter key rely on this state too.
  btnRunSearch->setEnabled(!text.isEmpty() && text != FLastSearched);
  btnZoomToGeometry->setEnabled(item && !item->GeoJson.isEmpty());
  btnSaveGeometry->setEnabled(item && item->IsPolygon() && SaveAsCustomObject());
  btnAddFavorite->setEnabled(item && FSearch.OnAddFavorite);
  const bool results = FSearch.GetCount() > 0;
  lblFilter->setEnabled(results);
  edFilter->setEnabled(results);
}

// Brings the buttons and then the map in line with the selected line. Before the page has loaded,
// only the buttons are updated; the page's ready report calls this again. With no line selected,
// the marker gets the unset coordinate and the drawn result is removed.
void TfrmLocationSearch::ListClicked() {
  UpdateControlStates();
  if (!FMapView || !FPageLoaded) return;
  TGoogleMap &map = FMapView->Map();
  const QListWidgetItem *line = lbSearchResults->currentItem();
  TLocationSearchItem *item = line ? FSearch.GetItem(line->data(Qt::UserRole).toInt()) : nullptr;
  if (item) {
    // The result is handed to the map first, since the zoom below refers to the result shown
    // there.
    map.ShowLocationSearchResult(QString::fromUtf8(item->GeoJson));
    if (FSearch.PositionMode) map.SetPosMarkerToPosition(item->Position.Latitude, item->Position.Longitude, true, 0);
    map.ZoomToLocationSearchResult();
    // Needed after UpdateControlStates: its call to SelectedResult may have stored the marker's
    // place from the previous result in this one. Choosing a line starts again from the result's
    // own position.
    item->ChosenPosition = item->Position;
  } else {
    map.SetPosMarkerToPosition(kUnsetCoordinate, kUnsetCoordinate, true, 0);
    map.RemoveLocationSearchResult();
  }
}

// Reached only through the type button, which exists together with the settings and the map, so
// neither pointer is tested here.
void TfrmLocationSearch::BuildMapTypesMenu(QMenu *menu) {
  menu->clear();
  AddBaseLayerItems(*menu, FSettings->MapLayers(), FMapView->Map().MainLayerName(), this, [this](int id) {
    // Looked up again at the click, so an id that no longer has a layer does nothing. The name
    // stored below is what the next dialog opens its map with.
    const TMapLayer *chosen = FSettings->MapLayers().FindById(id);
    if (!chosen) return;
    FSettings->MapSearchLayer = chosen->Name;
    FMapView->Map().SetMainLayer(*chosen);
  });
}

void TfrmLocationSearch::RunSearch() {
  // The button's state stands for the whole rule, so a blank or repeated text ends here whichever
  // way the search was started.
  if (!btnRunSearch->isEnabled()) return;
  {
    const QSignalBlocker blocker(lbSearchResults);
    lbSearchResults->clear();
  }
  // Set before the update so that the search button is already disabled while the search runs.
  // With the list emptied, OK is disabled as well.
  FLastSearched = edSearchValue->text().trimmed();
  UpdateControlStates();
  FSearch.RunSearchFromDialog(FLastSearched);
  ListClicked();
}

// Enter in the search field starts the search and is consumed, so it does not go on to the dialog,
// where it could press the default button. When no search is possible, the key takes its normal
// way.
bool TfrmLocationSearch::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edSearchValue && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnRunSearch->isEnabled()) {
      RunSearch();
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

// Runs the dialog and returns the chosen result, or null after a cancel, in which case zoom is not
// changed. The result belongs to the search, not to the dialog, so the pointer outlives the local
// form.
TLocationSearchItem *TLocationSearchDialogs::ChooseInDialog(TLocationSearch &search, int &zoom) {
  TfrmLocationSearch dialog(FOwner, search, FSettings);
  dialog.SelectOsmId(search.SelectedOsmId);
  // Set just for the modal run, during which the methods below can be called. It must be cleared
  // before returning, because the form lives on this function's stack.
  FDialog = &dialog;
  const bool ok = dialog.exec() == QDialog::Accepted;
  FDialog = nullptr;
  if (!ok) return nullptr;
  TLocationSearchItem *item = dialog.SelectedResult();
  zoom = dialog.MapZoom();
  return item;
}

void TLocationSearchDialogs::RefreshDialog(qint64 selectOsmId) {
  if (!FDialog) return;
  FDialog->Refresh();
  // With -1 the selection stays on the first line, where the refill put it.
  if (selectOsmId != -1) FDialog->SelectOsmId(selectOsmId);
}

// Gives -1 both without an open dialog and without a selected line, the same value RefreshDialog
// takes as no choice.
qint64 TLocationSearchDialogs::DialogSelectedOsmId() const {
  if (!FDialog) return -1;
  const TLocationSearchItem *item = FDialog->SelectedResult();
  return item ? item->OsmId : -1;
}

void TLocationSearchDialogs::ShowXmlParseError(const QByteArray &xml, const QString &url,
                                               const TXmlReplyProblem &problem) {
  // Owned by the open dialog if there is one, so the message appears over it and not behind it.
  // The qualified name reaches the free function that this member hides.
  quorvel::ShowXmlParseError(FDialog ? static_cast<QWidget *>(FDialog) : FOwner, xml, url, problem);
}

// Offline the download fails before any reply: that is no XML problem, and the user is told so.
void TLocationSearchDialogs::ShowDownloadError(const QString &query, const QString &url, const QString &reason) {
  TPromptRequest request;
  request.Owner = FDialog ? static_cast<QWidget *>(FDialog) : FOwner;
  request.Caption = TranslateText(QStringLiteral("Place Search Failed"));
  // Names just the host of the address, not its path or parameters. Both values go in with one
  // arg() call, so a query containing "%2" is shown as typed.
  request.Text = TranslateText(QStringLiteral("The search for \"%1\" got no usable reply from the place service at %2."))
                     .arg(query, QUrl(url).host()) +
                 QStringLiteral("\r\n\r\n") + reason + QStringLiteral("\r\n\r\n") +
                 TranslateText(QStringLiteral("The computer may be offline, or the service is not available."));
  request.Kind = mtError;
  request.Buttons = mbOK;
  GetPrompter()->Show(request);
}

}  // namespace quorvel
