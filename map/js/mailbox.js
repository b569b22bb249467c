// The page's side of the conversation with the program: the program calls functions of QVM and
// reads (and empties) the mailbox elements every 500 ms. Everything here writes text, never HTML.
'use strict';

var QVM = {};
var QV = {
  version: '4.0.39',
  map: null,
  commandQueue: [],
  // Options the program sets with the setOpt... calls.
  opts: {
    autoFollowFocused: false, photoDirectionSize: 5, showPhotoDirections: false,
    showSelectedPhotoDirection: false, photoDirectionUsePov: false, useClustering: false,
    showWaypointLabels: false, showFavoriteLabels: false
  }
};

QV.setText = function (id, text) {
  var el = document.getElementById(id);
  if (el) el.textContent = text;
};

QV.getText = function (id) {
  var el = document.getElementById(id);
  return el ? el.textContent : '';
};

QV.reportError = function (message) {
  QV.setText('error', String(message));
};

// The program empties "command" after reading it; commands given in between wait in a queue so
// that two quick clicks both arrive.
QV.sendCommand = function (text) {
  QV.commandQueue.push(String(text));
  QV.flushCommands();
};

QV.flushCommands = function () {
  if (QV.commandQueue.length > 0 && QV.getText('command') === '') {
    QV.setText('command', QV.commandQueue.shift());
  }
};

QV.button = function (e) {
  var oe = e && e.originalEvent;
  return (e && e.type === 'contextmenu') || (oe && oe.button === 2) ? 'R' : 'L';
};

// A left or right click on a layer sends the command that text() makes of the button ('L' or 'R').
QV.onClicks = function (layer, text) {
  layer.on('click contextmenu', function (e) {
    L.DomEvent.stop(e);
    QV.sendCommand(text(QV.button(e)));
  });
};

QV.onDoubleClick = function (layer, command) {
  layer.on('dblclick', function (e) {
    L.DomEvent.stop(e);
    QV.sendCommand(command);
  });
};

QV.num = function (v) {
  return Number(v).toFixed(10);
};

// Panned across the date line, the map gives longitudes beyond 180 degrees: the program is told the
// place on the globe.
QV.posText = function (latlng) {
  var ll = L.latLng(latlng).wrap();
  return QV.num(ll.lat) + ',' + QV.num(ll.lng);
};

QV.toLatLng = function (pos) {
  if (pos === null || pos === undefined) return null;
  if (Array.isArray(pos)) return L.latLng(pos[0], pos[1]);
  return L.latLng(pos.lat, pos.lng);
};

QV.toLatLngs = function (list) {
  var out = [];
  (list || []).forEach(function (p) {
    var ll = QV.toLatLng(p);
    if (ll) out.push(ll);
  });
  return out;
};

QV.isValidPos = function (ll) {
  return ll !== null && Math.abs(ll.lat) <= 90 && Math.abs(ll.lng) <= 180;
};

QV.reportView = function () {
  var map = QV.map;
  var c = map.getCenter();
  var b = map.getBounds();
  QV.setText('zoom_level', String(map.getZoom()));
  QV.setText('center_position', QV.posText(c));
  // The visible area moves with its centre onto the globe, keeping its width.
  var shift = L.latLng(c).wrap().lng - c.lng;
  QV.setText('bounds_south_lat', QV.num(b.getSouth()));
  QV.setText('bounds_west_lng', QV.num(b.getWest() + shift));
  QV.setText('bounds_north_lat', QV.num(b.getNorth()));
  QV.setText('bounds_east_lng', QV.num(b.getEast() + shift));
};

// Wraps every public function so that a script error is also left in "error" for the program.
QV.guard = function (name, fn) {
  return function () {
    try {
      return fn.apply(QVM, arguments);
    } catch (e) {
      QV.reportError(name + ': ' + (e && e.message ? e.message : String(e)));
      throw e;
    }
  };
};

QV.finish = function () {
  Object.keys(QVM).forEach(function (name) {
    if (typeof QVM[name] === 'function' && name !== 'toolCommand') QVM[name] = QV.guard(name, QVM[name]);
  });
};

// Links inside popups call this; returning false keeps the browser from following the link.
QVM.toolCommand = function (text) {
  QV.sendCommand(text);
  return false;
};

window.onerror = function (message, source, line) {
  QV.reportError(String(message) + (line ? ' (line ' + line + ')' : ''));
  return true;
};

function Load() {
  QV.setText('js_file_version', QV.version);
  // The program may have started the map already; its "ok" must stand.
  if (QV.getText('status') === 'loading') QV.setText('status', 'loaded');
  QV.finish();
  window.setInterval(QV.flushCommands, 100);
}
