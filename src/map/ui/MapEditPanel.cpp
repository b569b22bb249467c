#include "map/ui/MapEditPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <cmath>

#include "common/Formatting.h"
#include "common/Prompt.h"
#include "common/TextCatalog.h"
#include "common/TextTools.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "common/ui/FilePaintInfo.h"
#include "locations/LocationFavorites.h"
#include "map/GoogleMap.h"
#include "map/MapCoordinateInput.h"
#include "map/MapEditServices.h"
#include "map/MapFavoritesJson.h"
#include "map/MapServices.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

constexpr int kMaxSearchHistory = 50;
// The toolbar images of acMapShowEditPanel: an arrow up to hide the panel, down to show it.
constexpr int kHideEditPanelImage = 150;
constexpr int kShowEditPanelImage = 148;
const char *const kFormatActions[] = {"acMapCoordinatesDisplayFormatDecimal",
                                      "acMapCoordinatesDisplayFormatSexagesimalWithSeconds",
                                      "acMapCoordinatesDisplayFormatSexagesimalWithoutSeconds"};

// Enter in a box runs the handler and goes no further.
class TEnterFilter : public QObject {
 public:
  TEnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), m_OnEnter(std::move(onEnter)) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    m_OnEnter();
    return true;
  }

 private:
  std::function<void()> m_OnEnter;
};

QToolButton *Button(QWidget *parent, const QString &name, const QString &text) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  return button;
}

QString LocaleNumber(double value) {
  return QString::number(value, 'f', 6).replace(u'.', QLocale().decimalPoint());
}

}  // namespace

