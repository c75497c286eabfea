// PrjMgr_C.h: the project manager, owner of the one open project. It knows the working
// root (per-user data folder "ActiveProject") and the workspace (one folder per saved
// project), creates, opens, saves, saves under another name, closes, deletes, exports
// and imports projects, and hands everybody the open project's file object, data object,
// name and working-copy folder.
// Project layer (headless); start-up sets it up, the project commands and the document
// drive it, most commands ask it for the open project. A project is never edited in
// place: opening copies it into a locked working copy, saving copies it back. Every
// operation returns 0 or a project error code (kPrjErr*); names that become folder
// names are checked (IsValidItemName) and a bad one gives kPrjErrBadName.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/ImageGridList_S.h"
#include "projdb/project/StrPairArray_S.h"
#include "projdb/project/WorkCopyLock_C.h"

class PrjDB_C;
class PrjFile_C;
class qorvType_C;
class qorvValDef_C;
struct ZipWriter_S;

// The project error codes (one numbering for the whole project layer; the document turns
// each into its message).
enum : int32_t {
  kPrjOk = 0,
  kPrjErrCopyFile = 1,
  kPrjErrCreateFolder = 2,
  kPrjErrCreateFile = 3,
  kPrjErrCreateMap = 4,
  kPrjErrDeleteFile = 5,
  kPrjErrDeleteMap = 6,
  kPrjErrDeleteProject = 7,
  kPrjErrDeleteTemplate = 8,
  kPrjErrBadName = 9,
  kPrjErrIconExists = 10,
  kPrjErrNotFolder = 11,
  kPrjErrLoadLibrary = 12,
  kPrjErrMoveFile = 13,
  kPrjErrNoProject = 14,
  kPrjErrOpenProject = 15,
  kPrjErrProjectExists = 16,
  kPrjErrNoSuchProject = 17,
  kPrjErrRenameProject = 18,
  kPrjErrRenameFolder = 19,
  kPrjErrSaveProject = 20,
};

// True for the system's error numbers of a full disk (or of the user's full share of it).
inline bool PrjIsDiskFullError(int err)
{
  return err == ENOSPC || err == EDQUOT;
}

// Hooks that start-up installs; null does nothing.
// The debug trace: each step of creating a project passes its name.
using PrjMgrTraceFn = void (*)(const char16_t* step);
extern PrjMgrTraceFn PrjMgrTraceHook;
// The plain message box (OK only) shown when creating a project failed six times.
using PrjMgrMessageFn = void (*)(const char16_t* text);
extern PrjMgrMessageFn PrjMgrMessageHook;
// The map views' conversion of an older project's "image" folder into image grids
// (project folder with a trailing slash); true when every image was converted.
using PrjMgrImageGridFn = bool (*)(const char16_t* projectFolder);
extern PrjMgrImageGridFn PrjMgrImageGridHook;

// What the manager needs of the application's document: its modified flag.
class PrjMgrDoc_V
{
public:
  virtual ~PrjMgrDoc_V() = default;
  virtual bool IsModified() const = 0;
  virtual void SetModifiedFlag(bool modified) = 0;
};

// Subfolders of every project folder and the two data files.
inline constexpr const char16_t* kPrjDescFile = u"qjuser.qjx";
inline constexpr const char16_t* kPrjDBFile = u"qjuser.poi";
// The note in a working copy that holds changes not yet saved: the project's name and
// its project file, one line each (UTF-8).
inline constexpr const char16_t* kPrjUnsavedNote = u"qjuser.unsaved";

// A working copy left by a run that ended without saving its changes.
struct UnsavedCopy_S {
  zqStrW_C folder;      // the copy under the working root, no trailing slash
  zqStrW_C name;        // the project it is a copy of
  zqStrW_C projectFile; // the project file the document had ("" when none)
};

class qorvSqlConn_C;

class PrjMgr_C
{
public:
  // The program's manager, made on first use and destroyed at exit (which closes the
  // open project). Tests may make managers of their own.
  static PrjMgr_C* GetInstance();
  PrjMgr_C();
  ~PrjMgr_C();
  PrjMgr_C(const PrjMgr_C&) = delete;
  PrjMgr_C& operator=(const PrjMgr_C&) = delete;

