// Photo markers of the file list: clusters, the selected marker, view directions with their
// point-of-view marker, and the line through all markers in taken order.
'use strict';

QV.photos = {};
QV.selectedPhotoId = -1;
QV.povMarker = null;
QV.markersTrack = { shown: false, color: '#ff0000', width: 3, opacity: 0.8, line: null };
// Direction lengths in pixels by size index; index 5 fits the length to the map.
QV.directionSizes = [20, 40, 100, 200, 400];

QV.markersInit = function () {
  QV.directionLayer = L.layerGroup().addTo(QV.map);
  QV.photoLayer = QV.newPhotoLayer();
  // Only the directions near the view are drawn, so they follow every move of the map.
  QV.map.on('moveend', QV.redrawDirections);
};

QV.newPhotoLayer = function () {
  if (!QV.opts.useClustering) return L.layerGroup().addTo(QV.map);
  var g = L.markerClusterGroup({ showCoverageOnHover: false });
  g.on('clusterclick clustercontextmenu', function (e) {
    var ids = e.layer.getAllChildMarkers().map(function (m) { return m.qvId; });
    var b = e.type === 'clustercontextmenu' ? 'R' : 'L';
    QV.sendCommand('CLICKED_PHOTO_MARKERS,' + b + ',' + QV.posText(e.layer.getLatLng()) + ',' + ids.join(','));
  });
  return g.addTo(QV.map);
};

QV.photoIcon = function (p) {
  var cls = 'qv-photo' + (p.isPortrait ? ' qv-portrait' : '') + (p.id === QV.selectedPhotoId ? ' qv-selected' : '');
  return L.divIcon({ className: '', html: '<div class="' + cls + '"></div>', iconSize: [14, 14], iconAnchor: [7, 7] });
};

QV.makePhotoMarker = function (p) {
  var m = L.marker(QV.toLatLng(p.coord), { icon: QV.photoIcon(p), draggable: true });
  m.qvId = p.id;
  QV.onClicks(m, function (b) { return 'CLICKED_PHOTO_MARKER,' + b + ',' + p.id; });
  m.on('dragend', function () {
    QV.sendCommand('MOVED_PHOTO_MARKER,' + p.id + ',' + QV.posText(m.getLatLng()));
  });
  return m;
};

QV.removePhoto = function (id) {
  var e = QV.photos[id];
  if (!e) return;
  QV.photoLayer.removeLayer(e.marker);
  delete QV.photos[id];
};

QVM.addPhotoMarkers = function (list, renew) {
  var bounds = L.latLngBounds([]);
  var added = [];
  (list || []).forEach(function (p) {
    var ll = QV.toLatLng(p.coord);
    // A marker sent again without a position is one whose image lost it.
    QV.removePhoto(p.id);
    if (!QV.isValidPos(ll)) return;
    QV.photos[p.id] = { data: p, marker: QV.makePhotoMarker(p) };
    added.push(QV.photos[p.id].marker);
    bounds.extend(ll);
  });
  // A cluster group takes many markers at once far faster than one by one.
  if (QV.photoLayer.addLayers) QV.photoLayer.addLayers(added);
  else added.forEach(function (m) { QV.photoLayer.addLayer(m); });
  if (renew) QV.fit(bounds);
  QV.redrawDirections();
  QV.redrawMarkersTrack();
};

QVM.removePhotoMarkers = function (ids) {
  (ids || []).forEach(QV.removePhoto);
  if (ids && ids.indexOf(QV.selectedPhotoId) >= 0) QV.selectedPhotoId = -1;
  QV.redrawDirections();
  QV.redrawMarkersTrack();
};

QVM.removeAllPhotoMarkers = function () {
  QV.photoLayer.clearLayers();
  QV.photos = {};
  QV.selectedPhotoId = -1;
  QV.redrawDirections();
  QV.redrawMarkersTrack();
};

QVM.zoomAllPhotoMarkers = function () {
  QV.fit(QV.photoMarkerBounds());
};

QV.photoMarkerBounds = function () {
  var b = L.latLngBounds([]);
  Object.keys(QV.photos).forEach(function (id) { b.extend(QV.photos[id].marker.getLatLng()); });
  return b;
};

QV.photoMarkerCount = function () {
  return Object.keys(QV.photos).length;
};

QVM.selectPhotoMarker = function (id, select, center) {
  var old = QV.photos[QV.selectedPhotoId];
  QV.selectedPhotoId = select ? id : -1;
  if (old) old.marker.setIcon(QV.photoIcon(old.data));
  var e = QV.photos[QV.selectedPhotoId];
  if (e) {
    e.marker.setIcon(QV.photoIcon(e.data));
    e.marker.setZIndexOffset(500);
    var ll = e.marker.getLatLng();
    if (center || (QV.opts.autoFollowFocused && !QV.map.getBounds().contains(ll))) QV.map.panTo(ll, { animate: false });
  }
  QV.redrawDirections();
};

QVM.showMarkerPopup = function (id, html) {
  var e = QV.photos[id];
  if (e) QV.openPopup(e.marker.getLatLng(), html);
};

