// qjgmapview.js: the map page of Zelvoran on Leaflet. Reads the globals the program
// writes (gvoaMarkers, gvoaLines, gvoInitOption, gvoTileOpt), draws placemarks and tracks, reports the
// user's actions as "cmd:" navigations (all through zvSendCmd) and offers the page
// functions the program calls. Literals passed to those functions are read by a small
// reader of the object-literal grammar (never evaluated); names enter the page as text,
// only a placemark's 'memo' is HTML.
'use strict';

var zvMap = null;
var zvMarkers = {};   // placemark id -> {data, marker}
var zvLines = {};     // track id -> {data, line, flag}
var zvSelected = null;
var zvPosMarker = null;
var zvAddMode = false;
var zvProgrammatic = 0;
var zvQueue = [];
var zvPumping = false;
var zvMouse = null;
var zvMouseFrame = false;
var zvStrings = null;
var zvUserInputAt = -1e9;

// ---- Events to the program ----

// Sends one event ("cmd:Name:arg..."): the only way out of the page.
function zvSendCmd(text) {
  if (text.indexOf('cmd:') !== 0)
    text = 'cmd:' + text;
  // A pending mouse position is replaced by the newer one.
  if (text.indexOf('cmd:mapMouseMove:') === 0 && zvQueue.length &&
      zvQueue[zvQueue.length - 1].indexOf('cmd:mapMouseMove:') === 0)
    zvQueue[zvQueue.length - 1] = text;
  else
    zvQueue.push(text);
  zvPump();
}

// One navigation at a time, the event text posted to the host first (the host reads
// the fields of UserAddPOI and UserAddDest from it).
function zvPump() {
  if (zvPumping || !zvQueue.length)
    return;
  zvPumping = true;
  var text = zvQueue.shift();
  zvPostStatus(text);
  zvGo(text);
  setTimeout(function () { zvPumping = false; zvPump(); }, 25);
}

function zvPostStatus(text) {
  try {
    window.webkit.messageHandlers.zvStatus.postMessage(text);
  } catch (e) {
    window.status = text;
  }
}

function zvGo(url) {
  window.location.href = url;
}

function zvFixed(v) {
  return Number(v).toFixed(6);
}

// ---- Strings ----

function zvStr(key) {
  if (!zvStrings)
    zvStrings = (typeof gvoStr === 'object' && gvoStr) ? gvoStr : {};
  return Object.prototype.hasOwnProperty.call(zvStrings, key) ? zvStrings[key] : key;
}

// A language table that is not English completes itself from the English one.
function zvLoadStrings(done) {
  var local = (typeof gvoStr === 'object' && gvoStr) ? gvoStr : {};
  if (local.zvLang === 'EN' || typeof gvsProductPath !== 'string') {
    zvStrings = local;
    done();
    return;
  }
  var script = document.createElement('script');
  script.type = 'text/javascript';
  script.charset = 'utf-8';
  script.src = gvsProductPath + 'web/js/gmap/stbl/EN.js';
  var finish = function () {
    var merged = {};
    var en = (typeof gvoStr === 'object' && gvoStr) ? gvoStr : {};
    for (var k in en) merged[k] = en[k];
    for (var j in local) merged[j] = local[j];
    zvStrings = merged;
    done();
  };
  script.onload = finish;
  script.onerror = finish;
  document.getElementsByTagName('head')[0].appendChild(script);
}

// ---- Literal reader ----

