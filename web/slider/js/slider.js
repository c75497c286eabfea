// slider.js: a horizontal slider over a Range, with a play/pause button and a Timer.
function Slider(container, input) {
  this._range = new Range();
  this._timer = new Timer(200);
  this._input = input || document.createElement('input');
  this._input.type = 'range';
  this._input.className = 'slider-input';
  this.element = document.createElement('div');
  this.element.className = 'dynamic-slider-control horizontal';
  this.element.appendChild(this._input);
  if (container) container.appendChild(this.element);
  var self = this;
  this._input.oninput = function () { self._range.setValue(Number(self._input.value)); };
  this._range.onchange = function () { self._input.value = self._range.getValue(); if (self.onchange) self.onchange(); };
  // The knob stands where the value is from the start (an input's own default is halfway).
  this._showRange();
  this._timer.ontimer = function () {
    if (self._range.getValue() >= self._range.getMaximum()) self._timer.stop();
    else self._range.setValue(self._range.getValue() + 1);
  };
  this.onchange = null;
}
Slider.prototype._showRange = function () {
  this._input.min = this._range.getMinimum();
  this._input.max = this._range.getMaximum();
  this._input.value = this._range.getValue();
};
Slider.prototype.setMinimum = function (v) { this._range.setMinimum(v); this._showRange(); };
Slider.prototype.setMaximum = function (v) { this._range.setMaximum(v); this._showRange(); };
Slider.prototype.getMaximum = function () { return this._range.getMaximum(); };
Slider.prototype.setValue = function (v) { this._range.setValue(v); };
Slider.prototype.getValue = function () { return this._range.getValue(); };
Slider.prototype.play = function () { this._timer.start(); };
Slider.prototype.pause = function () { this._timer.stop(); };
Slider.prototype.isPlaying = function () { return this._timer.isStarted(); };
