// PrjMgr_C.cpp: the project manager's set-up (data root, working root, workspace,
// start-up cleanup), its accessors and the object operations on the open project.
// Project layer. The lifecycle is in PrjMgrLifecycle.cpp, the folder mechanics in
// PrjFolders.cpp, project files in PrjPack.cpp.
#include "projdb/project/PrjMgr_C.h"

#include <filesystem>
#include <vector>

#include "base/util/FsOps.h"
#include "base/util/Registry.h"
#include "base/zqSys/zqSys.h"
#include "platform/FileOps.h"
#include "platform/SideFiles.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"

PrjMgrTraceFn PrjMgrTraceHook = nullptr;
PrjMgrMessageFn PrjMgrMessageHook = nullptr;
PrjMgrImageGridFn PrjMgrImageGridHook = nullptr;

namespace
{

constexpr const char16_t* kOptionsKey = u"Software\\Vornix Applications\\Zelvoran\\OptionsSetting";
constexpr const char* kWorkspaceFolderName = "ZelvoranV4_Workspace";

zqStrW_C i_Str(const std::filesystem::path& p)
{
  return zqStrW_C::FromUtf8(p.string());
}

} // namespace

PrjMgr_C* PrjMgr_C::GetInstance()
{
  // The registry of open databases and the icon sets must outlive the manager, whose
  // destruction at exit closes the open project.
  qorvDBRegistry_C::Instance();
  GetProjectIconMgr();
  GetSystemPoolIconMgr();
  static PrjMgr_C s_mgr;
  return &s_mgr;
}

PrjMgr_C::PrjMgr_C()
{
  m_imageGridList.folderMode = true;
}

PrjMgr_C::~PrjMgr_C()
{
  CloseActiveProject();
}

void PrjMgr_C::Trace(const char16_t* step)
{
  if (PrjMgrTraceHook)
    PrjMgrTraceHook(step);
}

// ---- Set-up --------------------------------------------------------------------------

int32_t PrjMgr_C::InitPrjMgr(const char16_t* workspace)
{
  InitFolders(i_Str(ZvPaths::DataDir()).GetText());
  if (workspace && *workspace)
    return SetWorkspaceFolder(workspace);
  return SetWorkspaceFolder(GetDefaultWorkspaceFolder().GetText());
}

zqStrW_C PrjMgr_C::GetDefaultWorkspaceFolder()
{
  CRegistry reg;
  if (reg.Open(kOptionsKey, RegRoot::kCurrentUser, kRegKeyQueryValue)) {
    CRegEntry* entry = reg.GetEntry(u"Workspace_Location");
    if (entry->HasValue() && entry->GetType() == kRegTypeSz && *entry->GetText())
      return zqStrW_C(entry->GetText());
  }
  // The home folder itself would make every folder in it a "project" that an import of
  // the same name replaces, so the fallback is a folder of its own there too.
  std::filesystem::path base = ZvPaths::DocumentsDir();
  if (base.empty())
    base = ZvPaths::HomeDir();
  return i_Str(base / kWorkspaceFolderName);
}

void PrjMgr_C::InitFolders(const char16_t* dataFolder)
{
  m_programFolder = dataFolder;
  AdjustPathBackslash(m_programFolder, true);
  std::error_code ec;
  ZvPaths::EnsurePrivateDir(std::filesystem::path(m_programFolder.ToUtf8()), ec);
  GetSystemPoolIconMgr()->SetFolder(m_programFolder.GetText());
  const zqStrW_C shipped = i_Str(ZvPaths::ShareDir() / "data" / "icon");
  SeedIconPool(GetSystemPoolIconMgr()->GetFolder().GetText(), shipped.GetText());
  m_activeRoot = JoinPath(m_programFolder, u"ActiveProject");
  EnsureFolderExist(m_activeRoot.GetText());
  i_RemoveLeftoverCopies();
}

void PrjMgr_C::i_RemoveLeftoverCopies()
{
  StrPairArray_S copies;
  ListSubFolders(copies, m_activeRoot.GetText());
  for (int32_t i = 0; i < copies.GetCount(); ++i) {
    const zqStrW_C folder = JoinPath(m_activeRoot, copies.GetFirst(i).GetText());
    // A copy another running program holds is in use; so is one whose database will not go.
    if (WorkCopyLock_C::IsInUse(folder.GetText()))
      continue;
    // Changes a run left unsaved wait for the user's answer (FindUnsavedCopies).
    if (IsFileExist(JoinPath(folder, kPrjUnsavedNote).GetText()))
      continue;
    const zqStrW_C db = JoinPath(folder, kPrjDBFile);
    if (IsFileExist(db.GetText()) && !SysDeleteFile(db.GetText()))
      continue;
    FsDeleteFolder(folder.GetText(), true);
  }
}

int32_t PrjMgr_C::SetWorkspaceFolder(const char16_t* path)
{
  zqStrW_C folder(path);
  if (folder.GetLength() > 1)
    AdjustPathBackslash(folder, true);
  if (folder.IsEmpty())
    return kPrjErrCreateFolder;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(folder.ToUtf8(), ec);
  if (!ec)
    folder = i_Str(abs.lexically_normal());
  if (folder.GetLength() > 1)
    AdjustPathBackslash(folder, true);
  if (IsFileExist(folder.GetText()))
    return kPrjErrNotFolder;
  if (!IsDirExist(folder.GetText()))
    SysMakeDir(folder.GetText());
  if (!IsDirExist(folder.GetText()))
    return kPrjErrCreateFolder;
  AdjustPathBackslash(folder, false);
  m_workspaceFolder = folder;
  i_RemoveLeftoverSideFiles();
  return kPrjOk;
}