// The end of a view direction: the point of view when asked and known, else a length by size index.
QV.directionEnd = function (p) {
  var start = QV.toLatLng(p.coord);
  var dest = QV.toLatLng(p.destCoord);
  if (QV.isValidPos(dest) && (QV.opts.photoDirectionUsePov || p.direction === undefined)) return dest;
  if (p.direction === undefined) return null;
  var size = QV.opts.photoDirectionSize;
  var s = QV.map.getSize();
  var len = size >= 0 && size < QV.directionSizes.length ? QV.directionSizes[size] : Math.min(s.x, s.y) / 3;
  var a = p.direction * Math.PI / 180;
  var p0 = QV.map.latLngToLayerPoint(start);
  return QV.map.layerPointToLatLng(L.point(p0.x + len * Math.sin(a), p0.y - len * Math.cos(a)));
};

// A cone as wide as the picture's view angle (from the 35 mm focal length), else a line.
QV.drawDirection = function (p, selected) {
  var start = QV.toLatLng(p.coord);
  var end = QV.directionEnd(p);
  if (!end) return null;
  var style = { color: selected ? '#ff4500' : '#3399ff', weight: 2, opacity: 0.9, fillOpacity: 0.15, interactive: false };
  var p0 = QV.map.latLngToLayerPoint(start);
  var p1 = QV.map.latLngToLayerPoint(end);
  var f = p.focalLength;
  if (f > 0) {
    var half = Math.atan((p.isPortrait ? 12 : 18) / f);
    var dx = p1.x - p0.x, dy = p1.y - p0.y;
    var rot = function (t) {
      return QV.map.layerPointToLatLng(L.point(p0.x + dx * Math.cos(t) - dy * Math.sin(t), p0.y + dx * Math.sin(t) + dy * Math.cos(t)));
    };
    L.polygon([start, rot(-half), rot(half)], style).addTo(QV.directionLayer);
  }
  L.polyline([start, end], style).addTo(QV.directionLayer);
  return end;
};

QV.redrawDirections = function () {
  if (!QV.directionLayer) return;
  QV.directionLayer.clearLayers();
  if (QV.povMarker) { QV.map.removeLayer(QV.povMarker); QV.povMarker = null; }
  var near = QV.map.getBounds().pad(0.5);
  Object.keys(QV.photos).forEach(function (key) {
    var e = QV.photos[key];
    var selected = e.data.id === QV.selectedPhotoId;
    if (!(QV.opts.showPhotoDirections || (selected && QV.opts.showSelectedPhotoDirection))) return;
    if (!selected && !near.contains(e.marker.getLatLng())) return;
    var end = QV.drawDirection(e.data, selected);
    if (selected && end) QV.makePovMarker(e.data.id, end);
  });
};

QV.makePovMarker = function (id, ll) {
  var icon = L.icon({ iconUrl: 'img/pov.png', iconSize: [24, 24], iconAnchor: [12, 12] });
  QV.povMarker = L.marker(ll, { icon: icon, draggable: true, zIndexOffset: 800 }).addTo(QV.map);
  QV.onClicks(QV.povMarker, function (b) { return 'CLICKED_POV_MARKER,' + b; });
  QV.povMarker.on('dragend', function () {
    QV.sendCommand('MOVED_POV_MARKER,' + id + ',' + QV.posText(QV.povMarker.getLatLng()));
  });
};

QVM.showPovPopup = function (html) {
  if (QV.povMarker) QV.openPopup(QV.povMarker.getLatLng(), html);
};

QVM.setMarkersTrackOptions = function (color, width, opacity) {
  QV.markersTrack.color = String(color);
  QV.markersTrack.width = width;
  QV.markersTrack.opacity = opacity;
  QV.redrawMarkersTrack();
};

QVM.showMarkersTrack = function (show) {
  QV.markersTrack.shown = !!show;
  QV.redrawMarkersTrack();
};

QV.redrawMarkersTrack = function () {
  var t = QV.markersTrack;
  if (t.line) { QV.map.removeLayer(t.line); t.line = null; }
  if (!t.shown) return;
  var list = Object.keys(QV.photos).map(function (k) { return QV.photos[k].data; });
  list.sort(function (a, b) {
    var sa = String(a.sortValue || ''), sb = String(b.sortValue || '');
    return sa < sb ? -1 : sa > sb ? 1 : a.id - b.id;
  });
  t.line = L.polyline(list.map(function (p) { return QV.toLatLng(p.coord); }),
    { color: t.color, weight: t.width, opacity: t.opacity, interactive: false }).addTo(QV.map);
};

QVM.setOptAutoFollowFocused = function (on) { QV.opts.autoFollowFocused = !!on; };
QVM.setOptPhotoDirectionSize = function (size) { QV.opts.photoDirectionSize = size; QV.redrawDirections(); };
QVM.setOptShowPhotoDirections = function (on) { QV.opts.showPhotoDirections = !!on; QV.redrawDirections(); };
QVM.setOptShowSelectedPhotoDirection = function (on) { QV.opts.showSelectedPhotoDirection = !!on; QV.redrawDirections(); };
QVM.setOptPhotoDirectionUsePov = function (on) { QV.opts.photoDirectionUsePov = !!on; QV.redrawDirections(); };

QVM.setOptUseClustering = function (on) {
  if (QV.opts.useClustering === !!on) return;
  QV.opts.useClustering = !!on;
  QV.map.removeLayer(QV.photoLayer);
  QV.photoLayer = QV.newPhotoLayer();
  Object.keys(QV.photos).forEach(function (k) { QV.photoLayer.addLayer(QV.photos[k].marker); });
};
