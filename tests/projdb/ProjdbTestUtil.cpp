// ProjdbTestUtil.cpp: the oracles and literal layouts of ProjdbTestUtil.h.
#include "tests/projdb/ProjdbTestUtil.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/zqSys/zqUtf.h"
#include "tests/support/ZvTest.h"

namespace projdbtest {

// Built on the first call and kept for the rest of the run. Each entry gives the table name, its
// type id, its kind, the CREATE format and the column names. FilledCreate pairs the placeholders
// after the table name with m_columns in order.
const std::vector<TableLayout_S>& Version12Tables()
{
  static const std::vector<TableLayout_S> tables = {
      {"TypeD", 1, 1,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s VARCHAR(256), %s INT, %s INT, %s INT, %s "
       "INT, %s INT);",
       {"fID", "fZero", "fName", "fIcon", "fParentID", "fValID", "fOrder", "fUserFlag", "fVStyleID"}},
      {"TagD", 2, 2, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s VARCHAR(256), %s TEXT);",
       {"fID", "fZero", "fName", "fObjType", "fDescription", "fUserText"}},
      {"FileD", 3, 2, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s VARCHAR(256), %s TEXT);",
       {"fID", "fZero", "fName", "fObjType", "fDescription", "fUserText"}},
      {"ValD", 4, 3,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fName", "fParentID", "fObjType", "fNextID", "fPrevID", "fUserFlag"}},
      {"NTag", 5, 4, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fStartType", "fStartID", "fEndType", "fEndID"}},
      {"FTag", 6, 4, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fStartType", "fStartID", "fEndType", "fEndID"}},
      {"Val", 7, 5, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s INT, %s TEXT);",
       {"fID", "fZero", "fStartType", "fStartID", "fEndType", "fEndID", "fValue"}},
      {"CP", 8, 6,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s DOUBLE, %s DOUBLE, %s TEXT);",
       {"fID", "fZero", "fParentID", "fPosX", "fPosY", "fLongitude", "fLatitude", "fName"}},
      {"POI", 9, 7,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(128), %s INT, %s INT, %s DOUBLE, %s DOUBLE, %s "
       "DOUBLE, %s DOUBLE, %s DOUBLE);",
       {"fID", "fZero", "fName", "fTypeID", "fMapID", "fLongitude", "fLatitude", "fRealLong", "fRealLati",
        "fAltitude"}},
      {"WP", 10, 8,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s INT, %s INT, %s INT, %s DOUBLE, %s "
       "DOUBLE, %s DOUBLE, %s INT);",
       {"fID", "fZero", "fParentID", "fNextID", "fGPSLogID", "fMapID", "fPosX", "fPosY", "fLongitude", "fLatitude",
        "fAltitude", "fOrder"}},
      {"Line", 11, 9,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s INT, %s INT, %s "
       "INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fName", "fTypeID", "fIsGroup", "fParentID", "fVPID", "fStartID", "fEndID", "f1stWPID",
        "fLstWPID", "fMapID"}},
      {"Map", 12, 16,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s VARCHAR(256), %s INT, %s INT, %s INT, %s "
       "INT, %s INT, %s INT, %s INT, %s INT, %s DOUBLE, %s DOUBLE, %s DOUBLE, %s DOUBLE, %s DOUBLE, %s DOUBLE, %s "
       "DOUBLE, %s DOUBLE);",
       {"fID", "fZero", "fName", "fFile", "fParentID", "fBeCal", "fOrder", "fMapLevel", "fMapGSize", "fMapWidth",
        "fMapHeight", "fMapGlobal", "fMapLBLong", "fMapLBLati", "fMapLULong", "fMapLULati", "fMapRULong",
        "fMapRULati", "fMapRBLong", "fMapRBLati"}},
      {"PropInt", 13, 17, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fName", "fObjType", "fObjID", "fUserFlag", "fValue"}},
      {"PropDouble", 14, 18,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s DOUBLE);",
       {"fID", "fZero", "fName", "fObjType", "fObjID", "fUserFlag", "fValue"}},
      {"PropText", 15, 19,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s TEXT);",
       {"fID", "fZero", "fName", "fObjType", "fObjID", "fUserFlag", "fValue"}},
      {"VP", 16, 20,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(128), %s INT, %s INT, %s INT, %s INT, %s INT, %s "
       "INT);",
       {"fID", "fZero", "fName", "fTypeID", "fParentID", "fPOIID", "fWPID", "fVPID", "fOrder"}},
      {"GPSLog", 17, 21, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s DOUBLE);",
       {"fID", "fZero", "fGPSTime1", "fGPSTime2", "fGPSSpeed"}},
      {"VStyle", 18, 22,
       "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s VARCHAR(256), %s INT, %s INT, %s INT, %s INT, %s INT, %s "
       "INT, %s INT, %s INT, %s INT, %s VARCHAR(128), %s VARCHAR(128), %s VARCHAR(128));",
       {"fID", "fZero", "fName", "fVSDefineType", "fVSStyleType", "fVSPattern", "fVSWidth", "fVSHeight",
        "fVSFColor", "fVSBColor", "fVSOColor", "fVSFontSize", "fVSFontName", "fVSPatternName", "fVSIconName"}},
      {"VSTag", 19, 4, "CREATE TABLE %s (%s INT PRIMARY KEY, %s INT, %s INT, %s INT, %s INT, %s INT);",
       {"fID", "fZero", "fStartType", "fStartID", "fEndType", "fEndID"}},
  };
  return tables;
}

