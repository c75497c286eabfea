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
  this._timer.ontimer = function () {
    if (self._range.getValue() >= self._range.getMaximum()) self._timer.stop();
    else self._range.setValue(self._range.getValue() + 1);
  };
  this.onchange = null;
}
Slider.prototype.setMinimum = function (v) { this._range.setMinimum(v); this._input.min = v; };
Slider.prototype.setMaximum = function (v) { this._range.setMaximum(v); this._input.max = v; };
Slider.prototype.getMaximum = function () { return this._range.getMaximum(); };
Slider.prototype.setValue = function (v) { this._range.setValue(v); };
Slider.prototype.getValue = function () { return this._range.getValue(); };
Slider.prototype.play = function () { this._timer.start(); };
Slider.prototype.pause = function () { this._timer.stop(); };
Slider.prototype.isPlaying = function () { return this._timer.isStarted(); };
