// PrjClosedCopy.cpp: the kept working database of the project closed last
// (PrjClosedCopy.h). The folder holds the database ("qjuser.poi") and its record
// ("record": the saved file's path, the saved version it equals, and the kept file's own
// device, inode, size and modification time). The record is removed before the file is
// taken or replaced, and written after it is in place, so a crash in between leaves a file
// without a record, which is never taken.
#include "projdb/project/PrjClosedCopy.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"

namespace
{

// The kept file's stamp as recorded: without its change time, which the moves change.
std::string i_KeptStampText(PrjFileStamp_S s)
{
  s.ctimeNs = 0;
  return PrjStampText(s);
}

std::string i_Path(const zqStrW_C& folder, const char16_t* name)
{
  return JoinPath(folder, name).ToUtf8();
}

} // namespace

bool PrjKeepClosedCopy(const zqStrW_C& folder, const zqStrW_C& workDb, const zqStrW_C& savedDb,
                       const PrjFileStamp_S& savedStamp)
{
  if (folder.IsEmpty())
    return false;
  const std::string record = i_Path(folder, u"record");
  const std::string kept = i_Path(folder, kPrjDBFile);
  std::remove(record.c_str());
  // A file that SQLite left with its journal beside it is not whole on its own.
  if (!savedStamp.IsKnown() || PrjHasSqliteSideFile(workDb))
    return false;
  EnsureFolderExist(folder.GetText());
  if (std::rename(workDb.ToUtf8().c_str(), kept.c_str()) != 0)
    return false;
  const PrjFileStamp_S keptStamp = PrjStampOf(JoinPath(folder, kPrjDBFile));
  const std::string side = record + ".new";
  {
    std::ofstream out(side, std::ios::trunc);
    out << savedDb.ToUtf8() << '\n'
        << PrjStampText(savedStamp) << '\n'
        << i_KeptStampText(keptStamp) << '\n';
    if (!out || !keptStamp.IsKnown())
      return false;
  }
  return std::rename(side.c_str(), record.c_str()) == 0;
}

bool PrjTakeClosedCopy(const zqStrW_C& folder, const zqStrW_C& savedDb, const PrjFileStamp_S& savedStamp,
                       const zqStrW_C& targetDb)
{
  if (folder.IsEmpty())
    return false;
  const std::string record = i_Path(folder, u"record");
  std::string path, saved, kept;
  {
    std::ifstream in(record);
    if (!std::getline(in, path) || !std::getline(in, saved) || !std::getline(in, kept))
      return false;
  }
  if (!savedStamp.IsKnown() || path != savedDb.ToUtf8() || saved != PrjStampText(savedStamp))
    return false;
  // Taken once: the record goes first, so no other open takes the same file.
  if (std::remove(record.c_str()) != 0 ||
      std::rename(i_Path(folder, kPrjDBFile).c_str(), targetDb.ToUtf8().c_str()) != 0)
    return false;
  return i_KeptStampText(PrjStampOf(targetDb)) == kept;
}

void PrjDropClosedCopy(const zqStrW_C& folder)
{
  if (folder.IsEmpty())
    return;
  std::remove(i_Path(folder, u"record").c_str());
  std::remove(i_Path(folder, kPrjDBFile).c_str());
}
