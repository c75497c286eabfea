// Russian.js: the map page's texts in Russian (Русский); a text missing here comes from EN.js.
var gvoStr = {
  zvLang: 'Russian',
  reload: 'Обновить',
  slideShow: 'Слайд-шоу',
  addPOI: 'Добавить метку',
  addDest: 'Добавить пункт назначения здесь',
  edit: 'Изменить',
  saveAsTarget: 'Сохранить как цель',
  lat: 'Шир',
  lon: 'Долг',
  zoom: 'Масштаб',
  close: 'Закрыть',
  prev: 'Назад',
  next: 'Далее',
  photo: 'Фото %1 из %2',
  reloadMap: 'Обновить карту',
  zoomIn: 'Приблизить',
  zoomOut: 'Отдалить'
};
