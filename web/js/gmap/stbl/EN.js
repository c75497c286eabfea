// EN.js: the map page's texts in English, complete. The other language tables hold what
// they translate and take the rest from this one.
var gvoStr = {
  zvLang: 'EN',
  reload: 'Reload',
  slideShow: 'Slide show',
  addPOI: 'Add placemark',
  addDest: 'Add destination here',
  edit: 'Edit',
  saveAsTarget: 'Save as target',
  lat: 'Lat',
  lon: 'Lon',
  zoom: 'Zoom',
  close: 'Close',
  prev: 'Previous',
  next: 'Next',
  photo: 'Photo %1 of %2',
  reloadMap: 'Reload the map',
  zoomIn: 'Zoom in',
  zoomOut: 'Zoom out'
};
