// Italian.js: the map page's texts in Italian (Italiano); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Italian',
  reload: 'Ricarica',
  slideShow: 'Presentazione',
  addPOI: 'Aggiungi segnaposto',
  addDest: 'Aggiungi destinazione qui',
  edit: 'Modifica',
  saveAsTarget: 'Salva come obiettivo',
  lat: 'Lat',
  lon: 'Lon',
  zoom: 'Zoom',
  close: 'Chiudi',
  prev: 'Precedente',
  next: 'Successiva',
  photo: 'Foto %1 di %2',
  reloadMap: 'Ricarica la mappa',
  zoomIn: 'Ingrandisci',
  zoomOut: 'Riduci'
};