// Reads one object or array literal as the program writes it: keys and strings in
// single or double quotes with backslash escapes, numbers, true, false, null. Throws
// on anything else.
function zvReadLiteral(text) {
  var at = 0;
  function fail() { throw new Error('bad literal at ' + at); }
  function space() { while (at < text.length && /\s/.test(text[at])) at++; }
  function str() {
    var quote = text[at++], out = '';
    while (at < text.length && text[at] !== quote) {
      var c = text[at++];
      if (c !== '\\') { out += c; continue; }
      var e = text[at++];
      if (e === 'n') out += '\n';
      else if (e === 'r') out += '\r';
      else if (e === 't') out += '\t';
      else if (e === 'u') {
        var hex = text.substr(at, 4);
        if (!/^[0-9a-fA-F]{4}$/.test(hex)) fail();
        out += String.fromCharCode(parseInt(hex, 16));
        at += 4;
      } else if (e === undefined) fail();
      else out += e;
    }
    if (text[at++] !== quote) fail();
    return out;
  }
  function value() {
    space();
    var c = text[at];
    if (c === '{') {
      at++;
      var obj = {};
      space();
      if (text[at] === '}') { at++; return obj; }
      for (;;) {
        space();
        if (text[at] !== "'" && text[at] !== '"') fail();
        var key = str();
        space();
        if (text[at++] !== ':') fail();
        obj[key] = value();
        space();
        if (text[at] === ',') { at++; continue; }
        if (text[at++] === '}') return obj;
        fail();
      }
    }
    if (c === '[') {
      at++;
      var arr = [];
      space();
      if (text[at] === ']') { at++; return arr; }
      for (;;) {
        arr.push(value());
        space();
        if (text[at] === ',') { at++; continue; }
        if (text[at++] === ']') return arr;
        fail();
      }
    }
    if (c === "'" || c === '"') return str();
    var m = /^-?\d+(\.\d+)?([eE][-+]?\d+)?/.exec(text.substr(at, 40));
    if (m) { at += m[0].length; return Number(m[0]); }
    var words = {'true': true, 'false': false, 'null': null};
    for (var w in words) {
      if (text.substr(at, w.length) === w) { at += w.length; return words[w]; }
    }
    fail();
  }
  var v = value();
  space();
  if (at !== text.length) fail();
  return v;
}

function zvLiteral(arg) {
  if (typeof arg !== 'string')
    return arg;
  try {
    return zvReadLiteral(arg);
  } catch (e) {
    return null;
  }
}

// ---- Helpers ----

// The Maps API's encoded polyline (precision 1e5).
function zvDecodePolyline(text) {
  var points = [], index = 0, lat = 0, lon = 0;
  while (index < text.length) {
    var d = [0, 0];
    for (var k = 0; k < 2; k++) {
      var shift = 0, result = 0, b;
      do {
        b = text.charCodeAt(index++) - 63;
        result |= (b & 31) << shift;
        shift += 5;
      } while (b >= 32 && index < text.length);
      d[k] = (result & 1) ? ~(result >> 1) : (result >> 1);
    }
    lat += d[0];
    lon += d[1];
    points.push([lat / 1e5, lon / 1e5]);
  }
  return points;
}

// A file path or an address as an address the page can load.
function zvFileUrl(path) {
  if (!path)
    return '';
  if (/^[a-z][a-z0-9+.-]*:/i.test(path))
    return path;
  if (path.charAt(0) !== '/')
    return path.split('/').map(encodeURIComponent).join('/');
  return 'file://' + path.split('/').map(encodeURIComponent).join('/');
}

function zvImage(rel, file) {
  var base = typeof gvsProductPath === 'string' ? gvsProductPath : '';
  return base + (rel || 'web/js/imgctrl/images/') + file;
}

function zvEl(tag, cls, text) {
  var e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined && text !== null) e.appendChild(document.createTextNode(String(text)));
  return e;
}

function zvOption(name) {
  return typeof gvoInitOption === 'object' && gvoInitOption ? gvoInitOption[name] : undefined;
}

// ---- Layout ----

// Builds the page's frame: tool bar, map area, status bar, and the link shown when the
// map cannot be drawn.
function initLayout() {
  if (document.getElementById('zvMap'))
    return;
  var body = document.body;
  var bar = zvEl('div', 'zvToolBar');
  bar.id = 'zvToolBar';
  body.appendChild(bar);
  var map = zvEl('div', 'zvMap');
  map.id = 'zvMap';
  body.appendChild(map);
  var status = zvEl('div', 'zvStatusBar');
  status.id = 'zvStatusBar';
  body.appendChild(status);
  var fallback = zvEl('a', 'zvFallback', zvStr('reloadMap'));
  fallback.id = 'zvFallback';
  fallback.href = 'cmd:ReloadGoogleMapPage';
  fallback.onclick = function (ev) {
    ev.preventDefault();
    zvSendCmd('cmd:ReloadGoogleMapPage');
    return false;
  };
  body.appendChild(fallback);
  // The browser's own menu never opens on the page: the map has its own.
  document.addEventListener('contextmenu', function (ev) { ev.preventDefault(); });
}

