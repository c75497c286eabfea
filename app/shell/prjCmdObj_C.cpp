// prjCmdObj_C.cpp: the project command object (prjCmdObj_C.h): its bodies, entries
// and table.  Headless shell layer.
#include "app/shell/prjCmdObj_C.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include "app/export/HtmlExportPage.h"
#include "app/export/KmlExport.h"
#include "app/export/TrackExport.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "platform/FileOps.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

// Holds the project commands: each entry in kPrjCmdTable reads its named JSON arguments, turns ids
// and paths back into project lines and photos, and calls a body on the prjCmdObj_C singleton. A
// body resets its own static result, journals its arguments through the manager before doing the
// work, calls PrjDoc_C or an export routine, and finishes with the outcome. Track and HTML exports
// clear the disk-full note first so that only this export's failure is reported. exitProg keeps an
// integer exit code in "return" instead of "true"/"false", and while a journal is being replayed
// it only asks for an exit later.
constexpr uint32_t kStrExportFailed = 256; // "Failed to export track(s)!"

constexpr uint8_t kTypeLine = 11;

cmdMgr_C* i_Mgr()
{
  return cmdMgr_C::GetInstance();
}

// The values are cleared and rebuilt, so "return" holds the integer code and IsTrue falls back to
// status, which is always kCmdOk here.
void i_SetExitResult(CmdResult_S& r, int32_t code)
{
  r.status = kCmdOk;
  r.values.Clear();
  r.values.SetObject();
  r.values.AddMember(u"return", std::make_unique<JsonValue_C>(code));
}

void i_ReloadMapPage()
{
  if (PrjDocViews_V* views = PrjDoc_C::GetInstance()->GetViews())
    views->ReloadMapPage(true);
}

// ---- Entries: read the named arguments, call the body -----------------------------------

CmdResult_S* i_NewProjectEntry(JsonValue_C* args)
{
  CmdResult_S* r = prjCmdObj_C::GetInstance()->NewProject(CmdArgText(args, u"projectName").GetText());
  // The map page is reloaded after the body whether or not the project could be created.
  i_ReloadMapPage();
  return r;
}

CmdResult_S* i_OpenProjectEntry(JsonValue_C* args)
{
  CmdResult_S* r = prjCmdObj_C::GetInstance()->OpenProject(CmdArgText(args, u"projectFileName").GetText());
  i_ReloadMapPage();
  return r;
}

CmdResult_S* i_SaveProjectEntry(JsonValue_C*)
{
  return prjCmdObj_C::GetInstance()->SaveProject();
}

CmdResult_S* i_SaveProjectAsEntry(JsonValue_C* args)
{
  return prjCmdObj_C::GetInstance()->SaveProjectAs(CmdArgText(args, u"projectName").GetText());
}

CmdResult_S* i_ExportProjectEntry(JsonValue_C* args)
{
  return prjCmdObj_C::GetInstance()->ExportProject(CmdArgText(args, u"exportFileName").GetText(),
                                                   CmdArgText(args, u"projectName").GetText());
}

// Line ids that are not (or no longer) lines of the open project are left out.
std::vector<qorvLine_C*> i_Lines(JsonValue_C* args, const char16_t* name)
{
  std::vector<qorvLine_C*> lines;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return lines;
  // Ids outside 1..UINT32_MAX are skipped before the narrowing cast, so -5 or 2^33 never turn into
  // some other id.
  for (int64_t id : CmdArgIntList(args, name)) {
    if (id <= 0 || id > UINT32_MAX)
      continue;
    qorvObject_C* o = prj->FindObject(kTypeLine, static_cast<uint32_t>(id));
    // The type is checked again before the downcast, so an object of another type that FindObject
    // returns is left out.
    if (o && o->GetTypeId() == kTypeLine)
      lines.push_back(static_cast<qorvLine_C*>(o));
  }
  return lines;
}

CmdResult_S* i_ExportTrackEntry(JsonValue_C* args)
{
  return prjCmdObj_C::GetInstance()->ExportTrack(CmdArgText(args, u"ext").GetText(),
                                                 CmdArgText(args, u"exportFileName").GetText(),
                                                 i_Lines(args, u"exportTrackIdList"), false);
}