TMapEditPanel::TMapEditPanel(TGoogleMap &map, TSettings &settings, QWidget *parent)
    : QWidget(parent),
      m_Map(map),
      m_Settings(settings),
      m_Favorites(new QComboBox(this)),
      m_FavoritesEdit(Button(this, QStringLiteral("btnMapFavoritesEdit"), QString())),
      m_Search(new QComboBox(this)),
      m_SearchButton(Button(this, QStringLiteral("btnMapSearch"), TranslateText(QStringLiteral("Search")))),
      m_Input(new QLineEdit(this)),
      m_Degrees(new QLineEdit(this)),
      m_CenterMarker(Button(this, QStringLiteral("btnMapCenterPosMarker"), QString())),
      m_CoordinatesButton(Button(this, QStringLiteral("btnMapCoordinatesMenu"), QStringLiteral("..."))),
      m_CoordinatesMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("pnlMapInfo"));
  m_Favorites->setObjectName(QStringLiteral("coMapFavorites"));
  m_Search->setObjectName(QStringLiteral("edMapSearch"));
  m_Search->setEditable(true);
  m_Search->setInsertPolicy(QComboBox::NoInsert);
  m_Search->setMaxCount(kMaxSearchHistory);
  m_Search->addItems(settings.MapSearchHistory.mid(0, kMaxSearchHistory));
  m_Search->setCurrentIndex(-1);
  m_Search->lineEdit()->setPlaceholderText(TranslateText(QStringLiteral("Search place")));
  m_Input->setObjectName(QStringLiteral("edMapCoordinatesInput"));
  m_Input->setPlaceholderText(TranslateText(QStringLiteral("Latitude; Longitude")));
  m_Degrees->setObjectName(QStringLiteral("edMapCoordinatesDegrees"));
  m_Degrees->setReadOnly(true);
  m_CoordinatesMenu->setObjectName(QStringLiteral("popupmnuMapCoordinates"));

  // Each box ends 4 pixels before its button, which keeps 4 pixels to the panel's right edge.
  auto *rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);
  const auto row = [rows](std::initializer_list<QWidget *> widgets) {
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    bool first = true;
    for (QWidget *widget : widgets) {
      line->addWidget(widget, first ? 1 : 0);
      first = false;
    }
    rows->addLayout(line);
  };
  row({m_Favorites, m_FavoritesEdit});
  row({m_Search, m_SearchButton});
  auto *coordinates = new QHBoxLayout;
  coordinates->setSpacing(4);
  coordinates->addWidget(m_Input, 1);
  coordinates->addWidget(m_Degrees, 1);
  coordinates->addWidget(m_CoordinatesButton);
  coordinates->addWidget(m_CenterMarker);
  rows->addLayout(coordinates);

  QAction *editFavorite = AddCommand(QStringLiteral("acMapFavoritesEdit"), GetCatalogText(56) + QStringLiteral("..."), false);
  m_FavoritesEdit->setDefaultAction(editFavorite);
  QAction *center = AddCommand(QStringLiteral("acMapPosMarkerCenter"), TranslateText(QStringLiteral("Center Position Marker")), false);
  m_CenterMarker->setDefaultAction(center);
  QAction *dragMarker = AddCommand(QStringLiteral("acMapShowDragMarker"), TranslateText(QStringLiteral("Position Marker")), true);
  dragMarker->setToolTip(TranslateText(QStringLiteral("Scroll position marker into view")));
  QAction *editPanel = AddCommand(QStringLiteral("acMapShowEditPanel"), GetCatalogText(1207), false);
  QAction *showFavorites = AddCommand(QStringLiteral("acMapShowFavorites"), TranslateText(QStringLiteral("Show Favorites")), true);
  QAction *allCircles = AddCommand(QStringLiteral("acMapShowAllFavoritesRadius"), TranslateText(QStringLiteral("Show All Favorite Circles")), false);
  QAction *labels = AddCommand(QStringLiteral("acMapShowFavoritesLabels"), TranslateText(QStringLiteral("Show Favorite Labels")), true);
  QAction *favorites = AddCommand(QStringLiteral("acLocationFavorites"), TranslateText(QStringLiteral("Location Favorites...")), false);
  showFavorites->setChecked(settings.ShowFavorites);
  labels->setChecked(settings.ShowFavoritesLabels);
  auto *formats = new QActionGroup(this);
  const QString formatCaptions[] = {TranslateText(QStringLiteral("Decimal")),
                                    TranslateText(QStringLiteral("Degrees, Minutes and Seconds")),
                                    TranslateText(QStringLiteral("Degrees and Decimal Minutes"))};
  for (int i = 0; i < 3; ++i) {
    QAction *action = AddCommand(QString::fromLatin1(kFormatActions[i]), formatCaptions[i], true);
    formats->addAction(action);
    action->setChecked(i == settings.CoordinatesDisplayFormat);
    m_CoordinatesMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { SetCoordinatesDisplayFormat(i); });
  }
  m_CoordinatesMenu->addSeparator();
  QMenu *services = m_CoordinatesMenu->addMenu(TranslateText(QStringLiteral("Open Position in Browser")));
  services->setObjectName(QStringLiteral("submnuOpenMapPositionInBrowser"));
  connect(services, &QMenu::aboutToShow, this, [this, services] { FillServicesMenu(services, true); });

  connect(editFavorite, &QAction::triggered, this, [this] {
    const TGeoCoordinate marker = m_Map.PosMarker();
    if (TLocationFavorite *chosen = GetSelectedMapFavorite())
      EditLocationFavorites(chosen, m_Favorites->currentText(), QStringLiteral("-1"), -10000, marker.Latitude,
                            marker.Longitude);
    else
      EditLocationFavorites(nullptr, QString(), QStringLiteral("-1"), -10000, marker.Latitude, marker.Longitude);
    FavoriteBoxClicked();
  });
  connect(favorites, &QAction::triggered, this, [this] {
    EditLocationFavorites(nullptr, QString(), QStringLiteral("-1"), -10000, kUnsetCoordinate, kUnsetCoordinate);
  });
  connect(showFavorites, &QAction::triggered, this, [this, showFavorites] { ShowFavoritesOnMap(showFavorites->isChecked()); });
  connect(allCircles, &QAction::triggered, this, [this] { ShowAllFavoriteCircles(); });
  connect(labels, &QAction::triggered, this, [this] { SetShowFavoriteLabels(!m_Settings.ShowFavoritesLabels); });
  connect(center, &QAction::triggered, this, [this] {
    if (MarkerUsable()) m_Map.GotoPosMarker();
  });
  // The page reports no marker while it is hidden; checked again, it comes back where it was (or in
  // the middle of the map) and the page's report checks the action as well.
  connect(dragMarker, &QAction::triggered, this, [this, dragMarker] {
    if (dragMarker->isChecked()) {
      m_Map.ShowPosMarker(true);
      m_Map.GotoPosMarker();
    } else {
      m_Map.ShowPosMarker(false);
    }
  });
  connect(editPanel, &QAction::triggered, this, [this] { SetMapEditPanelVisible(!IsMapEditPanelVisible()); });
  connect(m_Favorites, qOverload<int>(&QComboBox::activated), this, [this] { FavoriteBoxClicked(); });
  connect(m_SearchButton, &QToolButton::clicked, this, [this] { SearchPlace(); });
  connect(m_Search, &QComboBox::editTextChanged, this, [this] {
    UpdateSearchButton();
    if (OnSearchTextChanged) OnSearchTextChanged();
  });
  m_Search->lineEdit()->installEventFilter(new TEnterFilter(this, [this] { m_SearchButton->click(); }));
  m_Input->installEventFilter(new TEnterFilter(this, [this] { SetMarkerFromInput(); }));
  connect(m_Input, &QLineEdit::textChanged, this, [this] { UpdateCoordinateInputColour(); });
  connect(m_Input, &QLineEdit::editingFinished, this, [this] { UpdateCoordinateInputColour(); });
  connect(m_CoordinatesButton, &QToolButton::clicked, this, [this] {
    const QPoint at = m_Degrees->mapToGlobal(QPoint(m_Degrees->width() - 20, m_Degrees->height()));
    m_CoordinatesMenu->popup(at);
  });

  m_Map.OnPosMarkerChanged = [this] { PositionMarkerChanged(true); };
  UpdateSearchButton();
  SetMapEditPanelVisible(true);
  UpdateFavoriteEditAction();
}

