// Location favourites: markers with labels, radius circles, the selected favourite and their popups.
'use strict';

QV.favorites = {};
QV.favoriteLayer = null;

QV.textLabel = function (text) {
  var span = document.createElement('span');
  span.textContent = String(text);
  return span;
};

QV.favoriteIcon = function (selected) {
  return L.icon({ iconUrl: 'img/marker_favorite.png', iconSize: [24, 32], iconAnchor: [12, 32],
    popupAnchor: [0, -30], tooltipAnchor: [10, -18], className: selected ? 'qv-favorite-selected' : '' });
};

QV.bindLabel = function (layer, name, permanent) {
  layer.unbindTooltip();
  layer.bindTooltip(QV.textLabel(name), { permanent: permanent, direction: 'right', className: 'qv-label' });
};

QV.removeFavorite = function (id) {
  var f = QV.favorites[id];
  if (!f) return;
  QV.favoriteLayer.removeLayer(f.marker);
  QV.favoriteLayer.removeLayer(f.circle);
  delete QV.favorites[id];
};

QV.addFavorite = function (fav) {
  var ll = QV.toLatLng(fav.coord);
  QV.removeFavorite(fav.id);
  if (!QV.isValidPos(ll)) return;
  if (!QV.favoriteLayer) QV.favoriteLayer = L.layerGroup().addTo(QV.map);
  var id = fav.id;
  var selected = String(id) === QV.getText('selected_favorite_id');
  var m = L.marker(ll, { icon: QV.favoriteIcon(selected), draggable: true, zIndexOffset: 200 });
  QV.bindLabel(m, fav.name, QV.opts.showFavoriteLabels);
  QV.onClicks(m, function (b) { return 'CLICKED_FAVORITE,' + b + ',' + id; });
  QV.onDoubleClick(m, 'DOUBLECLICKED_FAVORITE,' + id);
  m.on('dragend', function () {
    QV.sendCommand('MOVED_FAVORITE,' + id + ',' + QV.posText(m.getLatLng()));
  });
  var c = L.circle(ll, { radius: Math.max(0, Number(fav.radius) || 0), color: '#2e8b57', weight: 2, fillOpacity: 0.1 });
  QV.onClicks(c, function (b) { return 'SELECTED_FAVORITE,' + id + ',' + b; });
  m.addTo(QV.favoriteLayer);
  QV.favorites[id] = { data: fav, marker: m, circle: c, circleShown: false };
};

QVM.showFavorites = function (list) {
  Object.keys(QV.favorites).forEach(QV.removeFavorite);
  (list || []).forEach(QV.addFavorite);
  if (!QV.favorites[QV.getText('selected_favorite_id')]) QV.setText('selected_favorite_id', '-1');
};

QVM.showFavorite = function (fav) {
  var shown = QV.favorites[fav.id] && QV.favorites[fav.id].circleShown;
  QV.addFavorite(fav);
  if (shown) QVM.showFavoriteCircle(fav.id, true);
};

QVM.showFavoriteCircle = function (id, show) {
  var f = QV.favorites[id];
  if (!f) return;
  f.circleShown = !!show && f.circle.getRadius() > 0;
  if (f.circleShown) f.circle.addTo(QV.favoriteLayer);
  else QV.favoriteLayer.removeLayer(f.circle);
};

QVM.showAllFavoriteCircles = function (show) {
  Object.keys(QV.favorites).forEach(function (id) { QVM.showFavoriteCircle(id, show); });
};

QVM.toggleFavoriteCircle = function (id) {
  var f = QV.favorites[id];
  if (f) QVM.showFavoriteCircle(id, !f.circleShown);
};

QVM.selectFavorite = function (id, select, unused, pan) {
  var old = QV.favorites[QV.getText('selected_favorite_id')];
  if (old) old.marker.setIcon(QV.favoriteIcon(false));
  QV.setText('selected_favorite_id', select ? String(id) : '-1');
  var f = QV.favorites[id];
  if (f && select) {
    f.marker.setIcon(QV.favoriteIcon(true));
    if (pan) QV.map.panTo(f.marker.getLatLng());
  }
};

QVM.zoomFavorite = function (id) {
  var f = QV.favorites[id];
  if (!f) return;
  if (f.circle.getRadius() > 0) {
    f.circle.addTo(QV.favoriteLayer);
    f.circleShown = true;
    QV.fit(f.circle.getBounds());
  } else {
    QV.map.setView(f.marker.getLatLng(), 16, { animate: false });
  }
};

QVM.showFavoritePopup = function (id, html) {
  var f = QV.favorites[id];
  if (f) QV.openPopup(f.marker.getLatLng(), html, id);
};

QVM.setOptShowFavoritesLabels = function (on) {
  QV.opts.showFavoriteLabels = !!on;
  Object.keys(QV.favorites).forEach(function (id) {
    var f = QV.favorites[id];
    QV.bindLabel(f.marker, f.data.name, QV.opts.showFavoriteLabels);
  });
};
