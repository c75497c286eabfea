// Runs the scripts of a media player page (UTF-16LE with mark) against a stand-in
// <video> element and the program's message handler, then a scenario; prints `out`
// as JSON.  Usage: node run_media_page.js PAGE SCENARIO
const fs = require('fs');
const page = fs.readFileSync(process.argv[2], 'utf16le').replace(/^\uFEFF/, '');
const scripts = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(m => m[1]);
global.out = { posted: [], fullScreen: [], scripts: scripts.length };
global.handlers = {};
global.window = global;
global.webkit = { messageHandlers: { zvMediaCmd: { postMessage: text => out.posted.push(text) } } };
global.Player = {
  style: {}, currentSrc: '', videoWidth: 0, videoHeight: 0, duration: NaN, readyState: 0, ended: false,
  paused: true, currentTime: 0,
  addEventListener(name, fn) { handlers[name] = fn; },
  pause() { this.paused = true; },
  appendChild(source) { this.source = source; this.currentSrc = source.src; },
};
global.document = { createElement: tag => ({ tag }) };
for (const s of scripts)
  (0, eval)(s);
(0, eval)(fs.readFileSync(process.argv[3], 'utf8'));
console.log(JSON.stringify(out));
