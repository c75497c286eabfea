// IconMgr.h: the two icon sets: the system icon pool (a per-user folder the user picks
// icons from, seeded from the shipped pool) and the project icon set (the open project's
// "icon" folder, whose additions and deletions wait in the working copy until a save).
// Project layer; bound and committed by the project manager, edited by the icon manager
// dialogs, the photo manager, the destinations and the map page. Icons are listed as
// {name, extension}; names compare exactly, except that a file is found by its name with
// or without extension.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/StrPairArray_S.h"

class IconMgr
{
public:
  virtual ~IconMgr() = default;

  // 0 on success, else a project error code.
  virtual int32_t DeleteIcon(const char16_t* name) = 0;
  // Resets list to the icons as {name, extension}; returns the count.
  virtual int32_t GetIconList(StrPairArray_S& list) = 0;
  // The icon's file; "" when there is none.
  virtual zqStrW_C GetIconFilePath(const char16_t* name) = 0;
  // GetIconFilePath of each name.
  virtual std::vector<zqStrW_C> GetIconFilePaths(const std::vector<zqStrW_C>& names);

  // The icon folder, with a trailing slash.
  const zqStrW_C& GetFolder() const { return m_folder; }

protected:
  zqStrW_C m_folder;
};

class SystemPoolIconMgr : public IconMgr
{
public:
  // The pool is the folder "icon" under the given folder (the per-user data root).
  void SetFolder(const char16_t* programFolder);

  // Deletes the pool file the name finds: 0, or 5 when there is none or it cannot go.
  int32_t DeleteIcon(const char16_t* name) override;
  int32_t GetIconList(StrPairArray_S& list) override;
  zqStrW_C GetIconFilePath(const char16_t* name) override;
  // From one listing of the folder.
  std::vector<zqStrW_C> GetIconFilePaths(const std::vector<zqStrW_C>& names) override;
};

class ProjectIconMgr : public IconMgr
{
public:
  enum : int32_t { kSaved = 0, kAdded = 1, kDeleted = 2 };

  // Binds the set to a working copy and its saved project folder: the saved "icon"
  // folder's files become the entries (state kSaved); not modified.
  void Bind(const char16_t* workingFolder, const char16_t* savedFolder);

  // Marks every entry of that name deleted (no file is touched before Commit); 0.
  int32_t DeleteIcon(const char16_t* name) override;
  // The entries not deleted.
  int32_t GetIconList(StrPairArray_S& list) override;
  // The first entry of the name that is not deleted: its saved or working file.
  zqStrW_C GetIconFilePath(const char16_t* name) override;

  bool HasIcon(const char16_t* name) const;
  // Copies the pool icon into the working icon folder under a free name (N, N1, N2 ...)
  // and returns that name; "" when the pool has no such icon, the name is not a valid
  // file name or the copy fails.
  zqStrW_C AddPoolIcon(const char16_t* poolIconName);
  // The icons a run added after its last save lie in its working icon folder alone. A
  // copy that run left (recovered after a crash) lists them again as they stood in that
  // run: named by their file's title, added, so what uses them finds them and the next
  // save copies them into the saved project. Call after Bind.
  void TakeWorkingIcons();
  // Applies the pending changes to the saved icon folder (added files copied in, deleted
  // ones removed); nothing when not modified. False when a step failed; the changes
  // then stay pending.
  bool Commit();
  // Copies the set as it stands (saved and added icons) into targetFolder.
  bool CopyToFolder(const char16_t* targetFolder) const;

  bool IsModified() const { return m_modified; }
  const zqStrW_C& GetSavedFolder() const { return m_savedIconFolder; }

private:
  zqStrW_C i_EntryFile(int32_t i) const;
  // The entry of that name (a new one when there is none) becomes {name, ext, added}.
  void i_MarkAdded(const zqStrW_C& name, const zqStrW_C& ext);

  zqStrW_C m_savedProjectFolder;
  zqStrW_C m_savedIconFolder; // with a trailing slash
  bool m_modified = false;
  StrPairArray_S m_entries; // {name, extension, state}
};

// The process's pool and project set, made on first use.
SystemPoolIconMgr* GetSystemPoolIconMgr();
ProjectIconMgr* GetProjectIconMgr();

// Fills an empty or missing pool folder with the shipped icons (the files of
// shippedFolder). True when the pool folder exists afterwards.
bool SeedIconPool(const char16_t* poolFolder, const char16_t* shippedFolder);

// The manager's folder already holds a file with the same name and extension.
bool IconMgr_IsIconFileExist(IconMgr* mgr, const char16_t* filePath);
// Copies the file into the manager's folder under its own name (replacing one of that
// name whole: a failed copy leaves the old file); returns the icon name (the file name
// without extension), "" on failure.
zqStrW_C IconMgr_ImportIconFile(IconMgr* mgr, const char16_t* sourcePath);
// Renames the icon's file (found by name with or without extension) to newName with its
// old extension: 0, 9 when newName is not a valid name or a file or folder of that name
// exists, 3 when the icon is not found or the move fails.
int32_t IconMgr_RenameIcon(IconMgr* mgr, const char16_t* oldName, const char16_t* newName);
