// German.js: the map page's texts in this language; missing texts come from EN.js.
var gvoStr = {
  zvLang: 'German'
};
