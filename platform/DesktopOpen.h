// DesktopOpen.h: hands a file or a web address to the desktop's opener (`xdg-open`,
// looked up in PATH) as one argument of an argument vector, never through a shell,
// so no character of the target can change what runs.  Platform layer; used by the
// window form of "open with the desktop" (the about box's link, Google Earth files).
#pragma once

#include <string>

namespace ZvDesktop
{

// Starts the opener on target without waiting for it to finish (the child is reaped
// in the background).  False when the target is empty or starts with '-' (it would be
// read as an option) or the opener could not be started.
bool OpenWithDesktop(const std::string& target);

} // namespace ZvDesktop
