// Korean.js: the map page's texts in Korean (한국어); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Korean',
  reload: '새로 고침',
  slideShow: '슬라이드 쇼',
  addPOI: '위치 표시 추가',
  addDest: '여기에 목적지 추가',
  edit: '편집',
  saveAsTarget: '목표로 저장',
  lat: '위도',
  lon: '경도',
  zoom: '확대/축소',
  close: '닫기',
  prev: '이전',
  next: '다음',
  photo: '사진 %1 / %2',
  reloadMap: '지도 새로 고침',
  zoomIn: '확대',
  zoomOut: '축소'
};
