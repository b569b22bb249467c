/*
 * Runs the panel that goes with the map: a favourites box, a place search, typed coordinates and
 * the marker's position in degrees, with named actions for the same commands. User input moves the
 * map's position marker, and marker changes come back through OnPosMarkerChanged to
 * PositionMarkerChanged, which refills the boxes, so the marker keeps them in step. Favorites and
 * PlaceSearch may be null, and the lookups then find nothing. A place found before the page is
 * ready waits in FPendingPlace until ShowPendingPlace is called. Display choices are written
 * straight into the shared settings.
 */
#include "map/ui/MapEditPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Formatting.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/FilePaintInfo.h"
#include "common/ui/ImageListIcon.h"
#include "locations/LocationFavorites.h"
#include "map/commands/MapCoordinateInput.h"
#include "map/layers/MapServices.h"
#include "map/page/GoogleMap.h"
#include "map/places/MapEditServices.h"
#include "map/places/MapFavoritesJson.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

// Limits the search box, the entries taken from the settings at the start and the list that
// SearchPlace writes back, so the box can hold the whole stored history.
constexpr int kMaxSearchHistory = 50;
// The toolbar images of acMapShowEditPanel: an arrow up to hide the panel, down to show it.
constexpr int kHideEditPanelImage = 150;
constexpr int kShowEditPanelImage = 148;
constexpr int kCenterMarkerImage = 108;  // cross hairs
// The position in this array is the value stored in CoordinatesDisplayFormat, so the order must
// stay in step with formatCaptions in the constructor.
const char *const kFormatActions[] = {"acMapCoordinatesDisplayFormatDecimal",
                                      "acMapCoordinatesDisplayFormatSexagesimalWithSeconds",
                                      "acMapCoordinatesDisplayFormatSexagesimalWithoutSeconds"};

// Enter in a box runs the handler and goes no further.
class TEnterFilter : public QObject {
 public:
  TEnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), FOnEnter(std::move(onEnter)) {}

 protected:
  // Returning true swallows the key. Otherwise the line edit would handle Enter as well, and the
  // key could travel on to the parent widgets. Both the main Return key and the keypad's Enter
  // count.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    FOnEnter();
    return true;
  }

 private:
  std::function<void()> FOnEnter;
};

QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  return button;
}

// Six decimals without group separators, with the dot exchanged for the locale's decimal sign:
// 48.5 becomes "48,500000" where a comma is used. This is why the two numbers of a position are
// joined by a semicolon and not by a comma.
QString LocaleNumber(double value) {
  return QString::number(value, 'f', 6).replace(u'.', QLocale().decimalPoint());
}

}  // namespace

