// RegStoreText.h: the text file form of a registry key tree, read and written by
// RegStore_C (user.reg in the config folder, machine.reg in the share folder).
// Platform layer.  The form is line based, close to a .reg export:
//
//   Zelvoran Registry 1
//   ; comment
//   [Software\Vornix Applications\Zelvoran\OptionsSetting]
//   "GPSComPort"="2"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,02,ff
//   "Names"=multi:"a","b"
//
// Key paths stand raw between the brackets (key names hold no '\' or control
// characters); value names and texts are quoted with the escapes \\ \" \n \r \t and
// \xHH (control characters and bytes that are not UTF-8).  Values before the first
// key line belong to the root.  Reading is bounded by the text and never fails as a
// whole: a line it cannot understand is skipped and counted.
#pragma once

#include <string>
#include <string_view>

#include "platform/RegStoreTree.h"

// The first line of every store file.
inline constexpr std::string_view kRegFileHeader = "Zelvoran Registry 1";

struct RegParseResult_S {
  bool headerOk = false; // the text began with kRegFileHeader
  int badLines = 0;      // lines skipped because they could not be read
  int firstBadLine = 0;  // 1-based number of the first such line, 0 when none
  bool Clean() const { return headerOk && badLines == 0; }
};

// The whole tree as text, header first; sub-keys in the tree's order, values in
// theirs.  Every key is written, empty ones too, so that they survive a reload.
std::string RegWriteText(const RegKey_S& root);

// Fills root (emptied first) from text.  Without the header nothing is read.
RegParseResult_S RegReadText(std::string_view text, RegKey_S& root);
