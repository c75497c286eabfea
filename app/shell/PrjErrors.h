// PrjErrors.h: the project manager's error codes turned into the messages the user
// sees, and the note of a write that found the disk full.  Headless shell layer; used by
// the project document, the project commands and the commands that write the user's
// files (exports, a log download, a raster map, the icon pool).
// Codes 1 to 24 are the project manager's one numbering; 0 and unknown codes show
// nothing.  The messages are string-table texts (LoadLocalizedString) in the interface
// language; "%s" in a message is filled with a path or a project name.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

// The message of a code with "%s" still in it; empty for 0 and unknown codes.
zqStrW_C GetPrjMgrErrorMessage(int32_t code);
// The message with its "%s" filled by text (null counts as ""); empty for no message.
zqStrW_C FormatPrjMgrError(const char16_t* text, int32_t code);
// Shows the filled message in an error message box (OK); nothing for 0 or an unknown
// code.  Returns true when a message was shown.
bool ReportPrjMgrError(const char16_t* text, int32_t code);
// The message that the disk is full, "%s" filled with the path where there was no room.
zqStrW_C FormatDiskFullError(const char16_t* path);
// For a project manager operation that just failed with code: the disk-full message when
// the manager says it ran out of disk space (PrjMgr_C::GetDiskFullPath), else
// ReportPrjMgrError's message.  Returns true when a message was shown.
bool ReportPrjMgrFailure(const char16_t* text, int32_t code);

// ---- A write that found the disk full ------------------------------------------------
// Writers outside the project manager (the export side file, the HTML export's files
// folder, a log download's dump, a raster map's tiles) note where a write failed because
// the disk was full; the command that reports the failure then shows the disk-full
// message with that path in place of its own. A command clears the note before it starts
// such work; the first note after the clear is kept (later failures follow from it). One
// note for the process, safe to note from any thread. The clear also starts the open
// project's working-database note afresh (PrjMgr_C::ForgetWorkingCopyFull; UI thread).
void ClearDiskFullNote();
// Notes path when err is a full disk's error number (PrjIsDiskFullError); true then.
bool NoteIfDiskFull(int err, const zqStrW_C& path);
// Notes path as where the disk was full (a caller that learnt it otherwise, from SQLite).
void NoteDiskFull(const zqStrW_C& path);
// Notes the open project's working folder when its database could not be written for a
// full disk since the last clear (PrjMgr_C::IsWorkingCopyFull); true then.
bool NoteIfWorkingCopyFull();
// The path noted since the last clear; "" for none.
zqStrW_C GetDiskFullNote();
// The message for a write that failed: the disk-full message for the note when there is
// one, else message.
zqStrW_C WriteFailureMessage(const zqStrW_C& message);
// Shows the disk-full message for the note in an error message box; false (nothing shown)
// when nothing is noted.
bool ReportDiskFullNote();
// For a write of the user's that failed with a project error code: the disk-full message
// when one is noted, else ReportPrjMgrError's.  Returns true when a message was shown.
bool ReportWriteFailure(const char16_t* text, int32_t code);
