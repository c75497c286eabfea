// range.js: a bounded integer value with change listeners (the playback slider's model).
function Range() { this._value = 0; this._minimum = 0; this._maximum = 100; this.onchange = null; }
Range.prototype.setValue = function (v) {
  v = Math.max(this._minimum, Math.min(this._maximum, Math.round(v)));
  if (v !== this._value) { this._value = v; if (this.onchange) this.onchange(); }
};
Range.prototype.getValue = function () { return this._value; };
Range.prototype.setMinimum = function (v) { this._minimum = v; this.setValue(this._value); };
Range.prototype.getMinimum = function () { return this._minimum; };
Range.prototype.setMaximum = function (v) { this._maximum = v; this.setValue(this._value); };
Range.prototype.getMaximum = function () { return this._maximum; };
