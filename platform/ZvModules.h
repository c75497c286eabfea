// ZvModules.h: where the program's own modules are (shared libraries it opens when first
// needed: libzvwebkit.so, libzvexif.so).  Platform layer.
#pragma once

#include <filesystem>

namespace ZvModules
{

// The module's file: beside the program (the run layout and the build tree), in
// ../lib/zelvoran when installed, else builtPath (where the build made it: test programs
// live elsewhere in the tree; may be null).  Empty when none of them is a file.
std::filesystem::path Find(const char* fileName, const char* builtPath);

} // namespace ZvModules
