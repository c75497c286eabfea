// French.js: the map page's texts in French (Français); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'French',
  reload: 'Recharger',
  slideShow: 'Diaporama',
  addPOI: 'Ajouter un repère',
  addDest: 'Ajouter une destination ici',
  edit: 'Modifier',
  saveAsTarget: 'Enregistrer comme cible',
  lat: 'Lat',
  lon: 'Lon',
  zoom: 'Zoom',
  close: 'Fermer',
  prev: 'Précédent',
  next: 'Suivant',
  photo: 'Photo %1 sur %2',
  reloadMap: 'Recharger la carte',
  zoomIn: 'Zoom avant',
  zoomOut: 'Zoom arrière'
};