std::string PrjMgr_C::i_WorkspaceUtf8() const
{
  std::string ws = m_workspaceFolder.ToUtf8();
  while (ws.size() > 1 && ws.back() == '/')
    ws.pop_back();
  return ws;
}

namespace
{

// Our leftovers in folder and in its subfolders down to depth more levels; links to
// folders are not followed.
void i_RemoveLeftoversBelow(const std::string& folder, int depth)
{
  ZvFs::RemoveStaleLeftovers(folder);
  std::vector<ZvFs::EntryInfo_S> entries;
  if (depth <= 0 || !ZvFs::ListFolder(folder, entries))
    return;
  for (const ZvFs::EntryInfo_S& e : entries) {
    if (e.isDir && !e.isLink)
      i_RemoveLeftoversBelow(folder + "/" + e.name, depth - 1);
  }
}

} // namespace

void PrjMgr_C::i_RemoveProjectLeftovers(const std::string& projectFolder)
{
  // A project folder's side files lie beside its data files, icons, attachments and
  // image-grid tiles: {project}/{sub}/{map}/.
  constexpr int kProjectDepth = 3;
  i_RemoveLeftoversBelow(projectFolder, kProjectDepth);
}

void PrjMgr_C::i_RemoveLeftoverSideFiles()
{
  // Only project folders are entered: a workspace set to a larger folder is not searched.
  const std::string ws = i_WorkspaceUtf8();
  ZvFs::RemoveStaleLeftovers(ws);
  std::vector<ZvFs::EntryInfo_S> entries;
  if (!ZvFs::ListFolder(ws, entries))
    return;
  for (const ZvFs::EntryInfo_S& e : entries) {
    const std::string folder = ws + "/" + e.name;
    if (e.isDir && !e.isLink && ZvFs::GetPathKind(folder + "/qjuser.qjx") == ZvFs::PathKind::kFile)
      i_RemoveProjectLeftovers(folder);
  }
}

// ---- Access --------------------------------------------------------------------------

bool PrjMgr_C::IsProjectExist(const char16_t* name) const
{
  if (m_workspaceFolder.IsEmpty() || !IsValidItemName(zqStrW_C(name)))
    return false;
  return FolderHasSubFolder(m_workspaceFolder.GetText(), name);
}

bool PrjMgr_C::IsProjectDatabaseSound(const char16_t* name) const
{
  if (m_pPrjDB && m_projectName == zqStrW_C(name))
    return !m_bDamaged;
  const zqStrW_C folder = i_ProjectFolder(name);
  return !folder.IsEmpty() && PrjDatabaseQuickCheck(JoinPath(folder, kPrjDBFile));
}

zqStrW_C PrjMgr_C::GetRawLogFile() const
{
  if (m_workFolder.IsEmpty())
    return zqStrW_C();
  StrPairArray_S files;
  ListFolderFiles(files, m_workFolder.GetText());
  zqStrW_C last;
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    if (PathFileExt(files.GetFirst(i).GetText()) == u".bin")
      last = JoinPath(m_workFolder, files.GetFirst(i).GetText());
  }
  return last;
}

zqStrW_C PrjMgr_C::i_ProjectFolder(const char16_t* name) const
{
  if (m_workspaceFolder.IsEmpty() || !IsValidItemName(zqStrW_C(name)))
    return zqStrW_C();
  return JoinPath(m_workspaceFolder, name);
}

// ---- Object operations ---------------------------------------------------------------

namespace
{

qorvType_C* i_FindTopType(PrjDB_C* prj, uint8_t target, const char16_t* name)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    if (type && type->GetTargetType() == target && (!name || SysWcsEqual(type->GetName(), name, false)))
      return type;
  }
  return nullptr;
}

} // namespace

qorvType_C* GetPlaceMarkType()
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return nullptr;
  if (qorvType_C* type = i_FindTopType(prj, 9, u"Place Mark"))
    return type;
  return PrjDB_C::AddType(prj, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
}

qorvType_C* GetRouteType(PrjDB_C* prj)
{
  if (!prj)
    return nullptr;
  if (qorvType_C* type = i_FindTopType(prj, 11, nullptr))
    return type;
  return PrjDB_C::AddType(prj, u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, true);
}

qorvType_C* PrjMgr_C::GetOrCreateType(uint8_t targetType, const char16_t* name)
{
  if (!m_pPrjDB || !name)
    return nullptr;
  if (qorvType_C* type = i_FindTopType(m_pPrjDB, targetType, name))
    return type;
  return PrjDB_C::AddType(m_pPrjDB, name, name, nullptr, nullptr, targetType, true);
}

qorvValDef_C* PrjMgr_C::FindValDef(qorvType_C* type, const char16_t* name, uint8_t valueType)
{
  if (!m_pPrjDB || !type || !name)
    return nullptr;
  zqPtrList_C defs;
  type->ListValDefs(defs, false);
  for (void* data : defs) {
    auto* def = static_cast<qorvObject_C*>(data)->As<qorvValDef_C>();
    if (def && def->GetValueType() == valueType && SysWcsEqual(def->GetName(), name, false))
      return def;
  }
  return nullptr;
}

qorvValDef_C* PrjMgr_C::GetOrCreateValDef(qorvType_C* type, const char16_t* name, uint8_t valueType,
                                          bool hidden)
{
  if (qorvValDef_C* def = FindValDef(type, name, valueType))
    return def;
  if (!m_pPrjDB || !type || !name)
    return nullptr;
  return PrjDB_C::AddValDef(m_pPrjDB, name, type, valueType, hidden);
}
