// page_check.js MAKE_PAGE OUT: the map page in headless chromium. Writes a project's
// page with make_map_page (tiles from tile_server.py on 127.0.0.1), replaces the page's
// navigation and status handler with recorders, then checks that each page function
// changes the map and each user action sends its event (posted to the status handler
// before navigating). Screenshots go to OUT. Exit 77 when chromium or node_modules are
// missing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn, execFileSync} = require('child_process');

const {playwright, CHROMIUM} = require('./chromium').requireChromium();

const makePage = process.argv[2];
const out = process.argv[3];
fs.mkdirSync(out, {recursive: true});
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zv-web-'));
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
}

function startTiles(log) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(__dirname, 'tile_server.py'), log], {stdio: ['ignore', 'pipe', 'inherit']});
    p.stdout.once('data', (d) => resolve({proc: p, port: parseInt(String(d), 10)}));
    p.once('error', reject);
  });
}

// Replaces the page's way out: every event lands in window.zvLog as
// ['status', text] then ['go', text].
const RECORDER = `
  window.zvLog = [];
  window.webkit = {messageHandlers: {zvStatus: {postMessage: (t) => window.zvLog.push(['status', t])}}};
  document.addEventListener('DOMContentLoaded', () => {
    window.zvGo = (u) => window.zvLog.push(['go', u]);
  });
`;

// Waits until the page has sent everything it queued.
async function settle(page) {
  await page.waitForTimeout(120);
  await page.waitForFunction(() => typeof zvQueue === 'undefined' || (!zvPumping && zvQueue.length === 0));
}

async function events(page) {
  await settle(page);
  return page.evaluate(() => window.zvLog.filter((e) => e[0] === 'go').map((e) => e[1]));
}

async function clearLog(page) {
  await settle(page);
  await page.evaluate(() => { window.zvLog.length = 0; });
}

// A spot of the map with nothing of the page's own within 24 pixels (no placemark,
// track, balloon, menu or control): where a click or a drag reaches the map itself.
// Found on the page as it is drawn now, the map's centre first; null when there is none.
function freeSpot(page) {
  return page.evaluate(() => {
    const map = document.getElementById('zvMap');
    const r = map.getBoundingClientRect();
    const bare = (x, y) => {
      const e = document.elementFromPoint(x, y);
      return e && map.contains(e) && !e.closest('.leaflet-interactive, .leaflet-marker-icon, .leaflet-popup, ' +
                                                 '.leaflet-control, .zvMenu, .zvBalloon');
    };
    const free = (x, y) => [-24, 0, 24].every((dx) => [-24, 0, 24].every((dy) => bare(x + dx, y + dy)));
    const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
    const spots = [];
    for (let y = r.top + 40; y < r.bottom - 40; y += 16)
      for (let x = r.left + 40; x < r.right - 40; x += 16) spots.push([x, y]);
    spots.sort((a, b) => Math.hypot(a[0] - cx, a[1] - cy) - Math.hypot(b[0] - cx, b[1] - cy));
    return spots.find(([x, y]) => free(x, y)) || null;
  });
}

function fields(text) {
  return text.split(':').filter((f) => f.length > 0);
}