function zvButton(bar, cls, title, image, action) {
  var b = zvEl('button', 'zvButton ' + cls);
  b.type = 'button';
  b.title = title;
  var img = zvEl('img');
  img.src = zvImage(null, image);
  img.alt = '';
  b.appendChild(img);
  b.appendChild(zvEl('span', null, title));
  b.onclick = action;
  bar.appendChild(b);
  return b;
}

function zvBuildToolBar() {
  var bar = document.getElementById('zvToolBar');
  var t = zvOption('tBar');
  if (!t) {
    bar.style.display = 'none';
    document.body.className += ' zvNoToolBar';
    return;
  }
  if (t.funcReload)
    zvButton(bar, 'zvReload', zvStr('reload'), 'refresh.png', function () {
      zvSendCmd('cmd:RefreshStatus:' + zvStateText());
    });
  if (t.funcSlideShow)
    zvButton(bar, 'zvSlideShow', zvStr('slideShow'), 'show.png', zvSlideShow);
  if (t.funcAddPOI)
    zvButton(bar, 'zvAddPoi', zvStr('addPOI'), 'add_poi.png', function () {
      zvSetAddMode(!zvAddMode);
    });
}

// Only the page's own classes change: the map element also carries Leaflet's.
function zvSetAddMode(on) {
  zvAddMode = on;
  var b = document.querySelector('.zvAddPoi');
  if (b) b.classList.toggle('zvOn', on);
  document.getElementById('zvMap').classList.toggle('zvAdding', on);
}

function zvStateText() {
  var c = zvMap.getCenter();
  var balloon = typeof gvbBullonOnfocus !== 'undefined' && gvbBullonOnfocus === true;
  return [zvOption('mapType') || 0, zvMap.getZoom(), zvFixed(c.lat), zvFixed(c.lng), 0,
          balloon ? 'true' : 'false'].join(':');
}

function zvShowStatus(latlng) {
  var s = document.getElementById('zvStatusBar');
  if (!s || s.style.display === 'none') return;
  s.textContent = zvStr('lat') + ' ' + zvFixed(latlng.lat) + '  ' + zvStr('lon') + ' ' + zvFixed(latlng.lng) +
                  '  ' + zvStr('zoom') + ' ' + zvMap.getZoom();
}

// ---- Markers ----

function zvUtcText(utc) {
  if (!utc || utc.length !== 6) return '';
  function two(n) { return (n < 10 ? '0' : '') + n; }
  return utc[0] + '-' + two(utc[1]) + '-' + two(utc[2]) + ' ' + two(utc[3]) + ':' + two(utc[4]) + ':' +
         two(utc[5]) + ' UTC';
}

function zvMarkerIcon(d) {
  var file = null, rel = null, size = 32;
  if (d.icon) {
    // The project's icon folder: beside the live page, in its files folder for an exported one.
    var folder = typeof gvsIconPath === 'string' ? gvsIconPath : 'icon/';
    return L.icon({iconUrl: folder + encodeURIComponent(d.icon), iconSize: [24, 24], iconAnchor: [12, 24],
                   popupAnchor: [0, -22], className: 'zvIcon'});
  }
  if (d.isdest) file = 'destination.png';
  else if (d.photos && d.photos.length) file = 'camera.png';
  else if (d.vedios && d.vedios.length) file = 'media.png';
  else file = 'scenic_area1.png';
  return L.icon({iconUrl: zvImage(rel, file), iconSize: [size, size], iconAnchor: [size / 2, size],
                 popupAnchor: [0, -size + 4], className: 'zvIcon'});
}

