// exported_page.js PAGE EXPECTED SHOT: an exported map page opened in headless chromium
// from its file address. EXPECTED is a JSON file {"tracks": [names], "markers": [names]},
// or {"tracks": N, "markers": M} where only the counts are known.
// Checks: no uncaught error, no file of the page missing, a drawn path per track, every
// track within the map's view as it opens, a marker per placemark and per track start,
// no element or dialog injected by a name, and the page's own track and marker lists
// holding exactly the expected names. Prints one line per check; the screenshot goes to
// SHOT. Exit 0 when all hold, 1 otherwise, 77 when chromium or node_modules are missing.
'use strict';
const fs = require('fs');

const {requireChromium, launch, checker, finish, newCheckedPage} = require('./chromium');
const {playwright} = requireChromium();

const [pagePath, expectedPath, shot] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedPath, 'utf8'));
const named = Array.isArray(expected.tracks);
const trackCount = named ? expected.tracks.length : expected.tracks;
const markerCount = named ? expected.markers.length : expected.markers;
const checks = checker();
const check = checks.check;

async function main() {
  const browser = await launch(playwright, ['--allow-file-access-from-files']);
  try {
    const errors = [];
    const page = await newCheckedPage(browser, errors);
    // Files of the page's folder that could not be read (tiles may fail: they are not).
    const missing = [];
    page.on('requestfailed', (r) => { if (r.url().startsWith('file:')) missing.push(r.url()); });
    await page.addInitScript(() => { window.zvInjected = []; window.alert = (t) => window.zvInjected.push(String(t)); });
    await page.goto('file://' + pagePath, {waitUntil: 'load'});
    // The map draws once its script has run; tiles may still be on their way.
    await page.waitForFunction(() => document.querySelector('.leaflet-container') !== null, null, {timeout: 20000})
      .catch(() => {});
    await page.waitForTimeout(1500);
    await page.screenshot({path: shot});

    check(errors.length === 0, 'no uncaught error ' + JSON.stringify(errors));
    check(missing.length === 0, 'no file of the page missing ' + JSON.stringify(missing));
    const seen = await page.evaluate(() => ({
      // The main map's own (not the overview map's, not the playback marker).
      paths: Array.from(document.querySelectorAll('.leaflet-overlay-pane path'))
        .filter((p) => !p.closest('.zvOverview')).length,
      markers: Array.from(document.querySelectorAll('.leaflet-marker-pane .leaflet-marker-icon'))
        .filter((m) => !m.closest('.zvOverview') && !m.classList.contains('zvPlayMarker')).length,
      injected: document.querySelectorAll('#x, b#x').length + window.zvInjected.length,
      tracks: typeof gvoaLines === 'undefined' ? null : gvoaLines.map((l) => l.name),
      marks: typeof gvoaMarkers === 'undefined' ? null : gvoaMarkers.map((m) => m.name),
      outOfView: typeof zvLines === 'undefined' ? null : Object.keys(zvLines)
        .filter((k) => !zvMap.getBounds().contains(zvLines[k].line.getBounds())).length,
      view: typeof zvMap === 'undefined' || !zvMap ? null : [zvMap.getCenter().lat, zvMap.getCenter().lng, zvMap.getZoom()],
    }));
    check(seen.paths === trackCount, `a path per track (${seen.paths} paths, ${trackCount} tracks)`);
    // A marker per placemark and a start flag per track.
    check(seen.markers === markerCount + trackCount,
          `a marker per placemark and track start (${seen.markers} markers, ${markerCount} placemarks)`);
    check(seen.outOfView === 0, `every track in view as the page opens (${seen.outOfView} out of view at ` +
          JSON.stringify(seen.view) + ')');
    check(seen.injected === 0, 'names inject no element or script (' + seen.injected + ')');
    if (named) {
      check(JSON.stringify(seen.tracks) === JSON.stringify(expected.tracks),
            'track names read back exactly: ' + JSON.stringify(seen.tracks));
      check(JSON.stringify(seen.marks) === JSON.stringify(expected.markers),
            'placemark names read back exactly: ' + JSON.stringify(seen.marks));
    }
    console.log('counts ' + JSON.stringify({paths: seen.paths, markers: seen.markers}));
  } finally {
    await browser.close();
  }
}

finish(main, checks);
