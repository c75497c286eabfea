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

module.exports = {requireChromium};
