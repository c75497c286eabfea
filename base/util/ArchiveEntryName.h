// ArchiveEntryName.h: what the archive readers agree on: result codes, the check that
// turns an entry name from an archive into a safe relative path, and the report of
// what an extraction refused or where it stopped.
// Base library; used by the archive container (FileTar.h) and the zip extraction
// (ZipExtract.h). Entry names come from outside: '\' counts as '/', "." and empty
// steps are dropped, and empty, absolute, drive-letter and ".." names are refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

// Results of the archive readers and extractors.
enum : int {
  kArchiveOk = 0,
  kArchiveIoFailed = 1, // the archive cannot be opened, or the output cannot be written
  kArchiveBadData = 2,  // not this format, truncated, an absurd count or offset, a bad CRC
  kArchiveBadName = 3,  // an entry name was refused; nothing was written
};

// Why a name was refused.
enum : int {
  kEntryNameOk = 0,
  kEntryNameEmpty = 1,    // nothing left once "." and empty steps are dropped
  kEntryNameAbsolute = 2, // starts with '/' or '\'
  kEntryNameDrive = 3,    // starts with a drive letter ("C:")
  kEntryNameParent = 4,   // has a ".." step
  kEntryNameNul = 5,      // holds a NUL byte (a name cut short there would be another name)
};

// A checked name: its steps, each a plain UTF-8 name.
struct ArchiveEntryName_S {
  std::vector<std::string> components;
  bool isFolder = false; // the stored name ended with '/' or '\'
};

// Checks a stored name (UTF-8) and fills out; returns kEntryNameOk or the reason.
int ArchiveCheckEntryName(std::string_view stored, ArchiveEntryName_S& out);

// The components joined with '/'.
std::string ArchiveJoinName(const ArchiveEntryName_S& name);

// One refused or failed entry.
struct ArchiveProblem_S {
  zqStrW_C name; // as stored in the archive
  int reason;    // kEntryName* for a refused name, else the kArchive* result
};

// Filled by the extractors: every refused name (or the entry at which extraction
// stopped), and how many entries were written.
struct ArchiveReport_S {
  std::vector<ArchiveProblem_S> problems;
  int extracted = 0;
};
