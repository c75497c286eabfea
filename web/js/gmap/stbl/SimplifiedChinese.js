// SimplifiedChinese.js: the map page's texts in SimplifiedChinese (简体中文); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'SimplifiedChinese',
  reload: '重新载入',
  slideShow: '幻灯片放映',
  addPOI: '添加地标',
  addDest: '在此添加目的地',
  edit: '编辑',
  saveAsTarget: '保存为目标',
  lat: '纬度',
  lon: '经度',
  zoom: '缩放',
  close: '关闭',
  prev: '上一张',
  next: '下一张',
  photo: '第 %1 张，共 %2 张',
  reloadMap: '重新载入地图',
  zoomIn: '放大',
  zoomOut: '缩小'
};
