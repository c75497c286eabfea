// UiPump.h: keeps the windows alive while a long operation runs on the UI thread.
// ZvPumpUi handles pending paint, layout and input events only (no timers, no idle
// work), so nothing re-enters the program's model in the middle of the operation;
// the caller decides how often (the progress display: at most about 30 times a
// second).  Hooks run after each pump (the window-test driver steps from there).
#pragma once

#include <functional>

void ZvPumpUi();

// Adds a hook; returns its id for RemovePumpHook.
int AddPumpHook(std::function<void()> hook);
void RemovePumpHook(int id);