// The commands must be added before the calls at the end of the constructor, because those look
// their actions up by name. The child widgets belong to the panel through their parent.
TMapEditPanel::TMapEditPanel(TGoogleMap &map, TSettings &settings, QWidget *parent)
    : QWidget(parent),
      FMap(map),
      FSettings(settings),
      FFavorites(new QComboBox(this)),
      FFavoritesEdit(NamedToolButton(this, QStringLiteral("btnMapFavoritesEdit"), QString())),
      FSearch(new QComboBox(this)),
      FSearchButton(NamedToolButton(this, QStringLiteral("btnMapSearch"), TranslateText(QStringLiteral("Search")))),
      FInput(new QLineEdit(this)),
      FDegrees(new QLineEdit(this)),
      FCenterMarker(NamedToolButton(this, QStringLiteral("btnMapCenterPosMarker"), QString())),
      FCoordinatesButton(NamedToolButton(this, QStringLiteral("btnMapCoordinatesMenu"), QStringLiteral("..."))),
      FCoordinatesMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("pnlMapInfo"));
  FFavorites->setObjectName(QStringLiteral("coMapFavorites"));
  FSearch->setObjectName(QStringLiteral("edMapSearch"));
  FSearch->setEditable(true);
  // Pressing Enter does not add the typed text to the list; SearchPlace refills the list from the
  // stored history once a place has been chosen.
  FSearch->setInsertPolicy(QComboBox::NoInsert);
  FSearch->setMaxCount(kMaxSearchHistory);
  FSearch->addItems(settings.MapSearchHistory.mid(0, kMaxSearchHistory));
  // Adding items to an empty combo box selects the first one. Without this the last search would
  // stand in the box and the placeholder would stay hidden.
  FSearch->setCurrentIndex(-1);
  FSearch->lineEdit()->setPlaceholderText(TranslateText(QStringLiteral("Search place")));
  FInput->setObjectName(QStringLiteral("edMapCoordinatesInput"));
  FInput->setPlaceholderText(TranslateText(QStringLiteral("Latitude; Longitude")));
  FDegrees->setObjectName(QStringLiteral("edMapCoordinatesDegrees"));
  FDegrees->setReadOnly(true);
  FCoordinatesMenu->setObjectName(QStringLiteral("popupmnuMapCoordinates"));

  // Each box ends 4 pixels before its button, which keeps 4 pixels to the panel's right edge.
  auto *rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);
  // The first widget of a row takes the spare width, and those after it keep their natural size.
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
  row({FFavorites, FFavoritesEdit});
  row({FSearch, FSearchButton});
  // The box the user types into keeps room for its hint and a typed position; the read-only degrees
  // box takes what is left.
  const QFontMetrics metrics(FInput->font());
  FInput->setMinimumWidth(std::max(metrics.horizontalAdvance(FInput->placeholderText()),
                                   metrics.horizontalAdvance(QStringLiteral("-00.000000; -000.000000"))) +
                          16);
  auto *coordinates = new QHBoxLayout;
  coordinates->setSpacing(4);
  coordinates->addWidget(FInput, 3);
  coordinates->addWidget(FDegrees, 2);
  coordinates->addWidget(FCoordinatesButton);
  coordinates->addWidget(FCenterMarker);
  rows->addLayout(coordinates);

  QAction *editFavorite = AddCommand(QStringLiteral("acMapFavoritesEdit"), GetCatalogText(56) + QStringLiteral("..."), false);
  // As the default action, it gives the button its text, tip and enabled state, so
  // UpdateFavoriteEditAction changes the button by changing the action alone.
  FFavoritesEdit->setDefaultAction(editFavorite);
  QAction *center = AddCommand(QStringLiteral("acMapPosMarkerCenter"), TranslateText(QStringLiteral("Center Position Marker")), false);
  FCenterMarker->setDefaultAction(center);
  // A picture, so that the button leaves the row to the boxes; its name is its tip.
  FCenterMarker->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QAction *dragMarker = AddCommand(QStringLiteral("acMapShowDragMarker"), TranslateText(QStringLiteral("Position Marker")), true);
  dragMarker->setToolTip(TranslateText(QStringLiteral("Scroll position marker into view")));
  QAction *editPanel = AddCommand(QStringLiteral("acMapShowEditPanel"), GetCatalogText(1207), false);
  QAction *showFavorites = AddCommand(QStringLiteral("acMapShowFavorites"), TranslateText(QStringLiteral("Show Favorites")), true);
  QAction *allCircles = AddCommand(QStringLiteral("acMapShowAllFavoritesRadius"), TranslateText(QStringLiteral("Show All Favorite Circles")), false);
  QAction *labels = AddCommand(QStringLiteral("acMapShowFavoritesLabels"), TranslateText(QStringLiteral("Show Favorite Labels")), true);
  QAction *favorites = AddCommand(QStringLiteral("acLocationFavorites"), TranslateText(QStringLiteral("Location Favorites...")), false);
  // The handlers below are connected to triggered, which setChecked does not emit. The marks can
  // therefore be set here and in the methods without running the commands.
  showFavorites->setChecked(settings.ShowFavorites);
  labels->setChecked(settings.ShowFavoritesLabels);
  // An action group is exclusive by default, so choosing one format takes the mark from the
  // others.
  auto *formats = new QActionGroup(this);
  const QString formatCaptions[] = {TranslateText(QStringLiteral("Decimal")),
                                    TranslateText(QStringLiteral("Degrees, Minutes and Seconds")),
                                    TranslateText(QStringLiteral("Degrees and Decimal Minutes"))};
  for (int i = 0; i < 3; ++i) {
    QAction *action = AddCommand(QString::fromLatin1(kFormatActions[i]), formatCaptions[i], true);
    formats->addAction(action);
    action->setChecked(i == settings.CoordinatesDisplayFormat);
    FCoordinatesMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { SetCoordinatesDisplayFormat(i); });
  }
  FitDegreesBox();
  FCoordinatesMenu->addSeparator();
  QMenu *services = FCoordinatesMenu->addMenu(TranslateText(QStringLiteral("Open Position in Browser")));
  services->setObjectName(QStringLiteral("submnuOpenMapPositionInBrowser"));
  // Filled anew at each opening, so that the entries are enabled or not according to the marker at
  // that moment.
  connect(services, &QMenu::aboutToShow, this, [this, services] { FillServicesMenu(services, true); });

  // Edits the chosen favourite, or starts a new one at the marker when none is chosen. If the
  // dialog is accepted the box has been refilled by the time FavoriteBoxClicked runs, so that call
  // shows whatever is selected then and does nothing without a selection.
  connect(editFavorite, &QAction::triggered, this, [this] {
    const TGeoCoordinate marker = FMap.PosMarker();
    if (TLocationFavorite *chosen = GetSelectedMapFavorite())
      EditLocationFavorites(chosen, FFavorites->currentText(), QStringLiteral("-1"), -10000, marker.Latitude,
                            marker.Longitude);
    else
      EditLocationFavorites(nullptr, QString(), QStringLiteral("-1"), -10000, marker.Latitude, marker.Longitude);
    FavoriteBoxClicked();
  });
  connect(favorites, &QAction::triggered, this, [this] {
    // Opened from this command the dialog gets no favourite and unset coordinates, so the marker's
    // position is not offered for a new entry.
    EditLocationFavorites(nullptr, QString(), QStringLiteral("-1"), -10000, kUnsetCoordinate, kUnsetCoordinate);
  });
  connect(showFavorites, &QAction::triggered, this, [this, showFavorites] { ShowFavoritesOnMap(showFavorites->isChecked()); });
  connect(allCircles, &QAction::triggered, this, [this] { ShowAllFavoriteCircles(); });
  // The new state is derived from the setting and not from the action's own mark;
  // SetShowFavoriteLabels then brings both into line.
  connect(labels, &QAction::triggered, this, [this] { SetShowFavoriteLabels(!FSettings.ShowFavoritesLabels); });
  connect(center, &QAction::triggered, this, [this] {
    if (MarkerUsable()) FMap.GotoPosMarker();
  });
  connect(dragMarker, &QAction::triggered, this, [this](bool checked) { ShowPositionMarker(checked); });
  connect(editPanel, &QAction::triggered, this, [this] { SetMapEditPanelVisible(!IsMapEditPanelVisible()); });
  connect(FFavorites, qOverload<int>(&QComboBox::activated), this, [this] { FavoriteBoxClicked(); });
  connect(FSearchButton, &QToolButton::clicked, this, [this] { SearchPlace(); });
  // Comes for typing as well as for setEditText, so the button also follows the texts that
  // PositionMarkerChanged and SearchPlace put in.
  connect(FSearch, &QComboBox::editTextChanged, this, [this] {
    UpdateSearchButton();
    if (OnSearchTextChanged) OnSearchTextChanged();
  });
  // The box has the focus and hands its keys to its line edit by a direct call, past any event filter
  // of the line edit; the line edit's own signal comes.
  connect(FSearch->lineEdit(), &QLineEdit::returnPressed, FSearchButton, &QToolButton::click);
  // The filter is a child of the panel and is deleted with it.
  FInput->installEventFilter(new TEnterFilter(this, [this] { SetMarkerFromInput(); }));
  connect(FInput, &QLineEdit::textChanged, this, [this] { UpdateCoordinateInputColour(); });
  connect(FInput, &QLineEdit::editingFinished, this, [this] { UpdateCoordinateInputColour(); });
  connect(FCoordinatesButton, &QToolButton::clicked, this, [this] {
    // The menu opens under the degrees box, 20 pixels in from its right end, and not under the
    // button itself.
    const QPoint at = FDegrees->mapToGlobal(QPoint(FDegrees->width() - 20, FDegrees->height()));
    FCoordinatesMenu->popup(at);
  });

  FMap.OnPosMarkerChanged = [this] { PositionMarkerChanged(true); };
  UpdateSearchButton();
  // No toolbar images are set yet, so this gives the action its text and tip; SetToolbarImages
  // repeats the call to add the icon.
  SetMapEditPanelVisible(true);
  UpdateFavoriteEditAction();
}

