// The Map page's lists of tile and additional layers, with the fields of the selected one.
#include "common/text/Translation.h"
#include "preferences/MapLayerRows.h"
#include "preferences/ui/MapSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Each row carries its layer's Id instead of a pointer; SelectedLayer looks the layer up anew each
// time, so a row holds no reference to a layer that has been removed.
constexpr int kLayerIdRole = Qt::UserRole;

// Makes a panel with a form inside and hands the form back through the reference. The panel has no
// parent yet; it gets one when the caller adds it to a layout.
QWidget *Fields(QFormLayout *&form) {
  auto *panel = new QWidget();
  form = new QFormLayout(panel);
  form->setContentsMargins(0, 0, 0, 0);
  // Hidden without a selection, the fields keep their room: the list and its buttons stay in place.
  QSizePolicy policy = panel->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  panel->setSizePolicy(policy);
  return panel;
}

}  // namespace

// Builds both groups side by side and returns them without a parent, for the constructor to place.
// Edits here go straight into FMapLayers when a field is finished or a box clicked, not through
// Apply. The fields listen to editingFinished and clicked, which setText and setChecked do not
// emit, so showing a layer never writes back to it.
QWidget *TMapSettingsPage::BuildMapLayerGroups() {
  auto *panel = new QWidget();
  auto *layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  auto *tiles = new QGroupBox(Tr("Map Layers"), panel);
  tiles->setObjectName(QStringLiteral("grpMapLayers"));
  auto *tileLayout = new QVBoxLayout(tiles);
  lbMapLayers = new QListWidget(tiles);
  tileLayout->addWidget(lbMapLayers, 1);
  auto *tileButtons = new QHBoxLayout();
  btnMapLayersAdd = new QPushButton(Tr("Add Layer"), tiles);
  btnMapLayersDelete = new QPushButton(Tr("Remove Layer"), tiles);
  btnMapLayersAddDefaults = new QPushButton(Tr("Add Default Layers"), tiles);
  for (QPushButton *button : {btnMapLayersAdd, btnMapLayersDelete, btnMapLayersAddDefaults}) tileButtons->addWidget(button);
  tileLayout->addLayout(tileButtons);
  QFormLayout *tileForm = nullptr;
  pnlMapLayerFields = Fields(tileForm);
  edMapLayerName = new QLineEdit();
  edMapLayerUrl = new QLineEdit();
  cbtnMapLayerIsWms = new QCheckBox(QStringLiteral("WMS"));
  edMapLayerOptions = new QLineEdit();
  tileForm->addRow(Tr("Caption:"), edMapLayerName);
  tileForm->addRow(Tr("Layer URL:"), edMapLayerUrl);
  tileForm->addRow(QString(), cbtnMapLayerIsWms);
  tileForm->addRow(Tr("Options"), edMapLayerOptions);
  tileLayout->addWidget(pnlMapLayerFields);
  layout->addWidget(tiles);

  auto *custom = new QGroupBox(Tr("Additional Layers"), panel);
  custom->setObjectName(QStringLiteral("grpCustomLayers"));
  auto *customLayout = new QVBoxLayout(custom);
  lbCustomLayers = new QListWidget(custom);
  customLayout->addWidget(lbCustomLayers, 1);
  auto *customButtons = new QHBoxLayout();
  btnCustomLayersAdd = new QPushButton(Tr("Add Layer"), custom);
  btnCustomLayersDelete = new QPushButton(Tr("Remove Layer"), custom);
  customButtons->addWidget(btnCustomLayersAdd);
  customButtons->addWidget(btnCustomLayersDelete);
  customButtons->addStretch();
  customLayout->addLayout(customButtons);
  QFormLayout *customForm = nullptr;
  pnlCustomLayerFields = Fields(customForm);
  edCustomLayerName = new QLineEdit();
  edCustomLayerUrl = new QLineEdit();
  cbtnCustomLayerShowFeatureDataOnClick = new QCheckBox(Tr("Show feature data on mouse click"));
  customForm->addRow(Tr("Caption:"), edCustomLayerName);
  customForm->addRow(Tr("Layer URL:"), edCustomLayerUrl);
  customForm->addRow(QString(), cbtnCustomLayerShowFeatureDataOnClick);
  customLayout->addWidget(pnlCustomLayerFields);
  layout->addWidget(custom);

  // The fields follow the selection once it is made: a mouse press moves the current row first.
  connect(lbMapLayers, &QListWidget::itemSelectionChanged, this, [this] {
    ShowMapLayerFields();
    UpdateControls();
  });
  connect(lbCustomLayers, &QListWidget::itemSelectionChanged, this, [this] {
    ShowCustomLayerFields();
    UpdateControls();
  });
  // A new name goes through RenameSelectedLayer and refills the lists, because the rows show text
  // made from the layer. Address and options are stored without a refill.
  connect(edMapLayerName, &QLineEdit::editingFinished, this,
          [this] { RenameSelectedLayer(lbMapLayers, edMapLayerName->text()); });
  connect(edCustomLayerName, &QLineEdit::editingFinished, this, [this] {
    if (!lbCustomLayers->selectedItems().isEmpty()) lbCustomLayers->selectedItems().first()->setText(edCustomLayerName->text());
    RenameSelectedLayer(lbCustomLayers, edCustomLayerName->text());
  });
  connect(edMapLayerUrl, &QLineEdit::editingFinished, this, [this] {
    if (TMapLayer *layer = SelectedLayer(lbMapLayers)) layer->Url = edMapLayerUrl->text();
  });
  connect(edCustomLayerUrl, &QLineEdit::editingFinished, this, [this] {
    if (TMapLayer *layer = SelectedLayer(lbCustomLayers)) layer->Url = edCustomLayerUrl->text();
  });
  connect(edMapLayerOptions, &QLineEdit::editingFinished, this, [this] {
    if (TMapLayer *layer = SelectedLayer(lbMapLayers)) layer->Options = edMapLayerOptions->text();
  });
  // The row's text is made from the layer, so the lists are refilled after the change; the
  // selection survives, as FillMapLayerLists notes the selected Id first.
  connect(cbtnMapLayerIsWms, &QCheckBox::clicked, this, [this](bool checked) {
    if (TMapLayer *layer = SelectedLayer(lbMapLayers)) {
      layer->Wms = checked;
      FillMapLayerLists();
    }
  });
  connect(cbtnCustomLayerShowFeatureDataOnClick, &QCheckBox::clicked, this, [this](bool checked) {
    if (TMapLayer *layer = SelectedLayer(lbCustomLayers)) layer->ShowFeatureDataOnClick = checked;
  });
  // The new layer starts with empty texts. Its Id is noted before the refill, which then selects
  // its row and shows its fields for entry.
  connect(btnMapLayersAdd, &QPushButton::clicked, this, [this] {
    const TMapLayer *layer = FMapLayers.AddTileLayer(false, QString(), QString(), QString());
    SelectLayerRow(lbMapLayers, layer->Id);
    FillMapLayerLists();
  });
  connect(btnCustomLayersAdd, &QPushButton::clicked, this, [this] {
    // The captions now in the list are what NewKmlLayerName gets to work out the new name.
    QStringList shown;
    for (int row = 0; row < lbCustomLayers->count(); ++row) shown.append(lbCustomLayers->item(row)->text());
    const TMapLayer *layer = FMapLayers.AddKmlLayer(NewKmlLayerName(shown), QString(), false);
    SelectLayerRow(lbCustomLayers, layer->Id);
    FillMapLayerLists();
  });
  // No row is asked for here, so the refill keeps the present selection.
  connect(btnMapLayersAddDefaults, &QPushButton::clicked, this, [this] {
    FMapLayers.AddDefaultLayers(false, false);
    FillMapLayerLists();
  });
  connect(btnMapLayersDelete, &QPushButton::clicked, this, &TMapSettingsPage::RemoveMapLayer);
  connect(btnCustomLayersDelete, &QPushButton::clicked, this, &TMapSettingsPage::RemoveCustomLayer);
  return panel;
}

