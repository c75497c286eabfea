// qorvPageWatch_C.h: notes where SQLite writes the main database files it opens, so that
// two files known equal at some moment can later be compared where they may differ
// instead of over their whole length. Project database layer. A thin VFS over SQLite's
// default one (every call passed on unchanged) is made the process's default; it notes
// each write and truncate of a main database file whose record was started.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class qorvPageWatch_C {
public:
  struct Range_S {
    uint64_t at = 0;
    uint64_t bytes = 0;
    bool operator==(const Range_S&) const = default;
  };

  // Makes the watching VFS SQLite's default, once per process; true when it is. Connections
  // opened before are not watched. SQLite is initialised by this call.
  static bool Install();
  // Starts a fresh record of the file (a UTF-8 path): from now on each write and truncate
  // SQLite makes to it as a main database is noted. Call it at a moment when the file is
  // known equal to the one it will be compared with. Without the VFS installed the record
  // is kept as unknown.
  static void Start(const std::string& path);
  // Drops the file's record: a comparison then reads the whole file.
  static void Stop(const std::string& path);
  // The byte ranges, in order and apart, where files a and b (both now size bytes) can
  // differ, when both records were started at the same moment of equality: everything
  // either was written at since, everything from the lowest size either had or was cut to
  // since, and the 100-byte database header. No value (not an empty list) when nothing is
  // known for either file (no record, the VFS missing, or no SQLite connection on the file
  // under that name): the caller then compares the whole files.
  static std::optional<std::vector<Range_S>> ChangedRanges(const std::string& a, const std::string& b, uint64_t size);
  // The same for one file (now size bytes) against what it held when its record started,
  // for a caller that knows the other file unwritten by other means (its stamp): no value
  // when nothing is known of it.
  static std::optional<std::vector<Range_S>> WrittenRanges(const std::string& path, uint64_t size);

  // Test support: called with the file's full path before each write SQLite makes to a
  // main database file through the watch; null (the default) calls nothing. zvtool sets
  // one on request so that a test can stop it, and kill it, in the middle of a commit.
  using WriteHook_T = void (*)(const std::string& path);
  static void SetWriteHook(WriteHook_T hook);
};