// The photo size argument: missing or empty uses the KMZ photo size option; a number
// as it is; anything else -1 (refused by the body).
int32_t i_PhotoSize(JsonValue_C* args)
{
  // Non-object arguments, for example a line "exportHtml();", use the stored KMZ photo size.
  if (!args || args->GetType() != kJsonObject)
    return LoadMaxKMZPhotoSizeFromReg();
  const JsonValue_C* v = args->Member(u"photoSize");
  if (v->GetType() == kJsonUnset || (v->GetType() == kJsonString && v->GetStr().empty()))
    return LoadMaxKMZPhotoSizeFromReg();
  if (v->GetType() == kJsonInteger || v->GetType() == kJsonDouble) {
    const double d = v->GetDouble(-1);
    // Numbers are truncated and kept only in 1..INT32_MAX: 640.9 gives 640, while 0.5 or -3 give
    // -1.
    return d >= 1 && d <= INT32_MAX ? static_cast<int32_t>(d) : -1;
  }
  if (v->GetType() == kJsonString) {
    const std::u16string& t = v->GetStr();
    // At most nine digits keeps ToInt within int32: "800" gives 800, while "12a" or the ten-digit
    // "1234567890" give -1.
    const bool digits = t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    return digits ? static_cast<int32_t>(zqStrW_C(t).ToInt()) : -1;
  }
  return -1;
}

CmdResult_S* i_ExportHtmlEntry(JsonValue_C* args)
{
  std::vector<CPhoto*> photos;
  for (const zqStrW_C& path : CmdArgTextList(args, u"exportPhotoList")) {
    // Photo paths that the photo manager no longer knows are dropped without notice.
    if (CPhoto* photo = CPhotoManager::GetInstance()->FindPhotoByPath(path))
      photos.push_back(photo);
  }
  return prjCmdObj_C::GetInstance()->ExportHtml(
      CmdArgText(args, u"ext").GetText(), CmdArgText(args, u"exportFileName").GetText(),
      CmdArgText(args, u"htmlURL").GetText(), CmdArgText(args, u"filePrefix").GetText(),
      i_Lines(args, u"exportTrackIdList"), photos, i_PhotoSize(args), u"");
}

// A replayed exitProg asks the program to end once the replay is over; the exit work
// itself (and its journal line) runs then, once, as at every normal exit.
CmdResult_S* i_ExitProgEntry(JsonValue_C*)
{
  static CmdResult_S s_result;
  // During a replay, exiting now would cut the replay short, so only the request is stored and the
  // code is 0; nothing is journaled at this point.
  if (i_Mgr()->IsReplaying()) {
    i_Mgr()->RequestExit();
    i_SetExitResult(s_result, 0);
    return &s_result;
  }
  // Outside a replay the full exit runs, and its code is copied into this entry's own result
  // block.
  i_SetExitResult(s_result, prjCmdObj_C::GetInstance()->ExitProg());
  return &s_result;
}

const CmdEntry_S kPrjCmdTable[] = {
  {u"newProject", i_NewProjectEntry},
  {u"openProject", i_OpenProjectEntry},
  {u"saveProject", i_SaveProjectEntry},
  {u"saveProjectAs", i_SaveProjectAsEntry},
  {u"exportProject", i_ExportProjectEntry},
  {u"exportTrack", i_ExportTrackEntry},
  {u"exportHtml", i_ExportHtmlEntry},
  {u"exitProg", i_ExitProgEntry},
};

bool i_WriteTracks(const zqStrW_C& ext, const char16_t* path, const std::vector<qorvLine_C*>& lines,
                   bool kml)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  // A missing project or an empty path fails before any format is tried.
  if (!prj || !path || !*path)
    return false;
  zqPtrList_C list;
  for (qorvLine_C* l : lines)
    list.AddTail(l);
  // The extension is matched exactly and in lower case; "GPX" or an unknown extension returns
  // false.
  if (ext == u"gpx")
    return PrjExportGpx(prj, path, list);
  if (ext == u"nmea")
    return PrjExportNmea(prj, path, list);
  if (ext == u"kml")
    return PrjExportKml(prj, path, list, kml);
  // CSV gets the display time bias negated.
  if (ext == u"csv")
    return PrjExportCsv(prj, path, list, -ShellApp_C::Get().GetTimeOptions().dispBias);
  return false;
}