QAction *TMapEditPanel::AddCommand(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  action->setCheckable(checkable);
  m_Actions.insert(name, action);
  return action;
}

bool TMapEditPanel::MarkerUsable() const { return m_Map.IsReady() && m_Map.PosMarker().IsValid(); }

QColor TMapEditPanel::WarningColour() const {
  const QColor panel = palette().window().color();
  const TFilePaintInfo colours =
      panel.lightness() < 128 ? TFilePaintInfo::Dark(panel) : TFilePaintInfo::Light(panel, panel, panel);
  return colours.TextColor[0][0][2];
}

// --- position marker and coordinates ---

void TMapEditPanel::PositionMarkerChanged(bool fromMap) {
  const TGeoCoordinate marker = m_Map.PosMarker();
  QAction *dragMarker = Command(QStringLiteral("acMapShowDragMarker"));
  if (marker.IsValid()) {
    m_Input->setText(LocaleNumber(marker.Latitude) + QStringLiteral("; ") + LocaleNumber(marker.Longitude));
    dragMarker->setChecked(true);
  } else {
    m_Input->clear();
    dragMarker->setChecked(false);
  }
  UpdateDegreesBox();
  SelectMapFavorite(-1);
  if (OnMarkerMoved) OnMarkerMoved(marker);
  if (UpdateMapStatusText) UpdateMapStatusText(fromMap);
  const std::optional<TMapPlaceResult> found = PlaceSearch ? PlaceSearch->ChosenResult() : std::nullopt;
  if (found && found->Position.SameAs(&marker)) m_Search->setEditText(PlaceSearch->QueryText());
  else m_Search->setEditText(QString());
}

void TMapEditPanel::PageNotReady() {
  m_Input->clear();
  m_Degrees->clear();
  UpdateSearchButton();
}

void TMapEditPanel::UpdateDegreesBox() {
  if (!MarkerUsable()) {
    m_Degrees->clear();
    return;
  }
  m_Degrees->setText(m_Map.PosMarker().FormatText(m_Settings.CoordinatesDisplayFormat, m_Settings.Language, 6, false));
}

void TMapEditPanel::UpdateCoordinateInputColour() {
  QPalette colours = m_Input->palette();
  colours.setColor(QPalette::Text, IsBadCoordinateInput(m_Input->text(), m_Settings.Language)
                                       ? WarningColour()
                                       : palette().color(QPalette::Text));
  m_Input->setPalette(colours);
}

void TMapEditPanel::SetMarkerFromInput() {
  double latitude = 0;
  double longitude = 0;
  if (ParseCoordinateInput(m_Input->text(), m_Settings.Language, latitude, longitude)) {
    m_Map.SetPosMarkerToPosition(latitude, longitude, true, 0);
    return;
  }
  MessageDlgCentered(window(), CoordinateInputErrorText(QLocale().decimalPoint().at(0)), mtError, mbOK);
}

