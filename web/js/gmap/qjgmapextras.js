// qjgmapextras.js: the exported map page's own controls, drawn on Leaflet beside the map
// script (qjgmapview.js): the playback slider that moves a marker along a track's
// 'playPoints', the logo of gvoInitOption.logo in a corner, and the overview map of
// gvoInitOption.mapOverview (a second small Leaflet map showing where the view lies).
// The map script calls zvOnMapReady(map) once its map is drawn. A saved page has no
// program behind it (gApJsCtrl false), so its events go nowhere.
'use strict';

if (typeof gApJsCtrl !== 'undefined' && gApJsCtrl === false) {
  // Without the program a "cmd:" navigation would only ask the browser for a handler.
  zvSendCmd = function () {};
}

var zvPlayback = null;   // {slider, marker, points, button}
var zvOverview = null;   // {map, box}

function zvOnMapReady(map) {
  zvAddLogo(map);
  zvAddOverview(map);
  zvAddPlayback(map);
}

function zvControl(position, cls) {
  var Box = L.Control.extend({
    options: {position: position},
    onAdd: function () {
      var box = L.DomUtil.create('div', cls + ' leaflet-control');
      // Dragging the slider or clicking the overview must not drag or zoom the map.
      L.DomEvent.disableClickPropagation(box);
      L.DomEvent.disableScrollPropagation(box);
      return box;
    }
  });
  return new Box();
}

// ---- Logo ----

function zvAddLogo(map) {
  var logo = zvOption('logo');
  if (!logo || typeof logo.imgURL !== 'string' || !logo.imgURL) return;
  var control = zvControl('bottomleft', 'zvLogo').addTo(map);
  var holder = control.getContainer();
  if (typeof logo.url === 'string' && /^https?:\/\//i.test(logo.url)) {
    holder = L.DomUtil.create('a', '', holder);
    holder.href = logo.url;
    holder.target = '_blank';
    holder.rel = 'noopener';
  }
  var img = L.DomUtil.create('img', 'zvLogoImg', holder);
  img.src = logo.imgURL;
  img.alt = typeof logo.imgAlt === 'string' ? logo.imgAlt : '';
  img.title = img.alt;
  if (logo.width > 0) img.width = logo.width;
  if (logo.height > 0) img.height = logo.height;
}

// ---- Overview map ----

function zvAddOverview(map) {
  if (!zvOption('mapOverview')) return;
  var control = zvControl('bottomright', 'zvOverview').addTo(map);
  var mini = L.map(control.getContainer(), {
    zoomControl: false, attributionControl: false, dragging: false, scrollWheelZoom: false,
    doubleClickZoom: false, boxZoom: false, keyboard: false, touchZoom: false, minZoom: 0, maxZoom: 20});
  var tiles = typeof zvTileLayer === 'function' ? zvTileLayer() : null;
  if (tiles) tiles.addTo(mini);
  (typeof gvoaLines === 'object' && gvoaLines ? gvoaLines : []).forEach(function (d) {
    var points = d && typeof d.num === 'string' ? zvDecodePolyline(d.num) : [];
    if (points.length) L.polyline(points, {color: zvLineStyle(d, false).color, weight: 1, interactive: false}).addTo(mini);
  });
  var box = L.rectangle(map.getBounds(), {color: '#c0392b', weight: 1, fillOpacity: 0.15, interactive: false})
    .addTo(mini);
  var sync = function () {
    mini.setView(map.getCenter(), Math.max(0, map.getZoom() - 4), {animate: false});
    box.setBounds(map.getBounds());
  };
  map.on('moveend', sync);
  // A click in the overview brings that place to the middle of the map.
  mini.on('click', function (ev) { map.panTo(ev.latlng); });
  sync();
  zvOverview = {map: mini, box: box};
}

// ---- Playback slider ----

function zvPlayPoints(d) {
  var points = [];
  (d && d.playPoints && d.playPoints.length ? d.playPoints : []).forEach(function (p) {
    if (p && isFinite(p[0]) && isFinite(p[1])) points.push([Number(p[0]), Number(p[1])]);
  });
  return points;
}

function zvPlayIcon() {
  var o = zvOption('iconPosOpt') || {};
  return L.icon({iconUrl: zvImage(o.relPath, o.fileName || 'locate.png'), iconSize: [o.width || 32, o.height || 32],
                 iconAnchor: [o.anchorX || 24, o.anchorY || 25], className: 'zvPlayMarker'});
}

function zvAddPlayback(map) {
  var tracks = (typeof gvoaLines === 'object' && gvoaLines ? gvoaLines : []).filter(function (d) {
    return zvPlayPoints(d).length > 1;
  });
  if (!tracks.length || typeof Slider !== 'function') return;
  var box = zvControl('bottomleft', 'zvPlayback').addTo(map).getContainer();
  var choice = null;
  if (tracks.length > 1) {
    choice = L.DomUtil.create('select', 'zvPlayTrack', box);
    tracks.forEach(function (d, i) {
      var o = document.createElement('option');
      o.value = String(i);
      o.textContent = String(d.name);
      choice.appendChild(o);
    });
  } else {
    L.DomUtil.create('span', 'zvPlayTrack', box).textContent = String(tracks[0].name);
  }
  var button = L.DomUtil.create('img', 'zvPlayButton', box);
  var slider = new Slider(box);
  var marker = L.marker([0, 0], {icon: zvPlayIcon(), interactive: false, keyboard: false, zIndexOffset: 900});
  zvPlayback = {slider: slider, marker: marker, points: [], button: button};

  var showButton = function () {
    button.src = zvImage('web/slider/', slider.isPlaying() ? 'pause.png' : 'play.png');
  };
  var choose = function (i) {
    slider.pause();
    zvPlayback.points = zvPlayPoints(tracks[i]);
    slider.setMaximum(zvPlayback.points.length - 1);
    slider.setValue(0);
    marker.setLatLng(zvPlayback.points[0]);
    if (!map.hasLayer(marker)) marker.addTo(map);
    showButton();
  };
  slider.onchange = function () {
    var at = zvPlayback.points[slider.getValue()];
    if (!at) return;
    marker.setLatLng(at);
    if (slider.isPlaying() && !map.getBounds().contains(at)) map.panTo(at, {animate: false});
    if (slider.getValue() >= slider.getMaximum()) slider.pause();
    showButton();
  };
  button.onclick = function () {
    if (slider.isPlaying()) {
      slider.pause();
    } else {
      if (slider.getValue() >= slider.getMaximum()) slider.setValue(0);
      slider.play();
    }
    showButton();
  };
  if (choice) choice.onchange = function () { choose(Number(choice.value)); };
  choose(0);
}
