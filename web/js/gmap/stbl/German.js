// German.js: the map page's texts in German (Deutsch); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'German',
  reload: 'Neu laden',
  slideShow: 'Diashow',
  addPOI: 'Ortsmarke hinzufügen',
  addDest: 'Ziel hier hinzufügen',
  edit: 'Bearbeiten',
  saveAsTarget: 'Als Ziel speichern',
  lat: 'Breite',
  lon: 'Länge',
  zoom: 'Zoom',
  close: 'Schließen',
  prev: 'Zurück',
  next: 'Weiter',
  photo: 'Foto %1 von %2',
  reloadMap: 'Karte neu laden',
  zoomIn: 'Vergrößern',
  zoomOut: 'Verkleinern'
};
