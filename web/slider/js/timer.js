// timer.js: a restartable repeating timer (drives the slider while playing).
function Timer(ms) { this._ms = ms || 200; this._id = null; this.ontimer = null; }
Timer.prototype.start = function () {
  var self = this;
  if (this._id === null) this._id = window.setInterval(function () { if (self.ontimer) self.ontimer(); }, this._ms);
};
Timer.prototype.stop = function () { if (this._id !== null) { window.clearInterval(this._id); this._id = null; } };
Timer.prototype.isStarted = function () { return this._id !== null; };