// Walks the format and replaces each "%s" in turn: the first with the table name, the k-th after
// it with columns[k-1]. Placeholders beyond the column list become "?", so a short list shows up
// as a text difference instead of an out-of-range read. Example: "CREATE TABLE %s (%s INT);" with
// "T" and {"a"} gives "CREATE TABLE T (a INT)".
std::string FilledCreate(const char* format, const std::string& table, const std::vector<std::string>& columns)
{
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += next == 0 ? table : (next - 1 < columns.size() ? columns[next - 1] : "?");
      ++next;
      // Skips the 's' of the placeholder just filled; a '%' followed by anything else is copied as
      // it stands.
      ++p;
    } else {
      out += *p;
    }
  }
  // sqlite_master keeps the statement without its closing semicolon.
  if (!out.empty() && out.back() == ';')
    out.pop_back();
  return out;
}

namespace {

// Single-quotes a word for the POSIX shell. An embedded quote closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s)
{
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the command through the shell and reads its standard output to the end in 4096-byte pieces.
// pclose's status is not looked at; only the text matters. A command that cannot be started yields
// a marker text, which fails any comparison with expected output.
std::string Capture(const std::string& command)
{
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f)
    return "<popen failed>";
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  pclose(f);
  return out;
}

} // namespace

std::string Sqlite(const std::filesystem::path& db, const std::string& sql)
{
  // The SQL goes through a script file on standard input rather than an argument, so several
  // statements and dot commands such as .dump need no extra quoting.
  const std::filesystem::path script = db.parent_path() / "oracle.sql";
  zvtest::WriteFileBytes(script, sql + "\n");
  // Standard error is merged into the output, so an SQL error message appears in the returned text
  // and fails the test's comparison.
  std::string out = Capture("sqlite3 -batch -noheader " + Quote(db.string()) + " < " + Quote(script.string()) + " 2>&1");
  std::filesystem::remove(script);
  // Only the last line feed is dropped: "1|GLOBAL\n" becomes "1|GLOBAL", and multi-row answers
  // keep their inner line feeds.
  if (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

bool Python(const std::string& script, const std::vector<std::string>& args)
{
  // The script is looked up under the test data folder "projdb"; each argument is quoted
  // separately, so spaces inside one stay in it.
  std::string cmd = "python3 " + Quote(zvtest::TestDataPath("projdb/" + script).string());
  for (const std::string& a : args)
    cmd += " " + Quote(a);
  return std::system(cmd.c_str()) == 0;
}

std::string FileDigest(const std::filesystem::path& p)
{
  // sha256sum prints the hash followed by the file name; keeping the first 64 characters keeps
  // only the hex digest, so two digests of one file compare equal.
  return Capture("sha256sum " + Quote(p.string()) + " | cut -c1-64");
}

std::u16string U16(const std::string& utf8)
{
  return SysUtf8ToUtf16(utf8);
}

std::string U8(const char16_t* text)
{
  // A null text becomes "<null>", so test messages show it instead of crashing.
  return text ? SysUtf16ToUtf8(text) : std::string("<null>");
}

} // namespace projdbtest
