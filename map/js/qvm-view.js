// The map itself: start, base and WMS layers, controls, view changes, popups and the position marker.
'use strict';

QV.early = [];
QV.wmsLayers = {};
QV.scaleBar = null;
QV.miniMap = null;
QV.posMarker = null;
QV.posMarkerShown = false;
QV.failedLayers = {};
QV.notice = null;

// Calls the program may make before init has built the map wait here.
QV.whenReady = function (fn) {
  if (QV.map) fn();
  else QV.early.push(fn);
};

// HTML from files and layers (descriptions, attributions) keeps text formatting, tables, and links and
// pictures from web addresses. It gets no style (which could lay a link over the whole map), no width
// or height beyond a popup's (a picture of 6000 pixels would do the same), no class or id (which could
// pass for the page's own parts, such as the mailbox), no forms and no other URLs.
QV.purifyOptions = {
  ALLOWED_TAGS: ['a', 'abbr', 'b', 'big', 'blockquote', 'br', 'caption', 'center', 'cite', 'code', 'dd', 'del',
    'div', 'dl', 'dt', 'em', 'font', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'hr', 'i', 'img', 'ins', 'kbd', 'li',
    'ol', 'p', 'pre', 'q', 's', 'small', 'span', 'strike', 'strong', 'sub', 'sup', 'table', 'tbody', 'td',
    'tfoot', 'th', 'thead', 'tr', 'tt', 'u', 'ul'],
  ALLOWED_ATTR: ['href', 'src', 'alt', 'title', 'width', 'height', 'align', 'valign', 'border', 'cellpadding',
    'cellspacing', 'colspan', 'rowspan', 'color', 'face', 'size', 'bgcolor', 'dir', 'lang'],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false
};
QV.webAddress = /^https?:\/\/[^\/?#\s]/i;
QV.maxPopupWidth = 400;

// A width or height is kept as whole pixels up to a popup's width, or as a share of its room.
QV.isBoundedSize = function (value) {
  var m = /^\s*(\d{1,4})\s*(%|px)?\s*$/i.exec(value);
  if (!m) return false;
  return m[2] === '%' ? Number(m[1]) <= 100 : Number(m[1]) <= QV.maxPopupWidth;
};

QV.purifier = null;
QV.cleanHtml = function (html) {
  if (!window.DOMPurify) return String(html).replace(/<[^>]*>/g, '');
  if (!QV.purifier) {
    QV.purifier = DOMPurify(window);
    QV.purifier.addHook('uponSanitizeAttribute', function (node, data) {
      if ((data.attrName === 'href' || data.attrName === 'src') && !QV.webAddress.test(data.attrValue.trim())) {
        data.keepAttr = false;
      }
      if ((data.attrName === 'width' || data.attrName === 'height') && !QV.isBoundedSize(data.attrValue)) {
        data.keepAttr = false;
      }
    });
  }
  return QV.purifier.sanitize(String(html), QV.purifyOptions);
};

QV.layerOptions = function (options) {
  var out = {};
  Object.keys(options || {}).forEach(function (k) { out[k] = options[k]; });
  if (typeof out.attribution === 'string') out.attribution = QV.cleanHtml(out.attribution);
  return out;
};

QVM.init = function (elementId, programVersion, center, zoom) {
  if (QV.map) return;
  QV.programVersion = String(programVersion);
  var c = QV.toLatLng(center);
  var map = L.map(elementId, { center: QV.isValidPos(c) ? c : L.latLng(0, 0), zoom: zoom >= 0 ? zoom : 2,
    worldCopyJump: true });
  QV.map = map;
  map.attributionControl.setPrefix('<a href="https://leafletjs.com">Leaflet</a>');
  // Any other move (the user's, a centring) ends the fit; a size change repeats the fit still shown.
  map.on('movestart zoomstart', function () { QV.lastFit = null; });
  map.on('resize', function () {
    var fit = QV.lastFit;
    if (!fit) return;
    map.fitBounds(fit.bounds, fit.options);
    QV.lastFit = fit;
  });
  map.on('moveend zoomend', function () {
    QV.reportView();
    QV.setText('changed', '1');
  });
  map.on('click contextmenu', function (e) {
    var b = e.type === 'contextmenu' ? 'R' : 'L';
    if (b === 'L' && QV.posMarkerShown) QV.setPosMarker(e.latlng);
    QV.sendCommand('CLICKED_MAP,' + b + ',' + QV.posText(e.latlng));
  });
  map.on('popupclose', function (e) {
    if (e.popup && e.popup.qvFavoriteId !== undefined) QV.sendCommand('CLOSED_FAVORITE_HINT');
  });
  // A picture that arrives after the popup opened changes its size: the popup is laid out and panned
  // into the map again.
  map.on('popupopen', function (e) {
    var content = e.popup.getElement();
    if (!content) return;
    Array.prototype.forEach.call(content.querySelectorAll('img'), function (img) {
      if (!img.complete) img.addEventListener('load', function () { if (e.popup.isOpen()) e.popup.update(); });
    });
  });
  var box = map.getContainer();
  box.addEventListener('mouseenter', function () { QV.setText('mouseover', '1'); });
  box.addEventListener('mouseleave', function () { QV.setText('mouseout', '1'); });
  // Attribution links open in the user's browser, not in the map.
  map.attributionControl.getContainer().addEventListener('click', function (ev) {
    var a = ev.target.closest ? ev.target.closest('a') : null;
    if (!a) return;
    ev.preventDefault();
    QV.sendCommand('CLICKED_ATTRIBUTION_LINK,' + a.href);
  });
  QV.markersInit();
  QV.early.splice(0).forEach(function (fn) { fn(); });
  QV.reportView();
  QV.setText('status', 'ok');
};

// A layer is kept before it goes on the map: options that make Leaflet throw while adding it leave
// it on the map, its events failing at every move, and only a kept layer can be taken off again.
QVM.setMainLayer = function (id, name, url, options) {
  QV.whenReady(function () {
    if (QV.mainLayer) QV.map.removeLayer(QV.mainLayer);
    QV.mainLayerSpec = { id: id, name: String(name), url: String(url), options: QV.layerOptions(options) };
    QV.mainLayer = QV.watchTiles(L.tileLayer(QV.mainLayerSpec.url, QV.mainLayerSpec.options), id);
    QV.mainLayer.addTo(QV.map);
    QV.mainLayer.bringToBack();
    if (QV.miniMap) { QVM.showOverviewMap(false); QVM.showOverviewMap(true); }
  });
};

QVM.addWmsLayer = function (id, url, options) {
  QV.whenReady(function () {
    QVM.removeWmsLayer(id);
    QV.wmsLayers[id] = QV.watchTiles(L.tileLayer.wms(String(url), QV.layerOptions(options)), id);
    QV.wmsLayers[id].addTo(QV.map);
  });
};

QVM.removeWmsLayer = function (id) {
  QV.whenReady(function () {
    if (QV.wmsLayers[id]) {
      QV.map.removeLayer(QV.wmsLayers[id]);
      delete QV.wmsLayers[id];
    }
  });
};

// Without tiles the map is a grey box: the program hears once which layer failed (until one of its
// tiles loads again) and puts its own words over the map.
QV.watchTiles = function (layer, id) {
  layer.on('tileerror', function () {
    if (QV.failedLayers[id]) return;
    QV.failedLayers[id] = true;
    QV.fitMiniMapToTiles();
    var waiting = QV.getText('tile_error');
    QV.setText('tile_error', waiting ? waiting + '\n' + id : String(id));
  });
  var recovered = function () {
    if (!QV.failedLayers[id]) return;
    delete QV.failedLayers[id];
    QV.fitMiniMapToTiles();
    if (Object.keys(QV.failedLayers).length === 0) QVM.showNotice('');
  };
  layer.on('tileload remove', recovered);
  return layer;
};

QV.mainTilesFailed = function () {
  return !!(QV.mainLayerSpec && QV.failedLayers[QV.mainLayerSpec.id]);
};

// The overview map draws the main layer's tiles too: without them it would be an empty white box.
QV.fitMiniMapToTiles = function () {
  if (QV.miniMap) QV.miniMap.getContainer().style.display = QV.mainTilesFailed() ? 'none' : '';
};

// The notice keeps to the lower left corner, above the scale bar, and the user can close it: the
// markers and tracks in the middle of the map stay in reach while no tiles load.
QV.NoticeControl = L.Control.extend({
  options: { position: 'bottomleft' },
  onAdd: function () {
    var box = L.DomUtil.create('div', 'qv-notice');
    QV.noticeText = L.DomUtil.create('span', 'qv-notice-text', box);
    var close = L.DomUtil.create('a', 'qv-notice-close', box);
    close.href = '#';
    close.title = 'Close';
    close.setAttribute('role', 'button');
    L.DomEvent.disableClickPropagation(box);
    L.DomEvent.disableScrollPropagation(box);
    L.DomEvent.on(close, 'click', function (e) {
      L.DomEvent.preventDefault(e);
      box.style.display = 'none';
    });
    return box;
  }
});

// The program's words for failed tiles; a layer that came back in the meantime needs none.
QVM.showNotice = function (text) {
  QV.whenReady(function () {
    if (text && Object.keys(QV.failedLayers).length === 0) return;
    if (!QV.notice) {
      QV.noticeControl = new QV.NoticeControl().addTo(QV.map);
      QV.notice = QV.noticeControl.getContainer();
    }
    QV.noticeText.textContent = String(text);
    QV.notice.style.display = text ? '' : 'none';
  });
};

QVM.showScaleBar = function (show, metric) {
  QV.whenReady(function () {
    if (QV.scaleBar) { QV.map.removeControl(QV.scaleBar); QV.scaleBar = null; }
    if (show) QV.scaleBar = L.control.scale({ metric: !!metric, imperial: !metric }).addTo(QV.map);
  });
};

QVM.showZoomControl = function (show) {
  QV.whenReady(function () {
    if (show) QV.map.zoomControl.addTo(QV.map);
    else QV.map.zoomControl.remove();
  });
};

QVM.showOverviewMap = function (show) {
  if (QV.miniMap) { QV.map.removeControl(QV.miniMap); QV.miniMap = null; }
  if (show && QV.mainLayerSpec) {
    var o = QV.layerOptions(QV.mainLayerSpec.options);
    delete o.attribution;
    o.minZoom = 0;
    QV.miniMap = new L.Control.MiniMap(L.tileLayer(QV.mainLayerSpec.url, o),
      { toggleDisplay: true, zoomLevelOffset: -5 }).addTo(QV.map);
    QV.fitMiniMapToTiles();
  }
};

QVM.setZoomLevel = function (zoom) {
  QV.map.setZoom(zoom);
};

QVM.setCenter = function (pos, zoom) {
  var ll = QV.toLatLng(pos);
  if (!QV.isValidPos(ll)) return;
  if (zoom === undefined) QV.map.panTo(ll, { animate: false });
  else QV.map.setView(ll, zoom, { animate: false });
};

QVM.gotoCoordinate = function (pos) {
  var ll = QV.toLatLng(pos);
  if (QV.isValidPos(ll)) QV.map.panTo(ll);
};

QV.fit = function (bounds, maxZoom) {
  if (!bounds.isValid()) return;
  var o = { padding: [20, 20], animate: false };
  if (maxZoom !== undefined && maxZoom >= 0) o.maxZoom = maxZoom;
  QV.map.fitBounds(bounds, o);
  // Kept until the view moves otherwise: a panel that opens beside the map right after the fit (the
  // tracks panel after opening tracks) would leave the objects cut off.
  QV.lastFit = { bounds: bounds, options: o };
};

QVM.zoomBoundsByCoordinates = function (list, maxZoom) {
  QV.fit(L.latLngBounds(QV.toLatLngs(list)), maxZoom);
};

QVM.zoomObjects = function (objects, maxZoom) {
  var bounds = L.latLngBounds([]);
  if (objects.markers) bounds.extend(QV.photoMarkerBounds());
  QV.toLatLngs(objects.coordinates).forEach(function (ll) { bounds.extend(ll); });
  (objects.tracks || []).forEach(function (id) { bounds.extend(QV.trackBounds(String(id))); });
  QV.fit(bounds, maxZoom);
};

QVM.showInfo = function () {
  var c = QV.map.getCenter();
  var rows = [['Map page', QV.version], ['Program', QV.programVersion || ''], ['Leaflet', L.version],
    ['Zoom', String(QV.map.getZoom())], ['Centre', QV.posText(c)],
    ['Main layer', QV.mainLayerSpec ? QV.mainLayerSpec.name : ''], ['Photo markers', String(QV.photoMarkerCount())]];
  var table = document.createElement('table');
  table.className = 'qv-info';
  rows.forEach(function (r) {
    var tr = table.insertRow();
    tr.insertCell().textContent = r[0];
    tr.insertCell().textContent = r[1];
  });
  QV.openPopup(c, table);
};

// Popups hold HTML the program built for them, with links that call QVM.toolCommand.
// A popup never grows past the map: a small panel gets a narrower popup that scrolls, and the map pans
// so that the whole popup shows, clear of the controls in the upper left corner (a popup under the zoom
// buttons loses its first letters, and a click on its links zooms instead) and of the overview map in
// the lower right corner; an offset lifts one above a marker's icon.
QV.openPopup = function (latlng, content, favoriteId, offset) {
  var size = QV.map.getSize();
  var corner = QV.map.getContainer().querySelector('.leaflet-top.leaflet-left');
  var topLeft = L.point(10, 10);
  if (corner && corner.offsetHeight > 0) topLeft = L.point(corner.offsetWidth + 10, corner.offsetHeight + 10);
  var options = {
    maxWidth: Math.max(120, Math.min(QV.maxPopupWidth, size.x - 50 - topLeft.x)),
    maxHeight: Math.max(80, size.y - 80 - topLeft.y),
    autoPanPaddingTopLeft: topLeft,
    autoPanPaddingBottomRight: L.point(10, 10)
  };
  if (offset) options.offset = offset;
  if (QV.miniMap) {
    var box = QV.miniMap.getContainer();
    options.autoPanPaddingBottomRight = L.point(box.offsetWidth + 20, box.offsetHeight + 20);
  }
  var popup = L.popup(options);
  popup.qvFavoriteId = favoriteId;
  popup.setLatLng(latlng).setContent(content).openOn(QV.map);
};

QVM.showMapPopup = function (pos, html) {
  var ll = QV.toLatLng(pos);
  if (QV.isValidPos(ll)) QV.openPopup(ll, String(html));
};

QVM.hideMarkerPopup = function () {
  QV.map.closePopup();
};

// The position marker is on the map whenever the program has put it somewhere; hidden, the page
// reports no marker, so that the program's "show marker" state follows what the user sees.
QV.setPosMarker = function (ll) {
  if (!QV.posMarker) {
    QV.posMarker = L.marker(ll, { draggable: true, zIndexOffset: 1000, title: '' });
    QV.posMarker.on('dragend', function () { QV.setPosMarker(QV.posMarker.getLatLng()); });
    QV.onClicks(QV.posMarker, function (b) { return 'CLICKED_POS_MARKER,' + b; });
  }
  QV.posMarkerShown = true;
  QV.posMarker.setLatLng(ll);
  if (!QV.map.hasLayer(QV.posMarker)) QV.posMarker.addTo(QV.map);
  QV.setText('pos_marker_position', QV.posText(ll));
};

QVM.showPosMarker = function (show) {
  if (show) {
    QV.setPosMarker(QV.posMarker ? QV.posMarker.getLatLng() : QV.map.getCenter());
    return;
  }
  QV.posMarkerShown = false;
  if (QV.posMarker) QV.map.removeLayer(QV.posMarker);
  QV.setText('pos_marker_position', '');
};

QVM.setPosMarkerToPosition = function (pos, pan) {
  var ll = QV.toLatLng(pos);
  if (!QV.isValidPos(ll)) {
    QVM.showPosMarker(false);
    QV.posMarker = null;
    return;
  }
  QV.setPosMarker(ll);
  if (pan) QV.map.panTo(ll);
};

QVM.gotoPosMarker = function () {
  if (QV.posMarkerShown) QV.map.panTo(QV.posMarker.getLatLng());
};

QVM.showPosMarkerPopup = function (html) {
  if (!QV.posMarkerShown) return;
  var anchor = QV.posMarker.options.icon.options.popupAnchor || [0, 0];
  QV.openPopup(QV.posMarker.getLatLng(), html, undefined, L.point(0, 7).add(L.point(anchor)));
};