// Returns null when nothing is selected, and passes on what FindById gives otherwise; callers have
// to check before use.
TMapLayer *TMapSettingsPage::SelectedLayer(const QListWidget *list) const {
  const QList<QListWidgetItem *> rows = list->selectedItems();
  return rows.isEmpty() ? nullptr : FMapLayers.FindById(rows.first()->data(kLayerIdRole).toInt());
}

// Does not select anything itself: it leaves the Id on the list as a property, which the next
// FillMapLayerLists uses and clears. An Id of -1 asks for no particular row.
void TMapSettingsPage::SelectLayerRow(QListWidget *list, int id) {
  // The list is refilled right after: the row is found by the layer then.
  list->setProperty("selectedLayer", id);
}

// Rebuilds both lists from FMapLayers and restores their selections by Id, as row numbers can
// shift. Call it after any change to a layer's name or kind, or to the set of layers.
void TMapSettingsPage::FillMapLayerLists() {
  for (QListWidget *list : {lbMapLayers, lbCustomLayers}) {
    // A request left by SelectLayerRow wins over the present selection. So after adding a layer
    // the new row is chosen, while the other list, without a request, keeps its own.
    if (list->property("selectedLayer").isValid()) continue;
    const TMapLayer *selected = SelectedLayer(list);
    list->setProperty("selectedLayer", selected ? selected->Id : -1);
  }
  // Clearing and reselecting would emit itemSelectionChanged, and its handler would work on
  // half-filled lists. With the signals blocked, fields and controls are brought up to date once,
  // at the end.
  const QSignalBlocker tileBlocker(lbMapLayers);
  const QSignalBlocker customBlocker(lbCustomLayers);
  lbMapLayers->clear();
  lbCustomLayers->clear();
  for (int i = 0; i < FMapLayers.GetCount(); ++i) {
    const TMapLayer *layer = FMapLayers.GetItem(i);
    // Made with a list as parent, the row appends itself there and belongs to it. Both lists keep
    // the order of FMapLayers, each showing its own part.
    auto *row = new QListWidgetItem(MapLayerRowText(*layer), layer->IsTileLayer() ? lbMapLayers : lbCustomLayers);
    row->setData(kLayerIdRole, layer->Id);
  }
  for (QListWidget *list : {lbMapLayers, lbCustomLayers}) {
    const int id = list->property("selectedLayer").toInt();
    // The request is used up here; left in place, it would override the user's selection at the
    // next refill.
    list->setProperty("selectedLayer", QVariant());
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->data(kLayerIdRole).toInt() != id) continue;
      list->setCurrentRow(row);
      break;
    }
  }
  ShowMapLayerFields();
  ShowCustomLayerFields();
  UpdateControls();
}