void TMapEditPanel::SetCoordinatesDisplayFormat(int format) {
  m_Settings.CoordinatesDisplayFormat = static_cast<quint8>(format);
  for (int i = 0; i < 3; ++i) Command(QString::fromLatin1(kFormatActions[i]))->setChecked(i == format);
  UpdateDegreesBox();
}

void TMapEditPanel::SetMapEditPanelVisible(bool visible) {
  setVisible(visible);
  QAction *action = Command(QStringLiteral("acMapShowEditPanel"));
  action->setText(GetCatalogText(visible ? 1207 : 1205));
  action->setToolTip(GetCatalogText(visible ? 1208 : 1206));
  if (ToolbarImage) action->setIcon(QIcon(ToolbarImage(visible ? kHideEditPanelImage : kShowEditPanelImage)));
}

void TMapEditPanel::FillServicesMenu(QMenu *menu, bool forMarker) {
  menu->clear();
  for (const TMapService &service : MapServices()) {
    QAction *item = menu->addAction(service.Name);
    connect(item, &QAction::triggered, this, [this, service, forMarker] {
      TGeoCoordinate position;
      if (forMarker) {
        if (!MarkerUsable()) return;
        m_Map.GotoPosMarker();
        position = m_Map.PosMarker();
      } else {
        const std::optional<TGeoCoordinate> focused = FocusedImagePosition ? FocusedImagePosition() : std::nullopt;
        if (!focused || !focused->IsValid()) return;
        position = *focused;
      }
      const QUrl url(MapServiceUrl(service, position.Latitude, position.Longitude));
      if (OpenUrl) OpenUrl(url);
      else QDesktopServices::openUrl(url);
    });
  }
  bool enabled = forMarker ? MarkerUsable() : false;
  if (!forMarker && FocusedImagePosition) {
    const std::optional<TGeoCoordinate> focused = FocusedImagePosition();
    enabled = focused && focused->IsValid();
  }
  for (QAction *item : menu->actions()) item->setEnabled(enabled);
}

QMenu *TMapEditPanel::CreateImagePositionMenu(QWidget *parent) {
  auto *menu = new QMenu(TranslateText(QStringLiteral("Open Position in Browser")), parent);
  menu->setObjectName(QStringLiteral("psubOpenImagePositionInBrowser"));
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillServicesMenu(menu, false); });
  return menu;
}

// --- place search ---

void TMapEditPanel::SearchPlace() {
  const QString query = m_Search->currentText().trimmed();
  if (query.isEmpty() || !PlaceSearch) return;
  int found = 0;
  bool cancelled = false;
  const std::optional<TMapPlaceResult> result = PlaceSearch->SearchAndChoose(m_Map.Center(), query, found, cancelled);
  if (!result) {
    if (!cancelled && found == 0)
      MessageDlgCentered(window(), GetCatalogText2(742).replace(QStringLiteral("%s"), query), mtInformation, mbOK);
    return;
  }
  const QString text = PlaceSearch->QueryText().isEmpty() ? query : PlaceSearch->QueryText();
  WideAddToMruList(m_Settings.MapSearchHistory, text, kMaxSearchHistory);
  m_Search->clear();
  m_Search->addItems(m_Settings.MapSearchHistory);
  m_Search->setEditText(text);
  if (m_Map.IsReady())
    ShowFoundPlace(*result);
  else
    FPendingPlace = result;
}

void TMapEditPanel::ShowFoundPlace(const TMapPlaceResult &place) {
  m_Map.SetPosMarkerToPosition(place.Position.Latitude, place.Position.Longitude, true, 0);
  m_Map.SetZoomLevel(std::min(place.Zoom, 19));
  m_Map.SetCenter(0, place.Position.Latitude, place.Position.Longitude, false);
}

bool TMapEditPanel::ShowPendingPlace() {
  UpdateSearchButton();
  if (!FPendingPlace || !m_Map.IsReady()) return false;
  const TMapPlaceResult place = *FPendingPlace;
  FPendingPlace.reset();
  ShowFoundPlace(place);
  return true;
}