function zvBalloon(d) {
  var box = zvEl('div', 'zvBalloon');
  box.appendChild(zvEl('div', 'zvBalloonName', d.name));
  var when = zvUtcText(d.UTC);
  if (when) box.appendChild(zvEl('div', 'zvBalloonTime', when));
  if (d.memo) {
    var memo = zvEl('div', 'zvBalloonMemo');
    memo.innerHTML = d.memo;
    box.appendChild(memo);
  }
  var files = (d.photos || []).concat([]);
  if (files.length) {
    var strip = zvEl('div', 'zvBalloonPhotos');
    files.forEach(function (f, i) {
      var a = zvEl('a', 'zvThumb');
      a.href = '#';
      var img = zvEl('img');
      img.src = zvFileUrl(f.thumb || f.link);
      img.alt = f.title || '';
      a.appendChild(img);
      a.onclick = function (ev) {
        ev.preventDefault();
        zvLytebox.show(files.map(function (p) { return {src: zvFileUrl(p.link), title: p.title}; }), i);
      };
      strip.appendChild(a);
    });
    box.appendChild(strip);
  }
  (d.vedios || []).forEach(function (v) {
    var a = zvEl('a', 'zvVideo', v.title || v.link);
    a.href = zvFileUrl(v.link);
    box.appendChild(a);
  });
  var cmd = zvOption('poiCmd') || {};
  var links = zvEl('div', 'zvBalloonLinks');
  if (cmd.funcEdit) {
    var edit = zvEl('a', 'zvEdit', zvStr('edit'));
    edit.href = '#';
    edit.onclick = function (ev) {
      ev.preventDefault();
      zvSendCmd('cmd:' + (d.isdest ? 'DestProperyEdit:' : 'POIProperyEdit:') + d.id);
    };
    links.appendChild(edit);
  }
  if (cmd.funcSaveAsTarget && !d.isdest) {
    var target = zvEl('a', 'zvSaveAsTarget', zvStr('saveAsTarget'));
    target.href = '#';
    target.onclick = function (ev) {
      ev.preventDefault();
      zvSendCmd('cmd:POISaveAsTarget:' + d.id);
    };
    links.appendChild(target);
  }
  if (links.childNodes.length) box.appendChild(links);
  return box;
}

function zvPutMarker(d) {
  if (!d || typeof d.id !== 'number' || !isFinite(d.lat) || !isFinite(d.lon)) return null;
  zvRemoveMarker(d.id);
  var m = L.marker([d.lat, d.lon], {icon: zvMarkerIcon(d), title: d.name, riseOnHover: true});
  m.bindPopup(function () { return zvBalloon(zvMarkers[d.id] ? zvMarkers[d.id].data : d); },
              {maxWidth: 320, className: 'zvPopup'});
  m.on('click', function () {
    zvSendCmd('cmd:onSelectPOI:' + gvnPoiType + ':' + d.id);
  });
  m.addTo(zvMap);
  // A style's icon is the project's own (in its icon folder), else one of the page's
  // pictures of that name, else the plain placemark.
  if (d.icon && m._icon) {
    var fallbacks = [zvImage(null, d.icon), zvImage(null, 'scenic_area1.png')];
    m._icon.onerror = function () {
      if (fallbacks.length) this.src = fallbacks.shift();
      else this.onerror = null;
    };
  }
  zvMarkers[d.id] = {data: d, marker: m};
  return m;
}

function zvRemoveMarker(id) {
  var e = zvMarkers[id];
  if (!e) return;
  zvMap.removeLayer(e.marker);
  if (zvSelected === e) zvSelected = null;
  delete zvMarkers[id];
}

// ---- Tracks ----

function zvLineStyle(d, selected) {
  var color = d.color && d.color !== 'null' ? d.color : '#e0301e';
  var width = d.width > 0 ? d.width : 3;
  return {color: color, weight: selected ? width + 3 : width, opacity: selected ? 1.0 : 0.8};
}

