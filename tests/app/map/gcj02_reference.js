#!/usr/bin/env node
// gcj02_reference.js: writes data/gcj02_coordtransform.csv, the reference values the
// China offset test compares the table with.  Run by hand (the tests do not need it):
//   npm install --prefix /tmp/ct coordtransform
//   NODE_PATH=/tmp/ct/node_modules node tests/app/map/gcj02_reference.js
// For every row of app/map/ChinaOffsetTable.cpp it asks the npm package coordtransform,
// an implementation independent of ours, for the GCJ-02 position of the row's
// reference point, and prints "row,lon,lat,gcjLon,gcjLat" with full precision.
const fs = require('fs');
const path = require('path');
const ct = require('coordtransform');

const root = path.join(__dirname, '..', '..', '..');
const table = fs.readFileSync(path.join(root, 'app', 'map', 'ChinaOffsetTable.cpp'), 'ascii');
const rowRe = /^\s*\{([-0-9.]+), ([-0-9.]+), [-0-9.]+, [-0-9.]+\},\s*\/\/ (\d+)$/gm;
const lines = ['row,lon,lat,gcjLon,gcjLat'];
for (const m of table.matchAll(rowRe)) {
  const lon = Number(m[1]);
  const lat = Number(m[2]);
  const [gLon, gLat] = ct.wgs84togcj02(lon, lat);
  lines.push([m[3], m[1], m[2], gLon.toPrecision(17), gLat.toPrecision(17)].join(','));
}
fs.writeFileSync(path.join(__dirname, 'data', 'gcj02_coordtransform.csv'), lines.join('\n') + '\n');
console.log('rows written:', lines.length - 1);