async function main() {
  const tileLog = path.join(work, 'tiles.log');
  fs.writeFileSync(tileLog, '');
  const tiles = await startTiles(tileLog);
  const photo = path.join(work, 'lake #1.png');
  execFileSync('convert', ['-size', '320x200', 'gradient:#4a90d9-#e8f4ff', photo]);
  const ids = {};
  const listing = execFileSync(makePage, [work, `http://127.0.0.1:${tiles.port}/{z}/{x}/{y}.png`, photo]).toString();
  for (const line of listing.trim().split('\n')) {
    const [name, id] = line.split(' ');
    ids[name] = Number(id);
  }
  const pageUrl = 'file://' + path.join(work, 'GoogleMapTempFile0.htm');
  const browser = await playwright.chromium.launch({executablePath: CHROMIUM,
    args: ['--no-sandbox', '--allow-file-access-from-files', '--disable-gpu']});
  try {
    const context = await browser.newContext({viewport: {width: 900, height: 640}});
    await context.addInitScript(RECORDER);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.zvLog && window.zvLog.some((e) => e[1] === 'cmd:onInitLayout'));
    await page.waitForTimeout(500);

    // ---- Start ----
    const log = await page.evaluate(() => window.zvLog.slice());
    const gos = log.filter((e) => e[0] === 'go').map((e) => e[1]);
    check(gos[0] === 'cmd:mapTypeChanged:Map' && gos.filter((g) => g === 'cmd:onInitLayout').length === 1,
          'start sends mapTypeChanged:Map, then onInitLayout once: ' + JSON.stringify(gos));
    let ordered = true;
    log.forEach((e, i) => {
      if (e[0] === 'go' && !(i > 0 && log[i - 1][0] === 'status' && log[i - 1][1] === e[1])) ordered = false;
    });
    check(ordered, 'every event text is posted to zvStatus right before its navigation');
    check(gos.every((g) => g.startsWith('cmd:')), 'every event is a lower-case cmd: navigation');
    const tilePaths = fs.readFileSync(tileLog, 'utf8').trim().split('\n').filter(Boolean);
    check(tilePaths.length > 0 && tilePaths.every((p) => /^\/14\/\d+\/\d+\.png$/.test(p)),
          'tiles come from the loopback server at zoom 14: ' + tilePaths.slice(0, 3).join(' '));
    const start = await page.evaluate(() => ({
      markers: Object.keys(zvMarkers).length, lines: Object.keys(zvLines).length, zoom: zvMap.getZoom(),
      colors: Object.keys(zvLines).map((k) => zvLines[k].line.options.color),
      hostile: zvMarkers[Object.keys(zvMarkers).find((k) => zvMarkers[k].data.name.indexOf('script') >= 0)].data.name,
      scripts: document.querySelectorAll('script').length}));
    check(start.markers === 3 && start.lines === 2 && start.zoom === 14, 'the page shows 3 placemarks and 2 tracks at zoom 14');
    check(start.colors.includes('#dc1e1e') && start.colors.includes('#1e3cdc'), 'tracks keep their colours: ' + start.colors);
    check(start.hostile === '<b>x</b>\'"\\ \u2028 </script>', 'a hostile name arrives unchanged');
    check(errors.length === 0, 'no script errors: ' + errors.join('; '));
    await page.screenshot({path: path.join(out, 'map_markers_lines.png')});

    // ---- The 15 functions ----
    await clearLog(page);
    const lit = (id, name, lat, lon, extra) =>
      `{'id':${id},'lat':${lat},'lon':${lon},'name':'${name}', 'UTC':[2024,5,1,9,30,0],'memo':'a <br />b',` +
      `'isdest':${extra ? 'true' : 'false'},'icon':null,'lineid':0,'marker':null,'photos':[],'vedios':[]}`;
    const lineLit = (id, color) =>
      `{'id':${id},'name':"New \\"track\\"",'num':"_p~iF~ps|U_ulLnnqC_mqNvxq\`@",'lev':"PPP",'color':"${color}",` +
      `'width':5,'distance':1.0,'minLat':38.5,'minLon':-120.2,'maxLat':43.252,'maxLon':-126.453,` +
      `'startLat':38.5,'startLon':-120.2,'marker':null,'startMarker':null}`;
    const state = () => page.evaluate(() => ({
      selected: zvSelected ? (zvSelected.line ? 'line ' : 'poi ') + zvSelected.data.id : null,
      centre: [zvMap.getCenter().lat, zvMap.getCenter().lng], zoom: zvMap.getZoom(),
      pos: zvPosMarker ? [zvPosMarker.getLatLng().lat, zvPosMarker.getLatLng().lng] : null,
      markers: Object.keys(zvMarkers).map(Number).sort((a, b) => a - b),
      lines: Object.keys(zvLines).map(Number).sort((a, b) => a - b),
      viewer: typeof zvLytebox === 'object' && zvLytebox.isOpen(),
      viewerSrc: (document.getElementById('lbImage') || {}).src || ''}));
    const call = (f, ...args) => page.evaluate(([f, args]) => window[f](...args), [f, args]);

    await call('onSelectPOI', '9', String(ids.cafe));
    check((await state()).selected === 'poi ' + ids.cafe, 'onSelectPOI selects the placemark');
    await call('onSelectLine', '11', String(ids.blue));
    check((await state()).selected === 'line ' + ids.blue, 'onSelectLine selects the track');
    await call('wndZoomTo', '46.50000000', '7.50000000', '11');
    let s = await state();
    check(Math.abs(s.centre[0] - 46.5) < 1e-6 && Math.abs(s.centre[1] - 7.5) < 1e-6 && s.zoom === 11,
          'wndZoomTo moves the map: ' + JSON.stringify(s.centre) + ' ' + s.zoom);
    check((await events(page)).length === 0, 'a move of the program is not reported back');
    await call('onPosition', '46.51000000', '7.51000000');
    s = await state();
    check(s.pos && Math.abs(s.pos[0] - 46.51) < 1e-9, 'onPosition shows the position marker');
    await call('onAddPOI', lit(900, 'Added', 46.5, 7.5, false));
    s = await state();
    check(s.markers.includes(900) && s.selected === 'poi 900', 'onAddPOI adds and selects the placemark');
    await call('onEditPOI', lit(900, 'Renamed \\\'x\\\'', 46.52, 7.52, false));
    const edited = await page.evaluate(() => [zvMarkers[900].data.name, zvMarkers[900].marker.getLatLng().lat]);
    check(edited[0] === "Renamed 'x'" && Math.abs(edited[1] - 46.52) < 1e-9, 'onEditPOI changes it: ' + edited);
    await page.evaluate(() => zvMarkers[900].marker.openPopup());
    const before = await page.evaluate(() => document.querySelector('.zvBalloon'));
    await call('OnUpdatePoiInfoWindow', '9', '900');
    const fresh = await page.evaluate(() => !!document.querySelector('.zvBalloonName') &&
      document.querySelector('.zvBalloonName').textContent === "Renamed 'x'" && zvMarkers[900].marker.isPopupOpen());
    check(fresh && before !== undefined, 'OnUpdatePoiInfoWindow redraws the open balloon');
    await call('onDelPOI', '900');
    check(!(await state()).markers.includes(900), 'onDelPOI removes it');
    await call('onAddDest', lit(901, 'Goal', 46.49, 7.49, true));
    const destIcon = await page.evaluate(() => zvMarkers[901].marker.options.icon.options.iconUrl);
    check(destIcon.endsWith('destination.png'), 'onAddDest adds a destination marker');
    await call('onAddLine', lineLit(902, '#00aa00'));
    s = await state();
    check(s.lines.includes(902), 'onAddLine adds the track');
    const pts = await page.evaluate(() => zvLines[902].line.getLatLngs().map((p) => [p.lat, p.lng]));
    check(JSON.stringify(pts) === JSON.stringify([[38.5, -120.2], [40.7, -120.95], [43.252, -126.453]]),
          'the encoded points decode to the published example: ' + JSON.stringify(pts));
    await call('onEditLine', lineLit(902, '#123456'));
    check((await page.evaluate(() => zvLines[902].line.options.color)) === '#123456', 'onEditLine restyles it');
    await call('onDelLine', '902');
    check(!(await state()).lines.includes(902), 'onDelLine removes it');
    await call('onPhotoShow', photo, 'lake #1.png');
    s = await state();
    check(s.viewer && s.viewerSrc.endsWith('/lake%20%231.png'), 'onPhotoShow opens the viewer: ' + s.viewerSrc);
    await call('onPhotoClose');
    check(!(await state()).viewer, 'onPhotoClose closes it');
    await call('appReload');
    // (The balloon of OnUpdatePoiInfoWindow reported its closing and opening meanwhile.)
    let ev = (await events(page)).filter((e) => !e.startsWith('cmd:balloonShown:'));
    check(ev.length === 1 && ev[0].startsWith('cmd:RefreshStatus:') && fields(ev[0]).length === 8,
          'appReload asks for the page again with its state: ' + ev);
    await call('onSelectPOI', '9', '424242');
    check((await state()).selected === null, 'an unknown id selects nothing');
    await call('onAddPOI', "{'id':1,'name':alert(1)}");
    check((await state()).markers.length === 4, 'a literal that does not read is dropped, never run');

    // ---- The 12 events ----
    await call('wndZoomTo', '47.31200000', '8.53000000', '14');
    await page.waitForTimeout(300);
    await clearLog(page);
    const [cx, cy] = await freeSpot(page);
    await page.mouse.move(cx + 5, cy + 5);
    await page.mouse.move(cx + 9, cy + 7);
    ev = await events(page);
    check(ev.length >= 1 && ev.every((e) => e.startsWith('cmd:mapMouseMove:') && fields(e).length === 4),
          'mapMouseMove follows the mouse: ' + ev);
    await clearLog(page);
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx - 80, cy - 40, {steps: 5});
    await page.mouse.up();
    await page.waitForTimeout(1200);
    ev = (await events(page)).filter((e) => !e.startsWith('cmd:mapMouseMove:'));
    check(ev.length === 1 && ev[0].startsWith('cmd:wndZoomTo:') && fields(ev[0]).length === 5 && fields(ev[0])[4] === '14',
          'dragging the map sends wndZoomTo: ' + ev);
    await call('wndZoomTo', '47.31200000', '8.53000000', '14');
    await page.waitForTimeout(300);
    await clearLog(page);
    const markerAt = (id) => page.evaluate((id) => {
      const r = zvMarkers[id].marker._icon.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 3];
    }, id);
    let [mx, my] = await markerAt(ids.cafe);
    await page.screenshot({path: path.join(out, 'debug.png')});
    await page.mouse.click(mx, my);
    const clicked = (await events(page)).filter((e) => !e.startsWith('cmd:mapMouseMove:'));
    ev = clicked.filter((e) => !e.startsWith('cmd:balloonShown:'));
    check(ev[0] === 'cmd:onSelectPOI:9:' + ids.cafe, 'a placemark click sends onSelectPOI: ' + ev);
    check(clicked.filter((e) => e.startsWith('cmd:balloonShown:')).join() === 'cmd:balloonShown:1',
          'its balloon opening sends balloonShown:1 (the program keeps its tip away): ' + clicked);
    await page.waitForSelector('.zvBalloon');
    await page.screenshot({path: path.join(out, 'map_balloon.png')});
    const balloon = await page.evaluate(() => ({
      thumbs: document.querySelectorAll('.zvBalloon .zvThumb img').length,
      memoHtml: document.querySelector('.zvBalloonName').innerHTML}));
    check(balloon.thumbs === 1, 'the balloon shows the photo');
    await clearLog(page);
    await page.click('.zvBalloon .zvEdit');
    check((await events(page)).includes('cmd:POIProperyEdit:' + ids.cafe), 'the balloon Edit link sends POIProperyEdit');
    await clearLog(page);
    await page.click('.zvBalloon .zvSaveAsTarget');
    check((await events(page)).includes('cmd:POISaveAsTarget:' + ids.cafe), 'Save as target sends POISaveAsTarget');
    await page.click('.zvBalloon .zvThumb');
    s = await state();
    check(s.viewer && s.viewerSrc.endsWith('/lake%20%231.png'), 'a balloon photo opens in the viewer');
    await page.screenshot({path: path.join(out, 'map_viewer.png')});
    await call('onPhotoClose');
    await clearLog(page);
    await page.evaluate(() => zvMap.closePopup());
    check((await events(page)).join() === 'cmd:balloonShown:0', 'a balloon closing sends balloonShown:0');
    [mx, my] = await markerAt(ids.hotel);
    await clearLog(page);
    await page.mouse.click(mx, my);
    const hotel = page.locator('.zvBalloon', {hasText: 'Hotel'});
    await hotel.waitFor();
    check((await hotel.locator('.zvSaveAsTarget').count()) === 0, 'a destination offers no Save as target');
    await hotel.locator('.zvEdit').click();
    check((await events(page)).includes('cmd:DestProperyEdit:' + ids.hotel), 'a destination Edit sends DestProperyEdit');
    await page.evaluate(() => zvMap.closePopup());
    [mx, my] = await markerAt(ids.hostile);
    await page.mouse.click(mx, my);
    await page.locator('.zvBalloon', {hasText: '</script>'}).waitFor();
    const hostileShown = await page.locator('.zvBalloon', {hasText: '</script>'}).locator('.zvBalloonName').textContent();
    check(hostileShown === '<b>x</b>\'"\\ \u2028 </script>', 'a hostile name shows as text');
    await page.evaluate(() => zvMap.closePopup());
    await page.waitForTimeout(500);
    await clearLog(page);
    const linePoint = await page.evaluate((id) => {
      const ll = zvLines[id].line.getLatLngs()[10];
      const p = zvMap.latLngToContainerPoint(ll);
      const r = document.getElementById('zvMap').getBoundingClientRect();
      return [r.left + p.x, r.top + p.y];
    }, ids.red);
    await page.mouse.click(linePoint[0], linePoint[1]);
    // (A balloon closing may pan the map after the click: that move is the user's too.)
    ev = (await events(page)).filter((e) => e.startsWith('cmd:onSelectPOI:'));
    check(ev[0] === 'cmd:onSelectPOI:11:' + ids.red, 'a track click sends onSelectPOI with type 11: ' + ev);
    await clearLog(page);
    await page.click('.zvReload');
    ev = await events(page);
    check(ev.length === 1 && fields(ev[0]).length === 8 && fields(ev[0])[1] === 'RefreshStatus' &&
          fields(ev[0])[3] === '14' && ev[0].endsWith(':0:false'), 'the reload button sends RefreshStatus: ' + ev);
    // An empty part of the map for the add tool and the context menu.
    await call('wndZoomTo', '47.20000000', '8.30000000', '14');
    await page.waitForTimeout(400);
    await clearLog(page);
    const addAt = await freeSpot(page);
    check(addAt !== null, 'the map shows a free spot for the add tool');
    await page.click('.zvAddPoi');
    await page.mouse.click(...(addAt || [0, 0]));
    await settle(page);
    const added = await page.evaluate(() => window.zvLog.slice());
    const addGo = added.filter((e) => e[0] === 'go' && e[1].startsWith('cmd:UserAddPOI:'));
    check(addGo.length === 1 && fields(addGo[0][1]).length === 4, 'the add tool and a click send UserAddPOI: ' + JSON.stringify(addGo));
    const addIndex = added.findIndex((e) => e[0] === 'go' && e[1].startsWith('cmd:UserAddPOI:'));
    check(addIndex > 0 && added[addIndex - 1][0] === 'status' && added[addIndex - 1][1] === added[addIndex][1],
          'UserAddPOI is posted to zvStatus first');
    const mapClasses = await page.evaluate(() => document.getElementById('zvMap').className);
    check(/\bleaflet-container\b/.test(mapClasses) && !/\bzvAdding\b/.test(mapClasses),
          'the add tool leaves the map element its Leaflet classes: ' + mapClasses);
    await clearLog(page);
    const menuAt = await freeSpot(page);
    check(menuAt !== null, 'the map shows a free spot for the context menu');
    await page.mouse.click(...(menuAt || [0, 0]), {button: 'right'});
    await page.click('.zvMenu .zvAddDest');
    const menuEvents = (await events(page)).filter((e) => !e.startsWith('cmd:mapMouseMove:'));
    ev = menuEvents.filter((e) => !e.startsWith('cmd:balloonShown:'));
    check(ev.length === 1 && ev[0].startsWith('cmd:UserAddDest:') && fields(ev[0]).length === 4,
          'the context menu sends UserAddDest: ' + ev);
    check(menuEvents.filter((e) => e.startsWith('cmd:balloonShown:')).join() === 'cmd:balloonShown:1,cmd:balloonShown:0',
          'the menu opening and closing send balloonShown:1 and :0: ' + menuEvents);

    // ---- Add placemark on a track and on a placemark: it lands where the click did ----
    await page.keyboard.press('Escape');
    await page.evaluate(() => zvMap.closePopup());
    await call('wndZoomTo', '47.31200000', '8.53000000', '14');
    await page.waitForTimeout(300);
    const onTrack = await page.evaluate((id) => {
      const p = zvMap.latLngToContainerPoint(zvLines[id].line.getLatLngs()[10]);
      const r = document.getElementById('zvMap').getBoundingClientRect();
      return [r.left + p.x, r.top + p.y];
    }, ids.red);
    const [ax, ay] = await page.evaluate((id) => {
      const r = zvMarkers[id].marker._icon.getBoundingClientRect();
      return [r.left + r.width / 2, r.bottom - 2];
    }, ids.cafe);
    for (const [what, x, y] of [['a track', onTrack[0], onTrack[1]], ['a placemark', ax, ay]]) {
      await clearLog(page);
      await page.click('.zvAddPoi');
      await page.mouse.click(x, y);
      const sent = (await events(page)).filter((e) => !e.startsWith('cmd:mapMouseMove:'));
      const at = await page.evaluate(([x, y]) => {
        const r = document.getElementById('zvMap').getBoundingClientRect();
        const ll = zvMap.containerPointToLatLng([x - r.left, y - r.top]);
        return [ll.lat, ll.lng];
      }, [x, y]);
      const f = sent.length === 1 ? fields(sent[0]) : [];
      check(f[1] === 'UserAddPOI' && Math.abs(Number(f[2]) - at[0]) < 2e-6 && Math.abs(Number(f[3]) - at[1]) < 2e-6,
            'Add placemark and a click on ' + what + ' adds it at the clicked spot ' + JSON.stringify(at) + ': ' + sent);
      check(!(await page.$('.zvBalloon')), 'the click on ' + what + ' opens no balloon');
    }
    await page.screenshot({path: path.join(out, 'map_add_on_track.png')});

    // ---- A page rewritten without the page's own state and no place from the program ----
    const boxPage = path.join(work, 'GoogleMapTempFile2.htm');
    const written = fs.readFileSync(path.join(work, 'GoogleMapTempFile0.htm')).toString('utf16le');
    const noPlace = written.replace(/'zoomLevel':14,'startLat':[-0-9.]+,'startLon':[-0-9.]+,/,
                                    "'zoomLevel':2,'startLat':0.000000,'startLon':0.000000,");
    check(noPlace !== written && /'callByReload':true/.test(noPlace), 'a rewritten page without a start centre is made');
    fs.writeFileSync(boxPage, Buffer.from(noPlace, 'utf16le'));
    const p4 = await context.newPage();
    await p4.goto('file://' + boxPage);
    await p4.waitForFunction(() => window.zvLog && window.zvLog.some((e) => e[1] === 'cmd:onInitLayout'));
    const boxView = await p4.evaluate(() => ({zoom: zvMap.getZoom(),
      out: Object.keys(zvLines).filter((k) => !zvMap.getBounds().contains(zvLines[k].line.getBounds())).length +
           Object.keys(zvMarkers).filter((k) => !zvMap.getBounds().contains(zvMarkers[k].marker.getLatLng())).length}));
    check(boxView.out === 0 && boxView.zoom > 2, 'it opens on all its tracks and placemarks: ' + JSON.stringify(boxView));
    await p4.close();

    // ---- Another language's table: its own texts ----
    const german = path.join(work, 'GoogleMapTempFile1.htm');
    const text = fs.readFileSync(path.join(work, 'GoogleMapTempFile0.htm')).toString('utf16le');
    fs.writeFileSync(german, Buffer.from(text.replace('/stbl/EN.js', '/stbl/German.js'), 'utf16le'));
    const p3 = await context.newPage();
    await p3.goto('file://' + german);
    await p3.waitForFunction(() => window.zvLog && window.zvLog.some((e) => e[1] === 'cmd:onInitLayout'));
    const german3 = await p3.evaluate(() => [zvStr('reload'), zvStr('addPOI'), zvStr('edit'),
                                             document.querySelector('.zvReload').textContent].join('|'));
    check(german3 === 'Neu laden|Ortsmarke hinzufügen|Bearbeiten|Neu laden', 'the German table gives German texts: ' + german3);
    await p3.close();

    // ---- The start page's link and the map page's fallback link ----
    for (const [url, link, blockLeaflet] of [['file://' + path.join(__dirname, '../../web/googleMap_init_en.htm'), '#zvReload', false],
                                             [pageUrl, '#zvFallback', true]]) {
      const p2 = await context.newPage();
      if (blockLeaflet) await p2.route(/leaflet\.js$/, (r) => r.abort());
      await p2.goto(url);
      await p2.waitForTimeout(200);
      await p2.click(link);
      const got = await events(p2);
      check(got.length === 1 && got[0] === 'cmd:ReloadGoogleMapPage', link + ' sends ReloadGoogleMapPage: ' + got);
      await p2.close();
    }
  } finally {
    await browser.close();
    tiles.proc.kill();
    fs.rmSync(work, {recursive: true, force: true});
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