function zvPutLine(d) {
  if (!d || typeof d.id !== 'number') return null;
  zvRemoveLine(d.id);
  var points = zvDecodePolyline(d.num || '');
  if (!points.length) return null;
  var line = L.polyline(points, zvLineStyle(d, false));
  line.on('click', function (ev) {
    L.DomEvent.stopPropagation(ev);
    zvSendCmd('cmd:onSelectPOI:' + gvnLineType + ':' + d.id);
  });
  line.addTo(zvMap);
  var opt = zvOption('iconLineOpt') || {};
  var flag = L.marker([d.startLat, d.startLon], {
    icon: L.icon({iconUrl: zvImage(opt.relPath, opt.fileName || 'line_flag.png'),
                  iconSize: [opt.width || 32, opt.height || 32], iconAnchor: [opt.anchorX || 12, opt.anchorY || 28]}),
    title: d.name, interactive: false, keyboard: false});
  flag.addTo(zvMap);
  var label = typeof TLabel === 'function' ? new TLabel([d.startLat, d.startLon], d.name) : null;
  if (label) label.addTo(zvMap);
  zvLines[d.id] = {data: d, line: line, flag: flag, label: label};
  return line;
}

function zvRemoveLine(id) {
  var e = zvLines[id];
  if (!e) return;
  zvMap.removeLayer(e.line);
  zvMap.removeLayer(e.flag);
  if (e.label) zvMap.removeLayer(e.label);
  if (zvSelected === e) zvSelected = null;
  delete zvLines[id];
}

function zvSelect(entry) {
  if (zvSelected && zvSelected.line) zvSelected.line.setStyle(zvLineStyle(zvSelected.data, false));
  if (zvSelected && zvSelected.marker && zvSelected.marker._icon)
    L.DomUtil.removeClass(zvSelected.marker._icon, 'zvSelected');
  zvSelected = entry;
  if (!entry) return;
  if (entry.line) {
    entry.line.setStyle(zvLineStyle(entry.data, true));
    entry.line.bringToFront();
    var b = entry.line.getBounds();
    if (!zvMap.getBounds().intersects(b)) zvQuiet(function () { zvMap.fitBounds(b, {animate: false}); });
  } else if (entry.marker) {
    if (entry.marker._icon) L.DomUtil.addClass(entry.marker._icon, 'zvSelected');
    var at = entry.marker.getLatLng();
    if (!zvMap.getBounds().contains(at)) zvQuiet(function () { zvMap.panTo(at, {animate: false}); });
    if (typeof gvbBullonOnfocus !== 'undefined' && gvbBullonOnfocus === true) entry.marker.openPopup();
  }
}

// Runs a move of the program's (not reported back as wndZoomTo).
function zvQuiet(fn) {
  zvProgrammatic++;
  try { fn(); } finally { zvProgrammatic--; }
}

// ---- Page functions the program calls ----

function onSelectPOI(type, id) {
  var t = Number(type), n = Number(id);
  if (t === gvnLineType) return onSelectLine(type, id);
  zvSelect(zvMarkers[n] || null);
}

function onSelectLine(type, id) {
  zvSelect(zvLines[Number(id)] || null);
}

function wndZoomTo(lat, lon, zoom) {
  var la = Number(lat), lo = Number(lon), z = Math.round(Number(zoom));
  if (!isFinite(la) || !isFinite(lo) || !isFinite(z)) return;
  zvQuiet(function () { zvMap.setView([la, lo], Math.max(0, Math.min(20, z)), {animate: false}); });
}

function onPosition(lat, lon) {
  var la = Number(lat), lo = Number(lon);
  if (!isFinite(la) || !isFinite(lo)) return;
  if (!zvPosMarker) {
    var o = zvOption('iconPosOpt') || {};
    zvPosMarker = L.marker([la, lo], {
      icon: L.icon({iconUrl: zvImage(o.relPath, o.fileName || 'locate.png'), iconSize: [o.width || 32, o.height || 32],
                    iconAnchor: [o.anchorX || 24, o.anchorY || 25], className: 'zvPosition'}),
      interactive: false, keyboard: false, zIndexOffset: 1000}).addTo(zvMap);
  } else {
    zvPosMarker.setLatLng([la, lo]);
  }
  if (!zvMap.getBounds().contains([la, lo])) zvQuiet(function () { zvMap.panTo([la, lo], {animate: false}); });
}

