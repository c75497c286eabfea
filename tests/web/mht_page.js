// mht_page.js MHT THUMBS SHOT: an MHT file written by the program, opened in headless
// chromium from its file address (browsers run no script in a web archive). Checks: every
// image of the page loaded (none broken), the static gallery shows THUMBS thumbnails, each
// linked to its photo inside the archive, and no script ran. Prints one line per check;
// the screenshot goes to SHOT. Exit 0 when all hold, 1 otherwise, 77 when chromium or
// node_modules are missing.
'use strict';

const {requireChromium, launch, checker, finish} = require('./chromium');
const {playwright} = requireChromium();

const [mhtPath, thumbs, shot] = process.argv.slice(2);
const checks = checker();
const check = checks.check;

async function main() {
  const browser = await launch(playwright);
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto('file://' + mhtPath, {waitUntil: 'load'});
    // Images of an archive come from the archive itself: once loaded, every one is complete.
    await page.waitForFunction(() => Array.from(document.images).every((i) => i.complete), null, {timeout: 20000})
      .catch(() => {});
    await page.screenshot({path: shot, fullPage: true});
    const seen = await page.evaluate(() => ({
      images: Array.from(document.images).map((i) => ({src: i.currentSrc || i.src, ok: i.complete && i.naturalWidth > 0})),
      thumbs: Array.from(document.querySelectorAll('.zvStatic .zvStaticPlace img')).map((i) => ({
        ok: i.complete && i.naturalWidth > 0, shown: i.getBoundingClientRect().width > 0,
        link: i.parentElement.href})),
      text: document.body.innerText,
      leaflet: document.querySelector('.leaflet-container') !== null,
    }));
    const broken = seen.images.filter((i) => !i.ok).map((i) => i.src);
    check(seen.images.length > 0 && broken.length === 0,
          `every image loaded (${seen.images.length} images, broken: ${JSON.stringify(broken)})`);
    check(seen.images.every((i) => /^http:\/\/localhost\//.test(i.src)),
          'every image comes from the archive: ' + JSON.stringify(seen.images.map((i) => i.src).slice(0, 3)));
    check(seen.thumbs.length === Number(thumbs) && seen.thumbs.every((t) => t.ok && t.shown),
          `the gallery shows ${thumbs} thumbnails (${JSON.stringify(seen.thumbs)})`);
    // Each thumbnail links to its photo, which the archive holds too (its hidden image loaded).
    const loaded = new Set(seen.images.filter((i) => i.ok).map((i) => i.src));
    const unlinked = seen.thumbs.filter((t) => !/\/p\d+\.jpg$/.test(t.link) || !loaded.has(t.link));
    check(seen.thumbs.length > 0 && unlinked.length === 0,
          'each thumbnail links to its photo in the archive ' + JSON.stringify(unlinked));
    check(!seen.leaflet, 'no script ran (no map drawn)');
    check(!/Internet Explorer/.test(seen.text), 'no help for another browser shown');
    console.log('text ' + JSON.stringify(seen.text.slice(0, 300)));
  } finally {
    await browser.close();
  }
}

finish(main, checks);
