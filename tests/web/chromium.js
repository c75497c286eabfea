// chromium.js: what the browser checks share: playwright-core and Debian's chromium, or
// an exit with code 77 (skipped) when either is missing.
'use strict';
const fs = require('fs');

const CHROMIUM = '/usr/bin/chromium';

// {playwright, CHROMIUM}; ends the process with 77 when a check cannot run here.
function requireChromium() {
  let playwright;
  try {
    playwright = require('playwright-core');
  } catch (e) {
    console.log('SKIP: tests/web/node_modules missing (npm ci --prefix tests/web)');
    process.exit(77);
  }
  if (!fs.existsSync(CHROMIUM)) {
    console.log('SKIP: ' + CHROMIUM + ' missing');
    process.exit(77);
  }
  return {playwright, CHROMIUM};
}

// Headless chromium with the flags every check uses, and the extra ones given.
function launch(playwright, extra) {
  return playwright.chromium.launch({
    executablePath: CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--enable-logging=stderr'].concat(extra || []),
  });
}

// A list of checks: check(ok, what) prints one line "ok" or "FAIL"; failed() is true
// once one failed.
function checker() {
  let failed = false;
  return {
    check(ok, what) {
      failed = failed || !ok;
      console.log((ok ? 'ok   ' : 'FAIL ') + what);
    },
    failed: () => failed,
  };
}

// Runs main and ends the process: 0 when every check held, 1 otherwise or on a throw.
function finish(main, checks) {
  main().then(() => process.exit(checks.failed() ? 1 : 0), (e) => {
    console.log('FAIL ' + (e && e.stack ? e.stack : e));
    process.exit(1);
  });
}

// A new 1024 x 768 page of the browser whose uncaught errors and dialogs (dismissed) are
// added to errors.
async function newCheckedPage(browser, errors) {
  const page = await browser.newPage({viewport: {width: 1024, height: 768}});
  page.on('pageerror', (e) => errors.push('Uncaught ' + e.message));
  page.on('console', (m) => { if (/Uncaught/.test(m.text())) errors.push(m.text()); });
  page.on('dialog', (d) => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  return page;
}

module.exports = {requireChromium, launch, checker, finish, newCheckedPage};