  // ---- Set-up (start-up, once) ----
  // InitFolders on the per-user data folder, then SetWorkspaceFolder with workspace, or
  // GetDefaultWorkspaceFolder when it is null or empty. Returns SetWorkspaceFolder's code.
  int32_t InitPrjMgr(const char16_t* workspace);
  // The option Workspace_Location, else "ZelvoranV4_Workspace" in the documents folder,
  // else "ZelvoranV4_Workspace" in the home folder.
  static zqStrW_C GetDefaultWorkspaceFolder();
  // dataFolder: the per-user data root. Points the system icon pool at {data}/icon/
  // (seeded from the shipped pool when empty), makes {data}/ActiveProject and removes
  // the working copies left there that no running program holds.
  void InitFolders(const char16_t* dataFolder);
  // 11 when the path is a file; creates the folder (one level) when missing; 2 when there
  // is still no folder; else stores it (absolute, with a trailing slash) and gives 0.
  // Side files and staging folders that a killed program left in the workspace and its
  // project folders, and that no running program holds, are removed.
  int32_t SetWorkspaceFolder(const char16_t* path);
  static void Trace(const char16_t* step);

  // ---- Access ----
  zqStrW_C GetWorkspaceFolder() const { return m_workspaceFolder; }
  zqStrW_C GetProgramFolder() const { return m_programFolder; }
  zqStrW_C GetActiveRoot() const { return m_activeRoot; }
  zqStrW_C GetActiveProjectName() const { return m_projectName; }
  // The working copy, with a trailing slash ("" when none).
  zqStrW_C GetActiveProjectFolder() const { return m_workFolder; }
  // The open project's saved folder {workspace}/{name} (no trailing slash).
  zqStrW_C GetSavedProjectFolder() const { return m_savedFolder; }
  PrjFile_C* GetPrjFile() const { return m_pPrjFile.get(); }
  PrjDB_C* GetPrjDB() const { return m_pPrjDB; }
  void SetActiveDoc(PrjMgrDoc_V* doc) { m_pActiveDoc = doc; }
  PrjMgrDoc_V* GetActiveDoc() const { return m_pActiveDoc; }
  // The workspace holds a subfolder of exactly that name (files do not count).
  bool IsProjectExist(const char16_t* name) const;
  // The last "*.bin" file of the working copy in path order; "" when none.
  zqStrW_C GetRawLogFile() const;

  // ---- Projects ----
  // Creates an empty project (replacing a workspace project of that name) and opens it;
  // name may change to a free one. Null with the code on failure.
  PrjFile_C* CreateProject(zqStrW_C& name, int32_t& code);
  // Closes the open project and opens the workspace project in a new working copy. The
  // saved database is settled first (PrjSettleDatabase: a journal a crash left beside it
  // is rolled back; 15 when it cannot be) and the copy's database is checked
  // (PrjDatabaseQuickCheck); a damaged one still opens as far as it can be read, and
  // IsOpenProjectDamaged tells.
  PrjFile_C* OpenProject(const char16_t* name, int32_t& code);
  bool IsOpenProjectDamaged() const { return m_pPrjDB && m_bDamaged; }
  // The integrity check of a project that is to be packed: the open project's result of
  // its open, else the saved database's check now. False for no such project.
  bool IsProjectDatabaseSound(const char16_t* name) const;
  // Copies the working copy back to the saved folder (nothing when the document is not
  // modified): 0, 20 when the database cannot be committed (or the saved one, left torn
  // by another program, cannot be rolled back), 1 when a copy failed.
  int32_t SaveProject();
  // Copies the working state to a new workspace project and opens that: 9, 16, 14, a
  // copy code (the target is removed again), 5, 15.
  PrjFile_C* SaveProjectAs(const char16_t* newName, int32_t& code);
  // Unsaved changes are lost, unless KeepUnsavedAtClose came first. 0, or 5 when the
  // working copy cannot be deleted.
  int32_t CloseActiveProject();
  // Closes it first when it is the open project: 0, 9, 17, 7.
  int32_t DeleteProject(const char16_t* name);

  // ---- Unsaved changes (kept in the working copy until saved or discarded) ----
  // Writes the open copy's unsaved note (unsaved) or removes it; nothing without a
  // working copy.
  void SetWorkingCopyUnsaved(bool unsaved, const char16_t* projectFile);
  // Commits the open database's changes into the working copy, so that a run that ends
  // abnormally leaves them there; true when nothing was pending or the commit worked.
  bool CommitWorkingCopy();
  // The working copies with an unsaved note that no running program holds, newest first.
  std::vector<UnsavedCopy_S> FindUnsavedCopies() const;
  // Opens such a copy in place as the project (closing the open one): its saved folder
  // is the workspace project of its name. Null with kPrjErrOpenProject (or
  // kPrjErrBadName) when it cannot be opened, or in an unattended run; the copy is
  // then left as it was.
  PrjFile_C* OpenUnsavedCopy(const UnsavedCopy_S& copy, int32_t& code);
  // Deletes such a copy (only under the working root, only when no one holds it, never
  // in an unattended run).
  void DiscardUnsavedCopy(const UnsavedCopy_S& copy);
  // A run nobody watches (zvtool) neither opens nor deletes a copy another run left
  // unsaved: only the window program's start asks the user about them. Set before
  // start-up.
  void SetUnattended(bool unattended) { m_bUnattended = unattended; }
  bool IsUnattended() const { return m_bUnattended; }
  // The next close nobody was asked about (a session that ends) commits the open copy's
  // changes and leaves the copy in place when it holds unsaved changes, so that the next
  // start offers them back as after a crash.
  void KeepUnsavedAtClose() { m_bKeepUnsaved = true; }

