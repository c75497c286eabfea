// OptionsKey.h: the options store's own access to its in-memory OptionsSetting key,
// shared by its source files (Options.cpp, OptionsSubKeys.cpp).  Not for other users:
// everything else goes through the functions of Options.h.
#pragma once

class CRegistry;

// The open key for reading, null when it does not exist (never created here).
CRegistry* OptionsReadKey();
// The open key for writing, created when missing; null when it cannot be had.
CRegistry* OptionsWriteKey();
