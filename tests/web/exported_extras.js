// exported_extras.js PAGE LANG SHOT: the exported map page's own controls in headless
// chromium, opened from its file address: the playback slider (moving its knob moves its
// marker onto the chosen track's play points, further along the track), the overview map
// (a second Leaflet map with the view's box), the logo (its image loaded) and the
// language table (gvoStr.zvLang equals LANG). Prints one line per check; the screenshot
// goes to SHOT. Exit 0 when all hold, 1 otherwise, 77 when chromium or node_modules are
// missing.
'use strict';

const {requireChromium, launch, checker, finish, newCheckedPage} = require('./chromium');
const {playwright} = requireChromium();

const [pagePath, lang, shot] = process.argv.slice(2);
// The logo's text as the program writes it.
const kLogoAlt = 'Created by Vornix Zelvoran';
const checks = checker();
const check = checks.check;

async function main() {
  const browser = await launch(playwright, ['--allow-file-access-from-files']);
  try {
    const errors = [];
    const page = await newCheckedPage(browser, errors);
    await page.goto('file://' + pagePath, {waitUntil: 'load'});
    await page.waitForFunction(() => typeof zvPlayback === 'object' && zvPlayback !== null &&
                                     document.querySelector('.zvOverview .leaflet-container, .zvOverview.leaflet-container'),
                               null, {timeout: 20000}).catch(() => {});
    await page.waitForFunction(() => Array.from(document.images).filter((i) => i.closest('.zvLogo'))
                                       .every((i) => i.complete), null, {timeout: 10000}).catch(() => {});

    const logo = await page.evaluate(() => {
      const img = document.querySelector('.zvLogo img');
      return img ? {loaded: img.complete && img.naturalWidth > 0, alt: img.alt,
                    href: img.parentElement.tagName === 'A' ? img.parentElement.href : ''} : null;
    });
    check(logo && logo.loaded && logo.alt === kLogoAlt, 'the logo is shown ' + JSON.stringify(logo));
    const overview = await page.evaluate(() => {
      const box = document.querySelector('.zvOverview');
      if (!box || typeof zvOverview !== 'object' || !zvOverview) return null;
      const r = box.getBoundingClientRect();
      return {w: r.width, h: r.height, boxOnMain: zvOverview.box.getBounds().equals(zvMap.getBounds(), 1e-9),
              zoom: zvOverview.map.getZoom(), mainZoom: zvMap.getZoom()};
    });
    check(overview && overview.w > 50 && overview.h > 50 && overview.boxOnMain && overview.zoom < overview.mainZoom,
          'the overview map shows the view\'s box ' + JSON.stringify(overview));
    check(await page.evaluate(() => zvStr('zvLang')) === lang, 'the language table is ' + lang);

    // Move the slider's knob halfway as the browser does when the knob is dragged: the
    // input's value changes, then an input event. (Key presses and pointer drags were
    // seen to reach a loaded headless browser's page only some of the time: the knob
    // stayed put whatever the wait.)
    const slider = page.locator('.zvPlayback input.slider-input');
    check(await slider.count() === 1, 'the playback slider is drawn');
    if (await slider.count() === 1) {
      const before = await page.evaluate(() => ({value: zvPlayback.slider.getValue(),
                                                 at: zvPlayback.marker.getLatLng(), points: zvPlayback.points}));
      const knob = await slider.evaluate((el) => Number(el.value));
      check(knob === 0, `the knob stands at the start (${knob})`);
      const moved = await slider.evaluate((el) => {
        el.value = String(Math.round(Number(el.max) / 2));
        el.dispatchEvent(new Event('input', {bubbles: true}));
        return Number(el.value);
      });
      const after = await page.evaluate(() => ({value: zvPlayback.slider.getValue(), at: zvPlayback.marker.getLatLng(),
                                                icon: document.querySelector('.zvPlayMarker') !== null}));
      const onTrack = before.points[after.value];
      check(before.value === 0 && before.at.lat === before.points[0][0] && before.at.lng === before.points[0][1],
            'the marker starts at the track\'s first point');
      check(after.value === moved && moved > before.points.length / 3 && onTrack && after.at.lat === onTrack[0] && after.at.lng === onTrack[1] && after.icon,
            `moving the knob moves the marker along the track (${before.value} -> ${after.value} of ${before.points.length})`);
      check(after.at.lat !== before.at.lat || after.at.lng !== before.at.lng, 'the marker moved');
    }
    await page.screenshot({path: shot});
    check(errors.length === 0, 'no uncaught error ' + JSON.stringify(errors));
  } finally {
    await browser.close();
  }
}

finish(main, checks);
