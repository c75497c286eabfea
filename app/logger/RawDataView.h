// RawDataView.h: what the raw data manager shows and saves, without windows: the
// twenty grid columns (heading, width, the text of a record's cell), the dump it
// opens (the newest of the open project's working folder) and the CSV save through a
// side file renamed over the chosen file.  Headless logger layer; used by the raw
// data manager window (ui/CRawDataMgrDlg) and its tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/logger/LogFormat_S.h"
#include "app/logger/RawLogStore_C.h"
#include "base/zqSys/zqStrW_C.h"

inline constexpr int kRawGridColumnCount = 20;

// "Index", "RCR", "UTC Time", ... "Distance" and the width in pixels of a column.
const char* RawGridHeading(int col);
int RawGridColumnWidth(int col);

// The text of column col for the record at index (row index + 1 in column 0); the
// local time column is UTC + offsetMinutes.  Every field always has a text; the time
// columns of a record without time hold a lone blank.
void RawGridCellText(const RawLogRecord_S& record, int32_t index, int col, int32_t offsetMinutes,
                     std::string& out);

// The newest dump of the open project's working folder ("" when there is none).
zqStrW_C FindLastRawDump();

enum class RawCsvSave_E { kOk, kCannotCreate, kWriteFailed };

// Writes the store as CSV (RawLogStore_C::ExportCsv's lines) to a side file beside path
// and renames it over path.  An empty store writes an empty file.  kCannotCreate when
// the side file cannot be made; kWriteFailed (errorNo set, the old file kept) when a
// write, the sync or the rename fails.  The disk-full note (app/shell/PrjErrors.h) is
// cleared first and names path when the disk had no room for it.
RawCsvSave_E SaveRawCsvFile(const RawLogStore_C& store, const char16_t* path, const LogFormat_S& columns,
                            int32_t offsetMinutes, int& errorNo);
// Tells the user why SaveRawCsvFile failed: a full disk as such, with the file's path;
// else "Failed to open file!" when the file could not be made, and the system's reason
// for errorNo when a write failed.  Nothing for kOk.
void ReportRawCsvSave(RawCsvSave_E result, int errorNo);
