// PrjIntegrity.cpp: the quick integrity check of a project database (PrjIntegrity.h).
// Project layer.
#include "projdb/project/PrjIntegrity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileOps.h"
#include "projdb/qorvSqlConn_C.h"

bool PrjDatabaseQuickCheck(const zqStrW_C& dbPath)
{
  ZvFs::EntryInfo_S info;
  if (!ZvFs::GetEntryInfo(dbPath.ToUtf8(), info) || info.isDir)
    return false; // the connection would create a missing file
  qorvSqlConn_C conn;
  bool isNew = false;
  if (!conn.Open(dbPath.GetText(), isNew))
    return false;
  bool hasRow = false;
  bool isNull = false;
  const bool ok = conn.Prepare(u"PRAGMA quick_check;") && conn.Step(hasRow) && hasRow &&
                  conn.ColumnTextView(1, isNull) == u"ok";
  conn.Finalize();
  conn.Close();
  return ok;
}

// ---- Versions known sound ------------------------------------------------------------

namespace
{

// Versions remembered: one per project a user switches between is plenty.
constexpr std::size_t kMaxKnown = 64;

std::vector<std::string> i_ReadList(const zqStrW_C& listPath)
{
  std::vector<std::string> lines;
  std::ifstream in(listPath.ToUtf8());
  for (std::string line; std::getline(in, line) && lines.size() < kMaxKnown * 2;)
    lines.push_back(line);
  return lines;
}

} // namespace

std::string PrjStampText(const PrjFileStamp_S& s)
{
  std::ostringstream out;
  out << s.dev << ' ' << s.ino << ' ' << s.size << ' ' << s.mtimeNs << ' ' << s.ctimeNs;
  return out.str();
}

PrjFileStamp_S PrjStampOf(const zqStrW_C& path)
{
  struct stat st {};
  if (path.IsEmpty() || stat(path.ToUtf8().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return PrjFileStamp_S();
  return PrjFileStamp_S{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                        static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool PrjIsKnownSound(const zqStrW_C& listPath, const PrjFileStamp_S& stamp)
{
  if (!stamp.IsKnown() || listPath.IsEmpty())
    return false;
  const std::vector<std::string> lines = i_ReadList(listPath);
  return std::find(lines.begin(), lines.end(), PrjStampText(stamp)) != lines.end();
}

void PrjNoteSound(const zqStrW_C& listPath, const PrjFileStamp_S& stamp, const PrjFileStamp_S& replaced)
{
  if (!stamp.IsKnown() || listPath.IsEmpty())
    return;
  std::vector<std::string> lines = i_ReadList(listPath);
  const std::string line = PrjStampText(stamp);
  const std::string old = PrjStampText(replaced);
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string& l) { return l == line || l == old; }),
              lines.end());
  lines.push_back(line);
  if (lines.size() > kMaxKnown)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kMaxKnown));
  // Written beside and renamed over: a list cut short by a crash would only cost a check.
  const std::string path = listPath.ToUtf8();
  const std::string side = path + ".new";
  {
    std::ofstream out(side, std::ios::trunc);
    for (const std::string& l : lines)
      out << l << '\n';
    if (!out)
      return;
  }
  std::rename(side.c_str(), path.c_str());
}

// ---- Settling a database ---------------------------------------------------------------

namespace
{

// The header's file format versions say write-ahead-log mode (both 2).
bool i_IsInLogMode(const std::string& db)
{
  const int fd = open(db.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  unsigned char header[20] = {};
  const bool log = pread(fd, header, sizeof header, 0) == sizeof header && header[18] == 2 && header[19] == 2;
  close(fd);
  return log;
}

} // namespace

bool PrjHasSqliteSideFile(const zqStrW_C& dbPath)
{
  const std::string db = dbPath.ToUtf8();
  struct stat st {
  };
  return lstat((db + "-journal").c_str(), &st) == 0 || lstat((db + "-wal").c_str(), &st) == 0;
}

bool PrjSettleDatabase(const zqStrW_C& dbPath)
{
  const std::string db = dbPath.ToUtf8();
  ZvFs::EntryInfo_S info;
  if (db.empty() || !ZvFs::GetEntryInfo(db, info) || info.isDir)
    return true; // nothing to take; the connection would create the file
  if (!PrjHasSqliteSideFile(dbPath) && !i_IsInLogMode(db))
    return true;
  qorvSqlConn_C conn;
  bool isNew = false;
  if (!conn.Open(dbPath.GetText(), isNew))
    return false;
  // The first read takes SQLite's shared lock, and taking it rolls a hot journal back or
  // reads the log; only then does SQLite know the file is in log mode and can leave it.
  bool hasRow = false;
  const bool read = conn.Prepare(u"SELECT count(*) FROM sqlite_master;") && conn.Step(hasRow) && hasRow;
  conn.Finalize();
  const bool journalMode = read && conn.Exec(u"PRAGMA journal_mode = DELETE;");
  return conn.Close() && journalMode;
}