void TMapEditPanel::SetSearchAllowed(bool allowed) {
  FSearchAllowed = allowed;
  UpdateSearchButton();
}

void TMapEditPanel::UpdateSearchButton() {
  m_SearchButton->setEnabled(!m_Search->currentText().trimmed().isEmpty() && (!m_Map.IsReady() || FSearchAllowed));
}

// --- favourites ---

void TMapEditPanel::FillMapFavoritesCombo() {
  m_Favorites->clear();
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  for (int i = 0; all && i < all->GetCount(); ++i) m_Favorites->addItem(all->GetItem(i)->Name, all->GetItem(i)->Id);
  SelectMapFavorite(-1);
}

TLocationFavorite *TMapEditPanel::GetSelectedMapFavorite() const {
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  if (!all || m_Favorites->currentIndex() < 0) return nullptr;
  return all->FindById(m_Favorites->currentData().toInt());
}

void TMapEditPanel::SelectMapFavorite(int id) {
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  const TGeoCoordinate marker = m_Map.PosMarker();
  int chosen = -1;
  for (int i = 0; all && i < m_Favorites->count() && chosen < 0; ++i) {
    const TLocationFavorite *favorite = all->FindById(m_Favorites->itemData(i).toInt());
    if (!favorite) continue;
    if ((id != -1 && favorite->Id == id) ||
        (marker.IsValid() && std::abs(favorite->Latitude - marker.Latitude) <= kCoordinateTolerance &&
         std::abs(favorite->Longitude - marker.Longitude) <= kCoordinateTolerance))
      chosen = i;
  }
  m_Favorites->setCurrentIndex(chosen);
  if (chosen < 0) m_Favorites->setEditText(QString());
  const TLocationFavorite *favorite = GetSelectedMapFavorite();
  m_Map.SelectFavorite(favorite ? favorite->Id : -1, false);
  UpdateFavoriteEditAction();
}

void TMapEditPanel::SelectMapFavoriteEntry(const TLocationFavorite *favorite) {
  m_Favorites->setCurrentIndex(favorite ? m_Favorites->findData(favorite->Id) : -1);
  UpdateFavoriteEditAction();
}

void TMapEditPanel::UpdateFavoriteEditAction() {
  QAction *action = Command(QStringLiteral("acMapFavoritesEdit"));
  const bool chosen = GetSelectedMapFavorite() != nullptr;
  action->setText(GetCatalogText(chosen ? 54 : 56) + QStringLiteral("..."));
  action->setToolTip(GetCatalogText(chosen ? 55 : 57));
}

void TMapEditPanel::ShowFavoritesOnMap(bool show) {
  {
    const TWaitCursorScope wait;
    TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
    m_Map.ShowFavorites(show && all ? FavoritesToJson(*all) : QStringLiteral("[]"));
    if (!show) SelectMapFavoriteEntry(nullptr);
    else if (const TLocationFavorite *chosen = GetSelectedMapFavorite()) m_Map.SelectFavorite(chosen->Id, false);
  }
  m_Settings.ShowFavorites = show;
  Command(QStringLiteral("acMapShowFavorites"))->setChecked(show);
  if (UpdateMapStatusText) UpdateMapStatusText(true);
}

void TMapEditPanel::ShowAllFavoriteCircles() {
  const TWaitCursorScope wait;
  if (!Command(QStringLiteral("acMapShowFavorites"))->isChecked()) ShowFavoritesOnMap(true);
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  for (int i = 0; all && i < all->GetCount(); ++i)
    if (all->GetItem(i)->Radius > 0) m_Map.ShowFavoriteCircle(all->GetItem(i)->Id, true);
}

void TMapEditPanel::SetShowFavoriteLabels(bool show) {
  m_Settings.ShowFavoritesLabels = show;
  Command(QStringLiteral("acMapShowFavoritesLabels"))->setChecked(show);
  m_Map.SetShowFavoriteLabels(show);
}

void TMapEditPanel::EditLocationFavorites(TLocationFavorite *favorite, const QString &name, const QString &objectId,
                                          double altitude, double latitude, double longitude) {
  if (!Favorites) return;
  m_Map.GotoPosMarker();
  const bool accepted = Favorites->EditFavorites(favorite, name, objectId, altitude, latitude, longitude,
                                                 [this](double lat, double lon) { ShowFavoriteInDialogOnMap(lat, lon); });
  if (accepted) FavoritesChanged();
}