// Makes an action owned by the panel and files it in FActions under its object name. The methods
// fetch it again by that name, so a name changed here must be changed in those calls too.
QAction *TMapEditPanel::AddCommand(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(caption, this);
  action->setObjectName(name);
  action->setCheckable(checkable);
  FActions.insert(name, action);
  return action;
}

// A marker counts when the page is ready and the position is valid; the commands that use the
// marker's position ask this first.
bool TMapEditPanel::MarkerUsable() const { return FMap.IsReady() && FMap.PosMarker().IsValid(); }

// Takes the text colour from the dark or the light scheme according to the panel's background, so
// that the warning stays readable. Lightness runs from 0 to 255: a white panel gives 255 and the
// light scheme, a black one 0 and the dark scheme.
QColor TMapEditPanel::WarningColour() const {
  const QColor panel = palette().window().color();
  const TFilePaintInfo colours =
      panel.lightness() < 128 ? TFilePaintInfo::Dark(panel) : TFilePaintInfo::Light(panel, panel, panel);
  return colours.TextColor[0][0][2];
}

// --- position marker and coordinates ---

void TMapEditPanel::PositionMarkerChanged(bool fromMap) {
  const TGeoCoordinate marker = FMap.PosMarker();
  QAction *dragMarker = Command(QStringLiteral("acMapShowDragMarker"));
  if (marker.IsValid()) {
    // Setting the text emits textChanged, which also resets the colour of the input. A marker at
    // 48.5 and -3.25 reads "48.500000; -3.250000" where the decimal sign is a dot.
    FInput->setText(LocaleNumber(marker.Latitude) + QStringLiteral("; ") + LocaleNumber(marker.Longitude));
    dragMarker->setChecked(true);
  } else {
    FInput->clear();
    dragMarker->setChecked(false);
  }
  UpdateDegreesBox();
  // Without an id the position alone decides: the box selects a favourite lying at the marker, or
  // none if the marker has moved away from it.
  SelectMapFavorite(-1);
  if (OnMarkerMoved) OnMarkerMoved(marker);
  if (UpdateMapStatusText) UpdateMapStatusText(fromMap);
  // The search text stays only while the marker is at the chosen search result. Once the marker is
  // moved elsewhere the text would name the wrong place, so it is cleared.
  const std::optional<TMapPlaceResult> found = PlaceSearch ? PlaceSearch->ChosenResult() : std::nullopt;
  if (found && found->Position.SameAs(&marker)) FSearch->setEditText(PlaceSearch->QueryText());
  else FSearch->setEditText(QString());
}

