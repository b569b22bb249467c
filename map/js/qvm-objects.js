// The user's map objects (KML or GeoJSON text) and the place-search result. Text from these files
// is shown as text; their HTML descriptions are cleaned before they are shown.
'use strict';

QV.customObjects = {};
QV.searchResult = null;

QV.parseGeometry = function (content) {
  if (content === null || content === undefined) return null;
  if (typeof content === 'object') return content;
  var text = String(content).trim();
  if (text.charAt(0) === '<') {
    var xml = new DOMParser().parseFromString(text, 'text/xml');
    if (xml.getElementsByTagName('parsererror').length > 0) throw new Error('The KML text cannot be read');
    return toGeoJSON.kml(xml);
  }
  return JSON.parse(text);
};

QV.featurePopup = function (objectName, props) {
  var div = document.createElement('div');
  var h = document.createElement('b');
  h.textContent = props && props.name ? String(props.name) : String(objectName);
  div.appendChild(h);
  if (props && props.description) {
    var d = document.createElement('div');
    var desc = props.description;
    if (typeof desc === 'object' && desc.value !== undefined) desc = desc.value;
    d.innerHTML = QV.cleanHtml(desc);
    div.appendChild(d);
  }
  return div;
};

QV.geometryLayer = function (data, color, name) {
  var style = { color: color, weight: 3, opacity: 0.9, fillOpacity: 0.2 };
  return L.geoJSON(data, {
    style: function () { return style; },
    pointToLayer: function (f, ll) {
      return L.circleMarker(ll, { radius: 6, color: color, weight: 2, fillOpacity: 0.6 });
    },
    // The popup opens as every other popup of the page does, clear of the map's controls; a point's
    // popup stands on the point, a line's or an area's where it was clicked.
    onEachFeature: function (f, layer) {
      if (name === undefined) return;
      layer.on('click', function (e) {
        L.DomEvent.stop(e);
        QV.openPopup(layer.getLatLng ? layer.getLatLng() : e.latlng, QV.featurePopup(name, f.properties));
      });
    }
  });
};

QVM.addCustomObject = function (id, name, color, content) {
  QVM.removeCustomObject(id);
  var layer = QV.geometryLayer(QV.parseGeometry(content), String(color), String(name));
  QV.customObjects[id] = layer.addTo(QV.map);
};

QVM.removeCustomObject = function (id) {
  if (QV.customObjects[id]) {
    QV.map.removeLayer(QV.customObjects[id]);
    delete QV.customObjects[id];
  }
};

QVM.removeAllCustomObjects = function () {
  Object.keys(QV.customObjects).forEach(QVM.removeCustomObject);
};

QVM.zoomCustomObject = function (id) {
  if (QV.customObjects[id]) QV.fit(QV.customObjects[id].getBounds());
};

QVM.showLocationSearchResult = function (geometry) {
  QVM.removeLocationSearchResult();
  var data = QV.parseGeometry(geometry);
  if (data) QV.searchResult = QV.geometryLayer(data, '#ff7800').addTo(QV.map);
};

QVM.removeLocationSearchResult = function () {
  if (QV.searchResult) { QV.map.removeLayer(QV.searchResult); QV.searchResult = null; }
};

QVM.zoomToLocationSearchResult = function () {
  if (QV.searchResult) QV.fit(QV.searchResult.getBounds(), 18);
};
