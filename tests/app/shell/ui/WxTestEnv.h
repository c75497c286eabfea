// WxTestEnv.h: the toolkit for the shell's window tests: an application object made
// once per test program (under Xvfb), and a pump that runs pending events.
#pragma once

namespace wxtest
{

// Runs pending events and idle handlers, and deletes windows whose destruction waits.
void Pump();

} // namespace wxtest
