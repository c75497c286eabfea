// ZvToolImport.cpp: "zvtool import DUMP [--separate MINUTES] [--family N] [--prefix NAME]
// [--project NAME] [--gpx FILE]": opens the workspace project (made when missing; named
// after the dump's file title when none is named), builds tracks from a logger dump into it
// as a log download does, saves the project back to the workspace and, with --gpx, exports
// the new tracks as the exportTrack command does. Tool layer; tests and benchmarks use it.
// Without --separate the option SeparateTrackMinute holds (60 when not set). Prints one
// line per new track: its name and its number of points, tab separated.
#include "tools/zvtool/ZvTool.h"

#include <cstdio>
#include <filesystem>

#include "app/export/TrackExport.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/track/qorvLine_C.h"
#include "tools/zvtool/ZvToolArgs.h"

namespace
{

// The tool has no document: whatever it changed is to be saved.
class ImportDoc_C final : public PrjMgrDoc_V {
public:
  bool IsModified() const override { return m_modified; }
  void SetModifiedFlag(bool modified) override { m_modified = modified; }

private:
  bool m_modified = false;
};

const char* i_TracksError(int32_t code)
{
  switch (code) {
  case kTracksLineRefused:
    return "the project refused a track";
  case kTracksCancelled:
    return "cancelled";
  case kTracksNoData:
    return "no usable point in the dump";
  default:
    return "track building failed";
  }
}

bool i_Decode(const std::string& path, int32_t family, LogPointList_C& points)
{
  std::string why;
  std::FILE* f = OpenDumpFile(path, why);
  if (!f) {
    ZvToolError("cannot read '" + path + "': " + why);
    return false;
  }
  DecodeDump(f, points, family);
  std::fclose(f);
  return true;
}

// What failed, and where the disk was full when that was why.
void i_Error(std::string text, const zqStrW_C& fullAt)
{
  if (!fullAt.IsEmpty())
    text += ": the disk is full, there is no room left to write '" + fullAt.ToUtf8() + "'";
  ZvToolError(text);
}

// A failed project operation, with its code.
void i_ProjectError(const std::string& what, int32_t code)
{
  i_Error(what + " (project error " + std::to_string(code) + ")", PrjMgr_C::GetInstance()->GetDiskFullPath());
}

PrjDB_C* i_OpenProject(PrjMgr_C& mgr, const std::string& name)
{
  ZvToolLeaveUnsavedCopies();
  const int32_t init = mgr.InitPrjMgr(nullptr);
  ZvToolTellUnsavedCopies();
  if (init != kPrjOk) {
    i_ProjectError("workspace not usable", init);
    return nullptr;
  }
  zqStrW_C wide = zqStrW_C::FromUtf8(name);
  int32_t code = kPrjOk;
  if (mgr.IsProjectExist(wide.GetText()))
    mgr.OpenProject(wide.GetText(), code);
  else
    mgr.CreateProject(wide, code);
  if (!mgr.GetPrjDB())
    i_ProjectError("cannot open project '" + name + "'", code);
  return mgr.GetPrjDB();
}

// The tracks could not go into the project (the note cleared before they were built);
// the working copy's disk may be full.
void i_TracksFailed(int32_t code)
{
  NoteIfWorkingCopyFull();
  i_Error(i_TracksError(code), GetDiskFullNote());
}

void i_PrintLines(zqPtrList_C& lines)
{
  for (void* data : lines) {
    auto* line = static_cast<qorvLine_C*>(data);
    std::printf("%s\t%d\n", zqStrW_C(line->GetName()).ToUtf8().c_str(), line->CountPoints());
  }
}

} // namespace

int ZvToolImport(const std::vector<std::string>& args)
{
  ZvToolArgs_C a(args, {"--separate", "--family", "--prefix", "--project", "--gpx"});
  if (!a.Ok() || a.Plain().size() != 1)
    return ZvToolUsage("import");
  int32_t separate = LoadSeparateTrackMinuteFromReg();
  int32_t family = 0;
  if (!a.GetInt("--separate", separate, -1, 1000000) || !a.GetInt("--family", family, 0, 3))
    return ZvToolUsage("import");
  LogPointList_C points;
  if (!i_Decode(a.Plain()[0], family, points))
    return 1;
  // Without a name the dump's own title names the project: "New Project" is the
  // program's scratch project, which its next start replaces.
  const std::string project =
      a.Has("--project") ? a.Get("--project") : std::filesystem::path(a.Plain()[0]).stem().string();
  if (!IsValidItemName(zqStrW_C::FromUtf8(project))) {
    ZvToolError("'" + project + "' cannot name a project; give one with --project NAME");
    return 2;
  }
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  ImportDoc_C doc;
  mgr->SetActiveDoc(&doc);
  PrjDB_C* prj = i_OpenProject(*mgr, project);
  if (!prj) {
    mgr->SetActiveDoc(nullptr);
    return 1;
  }
  zqPtrList_C lines;
  LogProgress_S progress;
  const std::string prefix = a.Get("--prefix");
  ClearDiskFullNote();
  const int32_t code =
      BuildTracks(prj, GetRouteType(prj), points, prefix.c_str(), lines, separate, progress);
  if (code != kTracksOk) {
    i_TracksFailed(code);
    mgr->CloseActiveProject();
    mgr->SetActiveDoc(nullptr);
    return 1;
  }
  i_PrintLines(lines);
  doc.SetModifiedFlag(true);
  const int32_t saved = mgr->SaveProject();
  const std::string gpx = a.Get("--gpx");
  ClearDiskFullNote();
  const bool exported = gpx.empty() || PrjExportGpx(prj, zqStrW_C::FromUtf8(gpx).GetText(), lines);
  mgr->CloseActiveProject();
  mgr->SetActiveDoc(nullptr);
  if (saved != kPrjOk) {
    i_ProjectError("cannot save project '" + project + "'", saved);
    return 1;
  }
  if (!exported) {
    i_Error("cannot export the tracks to '" + gpx + "'", GetDiskFullNote());
    return 1;
  }
  return 0;
}
