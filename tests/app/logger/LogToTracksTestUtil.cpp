// LogToTracksTestUtil.cpp: process, sqlite3 and workspace helpers of the track-building
// tests (see LogToTracksTestUtil.h). Test-only; programs run through RunCaptured.
#include "LogToTracksTestUtil.h"

#include "tests/support/ZvTest.h"

namespace tracktest {

std::string Sqlite(const std::filesystem::path& db, const std::string& sql)
{
  // RunCaptured runs the sqlite3 shell in batch mode on that file, so every query reads the file
  // as it stands on disk, apart from the open project object.
  std::string out = RunCaptured({"sqlite3", "-batch", db.string(), sql}).out;
  // Drops every trailing line feed, so a one-value result such as "0" compares directly with a
  // literal; a result with several rows keeps its inner line feeds.
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

std::filesystem::path FindSavedProjectDb(const std::filesystem::path& root, const std::string& name)
{
  std::error_code ec;
  // Walk errors go into ec instead of throwing; a root that cannot be opened gives the end
  // iterator at once, so the result is empty.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.filename() != "qjuser.poi" || p.parent_path().filename() != name)
      continue;
    // The first match in walk order whose path has no "ActiveProject" anywhere in it wins.
    if (p.string().find("ActiveProject") == std::string::npos)
      return p;
  }
  return {};
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text.size() : nl;
    lines.push_back(text.substr(pos, end - pos));
    // Skipping the line feed means text ending in one gives no empty last entry, while "a\n\nb"
    // still keeps its empty middle line.
    pos = end + 1;
  }
  return lines;
}

} // namespace tracktest