// The page reports no marker while it is hidden; its report on showing it checks the command as well.
void TMapEditPanel::ShowPositionMarker(bool show) {
  Command(QStringLiteral("acMapShowDragMarker"))->setChecked(show);
  FMap.ShowPosMarker(show);
  if (show) FMap.GotoPosMarker();
}

// Empties both coordinate boxes while there is no page to report a marker. The search button is
// judged again because a search is allowed without a ready page.
void TMapEditPanel::PageNotReady() {
  FInput->clear();
  FDegrees->clear();
  UpdateSearchButton();
}

// Needs a ready page as well as a valid marker, whereas the input box is filled for a valid marker
// alone.
void TMapEditPanel::UpdateDegreesBox() {
  if (!MarkerUsable()) {
    FDegrees->clear();
    return;
  }
  FDegrees->setText(FMap.PosMarker().FormatText(FSettings.CoordinatesDisplayFormat, FSettings.Language, 6, false));
  // A box narrower than its text shows where the text begins, not where it ends.
  FDegrees->setCursorPosition(0);
}

// The degrees box is never narrower than the widest text of its format, so that a position shows whole.
void TMapEditPanel::FitDegreesBox() {
  // Eights stand for wide digits, and both signs are negative to count the minus. The longitude
  // begins with 17 because degrees beyond 180 do not occur.
  const TGeoCoordinate widest(-88.888888, -178.888888);
  const QString text = widest.FormatText(FSettings.CoordinatesDisplayFormat, FSettings.Language, 6, false);
  const QFontMetrics metrics(FDegrees->font());
  // What the box takes beside its text (frame and margins), as its size hint counts it for 17 "x"; and
  // what a line edit keeps free before it scrolls: a pixel for the cursor and the font's overhangs.
  const int frame = FDegrees->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  // A negative bearing means that a glyph reaches outside its own advance width, and only then is
  // space added. With bearings of -2 on the left and -1 on the right the sum is 1 + 2 + 1 = 4
  // pixels.
  const int overhangs = 1 + std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  FDegrees->setMinimumWidth(metrics.horizontalAdvance(text) + std::max(frame, 0) + overhangs);
}

void TMapEditPanel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Another font or style measures the degrees box anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitDegreesBox();
}

