// Dutch.js: the map page's texts in Dutch (Nederlands); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Dutch',
  reload: 'Opnieuw laden',
  slideShow: 'Diavoorstelling',
  addPOI: 'Plaatsmarkering toevoegen',
  addDest: 'Bestemming hier toevoegen',
  edit: 'Bewerken',
  saveAsTarget: 'Opslaan als doel',
  lat: 'Breedte',
  lon: 'Lengte',
  zoom: 'Zoom',
  close: 'Sluiten',
  prev: 'Vorige',
  next: 'Volgende',
  photo: 'Foto %1 van %2',
  reloadMap: 'Kaart opnieuw laden',
  zoomIn: 'Inzoomen',
  zoomOut: 'Uitzoomen'
};
