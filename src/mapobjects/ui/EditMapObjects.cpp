/*
 * Runs an editing session on a copy of the settings' map objects, with the list on the left and a
 * map page on the right. List rows carry object ids, and FindById turns an id back into an object,
 * so sorting the rows does not break the link. Adding, editing and deleting change the copy, after
 * which FillList rebuilds the rows and ShowSelected draws the current object. Drawing waits until
 * PageStateChanged finds the page ready. btnOkClick and RunForSearchResult are the two places that
 * assign the copy back to the settings.
 */
#include "mapobjects/ui/EditMapObjects.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/base/Version.h"
#include "common/interaction/Prompt.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "locations/LocationSearch.h"
#include "map/layers/MapLayers.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapTypeMenu.h"
#include "map/ui/MapView.h"
#include "mapobjects/MapObjectEditing.h"
#include "mapobjects/MapObjects.h"
#include "mapobjects/ui/EditMapObject.h"
#include "mapobjects/ui/UnpackProgress.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

// The list sorts its rows by text, so a row number says nothing about the index in FObjects. The
// id stored under this role is the link between the two.
constexpr int kObjectIdRole = Qt::UserRole;
constexpr int kMapZoom = 15;

// Searches from the start and returns null for an id that is not in the list; callers test the
// result or pass the null on.
TMapObject *FindById(const TMapObjects &objects, int id) {
  for (int i = 0; i < objects.Count(); ++i)
    if (objects.GetItem(i)->Id() == id) return objects.GetItem(i);
  return nullptr;
}

}  // namespace

