// Spanish.js: the map page's texts in Spanish (Español); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Spanish',
  reload: 'Recargar',
  slideShow: 'Presentación',
  addPOI: 'Añadir marca de posición',
  addDest: 'Añadir destino aquí',
  edit: 'Editar',
  saveAsTarget: 'Guardar como objetivo',
  lat: 'Lat',
  lon: 'Lon',
  zoom: 'Zoom',
  close: 'Cerrar',
  prev: 'Anterior',
  next: 'Siguiente',
  photo: 'Foto %1 de %2',
  reloadMap: 'Recargar el mapa',
  zoomIn: 'Acercar',
  zoomOut: 'Alejar'
};
