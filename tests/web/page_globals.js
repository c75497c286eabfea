// page_globals.js PAGE EXPECTED: runs the head script of a written map page (UTF-8, as
// iconv gives it) with stand-ins for the page script, and compares its globals with the
// expected JSON. The key "decoded" holds each track's 'num' decoded by @mapbox/polyline
// as integers (degrees x 1e5). Only the keys of the expected object are compared.
'use strict';
const fs = require('fs');
const vm = require('vm');
const assert = require('assert');
const polyline = require('@mapbox/polyline');

const page = fs.readFileSync(process.argv[2], 'utf8').replace(/^\uFEFF/, '');
const expected = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const head = page.slice(0, page.indexOf('</head>'));
const match = /<script type="text\/javascript">\r\n\/\/<!\[CDATA\[\r\n([\s\S]*?)\/\/\]\]>\r\n<\/script>/.exec(head);
if (!match) {
  console.error('no inline head script');
  process.exit(1);
}
const sandbox = { window: {}, mapMain() {}, GUnload() {} };
vm.createContext(sandbox);
vm.runInContext(match[1], sandbox);
const actual = JSON.parse(JSON.stringify(sandbox));
actual.windowOnloadIsMapMain = sandbox.window.onload === sandbox.mapMain;
actual.names = (sandbox.gvoaMarkers || []).map((m) => m.name);
actual.lineNames = (sandbox.gvoaLines || []).map((l) => l.name);
actual.decoded = (sandbox.gvoaLines || []).map(
  (l) => polyline.decode(l.num).map(([a, b]) => [Math.round(a * 1e5), Math.round(b * 1e5)]));
const plain = (v) => JSON.parse(JSON.stringify(v));
for (const key of ['names', 'lineNames', 'decoded']) actual[key] = plain(actual[key]);
let failed = false;
for (const key of Object.keys(expected)) {
  try {
    assert.deepStrictEqual(actual[key], expected[key]);
  } catch (e) {
    failed = true;
    console.error(`${key}: ${e.message}`);
  }
}
process.exit(failed ? 1 : 0);