// The widgets and actions must exist before SetCaptions and the connections use them. The map
// callbacks and OnRemoved are set before LoadMap and FillList, so they are in place when the page
// starts to report. opened may be null; otherwise it is kept as a plain pointer and has to outlive
// the dialog, because SetCaptions, AddSingleObject and btnOkClick read it later.
TfrmEditMapObjects::TfrmEditMapObjects(QWidget *owner, TSettings &settings, TMapObject *opened,
                                       const TGeoCoordinate *centre)
    : TfrmQuorvelCustomForm(owner), FSettings(settings), FObjects(std::make_unique<TMapObjects>()), FOpened(opened) {
  setObjectName(QStringLiteral("frmEditMapObjects"));
  // A null or invalid centre leaves FCentre empty, which the rest of the dialog reads as "no
  // centre known".
  if (centre && centre->IsValid()) FCentre = *centre;
  FObjects->Assign(settings.MapObjects());
  FObjects->ResetAllContents();

  acAddBySearch = new QAction(this);
  acAddManually = new QAction(this);
  acAddSingleObject = new QAction(this);
  acEdit = new QAction(this);
  acDelete = new QAction(this);
  acDelete->setShortcut(QKeySequence::Delete);
  acAddFavorite = new QAction(this);
  acSelectAll = new QAction(this);
  acSelectAll->setShortcut(QKeySequence::SelectAll);
  acZoomToGeometry = new QAction(this);
  // The caption of this action is built around the opened object's name, so an unnamed object is
  // not offered.
  acAddSingleObject->setVisible(FOpened && !FOpened->Name().isEmpty());
  acAddBySearch->setVisible(false);

  auto *splitter = new QSplitter(pnlBack);
  auto *left = new QWidget(splitter);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto *listBar = new QToolBar(left);
  tbsubAdd = new QToolButton(listBar);
  auto *addMenu = new QMenu(tbsubAdd);
  addMenu->addAction(acAddBySearch);
  addMenu->addAction(acAddManually);
  addMenu->addAction(acAddSingleObject);
  tbsubAdd->setMenu(addMenu);
  tbsubAdd->setPopupMode(QToolButton::InstantPopup);
  tbsubAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
  listBar->addWidget(tbsubAdd);
  listBar->addAction(acEdit);
  listBar->addAction(acDelete);
  listBar->addAction(acAddFavorite);
  lbItems = new QListWidget(left);
  lbItems->setSortingEnabled(true);
  lbItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbItems->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction *action : {acEdit, acDelete, acAddFavorite, acSelectAll, acZoomToGeometry}) lbItems->addAction(action);
  lbItems->setMinimumWidth(220);
  leftLayout->addWidget(listBar);
  leftLayout->addWidget(lbItems, 1);

  auto *right = new QWidget(splitter);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto *mapBar = new QToolBar(right);
  mnusubMapstypes = new QToolButton(mapBar);
  auto *typesMenu = new QMenu(mnusubMapstypes);
  // The menu is rebuilt whenever it is about to open, so its items follow the layers and the main
  // layer of that moment.
  connect(typesMenu, &QMenu::aboutToShow, this, [this, typesMenu] { BuildMapTypesMenu(typesMenu); });
  mnusubMapstypes->setMenu(typesMenu);
  mnusubMapstypes->setPopupMode(QToolButton::InstantPopup);
  mapBar->addWidget(mnusubMapstypes);
  mapBar->addAction(acZoomToGeometry);
  // With a centre the map starts there at zoom 15. Without one it starts at latitude 0, longitude
  // 0 and zoom 2.
  const TGeoCoordinate start = FCentre.value_or(TGeoCoordinate(0, 0));
  FMapView = new TMapView(GetAppVersionString(QString(), true), start.Latitude, start.Longitude,
                          FCentre ? kMapZoom : 2, settings.GetDefaultMapFile(), right);
  FMapView->setObjectName(QStringLiteral("pnlMap"));
  FMapView->setMinimumSize(480, 380);
  rightLayout->addWidget(mapBar);
  rightLayout->addWidget(FMapView, 1);
  splitter->setStretchFactor(1, 1);
  ContentLayout->addWidget(splitter, 1);
  SetCaptions();

  connect(acAddBySearch, &QAction::triggered, this, &TfrmEditMapObjects::AddBySearch);
  connect(acAddManually, &QAction::triggered, this, &TfrmEditMapObjects::AddManually);
  connect(acAddSingleObject, &QAction::triggered, this, &TfrmEditMapObjects::AddSingleObject);
  connect(acEdit, &QAction::triggered, this, &TfrmEditMapObjects::EditSelected);
  connect(acDelete, &QAction::triggered, this, &TfrmEditMapObjects::DeleteSelected);
  connect(acAddFavorite, &QAction::triggered, this, &TfrmEditMapObjects::AddFavorite);
  connect(acSelectAll, &QAction::triggered, lbItems, &QListWidget::selectAll);
  connect(acZoomToGeometry, &QAction::triggered, this, &TfrmEditMapObjects::ZoomToGeometry);
  connect(lbItems, &QListWidget::itemClicked, this, &TfrmEditMapObjects::ShowSelected);
  connect(lbItems, &QListWidget::itemDoubleClicked, this, &TfrmEditMapObjects::EditSelected);
  connect(lbItems, &QListWidget::itemSelectionChanged, this, &TfrmEditMapObjects::UpdateActions);
  // Removes whatever connected the button to this dialog before, so that btnOkClick decides about
  // closing and the list is assigned back before accept runs.
  disconnect(btnOk, &QPushButton::clicked, this, nullptr);
  connect(btnOk, &QPushButton::clicked, this, &TfrmEditMapObjects::btnOkClick);

  RunObjectForm = [](TfrmEditMapObject &form) { return form.exec() == QDialog::Accepted; };
  TGoogleMap &map = Map();
  map.OnPageStateChanged = [this] { PageStateChanged(); };
  map.OnError = [this](const QString &text) { MessageDlgCentered(this, text, mtError, mbOK); };
  // Keeps the page in step with the working copy. Objects are drawn only once the page is ready,
  // so before that there is nothing to take off.
  FObjects->OnRemoved = [this](TMapObject *object) {
    if (Map().IsReady()) Map().RemoveCustomObject(object->Id());
  };
  if (const TMapLayer *layer = settings.MapLayers().FindBaseLayerOrMain(settings.MainLayer)) map.SetMainLayer(*layer);
  FMapView->LoadMap(settings.GetMapFileName());
  FillList();
}

// The map view is a child widget and is destroyed by the base class, after FObjects and the other
// members are gone. The callbacks capture this, so they are cleared first; otherwise a late page
// event would reach a half-destroyed dialog.
TfrmEditMapObjects::~TfrmEditMapObjects() {
  FObjects->ClearCallbacks();
  Map().OnPageStateChanged = nullptr;
  Map().OnError = nullptr;
}

// SearchPlace is set by the opener after construction, so the first moment to decide whether the
// command is offered is when the dialog is shown.
void TfrmEditMapObjects::showEvent(QShowEvent *event) {
  acAddBySearch->setVisible(static_cast<bool>(SearchPlace));
  TfrmQuorvelCustomForm::showEvent(event);
}