// Changes the text colour and leaves the rest of the box's palette alone. The normal colour is
// read from the panel, since the box's own palette may still hold the warning colour from the
// previous text.
void TMapEditPanel::UpdateCoordinateInputColour() {
  QPalette colours = FInput->palette();
  colours.setColor(QPalette::Text, IsBadCoordinateInput(FInput->text(), FSettings.Language)
                                       ? WarningColour()
                                       : palette().color(QPalette::Text));
  FInput->setPalette(colours);
}

// Moves the marker to the typed position. Text that cannot be parsed stays in the box for
// correction, the marker keeps its place, and the message is given the locale's decimal sign.
void TMapEditPanel::SetMarkerFromInput() {
  double latitude = 0;
  double longitude = 0;
  if (ParseCoordinateInput(FInput->text(), FSettings.Language, latitude, longitude)) {
    FMap.SetPosMarkerToPosition(latitude, longitude, true, 0);
    return;
  }
  MessageDlgCentered(window(), CoordinateInputErrorText(QLocale().decimalPoint().at(0)), mtError, mbOK);
}

// Expects 0, 1 or 2, the positions in kFormatActions. The setting is stored first because both the
// minimum width and the text of the degrees box are worked out from it.
void TMapEditPanel::SetCoordinatesDisplayFormat(int format) {
  FSettings.CoordinatesDisplayFormat = static_cast<quint8>(format);
  for (int i = 0; i < 3; ++i) Command(QString::fromLatin1(kFormatActions[i]))->setChecked(i == format);
  FitDegreesBox();
  UpdateDegreesBox();
}

// The action describes what the next click will do, so its text, tip and icon are exchanged
// together: a visible panel gets text 1207 and the image for hiding, a hidden one text 1205 and
// the image for showing.
void TMapEditPanel::SetMapEditPanelVisible(bool visible) {
  setVisible(visible);
  QAction *action = Command(QStringLiteral("acMapShowEditPanel"));
  action->setText(GetCatalogText(visible ? 1207 : 1205));
  action->setToolTip(GetCatalogText(visible ? 1208 : 1206));
  if (FToolbarImage) action->setIcon(ImageListIcon(FToolbarImage, visible ? kHideEditPanelImage : kShowEditPanelImage));
}

// The parameter is empty once it has been moved, so the member is used from then on. Setting the
// panel to the visibility it already has is done for the icon, which depends on the images just
// stored.
void TMapEditPanel::SetToolbarImages(TToolbarImage image) {
  FToolbarImage = std::move(image);
  if (FToolbarImage) Command(QStringLiteral("acMapPosMarkerCenter"))->setIcon(ImageListIcon(FToolbarImage, kCenterMarkerImage));
  SetMapEditPanelVisible(IsMapEditPanelVisible());
}

// Lists the map services for either the marker or the focused image. The position is read when an
// entry is chosen, not when the menu is filled, and is tested again then, because it may have
// changed or gone in the meantime.
void TMapEditPanel::FillServicesMenu(QMenu *menu, bool forMarker) {
  menu->clear();
  for (const TMapService &service : MapServices()) {
    QAction *item = menu->addAction(service.Name);
    // The service is captured by value, since the loop's reference does not last until the click.
    connect(item, &QAction::triggered, this, [this, service, forMarker] {
      TGeoCoordinate position;
      if (forMarker) {
        if (!MarkerUsable()) return;
        FMap.GotoPosMarker();
        position = FMap.PosMarker();
      } else {
        const std::optional<TGeoCoordinate> focused = FocusedImagePosition ? FocusedImagePosition() : std::nullopt;
        if (!focused || !focused->IsValid()) return;
        position = *focused;
      }
      const QUrl url(MapServiceUrl(service, position.Latitude, position.Longitude));
      // A handler set in OpenUrl takes the place of the desktop's browser.
      if (OpenUrl) OpenUrl(url);
      else OpenWithDesktop(window(), url);
    });
  }
  // For an image the entries stay disabled unless FocusedImagePosition is set and yields a valid
  // position.
  bool enabled = forMarker ? MarkerUsable() : false;
  if (!forMarker && FocusedImagePosition) {
    const std::optional<TGeoCoordinate> focused = FocusedImagePosition();
    enabled = focused && focused->IsValid();
  }
  for (QAction *item : menu->actions()) item->setEnabled(enabled);
}

