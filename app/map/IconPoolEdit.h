// IconPoolEdit.h: the icon manager's edits of an icon pool without a window: importing
// chosen image files (asking before one replaces a pooled file), deleting icons and
// renaming one, each failure shown as the project manager's error message for that file
// or name.  Headless map layer; CIconMgrDlg (ui/) and the main frame's "Import icons"
// command call it with the system pool, tests with a pool in their own ZELVORAN_HOME.
// The pool is per-user data outside any project: nothing here is journalled.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class IconMgr;

// The file-open dialog of the import: several image files that must exist.
struct FileDialog_S;
FileDialog_S IconImportFileDialog();

// Asks for the files to import, then imports them (ImportIconFiles); kIdOk, or kIdCancel
// when the file dialog was cancelled.
int32_t RunIconImport(IconMgr* pool);
// For each path in order: when the pool already holds a file of that name, asks string 31
// (OK/Cancel, question icon) and skips the file on Cancel; then copies it in, replacing the
// old file.  A failed copy shows code 3 for that path and the rest still import.  Returns
// how many files were copied.
int32_t ImportIconFiles(IconMgr* pool, const std::vector<zqStrW_C>& paths);

// Deletes every named icon (no question); each failure is shown with its code for that
// name.  Returns how many were deleted.
int32_t DeleteIcons(IconMgr* pool, const std::vector<zqStrW_C>& names);

// Renames an icon's file (extension kept); 0, or the code that was shown for newName
// (9: the name exists or is not a valid file name, 3: the move failed).  An empty old
// name changes nothing and gives 0.
int32_t RenamePoolIcon(IconMgr* pool, const zqStrW_C& oldName, const zqStrW_C& newName);