TGoogleMap &TfrmEditMapObjects::Map() const { return FMapView->Map(); }

void TfrmEditMapObjects::SetCaptions() {
  setWindowTitle(GetCatalogText2(629));
  tbsubAdd->setText(GetCatalogText2(630));
  acAddBySearch->setText(GetCatalogText2(631));
  acAddBySearch->setToolTip(GetCatalogText2(632));
  acAddManually->setText(GetCatalogText2(633));
  acAddManually->setToolTip(GetCatalogText2(634));
  const QString openedName = FOpened ? FOpened->Name() : QString();
  acAddSingleObject->setText(SafeWideFormat(GetCatalogText2(635), openedName));
  acAddSingleObject->setToolTip(PlainToolTip(SafeWideFormat(GetCatalogText2(636), openedName)));
  acDelete->setText(GetCatalogText2(637));
  acDelete->setToolTip(GetCatalogText2(638));
  acEdit->setText(GetCatalogText2(639));
  acEdit->setToolTip(GetCatalogText2(640));
  acAddFavorite->setText(GetCatalogText2(641) + QStringLiteral("..."));
  acAddFavorite->setToolTip(GetCatalogText2(642));
  acSelectAll->setText(GetCatalogText(741));
  acZoomToGeometry->setText(GetCatalogText2(643));
  mnusubMapstypes->setText(GetCatalogText2(82));
  mnusubMapstypes->setToolTip(GetCatalogText2(83));
}

// The current item can be unselected, for example after a Ctrl+click on the one selected row. Such
// an item counts as no selection, and the result is null.
TMapObject *TfrmEditMapObjects::SelectedObject() const {
  const QListWidgetItem *item = lbItems->currentItem();
  if (!item || !item->isSelected()) return nullptr;
  return FindById(*FObjects, item->data(kObjectIdRole).toInt());
}

// Rebuilds the rows from FObjects and restores the selection by id, since the old items are
// deleted and a changed name can move a row. It must run after a change to the working copy for
// the list to show it.
void TfrmEditMapObjects::FillList() {
  const TMapObject *selected = SelectedObject();
  const int selectedId = selected ? selected->Id() : -1;
  lbItems->clear();
  const TGeoCoordinate *centre = FCentre ? &*FCentre : nullptr;
  for (int i = 0; i < FObjects->Count(); ++i) {
    const TMapObject *object = FObjects->GetItem(i);
    auto *item = new QListWidgetItem(MapObjectListText(*object, centre, FSettings.GetLengthUnit() != 0), lbItems);
    item->setData(kObjectIdRole, object->Id());
  }
  // The first row is the fallback when nothing was selected or the selected object is gone. With
  // an empty list select stays null, and ShowSelected handles the lack of a selection.
  QListWidgetItem *select = lbItems->count() > 0 ? lbItems->item(0) : nullptr;
  for (int row = 0; row < lbItems->count(); ++row)
    if (lbItems->item(row)->data(kObjectIdRole).toInt() == selectedId) select = lbItems->item(row);
  if (select) lbItems->setCurrentItem(select);
  ShowSelected();
  UpdateActions();
}

// Selecting from code does not emit itemClicked, so ShowSelected is called here directly. The old
// selection is cleared first because the list allows several selected rows.
void TfrmEditMapObjects::Select(TMapObject *object) {
  for (int row = 0; row < lbItems->count(); ++row) {
    if (lbItems->item(row)->data(kObjectIdRole).toInt() != object->Id()) continue;
    lbItems->clearSelection();
    lbItems->setCurrentItem(lbItems->item(row));
  }
  ShowSelected();
}

void TfrmEditMapObjects::UpdateActions() {
  const bool selected = SelectedObject() != nullptr;
  acDelete->setEnabled(selected);
  acEdit->setEnabled(selected);
  acAddFavorite->setEnabled(selected && OnAddFavorite);
  acSelectAll->setEnabled(lbItems->count() > 0);
  acZoomToGeometry->setEnabled(lbItems->count() > 0);
}