// The menu belongs to the given parent, while its filling is tied to the panel: the connection
// ends when the panel is deleted.
QMenu *TMapEditPanel::CreateImagePositionMenu(QWidget *parent) {
  auto *menu = new QMenu(TranslateText(QStringLiteral("Open Position in Browser")), parent);
  menu->setObjectName(QStringLiteral("psubOpenImagePositionInBrowser"));
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillServicesMenu(menu, false); });
  return menu;
}

// --- place search ---

void TMapEditPanel::SearchPlace() {
  // Blank input ends the search before anything is asked. The chosen place goes to the map and its
  // query to the head of the history; without a choice both stay as they were.
  const QString query = FSearch->currentText().trimmed();
  if (query.isEmpty() || !PlaceSearch) return;
  int found = 0;
  bool cancelled = false;
  const std::optional<TMapPlaceResult> result = PlaceSearch->SearchAndChoose(FMap.GetCenter(), query, found, cancelled);
  if (!result) {
    // Not finding anything is reported, but a cancelled search is not, nor is one that had results
    // of which none was taken.
    if (!cancelled && found == 0)
      MessageDlgCentered(window(), GetCatalogText2(742).replace(QStringLiteral("%s"), query), mtInformation, mbOK);
    return;
  }
  // The query held by the search is preferred to the typed one, because the results dialog lets
  // the user search again with other words.
  const QString text = PlaceSearch->QueryText().isEmpty() ? query : PlaceSearch->QueryText();
  WideAddToMruList(FSettings.MapSearchHistory, text, kMaxSearchHistory);
  FSearch->clear();
  FSearch->addItems(FSettings.MapSearchHistory);
  // Must come last: clearing the box empties its text, and adding items to the empty box selects
  // the first of them.
  FSearch->setEditText(text);
  if (FMap.IsReady())
    ShowFoundPlace(*result);
  else
    FPendingPlace = result;
}

void TMapEditPanel::ShowFoundPlace(const TMapPlaceResult &place) {
  FMap.SetPosMarkerToPosition(place.Position.Latitude, place.Position.Longitude, true, 0);
  // Zoom is limited to 19: a place asking for 21 is shown at 19, one asking for 12 at 12.
  FMap.SetZoomLevel(std::min(place.Zoom, 19));
  FMap.SetCenter(0, place.Position.Latitude, place.Position.Longitude, false);
}

// To be called once the page is ready; tells whether a waiting place was shown. The search button
// is updated even without one, because its rule changes with the page's readiness.
bool TMapEditPanel::ShowPendingPlace() {
  UpdateSearchButton();
  if (!FPendingPlace || !FMap.IsReady()) return false;
  const TMapPlaceResult place = *FPendingPlace;
  // Cleared before the place is shown, so that a second call, even one made during the showing,
  // does not move the map again.
  FPendingPlace.reset();
  ShowFoundPlace(place);
  return true;
}

void TMapEditPanel::SetSearchAllowed(bool allowed) {
  FSearchAllowed = allowed;
  UpdateSearchButton();
}

void TMapEditPanel::UpdateSearchButton() {
  // Blanks alone do not count as text. Before the page is ready any other text enables the button,
  // whatever FSearchAllowed says; afterwards FSearchAllowed must be true as well.
  FSearchButton->setEnabled(!FSearch->currentText().trimmed().isEmpty() && (!FMap.IsReady() || FSearchAllowed));
}

// --- favourites ---

void TMapEditPanel::FillMapFavoritesCombo() {
  // Each entry carries the favourite's id as its data, which is how GetSelectedMapFavorite finds
  // the object again. The first item added becomes selected by itself, so the closing call sets
  // the selection by the marker instead.
  FFavorites->clear();
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  for (int i = 0; all && i < all->GetCount(); ++i) FFavorites->addItem(all->GetItem(i)->Name, all->GetItem(i)->Id);
  SelectMapFavorite(-1);
}

// Null when there are no favourites, when nothing is selected, or when the id is no longer in the
// list; callers must test for it.
TLocationFavorite *TMapEditPanel::GetSelectedMapFavorite() const {
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  if (!all || FFavorites->currentIndex() < 0) return nullptr;
  return all->FindById(FFavorites->currentData().toInt());
}

