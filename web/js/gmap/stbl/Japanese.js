// Japanese.js: the map page's texts in Japanese (日本語); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Japanese',
  reload: '再読み込み',
  slideShow: 'スライドショー',
  addPOI: '目印を追加',
  addDest: 'ここに目的地を追加',
  edit: '編集',
  saveAsTarget: '目標として保存',
  lat: '緯度',
  lon: '経度',
  zoom: 'ズーム',
  close: '閉じる',
  prev: '前へ',
  next: '次へ',
  photo: '写真 %1 / %2',
  reloadMap: '地図を再読み込み',
  zoomIn: '拡大',
  zoomOut: '縮小'
};