std::string i_Utf8(const char16_t* text)
{
  return zqStrW_C(text ? text : u"").ToUtf8();
}

// "htm" or "mht" for the extensions exportHtml writes (any letter case, "html" too).
std::string i_HtmlKind(const char16_t* ext)
{
  std::string e = i_Utf8(ext);
  for (char& c : e)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower-casing first makes "HTML" and "Html" both end as "htm"; an extension such as "pdf" gives
  // "", which i_WriteHtml refuses.
  if (e == "html")
    e = "htm";
  return e == "htm" || e == "mht" ? e : std::string();
}

bool i_WriteHtml(const std::string& kind, const char16_t* exportFile, const char16_t* htmlUrl,
                 const char16_t* filePrefix, const std::vector<qorvLine_C*>& lines,
                 const std::vector<CPhoto*>& photos, int32_t photoSize, const char16_t* mapKey)
{
  const std::filesystem::path page = i_Utf8(exportFile);
  // An unknown kind, an empty file name or a photo size below 1 (such as the -1 from i_PhotoSize)
  // fails before anything is written.
  if (kind.empty() || page.empty() || photoSize < 1)
    return false;
  if (kind == "mht") {
    std::string preview;
    // The MHT path builds a preview in a folder and converts it; the folder is removed afterwards
    // whether or not the conversion worked.
    const std::string folder = ShowHtmlExportPreview(&lines, &photos, photoSize, preview);
    const bool ok = !folder.empty() && ConvertHtmlToMht(preview, page.string());
    if (!folder.empty())
      ZvFs::RemoveTree(folder);
    return ok;
  }
  // Without htmlUrl the page's own folder is used: for "/out/trip.htm" the folder is "/out" and
  // the default prefix is "trip"; a bare "trip.htm" has no parent, so "." is passed.
  const std::string folder = htmlUrl && *htmlUrl ? i_Utf8(htmlUrl) : page.parent_path().string();
  const std::u16string prefix = filePrefix && *filePrefix ? std::u16string(filePrefix)
                                                          : zqStrW_C::FromUtf8(page.stem().string()).View().data();
  return SaveHtmlExportPage(mapKey ? mapKey : u"", photoSize, folder.empty() ? "." : folder, page.string(), prefix,
                            &lines, &photos);
}

} // namespace

prjCmdObj_C* prjCmdObj_C::GetInstance()
{
  static prjCmdObj_C s_obj;
  return &s_obj;
}

void prjCmdObj_C::RegisterCmds()
{
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  i_Mgr()->AddCmdTable(static_cast<int32_t>(std::size(kPrjCmdTable)), kPrjCmdTable);
}

// ---- Bodies --------------------------------------------------------------------------------

CmdResult_S* prjCmdObj_C::NewProject(const char16_t* name, bool journal)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // With journal off nothing is recorded, and CmdEnd is also told not to set the last result.
  if (journal) {
    JsonValue_C args;
    args.SetObject();
    CmdArgAddText(args, u"projectName", name);
    i_Mgr()->RecordCmd(u"newProject", args);
  }
  return CmdEnd(s_result, PrjDoc_C::GetInstance()->NewProject(name), journal);
}

CmdResult_S* prjCmdObj_C::OpenProject(const char16_t* projectFile)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"projectFileName", projectFile);
  // The open is journaled before the import, so a replay retries it even when the import failed.
  i_Mgr()->RecordCmd(u"openProject", args);
  const zqStrW_C name = ImportProjectFile(projectFile);
  // A failed import was reported already; opening nothing would only add a second message.
  const bool ok = !name.IsEmpty() && PrjDoc_C::GetInstance()->OpenProject(name.GetText());
  return CmdEnd(s_result, ok);
}

