// ZvPaths.h: where the program keeps things on disk: the per-user config, state and
// data folders, the home and documents folders, and the read-only share folder.
// Platform layer (std + Linux only); used by the registry store, the options, the
// debug log, the project manager and everything that opens a per-user file.
// ZELVORAN_HOME, when set, moves every per-user folder under one root, so that tests
// never touch the real home.  Paths are UTF-8; nothing here creates a folder except
// EnsurePrivateDir.
#pragma once

#include <filesystem>
#include <system_error>

namespace ZvPaths
{

// The per-user roots, computed from the environment on every call:
//   ZELVORAN_HOME set:  $ZELVORAN_HOME/config, $ZELVORAN_HOME/state, $ZELVORAN_HOME/data
//   otherwise:          $XDG_CONFIG_HOME/zelvoran  (default ~/.config/zelvoran)
//                       $XDG_STATE_HOME/zelvoran   (default ~/.local/state/zelvoran)
//                       $XDG_DATA_HOME/zelvoran    (default ~/.local/share/zelvoran)
// An XDG variable that is empty or not absolute is ignored, as the XDG rules say.
// The folders may not exist yet.
std::filesystem::path ConfigDir();
std::filesystem::path StateDir();
std::filesystem::path DataDir();

// The user's home: $ZELVORAN_HOME when set, else $HOME (when absolute), else the
// password database's entry; "/" as the last resort.
std::filesystem::path HomeDir();

// The user's documents folder, or an empty path when there is none (callers then
// fall back to HomeDir()).  With ZELVORAN_HOME: $ZELVORAN_HOME/Documents when it
// exists.  Otherwise $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents; the folder must exist, and a
// documents folder configured as the home itself counts as none.
std::filesystem::path DocumentsDir();

// The read-only program data folder holding web/, res/ and data/:
// <prefix>/share/zelvoran beside an installed executable (<prefix>/bin/...), else the
// source tree when the program runs from its build tree.  Empty when neither exists.
std::filesystem::path ShareDir();

// Creates dir and its missing parents with mode 0700; folders that already exist keep
// their mode, except one of the per-user roots above (our own folders), which is
// tightened to 0700 when group or others had access.  True when dir is a folder
// afterwards; ec tells why not.
bool EnsurePrivateDir(const std::filesystem::path& dir, std::error_code& ec);

} // namespace ZvPaths
