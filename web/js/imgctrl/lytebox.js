// lytebox.js: the map pages' photo viewer: one photo at a time over a dimmed page, with
// its title, previous/next and close; a slide show steps on by itself. Titles are set
// as text.
'use strict';

var zvLytebox = (function () {
  var items = [], index = 0, timer = null, root = null;

  function el(tag, id) {
    var e = document.createElement(tag);
    if (id) e.id = id;
    return e;
  }

  function build() {
    if (root) return;
    root = el('div', 'lbRoot');
    var overlay = el('div', 'lbOverlay');
    overlay.onclick = close;
    var main = el('div', 'lbMain');
    var outer = el('div', 'lbOuterContainer');
    var img = el('img', 'lbImage');
    img.alt = '';
    img.onclick = function () { step(1); };
    var details = el('div', 'lbDetailsContainer');
    var caption = el('span', 'lbCaption');
    var number = el('span', 'lbNumber');
    var nav = el('span', 'lbNav');
    var prev = el('a', 'lbPrev');
    prev.href = '#';
    prev.onclick = function (ev) { ev.preventDefault(); step(-1); };
    var next = el('a', 'lbNext');
    next.href = '#';
    next.onclick = function (ev) { ev.preventDefault(); step(1); };
    var closer = el('a', 'lbClose');
    closer.href = '#';
    closer.onclick = function (ev) { ev.preventDefault(); close(); };
    nav.appendChild(prev);
    nav.appendChild(next);
    details.appendChild(closer);
    details.appendChild(caption);
    details.appendChild(number);
    details.appendChild(nav);
    outer.appendChild(img);
    outer.appendChild(details);
    main.appendChild(outer);
    root.appendChild(overlay);
    root.appendChild(main);
    document.body.appendChild(root);
  }

  function text(key, fallback) {
    return typeof zvStr === 'function' && zvStr(key) !== key ? zvStr(key) : fallback;
  }

  function render() {
    var item = items[index];
    document.getElementById('lbImage').src = item.src;
    document.getElementById('lbCaption').textContent = item.title || '';
    document.getElementById('lbNumber').textContent =
        items.length > 1 ? text('photo', 'Photo %1 of %2').replace('%1', index + 1).replace('%2', items.length) : '';
    document.getElementById('lbPrev').textContent = items.length > 1 ? text('prev', 'Previous') : '';
    document.getElementById('lbNext').textContent = items.length > 1 ? text('next', 'Next') : '';
    document.getElementById('lbClose').textContent = text('close', 'Close');
  }

  function step(d) {
    if (!items.length) return;
    index = (index + d + items.length) % items.length;
    render();
  }

  function show(list, start, interval) {
    if (!list || !list.length) return;
    build();
    items = list.slice();
    index = Math.max(0, Math.min(items.length - 1, start || 0));
    root.style.display = 'block';
    render();
    if (timer) clearInterval(timer);
    timer = interval ? setInterval(function () { step(1); }, interval) : null;
  }

  function close() {
    if (timer) clearInterval(timer);
    timer = null;
    if (root) root.style.display = 'none';
  }

  function isOpen() {
    return !!root && root.style.display !== 'none';
  }

  return {show: show, close: close, isOpen: isOpen};
})();
