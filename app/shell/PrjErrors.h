// PrjErrors.h: the project manager's error codes turned into the messages the user
// sees.  Headless shell layer; used by the project document and the project commands.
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