// Selects the first entry that has the given id or lies at the marker, and passes the selection on
// to the map. An id of -1 means that the position alone counts.
void TMapEditPanel::SelectMapFavorite(int id) {
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  const TGeoCoordinate marker = FMap.PosMarker();
  int chosen = -1;
  for (int i = 0; all && i < FFavorites->count() && chosen < 0; ++i) {
    const TLocationFavorite *favorite = all->FindById(FFavorites->itemData(i).toInt());
    if (!favorite) continue;
    // Latitude and longitude must each lie within the tolerance, its limit included, since a
    // stored position and the marker's need not agree to the last digit.
    if ((id != -1 && favorite->Id == id) ||
        (marker.IsValid() && std::abs(favorite->Latitude - marker.Latitude) <= kCoordinateTolerance &&
         std::abs(favorite->Longitude - marker.Longitude) <= kCoordinateTolerance))
      chosen = i;
  }
  FFavorites->setCurrentIndex(chosen);
  if (chosen < 0) FFavorites->setEditText(QString());
  const TLocationFavorite *favorite = GetSelectedMapFavorite();
  FMap.SelectFavorite(favorite ? favorite->Id : -1, false);
  UpdateFavoriteEditAction();
}

// Changes the box and the edit command but, unlike SelectMapFavorite, leaves the map alone. Null
// clears the selection, and so does a favourite that is not in the box, for which findData returns
// -1.
void TMapEditPanel::SelectMapFavoriteEntry(const TLocationFavorite *favorite) {
  FFavorites->setCurrentIndex(favorite ? FFavorites->findData(favorite->Id) : -1);
  UpdateFavoriteEditAction();
}

void TMapEditPanel::UpdateFavoriteEditAction() {
  QAction *action = Command(QStringLiteral("acMapFavoritesEdit"));
  const bool chosen = GetSelectedMapFavorite() != nullptr;
  action->setText(GetCatalogText(chosen ? 54 : 56) + QStringLiteral("..."));
  action->setToolTip(GetCatalogText(chosen ? 55 : 57));
}

// Sends the whole list to the page, or an empty one to hide the favourites. The chosen favourite
// is marked again after the list has been sent; hiding clears the choice in the box.
void TMapEditPanel::ShowFavoritesOnMap(bool show) {
  {
    // The inner block ends the wait cursor before the setting is stored and the status text is
    // updated.
    const TWaitCursorScope wait;
    TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
    FMap.ShowFavorites(show && all ? FavoritesToJson(*all) : QStringLiteral("[]"));
    if (!show) SelectMapFavoriteEntry(nullptr);
    else if (const TLocationFavorite *chosen = GetSelectedMapFavorite()) FMap.SelectFavorite(chosen->Id, false);
  }
  FSettings.ShowFavorites = show;
  Command(QStringLiteral("acMapShowFavorites"))->setChecked(show);
  if (UpdateMapStatusText) UpdateMapStatusText(true);
}

void TMapEditPanel::ShowAllFavoriteCircles() {
  const TWaitCursorScope wait;
  // The favourites have to be on the map before their circles are asked for.
  if (!Command(QStringLiteral("acMapShowFavorites"))->isChecked()) ShowFavoritesOnMap(true);
  TLocationFavorites *all = Favorites ? Favorites->Favorites() : nullptr;
  for (int i = 0; all && i < all->GetCount(); ++i)
    if (all->GetItem(i)->Radius > 0) FMap.ShowFavoriteCircle(all->GetItem(i)->Id, true);
}

// Keeps the setting, the action's mark and the map in step; the labels command reads the setting
// to find the next state.
void TMapEditPanel::SetShowFavoriteLabels(bool show) {
  FSettings.ShowFavoritesLabels = show;
  Command(QStringLiteral("acMapShowFavoritesLabels"))->setChecked(show);
  FMap.SetShowFavoriteLabels(show);
}

// Opens the favourites dialog with the marker scrolled into view. The dialog can move the marker
// through the callback while it is being used, and the box and map are refreshed only if it was
// accepted.
void TMapEditPanel::EditLocationFavorites(TLocationFavorite *favorite, const QString &name, const QString &objectId,
                                          double altitude, double latitude, double longitude) {
  if (!Favorites) return;
  FMap.GotoPosMarker();
  const bool accepted = Favorites->EditFavorites(favorite, name, objectId, altitude, latitude, longitude,
                                                 [this](double lat, double lon) { ShowFavoriteInDialogOnMap(lat, lon); });
  if (accepted) FavoritesChanged();
}

void TMapEditPanel::FavoritesChanged() {
  FillMapFavoritesCombo();
  // The page holds its own copy of the list as JSON, so it is sent again after a change, but only
  // while favourites are shown.
  if (Command(QStringLiteral("acMapShowFavorites"))->isChecked()) ShowFavoritesOnMap(true);
}