  // ---- Project files (.qjm) ----
  // Packs the workspace project, or the open project (with its unsaved changes) when the
  // name is the open project's, into a zip file at filePath. The file is replaced whole
  // or not at all: 0; 9 bad name; 14 no name; 17 no such project; 1 copying the open
  // project's state failed; 3 the archive cannot be written (or a saved database left
  // torn cannot be rolled back); 5 the temporary folder cannot be deleted afterwards
  // (the file has been written).
  int32_t ExportProjectFile(const char16_t* name, const char16_t* filePath);
  // Unpacks a project file (zip or archive container) into a workspace project named
  // givenName, or after the file, replacing a project of that name, and returns the
  // name. Nothing is written outside the new project folder, and an existing project is
  // replaced only after the file unpacked completely. Codes: 0; 9 bad name; 15 the file
  // cannot be read or holds a refused or damaged entry; 2 no free name.
  // Before anything is written, the file's directory is checked against what an import
  // may unpack (PrjArchiveCheck.h), and before the old project goes, the unpacked copy
  // must open (PrjFolderOpens).
  zqStrW_C ImportProjectFile(const char16_t* filePath, const char16_t* givenName, int32_t& code);
  // Why the last import was refused, for the user ("" when there is nothing to add to
  // the code).
  zqStrW_C GetImportProblem() const { return m_importProblem; }
  // Where the last create, open, save, save-as, export, import or recovery that failed
  // ran out of disk space: the folder or file it could not write (no trailing slash);
  // "" when it did not fail for that. The document then says the disk is full, with this
  // path, in place of the code's own message.
  zqStrW_C GetDiskFullPath() const { return m_diskFullPath; }
  // The open project's working database could not be written since the open (or the last
  // ForgetWorkingCopyFull) because its disk was full (SQLite said so): for callers whose
  // own change of the project failed.
  bool IsWorkingCopyFull() const;
  // Starts IsWorkingCopyFull afresh, so that a full disk met by an earlier command is not
  // taken for the reason of a later one's failure.
  void ForgetWorkingCopyFull();

  // ---- Object operations on the open project ----
  qorvType_C* GetOrCreateType(uint8_t targetType, const char16_t* name);
  // The attribute definition of a type by name and value type; null when it has none.
  qorvValDef_C* FindValDef(qorvType_C* type, const char16_t* name, uint8_t valueType);
  qorvValDef_C* GetOrCreateValDef(qorvType_C* type, const char16_t* name, uint8_t valueType, bool hidden);

  // ---- Project folders ----
  bool CreateProjectFolder(const char16_t* workspace, const char16_t* name);
  // Fills a new project folder with the working state: 0, 2 (folder), 1 (a copy).
  int32_t CopyWorkingProjectTo(const char16_t* targetFolder);
  // Converts an older saved project's "image" folder (through PrjMgrImageGridHook) and
  // deletes it once every image was converted; without the hook nothing changes.
  void UpgradeImageFolder(const char16_t* name);
  void ApplyProjectFolders(const char16_t* workFolder);
  void SaveAttachments();
  bool CopyAttachmentsTo(const char16_t* targetFolder) const;
  zqStrW_C GetAttachmentPath(const char16_t* name) const;
  ImageGridList_S& GetImageGridList() { return m_imageGridList; }
  const StrPairArray_S& GetAttachList() const { return m_attachList; }
  zqStrW_C GetWorkAttachFolder() const { return m_workAttachFolder; }
  zqStrW_C GetSavedAttachFolder() const { return m_savedAttachFolder; }

private:
  PrjFile_C* i_CreateAttempt(zqStrW_C& name, int32_t& code);
  zqStrW_C i_ReplaceProject(const zqStrW_C& name);
  void i_AddDefaultTypes();
  zqStrW_C i_MakeWorkingCopy(const zqStrW_C& name);
  void i_DiscardWorkingCopy(const zqStrW_C& folder);
  void i_RemoveLeftoverCopies();
  zqStrW_C i_ProjectFolder(const char16_t* name) const;
  zqStrW_C i_ExportTempName(const zqStrW_C& name) const;
  int32_t i_PackFolder(const zqStrW_C& sourceFolder, const char16_t* filePath);
  zqStrW_C i_FreeImportName(const zqStrW_C& name) const;
  int32_t i_UnpackForImport(const char16_t* filePath, const zqStrW_C& stage, const zqStrW_C& target);
  uint64_t i_FreeWorkspaceBytes() const;
  std::string i_WorkspaceUtf8() const;
  void i_RemoveLeftoverSideFiles();
  // The side files and staging folders no program holds in a project folder or a
  // working copy (killed copies, exports, imports), down to its image grids' tiles.
  static void i_RemoveProjectLeftovers(const std::string& projectFolder);
  int32_t i_SaveDatabase();
  bool i_SaveDatabaseByLog();
  void i_NoteDiskFull(const zqStrW_C& path, bool full);
  static bool i_MatchChangeCounters(const zqStrW_C& savedDb, const zqStrW_C& workDb);
  static bool i_SameBytes(int a, int b, off_t size, const zqStrW_C& savedDb, const zqStrW_C& workDb);
  void i_WatchDatabases(const zqStrW_C& workFolder) const;
  void i_StopWatching(const zqStrW_C& workFolder) const;
  bool i_WorkEqualsSaved(const PrjFileStamp_S& savedStamp) const;
  bool i_SettleSavedDatabase(const zqStrW_C& saved);
  bool i_FillWorkingCopy(const zqStrW_C& copy, const zqStrW_C& saved);
  zqStrW_C i_ClosedCopyFolder() const;
  qorvSqlConn_C* i_WorkConn() const;