void TMapEditPanel::FavoritesChanged() {
  FillMapFavoritesCombo();
  if (Command(QStringLiteral("acMapShowFavorites"))->isChecked()) ShowFavoritesOnMap(true);
}

void TMapEditPanel::ShowFavoriteInDialogOnMap(double latitude, double longitude) {
  m_Map.SetPosMarkerToPosition(latitude, longitude, true, 0);
}

void TMapEditPanel::AddFavoriteFromObject(const QString &name, const QString &objectId, const TGeoCoordinate &position) {
  EditLocationFavorites(nullptr, name, objectId, -10000, position.Latitude, position.Longitude);
}

void TMapEditPanel::FavoriteBoxClicked() {
  TLocationFavorite *favorite = GetSelectedMapFavorite();
  if (!favorite) return;
  const TWaitCursorScope wait;
  if (!Command(QStringLiteral("acMapShowFavorites"))->isChecked()) m_Map.ShowFavorites(QStringLiteral("[]"));
  m_Map.ShowFavorite(FavoriteToJson(*favorite));
  m_Map.SelectFavorite(favorite->Id, false);
  m_Map.GotoCoordinate(favorite->Latitude, favorite->Longitude);
  m_Map.SetPosMarkerToPosition(favorite->Latitude, favorite->Longitude, false, 0);
  UpdateFavoriteEditAction();
}

QMenu *TMapEditPanel::CreateFavoritesRadiusMenu(const QString &name, QWidget *parent) {
  auto *menu = new QMenu(TranslateText(QStringLiteral("Favorite Circles")), parent);
  menu->setObjectName(name);
  QAction *label = menu->addAction(TranslateText(QStringLiteral("Show circles of favorites around the marker:")));
  label->setObjectName(name.endsWith(u'1') ? QStringLiteral("lblShowFavoritesAutoCirclesMaxRadius1")
                                           : QStringLiteral("lblShowFavoritesAutoCirclesMaxRadius2"));
  label->setEnabled(false);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillFavoritesRadiusMenu(menu); });
  return menu;
}

void TMapEditPanel::FillFavoritesRadiusMenu(QMenu *menu) {
  QList<QAction *> actions = menu->actions();
  qsizetype label = -1;
  for (qsizetype i = 0; i < actions.size() && label < 0; ++i)
    if (actions[i]->objectName().startsWith(QLatin1String("lblShowFavoritesAutoCirclesMaxRadius"))) label = i;
  if (label < 0) return;
  for (qsizetype i = label + 1; i < actions.size() && !actions[i]->isSeparator(); ++i) {
    menu->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  actions = menu->actions();
  QAction *before = label + 1 < actions.size() ? actions[label + 1] : nullptr;
  const bool imperial = m_Settings.LengthUnit != 0;
  const QString radius = GetCatalogText(995) + QStringLiteral(" <= ");
  const QString imperialTexts[] = {QString(),
                                   QStringLiteral("50 ft"),
                                   QStringLiteral("500 ft"),
                                   QStringLiteral("1 ") + GetCatalogText2(286),
                                   QStringLiteral("10 ") + GetCatalogText2(287),
                                   QStringLiteral("100 ") + GetCatalogText2(287),
                                   QString()};
  int tag = 0;
  for (int i = 0; i <= 6; ++i) {
    QString caption;
    if (i == 0) caption = GetCatalogText(1014);
    else if (i == 6) caption = GetCatalogText(1015);
    else caption = radius + (imperial ? imperialTexts[i] : FormatDistanceMetric(tag));
    auto *item = new QAction(caption, menu);
    item->setCheckable(true);
    const int value = m_Settings.ShowFavoritesAutoCirclesMaxRadius;
    const double upper = std::pow(10.0, i + 1);
    item->setChecked(value >= tag && value < upper);
    connect(item, &QAction::triggered, this, [this, tag] {
      m_Settings.ShowFavoritesAutoCirclesMaxRadius = tag;
      if (UpdateMapStatusText) UpdateMapStatusText(true);
    });
    menu->insertAction(before, item);
    tag = tag == 0 ? 10 : tag * 10;
  }
}

}  // namespace quorvel
