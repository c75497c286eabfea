// Portuguese.js: the map page's texts in Portuguese (Português); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Portuguese',
  reload: 'Recarregar',
  slideShow: 'Apresentação de slides',
  addPOI: 'Adicionar marcador',
  addDest: 'Adicionar destino aqui',
  edit: 'Editar',
  saveAsTarget: 'Salvar como alvo',
  lat: 'Lat',
  lon: 'Lon',
  zoom: 'Zoom',
  close: 'Fechar',
  prev: 'Anterior',
  next: 'Próxima',
  photo: 'Foto %1 de %2',
  reloadMap: 'Recarregar o mapa',
  zoomIn: 'Aproximar',
  zoomOut: 'Afastar'
};
