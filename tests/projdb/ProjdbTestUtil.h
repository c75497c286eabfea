// ProjdbTestUtil.h: helpers of the project database tests: the real sqlite3 command-line
// shell and python3 as oracles, the version 12 schema written out literally (as the file
// format gives it, independent of the code under test), and text conversions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace projdbtest {

// One object table of the version 12 layout: its CREATE format ("%s" for the table name,
// then for each column) and its columns in file order.
struct TableLayout_S {
  const char* m_table;
  int m_typeId;
  int m_kind;
  const char* m_createFormat;
  std::vector<std::string> m_columns;  // with fID and fZero
};
const std::vector<TableLayout_S>& Version12Tables();
// The filled CREATE text as sqlite_master keeps it (without the closing semicolon).
std::string FilledCreate(const char* format, const std::string& table, const std::vector<std::string>& columns);

// Runs the SQL through `sqlite3 -batch -noheader` on the file; rows come out one per line,
// columns separated by '|'; the final line feed is dropped.
std::string Sqlite(const std::filesystem::path& db, const std::string& sql);
// Runs tests/projdb/<script> with python3 and the arguments; true when it exits with 0.
bool Python(const std::string& script, const std::vector<std::string>& args);
// A hash of the file's bytes (to show that a failed open left it untouched).
std::string FileDigest(const std::filesystem::path& p);

std::u16string U16(const std::string& utf8);
std::string U8(const char16_t* text);

} // namespace projdbtest
