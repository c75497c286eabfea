// TraditionalChinese.js: the map page's texts in TraditionalChinese (繁體中文); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'TraditionalChinese',
  reload: '重新載入',
  slideShow: '投影片播放',
  addPOI: '新增地標',
  addDest: '在此新增目的地',
  edit: '編輯',
  saveAsTarget: '儲存為目標',
  lat: '緯度',
  lon: '經度',
  zoom: '縮放',
  close: '關閉',
  prev: '上一張',
  next: '下一張',
  photo: '第 %1 張，共 %2 張',
  reloadMap: '重新載入地圖',
  zoomIn: '放大',
  zoomOut: '縮小'
};