function OnUpdatePoiInfoWindow(type, id) {
  var e = zvMarkers[Number(id)];
  if (e && e.marker.isPopupOpen()) {
    e.marker.closePopup();
    e.marker.openPopup();
  }
}

function onAddPOI(literal) {
  var d = zvLiteral(literal);
  var m = zvPutMarker(d);
  if (m) zvSelect(zvMarkers[d.id]);
}

function onEditPOI(literal) {
  var d = zvLiteral(literal);
  if (!d || !zvMarkers[d.id]) return;
  var open = zvMarkers[d.id].marker.isPopupOpen();
  var wasSelected = zvSelected === zvMarkers[d.id];
  zvPutMarker(d);
  if (wasSelected) zvSelect(zvMarkers[d.id]);
  if (open) zvMarkers[d.id].marker.openPopup();
}

function onDelPOI(id) {
  zvRemoveMarker(Number(id));
}

function onAddLine(literal) {
  zvPutLine(zvLiteral(literal));
}

function onEditLine(literal) {
  var d = zvLiteral(literal);
  if (!d) return;
  var wasSelected = zvSelected && zvSelected === zvLines[d.id];
  zvPutLine(d);
  if (wasSelected) zvSelect(zvLines[d.id]);
}

function onDelLine(id) {
  zvRemoveLine(Number(id));
}

function onAddDest(literal) {
  onAddPOI(literal);
}

function onPhotoShow(path, name) {
  if (typeof zvLytebox === 'object') zvLytebox.show([{src: zvFileUrl(path), title: name}], 0);
}

function onPhotoClose() {
  if (typeof zvLytebox === 'object') zvLytebox.close();
}

function appReload() {
  zvSendCmd('cmd:RefreshStatus:' + zvStateText());
}

// ---- Slide show ----

function zvSlideShow() {
  var items = [];
  Object.keys(zvMarkers).forEach(function (k) {
    (zvMarkers[k].data.photos || []).forEach(function (p) {
      items.push({src: zvFileUrl(p.link), title: p.title || zvMarkers[k].data.name});
    });
  });
  if (items.length && typeof zvLytebox === 'object') zvLytebox.show(items, 0, 4000);
}

// ---- Start ----

function zvTileLayer() {
  var t = typeof gvoTileOpt === 'object' && gvoTileOpt ? gvoTileOpt : {url: ''};
  if (!/^https:\/\/|^http:\/\/(127\.0\.0\.1|localhost|\[::1\])[:\/]/.test(t.url || '')) return null;
  return L.tileLayer(t.url.replace(/\{key\}/g, ''), {attribution: t.attribution, maxNativeZoom: t.maxZoom || 19,
                                                     maxZoom: 20});
}

function zvStartView() {
  var z = Number(zvOption('zoomLevel'));
  var lat = Number(zvOption('startLat')), lon = Number(zvOption('startLon'));
  var minLat = zvOption('minLat'), maxLat = zvOption('maxLat');
  // The centre 0, 0 means the program has no place to start from (its area map shows a
  // picture without geo-reference, or has no view yet): the page shows all of its tracks
  // and placemarks, on a first page and on one rewritten without the page's own state.
  if (lat === 0 && lon === 0 && minLat > -1000 && maxLat > -1000) {
    var b = L.latLngBounds([minLat, zvOption('minLon')], [maxLat, zvOption('maxLon')]);
    if (b.isValid()) {
      zvMap.fitBounds(b, {animate: false, maxZoom: 16});
      return;
    }
  }
  zvMap.setView([isFinite(lat) ? lat : 0, isFinite(lon) ? lon : 0], isFinite(z) ? Math.max(0, Math.min(20, z)) : 2,
                {animate: false});
}

function mapMain() {
  initLayout();
  if (typeof L !== 'object') {
    document.body.className += ' zvNoMap';
    return;
  }
  zvLoadStrings(zvStart);
}