// Replaces what the page shows by the selected object and zooms to it. Calls made before the page
// is ready do no drawing; PageStateChanged repeats the call once it is.
void TfrmEditMapObjects::ShowSelected() {
  UpdateActions();
  TGoogleMap &map = Map();
  if (!map.IsReady()) return;
  TMapObject *object = SelectedObject();
  if (!object) {
    map.SetPosMarkerToPosition(1000, 1000, false, 0);
    map.RemoveLocationSearchResult();
    return;
  }
  map.RemoveAllCustomObjects();
  QString content;
  try {
    // When this throws, content stays empty and the object is still passed to the map below.
    // Cancelling the unpacking is silent, while other errors are reported.
    content = object->GetContent(UnpackProgressDialog(this));
    if (const QString leftOut = object->TakeLeftOutText(); !leftOut.isEmpty())
      MessageDlgCentered(this, leftOut, mtWarning, mbOK);
  } catch (const TUnpackCancelled &) {
    // The user stopped it: nothing to tell.
  } catch (const Error &error) {
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
  }
  if (!map.AddCustomObject(object->Id(), object->Name(), object->Color(), content) && !map.LastError().isEmpty())
    MessageDlgCentered(this, map.LastError(), mtError, mbOK);
  ZoomToGeometry();
}

// May be called repeatedly as the page changes state. FCentred makes the jump to the centre happen
// once, so later changes do not pull the map away from where the user moved it.
void TfrmEditMapObjects::PageStateChanged() {
  if (!Map().IsReady()) return;
  if (FCentre && !FCentred) {
    FCentred = true;
    Map().SetCenter(kMapZoom, FCentre->Latitude, FCentre->Longitude, true);
  }
  // Draws the selection that FillList made while the page was still loading.
  ShowSelected();
}

// The search starts from the map's present centre, not from FCentre. FillList runs before Select
// because Select looks for the new object's row, which does not exist until then.
void TfrmEditMapObjects::AddBySearch() {
  if (!SearchPlace) return;
  const TGeoCoordinate centre = Map().Center();
  const std::optional<TLocationSearchItem> result = SearchPlace(centre);
  if (!result) return;
  const int index = FObjects->Add(result->DisplayName, static_cast<int>(result->OsmId), true,
                                  QString::fromUtf8(result->GeoJson), QString(), &result->Position,
                                  TMapObjects::DefaultColor());
  FillList();
  Select(FObjects->GetItem(index));
}

// The object is added empty and then edited, because EditObjects works on objects that exist.
// Cancelling the form removes it again, so no empty entry is left behind.
void TfrmEditMapObjects::AddManually() {
  const int index = FObjects->Add(QString(), TMapObject::kNoOsmId, true, QString(), QString(), nullptr, QString());
  TMapObject *object = FObjects->GetItem(index);
  if (!EditObjects({object})) {
    FObjects->Remove(object);
    return;
  }
  FillList();
  Select(object);
}

void TfrmEditMapObjects::AddSingleObject() {
  if (!FOpened) return;
  const int index = FObjects->Add(FOpened->Name(), TMapObject::kNoOsmId, true, QString(), FOpened->Url(), nullptr,
                                  QString());
  TMapObject *object = FObjects->GetItem(index);
  if (!EditObjects({object})) {
    FObjects->Remove(object);
    return;
  }
  // Set only after the form was accepted; btnOkClick uses it to clear the opened object, whose
  // name and url now live on in the list.
  FOpenedAdded = true;
  FillList();
  Select(object);
}

// Rows whose id is no longer found are skipped. The move to the front is valid because
// SelectedObject returns selected items only, so the current object is in the list.
void TfrmEditMapObjects::EditSelected() {
  QList<TMapObject *> objects;
  for (const QListWidgetItem *item : lbItems->selectedItems())
    if (TMapObject *object = FindById(*FObjects, item->data(kObjectIdRole).toInt())) objects.append(object);
  if (objects.isEmpty()) return;
  // The current item comes first: its colour is the one the colour form starts with.
  if (TMapObject *current = SelectedObject()) objects.move(objects.indexOf(current), 0);
  if (EditObjects(objects)) FillList();
}