void TMapEditPanel::ShowFavoriteInDialogOnMap(double latitude, double longitude) {
  FMap.SetPosMarkerToPosition(latitude, longitude, true, 0);
}

void TMapEditPanel::AddFavoriteFromObject(const QString &name, const QString &objectId, const TGeoCoordinate &position) {
  EditLocationFavorites(nullptr, name, objectId, -10000, position.Latitude, position.Longitude);
}

void TMapEditPanel::FavoriteBoxClicked() {
  TLocationFavorite *favorite = GetSelectedMapFavorite();
  if (!favorite) return;
  const TWaitCursorScope wait;
  // With the favourites hidden the page is emptied first, so that the one shown next does not join
  // one chosen earlier. With them shown the others stay.
  if (!Command(QStringLiteral("acMapShowFavorites"))->isChecked()) FMap.ShowFavorites(QStringLiteral("[]"));
  FMap.ShowFavorite(FavoriteToJson(*favorite));
  FMap.SelectFavorite(favorite->Id, false);
  FMap.GotoCoordinate(favorite->Latitude, favorite->Longitude);
  FMap.SetPosMarkerToPosition(favorite->Latitude, favorite->Longitude, false, 0);
  UpdateFavoriteEditAction();
}

// A name ending in 1 gives the label the first of two object names, and any other name the second.
// Their common beginning is what FillFavoritesRadiusMenu looks for.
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

// Rebuilds the radius entries between the label and the next separator, or the end of the menu;
// what follows the separator is kept. A menu without the label is left untouched.
void TMapEditPanel::FillFavoritesRadiusMenu(QMenu *menu) {
  QList<QAction *> actions = menu->actions();
  qsizetype label = -1;
  for (qsizetype i = 0; i < actions.size() && label < 0; ++i)
    if (actions[i]->objectName().startsWith(QLatin1String("lblShowFavoritesAutoCirclesMaxRadius"))) label = i;
  if (label < 0) return;
  for (qsizetype i = label + 1; i < actions.size() && !actions[i]->isSeparator(); ++i) {
    menu->removeAction(actions[i]);
    // Removing an action from a menu does not delete it, so it is deleted separately, once control
    // is back in the event loop.
    actions[i]->deleteLater();
  }
  actions = menu->actions();
  // Null when nothing follows the label, in which case insertAction appends.
  QAction *before = label + 1 < actions.size() ? actions[label + 1] : nullptr;
  const bool imperial = FSettings.LengthUnit != 0;
  const QString radius = GetCatalogText(995) + QStringLiteral(" <= ");
  const QString imperialTexts[] = {QString(),
                                   QStringLiteral("50 ft"),
                                   QStringLiteral("500 ft"),
                                   QStringLiteral("1 ") + GetCatalogText2(286),
                                   QStringLiteral("10 ") + GetCatalogText2(287),
                                   QStringLiteral("100 ") + GetCatalogText2(287),
                                   QString()};
  int tag = 0;
  // The tags run 0, 10, 100 and so on up to 1000000. The first and last entries have captions of
  // their own, which is why imperialTexts is empty there. Imperial captions change the wording but
  // not the tag: "500 ft" stores 100.
  for (int i = 0; i <= 6; ++i) {
    QString caption;
    if (i == 0) caption = GetCatalogText(1014);
    else if (i == 6) caption = GetCatalogText(1015);
    else caption = radius + (imperial ? imperialTexts[i] : FormatDistanceMetric(tag));
    auto *item = new QAction(caption, menu);
    item->setCheckable(true);
    const int value = FSettings.ShowFavoritesAutoCirclesMaxRadius;
    const double upper = std::pow(10.0, i + 1);
    // An entry is marked when the setting lies from its tag up to, but not including, the next
    // power of ten. A value of 250 marks the entry with tag 100, as 100 <= 250 < 1000.
    item->setChecked(value >= tag && value < upper);
    // The tag is captured by value because the loop goes on to change it. The mark moves to the
    // chosen entry when the menu is next opened and filled again.
    connect(item, &QAction::triggered, this, [this, tag] {
      FSettings.ShowFavoritesAutoCirclesMaxRadius = tag;
      if (UpdateMapStatusText) UpdateMapStatusText(true);
    });
    menu->insertAction(before, item);
    tag = tag == 0 ? 10 : tag * 10;
  }
}

}  // namespace quorvel