CmdResult_S* prjCmdObj_C::SaveProject()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Mgr()->RecordCmd(u"saveProject", JsonValue_C());
  return CmdEnd(s_result, PrjDoc_C::GetInstance()->SaveProject());
}

CmdResult_S* prjCmdObj_C::SaveProjectAs(const char16_t* name)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"projectName", name);
  i_Mgr()->RecordCmd(u"saveProjectAs", args);
  return CmdEnd(s_result, PrjDoc_C::GetInstance()->SaveProjectAs(name));
}

CmdResult_S* prjCmdObj_C::ExportProject(const char16_t* exportFile, const char16_t* name)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"projectName", name);
  CmdArgAddText(args, u"exportFileName", exportFile);
  i_Mgr()->RecordCmd(u"exportProject", args);
  return CmdEnd(s_result, PrjDoc_C::GetInstance()->ExportProjectFile(exportFile, name));
}

CmdResult_S* prjCmdObj_C::ExportTrack(const char16_t* ext, const char16_t* exportFile,
                                      const std::vector<qorvLine_C*>& lines, bool kml)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"ext", ext);
  CmdArgAddText(args, u"exportFileName", exportFile);
  // Lines are journaled by id, which i_Lines maps back to project lines on replay.
  CmdArgAddIdArray(args, u"exportTrackIdList", lines);
  i_Mgr()->RecordCmd(u"exportTrack", args);
  ClearDiskFullNote();
  const bool ok = i_WriteTracks(zqStrW_C(ext), exportFile, lines, kml);
  // The generic export message appears only when no disk-full note was reported, so the user never
  // sees two messages for one failure.
  if (!ok && !ReportDiskFullNote())
    GetShellUi()->MessageBox(LoadLocalizedString(kStrExportFailed).GetText(), nullptr, kMbOk | kMbIconError);
  return CmdEnd(s_result, ok);
}

CmdResult_S* prjCmdObj_C::ExportHtml(const char16_t* ext, const char16_t* exportFile, const char16_t* htmlUrl,
                                     const char16_t* filePrefix, const std::vector<qorvLine_C*>& lines,
                                     const std::vector<CPhoto*>& photos, int32_t photoSize, const char16_t* mapKey)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"ext", ext);
  CmdArgAddText(args, u"exportFileName", exportFile);
  CmdArgAddText(args, u"htmlURL", htmlUrl);
  CmdArgAddText(args, u"filePrefix", filePrefix);
  CmdArgAddIdArray(args, u"exportTrackIdList", lines);
  // Photos are journaled by path, which i_ExportHtmlEntry looks up again through the photo
  // manager.
  CmdArgAddTextArray(args, u"exportPhotoList", PhotoPaths(photos));
  CmdArgAddInt(args, u"photoSize", photoSize);
  i_Mgr()->RecordCmd(u"exportHtml", args);
  ClearDiskFullNote();
  const bool ok = i_WriteHtml(i_HtmlKind(ext), exportFile, htmlUrl, filePrefix, lines, photos, photoSize, mapKey);
  if (!ok)
    ReportDiskFullNote(); // other failures are told by the caller (the wizard's last page)
  return CmdEnd(s_result, ok);
}

zqStrW_C prjCmdObj_C::ImportProjectFile(const char16_t* projectFile)
{
  return PrjDoc_C::GetInstance()->ImportProjectFile(projectFile);
}

int32_t prjCmdObj_C::ExitProg()
{
  // The exit writes into the shared block from GetExitResult, not into the entry's own static
  // result.
  CmdResult_S& r = *GetExitResult();
  CmdBegin(r);
  i_Mgr()->RecordCmd(u"exitProg", JsonValue_C());
  // The journal line is already written and flushed before the exit work starts.
  const int32_t code = ShellApp_C::Get().DoExitInstance();
  i_SetExitResult(r, code);
  // Stored as the last result by hand, since this body does not end through CmdEnd.
  i_Mgr()->SetLastResult(r.status, r.values);
  return code;
}

CmdResult_S* prjCmdObj_C::GetExitResult()
{
  // A single block outlives every call, so callers can read the exit result after ExitProg has
  // returned.
  static CmdResult_S s_result;
  return &s_result;
}