// The list must not be empty, since its first object supplies the form's starting values. One
// object takes over name, colour, content and url from the form; for several, the colour changes
// and their other values are passed back as they were. On cancel nothing is written.
bool TfrmEditMapObjects::EditObjects(const QList<TMapObject *> &objects) {
  TMapObject *first = objects.first();
  std::unique_ptr<TfrmEditMapObject> form =
      objects.size() == 1 ? TfrmEditMapObject::CreateForOne(this, FSettings, first->InlineContent(), first->Url(),
                                                            first->Color(), first->Name())
                          : TfrmEditMapObject::CreateForColour(this, FSettings, first->Color());
  if (!RunObjectForm(*form)) return false;
  if (objects.size() == 1) {
    first->SetValues(form->GetName(), form->GetColorText(), first->Visible(), form->GetContentText(), form->GetUrl());
  } else {
    for (TMapObject *object : objects)
      object->SetValues(object->Name(), form->GetColorText(), object->Visible(), object->InlineContent(), object->Url());
  }
  return true;
}

void TfrmEditMapObjects::DeleteSelected() {
  const QList<QListWidgetItem *> items = lbItems->selectedItems();
  if (items.isEmpty()) return;
  if (MessageDlgCentered(this, SafeWideFormat(GetCatalogText2(649), static_cast<int>(items.size())), mtConfirmation,
                         mbOK | mbCancel) != mrOk)
    return;
  // The ids are collected before the selection is cleared and FillList deletes the items, so the
  // loop does not depend on list items while objects are removed.
  QList<int> ids;
  for (const QListWidgetItem *item : items) ids.append(item->data(kObjectIdRole).toInt());
  lbItems->clearSelection();
  for (int id : ids)
    if (TMapObject *object = FindById(*FObjects, id)) FObjects->Remove(object);
  FillList();
}

void TfrmEditMapObjects::AddFavorite() {
  if (TMapObject *object = SelectedObject(); object && OnAddFavorite) OnAddFavorite(object);
}

void TfrmEditMapObjects::ZoomToGeometry() {
  if (TMapObject *object = SelectedObject(); object && Map().IsReady()) Map().ZoomCustomObject(object->Id());
}

void TfrmEditMapObjects::BuildMapTypesMenu(QMenu *menu) {
  menu->clear();
  // The handler looks the layer up by id when the item is chosen and does nothing if it is gone.
  // The choice goes straight into the settings, outside the working copy, so it does not depend on
  // OK.
  AddBaseLayerItems(*menu, FSettings.MapLayers(), Map().MainLayerName(), this, [this](int id) {
    const TMapLayer *chosen = FSettings.MapLayers().FindById(id);
    if (!chosen) return;
    FSettings.MainLayer = chosen->Name;
    Map().SetMainLayer(*chosen);
  });
}

// The list is assigned before the opened object is cleared. Clearing it happens on OK alone, so
// cancelling the dialog leaves the opened object in place.
void TfrmEditMapObjects::btnOkClick() {
  FSettings.MapObjects().Assign(*FObjects);
  if (FOpenedAdded && FOpened) FOpened->Clear();
  accept();
}

// Changes reach the settings only through the Assign at the end. Refusing the question or
// cancelling the form returns false and leaves the stored list as it was, even though the working
// copy may already hold the new name.
bool TfrmEditMapObjects::RunForSearchResult(const QString &name, const TLocationSearchItem &result) {
  const QString geometry = QString::fromUtf8(result.GeoJson);
  TMapObject *object = FindSearchResultObject(*FObjects, static_cast<int>(result.OsmId), geometry);
  const bool isNew = !object;
  // The place is stored already: editing it again replaces what the user gave it before.
  if (!isNew && MessageDlgCentered(parentWidget(), GetCatalogText(25), mtConfirmation, mbYes | mbCancel) != mrYes)
    return false;
  if (object) {
    // The new name is set before the form opens so that it appears there as the starting value;
    // colour, visibility, content and url keep what was stored.
    object->SetValues(name, object->Color(), object->Visible(), object->InlineContent(), object->Url());
  } else {
    const int index = FObjects->Add(name, static_cast<int>(result.OsmId), true, geometry, QString(), &result.Position,
                                    TMapObjects::DefaultColor());
    object = FObjects->GetItem(index);
  }
  if (!EditObjects({object})) {
    if (isNew) FObjects->Remove(object);
    return false;
  }
  FSettings.MapObjects().Assign(*FObjects);
  return true;
}

bool TfrmEditMapObjects::CreateForSearchResult(QWidget *owner, TSettings &settings, const QString &name,
                                               const TLocationSearchItem &result) {
  // The list itself is never shown: the one object is edited and the list taken over at once.
  TfrmEditMapObjects dialog(owner, settings, nullptr, nullptr);
  return dialog.RunForSearchResult(name, result);
}

}  // namespace quorvel
