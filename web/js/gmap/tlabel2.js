// tlabel2.js: a text label fixed to a map position (a track's name at its start), on
// Leaflet. The text is set as text, never as markup.
'use strict';

function TLabel(latlng, text) {
  var box = document.createElement('div');
  box.className = 'zvLabelText';
  box.appendChild(document.createTextNode(String(text == null ? '' : text)));
  var holder = document.createElement('div');
  holder.appendChild(box);
  return L.marker(latlng, {
    icon: L.divIcon({className: 'zvLabel', html: holder.innerHTML, iconSize: null, iconAnchor: [-14, 26]}),
    interactive: false,
    keyboard: false
  });
}
