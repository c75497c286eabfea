// polyline_bench.js N: npm @mapbox/polyline encoding the N points of the map page
// benchmark's long track (the same wandering formula); prints milliseconds per encode.
'use strict';
const polyline = require('@mapbox/polyline');

const n = parseInt(process.argv[2] || '100000', 10);
const points = new Array(n);
let lon = 8.5, lat = 47.3, dir = 0.0;
for (let i = 0; i < n; i++) {
  points[i] = [lat, lon];
  dir += Math.sin(i * 0.001) * 0.05;
  lon += 0.00011 * Math.cos(dir);
  lat += 0.00007 * Math.sin(dir);
}
for (let i = 0; i < 5; i++) polyline.encode(points);
const runs = 30;
const start = process.hrtime.bigint();
let size = 0;
for (let i = 0; i < runs; i++) size += polyline.encode(points).length;
const ms = Number(process.hrtime.bigint() - start) / 1e6 / runs;
console.log(ms.toFixed(3), size / runs);
