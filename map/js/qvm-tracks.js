// GPS tracks as lines, waypoints with labels, and the highlighted segment of selected track points.
'use strict';

QV.tracks = {};
QV.waypoints = {};
QV.segment = null;

QV.trackBounds = function (id) {
  var t = QV.tracks[id];
  return t ? t.line.getBounds() : L.latLngBounds([]);
};

QVM.addTrack = function (id, points, color, width, opacity, unused, text) {
  id = String(id);
  QVM.removeTrack(id);
  var line = L.polyline(QV.toLatLngs(points), { color: String(color), weight: width, opacity: opacity }).addTo(QV.map);
  if (text) QV.bindLabel(line, text, false);
  QV.onClicks(line, function (b) { return 'CLICKED_TRACK,' + b + ',' + id; });
  QV.onDoubleClick(line, 'ZOOM_TRACK,' + id);
  QV.tracks[id] = { line: line, shown: true };
};

QVM.removeTrack = function (id) {
  var t = QV.tracks[String(id)];
  if (!t) return;
  QV.map.removeLayer(t.line);
  delete QV.tracks[String(id)];
};

QVM.showTrack = function (id, show) {
  var t = QV.tracks[String(id)];
  if (!t) return;
  t.shown = !!show;
  if (show) t.line.addTo(QV.map);
  else QV.map.removeLayer(t.line);
};

QVM.setTrackOptions = function (id, color, width, opacity) {
  var t = QV.tracks[String(id)];
  if (t) t.line.setStyle({ color: String(color), weight: width, opacity: opacity });
};

QVM.showTrackSegment = function (points) {
  if (QV.segment) { QV.map.removeLayer(QV.segment); QV.segment = null; }
  var lls = QV.toLatLngs(points);
  if (lls.length > 1) {
    QV.segment = L.polyline(lls, { color: '#ffff00', weight: 7, opacity: 0.8, interactive: false }).addTo(QV.map);
  }
};

QVM.addWaypoints = function (list) {
  (list || []).forEach(function (w) {
    var id = String(w.id);
    QVM.removeWaypoints([id]);
    var ll = QV.toLatLng(w.coord);
    if (!QV.isValidPos(ll)) return;
    var m = L.circleMarker(ll, { radius: 6, color: '#8b0000', weight: 2, fillColor: '#ffa500', fillOpacity: 0.9 });
    QV.bindLabel(m, w.name, QV.opts.showWaypointLabels);
    QV.onClicks(m, function (b) { return 'CLICKED_WAYPOINT,' + b + ',' + id; });
    QV.waypoints[id] = { marker: m, name: String(w.name) };
    if (String(w.visible) !== 'false') m.addTo(QV.map);
  });
};

QVM.removeWaypoints = function (ids) {
  (ids || []).forEach(function (id) {
    var w = QV.waypoints[String(id)];
    if (!w) return;
    QV.map.removeLayer(w.marker);
    delete QV.waypoints[String(id)];
  });
};

QVM.showWaypoints = function (ids, show) {
  (ids || []).forEach(function (id) {
    var w = QV.waypoints[String(id)];
    if (!w) return;
    if (show) w.marker.addTo(QV.map);
    else QV.map.removeLayer(w.marker);
  });
};

QVM.showWaypointPopup = function (id, html) {
  var w = QV.waypoints[String(id)];
  if (w) QV.openPopup(w.marker.getLatLng(), html);
};

QVM.setOptShowWaypointsLabels = function (on) {
  QV.opts.showWaypointLabels = !!on;
  Object.keys(QV.waypoints).forEach(function (id) {
    var w = QV.waypoints[id];
    QV.bindLabel(w.marker, w.name, QV.opts.showWaypointLabels);
  });
};