  zqStrW_C i_SoundListPath() const;

  std::unique_ptr<PrjFile_C> m_pPrjFile;
  PrjDB_C* m_pPrjDB = nullptr; // owned by m_pPrjFile
  zqStrW_C m_projectName;
  zqStrW_C m_workFolder; // with a trailing slash
  PrjMgrDoc_V* m_pActiveDoc = nullptr;
  zqStrW_C m_workspaceFolder; // with a trailing slash
  zqStrW_C m_programFolder;   // the per-user data root
  ImageGridList_S m_imageGridList;
  zqStrW_C m_workAttachFolder;
  StrPairArray_S m_attachList;
  zqStrW_C m_activeRoot; // no trailing slash
  zqStrW_C m_savedAttachFolder;
  zqStrW_C m_savedFolder; // no trailing slash
  WorkCopyLock_C m_lock;  // held while the working copy is open
  zqStrW_C m_importProblem;
  zqStrW_C m_diskFullPath;
  bool m_bDamaged = false; // the open project's database failed its integrity check
  bool m_bKeepUnsaved = false; // the next close keeps a working copy with unsaved changes
  bool m_bUnattended = false;  // nobody to ask: others' unsaved copies are left alone
  // Which saved database file the working copy last matched: a save replays the working
  // copy's changes on that file only while it is still the same (else it copies).
  PrjFileStamp_S m_savedDbStamp;
};

// The open project's placemark type "Place Mark" (target 9), made when missing. Needs an
// open project.
qorvType_C* GetPlaceMarkType();
// The project's first top-level line type (target 11), else a new "Route".
qorvType_C* GetRouteType(PrjDB_C* prj);

// Creates the folder (false when it exists or cannot be made) and its "imagegrid",
// "icon" and "attachfile"; true when all four were made.
bool CreateProjectSubFolders(const char16_t* folder);
// Copies "qjuser.qjx" and then "qjuser.poi" from source to target; true when both were
// copied, else false with errno saying why the first copy that failed did.
bool CopyProjectDataFiles(const char16_t* targetFolder, const char16_t* sourceFolder);
// Packs the folder (with its trailing slash) into the zip: entries named prefix/name,
// folders as folder entries followed by their contents; at level 1 a folder named
// "image" (letter case ignored) is left out; links to folders are never followed.
// Returns the zip writer's first failure (kZipOk when all went in), or kZipReadFailed
// when a folder cannot be listed.
int ZipAddFolderTree(ZipWriter_S* zip, const char16_t* folder, const char16_t* prefix, int level);
// Unpacks a project file (an archive container when it starts with the container's magic
// word, else a zip archive) into folder through the safe extractors: every entry name is
// checked before anything is written, nothing lands outside folder and no link is
// followed. kPrjOk, or kPrjErrOpenProject when the file cannot be read or holds a refused
// or damaged entry (a refused name writes nothing; a damaged entry may leave the entries
// before it, so the caller removes folder).
int32_t UnpackProjectFile(const char16_t* filePath, const char16_t* folder);
// True when the folder holds a description that parses and a database that opens and
// reads its type table (the database is opened and closed again; nothing is created).
bool PrjFolderOpens(const zqStrW_C& folder);