function zvStart() {
  if (zvMap) return;
  zvBuildToolBar();
  if (!zvOption('sBar')) document.getElementById('zvStatusBar').style.display = 'none';
  // No tap handler: Leaflet takes WebKitGTK for a touch Safari and would send every
  // mouse click twice (a balloon opened by the first click is closed by the second, a
  // right click's menu by its stray left click).
  zvMap = L.map('zvMap', {zoomControl: false, minZoom: 0, maxZoom: 20, attributionControl: true, tap: false});
  L.control.zoom({zoomInTitle: zvStr('zoomIn'), zoomOutTitle: zvStr('zoomOut')}).addTo(zvMap);
  var tiles = zvTileLayer();
  if (tiles) tiles.addTo(zvMap);
  L.control.scale({imperial: false}).addTo(zvMap);
  zvQuiet(zvStartView);
  (typeof gvoaLines === 'object' && gvoaLines ? gvoaLines : []).forEach(zvPutLine);
  (typeof gvoaMarkers === 'object' && gvoaMarkers ? gvoaMarkers : []).forEach(zvPutMarker);
  // Only moves that follow the user's own input are reported (not a balloon opened by
  // the program panning the map into view).
  ['mousedown', 'wheel', 'keydown', 'touchstart', 'dblclick'].forEach(function (name) {
    document.getElementById('zvMap').addEventListener(name, function () { zvUserInputAt = Date.now(); }, true);
  });
  zvMap.on('moveend', function () {
    if (zvProgrammatic || Date.now() - zvUserInputAt > 2000) return;
    var c = zvMap.getCenter();
    zvSendCmd('cmd:wndZoomTo:' + zvFixed(c.lat) + ':' + zvFixed(c.lng) + ':' + zvMap.getZoom());
  });
  zvMap.on('mousemove', function (ev) {
    zvMouse = ev.latlng;
    zvShowStatus(ev.latlng);
    if (zvMouseFrame) return;
    zvMouseFrame = true;
    var send = function () {
      zvMouseFrame = false;
      var p = zvMouse.wrap();
      zvSendCmd('cmd:mapMouseMove:' + zvFixed(p.lat) + ':' + zvFixed(p.lng));
    };
    if (window.requestAnimationFrame) window.requestAnimationFrame(send); else setTimeout(send, 16);
  });
  // The program's track point tip stays away while a balloon is open, so it never covers
  // the balloon's links.
  zvMap.on('popupopen', function () { zvSendCmd('cmd:balloonShown:1'); });
  zvMap.on('popupclose', function () { zvSendCmd('cmd:balloonShown:0'); });
  // In add mode the tracks and placemarks let the click through (qjgmapview.css): the
  // placemark lands where the user clicked, on a track or not.
  zvMap.on('click', function (ev) {
    if (!zvAddMode) return;
    zvSetAddMode(false);
    var p = ev.latlng.wrap();
    zvSendCmd('cmd:UserAddPOI:' + zvFixed(p.lat) + ':' + zvFixed(p.lng));
  });
  zvMap.on('contextmenu', function (ev) {
    var p = ev.latlng.wrap();
    var menu = zvEl('div', 'zvMenu');
    var add = zvEl('a', 'zvAddDest', zvStr('addDest'));
    add.href = '#';
    add.onclick = function (e) {
      e.preventDefault();
      zvMap.closePopup();
      zvSendCmd('cmd:UserAddDest:' + zvFixed(p.lat) + ':' + zvFixed(p.lng));
    };
    menu.appendChild(add);
    L.popup({closeButton: false, className: 'zvMenuPopup'}).setLatLng(ev.latlng).setContent(menu).openOn(zvMap);
  });
  if (typeof gvnCurPOIID === 'number' && zvMarkers[gvnCurPOIID]) zvSelect(zvMarkers[gvnCurPOIID]);
  zvSendCmd('cmd:mapTypeChanged:Map');
  zvSendCmd('cmd:onInitLayout');
  // The exported page's own controls (qjgmapextras.js), where the page has them.
  if (typeof zvOnMapReady === 'function') zvOnMapReady(zvMap);
}