// Has a side effect: it selects row 0 if the list has rows but no selection. That also catches an
// Id of -1 or one no longer found. With an empty list the fields keep their old texts, but
// UpdateMapLayerControls hides them.
void TMapSettingsPage::ShowMapLayerFields() {
  // Without a selection the first layer is taken.
  if (SelectedLayer(lbMapLayers) == nullptr && lbMapLayers->count() > 0) {
    // Called from the selection handler too, so the signal is blocked to keep this choice from
    // calling the handler again.
    const QSignalBlocker blocker(lbMapLayers);
    lbMapLayers->setCurrentRow(0);
  }
  if (const TMapLayer *layer = SelectedLayer(lbMapLayers)) {
    edMapLayerName->setText(layer->Name);
    edMapLayerUrl->setText(layer->Url);
    edMapLayerOptions->setText(layer->Options);
    cbtnMapLayerIsWms->setChecked(layer->Wms);
  }
}

void TMapSettingsPage::ShowCustomLayerFields() {
  if (SelectedLayer(lbCustomLayers) == nullptr && lbCustomLayers->count() > 0) {
    const QSignalBlocker blocker(lbCustomLayers);
    lbCustomLayers->setCurrentRow(0);
  }
  if (const TMapLayer *layer = SelectedLayer(lbCustomLayers)) {
    edCustomLayerName->setText(layer->Name);
    edCustomLayerUrl->setText(layer->Url);
    cbtnCustomLayerShowFeatureDataOnClick->setChecked(layer->ShowFeatureDataOnClick);
  }
}

// Depends on the selection, so it has to run after the fields were shown, when a missing selection
// has been replaced by the first row.
void TMapSettingsPage::UpdateMapLayerControls() {
  const bool tile = SelectedLayer(lbMapLayers) != nullptr;
  btnMapLayersDelete->setEnabled(tile);
  pnlMapLayerFields->setVisible(tile);
  btnMapLayersAddDefaults->setEnabled(!FMapLayers.HasAllDefaultLayers());
  const bool custom = SelectedLayer(lbCustomLayers) != nullptr;
  btnCustomLayersDelete->setEnabled(custom);
  pnlCustomLayerFields->setVisible(custom);
}

// Rename gets the layer itself, so the name is changed by FMapLayers and not set here. The pointer
// is not used after the refill.
void TMapSettingsPage::RenameSelectedLayer(QListWidget *list, const QString &name) {
  TMapLayer *layer = SelectedLayer(list);
  if (layer == nullptr) return;
  FMapLayers.Rename(*layer, name);
  FillMapLayerLists();
}

void TMapSettingsPage::RemoveMapLayer() {
  const TMapLayer *layer = SelectedLayer(lbMapLayers);
  if (layer == nullptr) return;
  // The row is read from the widget, which still shows the removed layer until the refill. The
  // layer pointer must not be used after Remove.
  const int row = lbMapLayers->row(lbMapLayers->selectedItems().first());
  FMapLayers.Remove(layer);
  // RowAfterRemoval gets the count after removal and answers with a row of that shorter list,
  // which has to be turned into a row of the old one. With row 2 of 5 removed, an answer of 2
  // means old row 3, while an answer of 1 stays 1.
  const int next = RowAfterRemoval(row, lbMapLayers->count() - 1, true);
  const int nextRow = next < row ? next : next + 1;  // the row before the list is refilled
  SelectLayerRow(lbMapLayers, next >= 0 ? lbMapLayers->item(nextRow)->data(kLayerIdRole).toInt() : -1);
  FillMapLayerLists();
}

void TMapSettingsPage::RemoveCustomLayer() {
  const TMapLayer *layer = SelectedLayer(lbCustomLayers);
  if (layer == nullptr) return;
  const int row = lbCustomLayers->row(lbCustomLayers->selectedItems().first());
  // Counts as in RemoveMapLayer: with row 0 of 3 removed, an answer of 0 means old row 1. The next
  // layer's Id is noted before the refill throws the old rows away.
  const int next = RowAfterRemoval(row, lbCustomLayers->count() - 1, false);
  const int nextRow = next < row ? next : next + 1;
  SelectLayerRow(lbCustomLayers, next >= 0 ? lbCustomLayers->item(nextRow)->data(kLayerIdRole).toInt() : -1);
  FMapLayers.Remove(layer);
  FillMapLayerLists();
}

}  // namespace quorvel
