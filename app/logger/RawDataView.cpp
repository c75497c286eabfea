// RawDataView.cpp: the raw data manager's columns, dump and CSV save (RawDataView.h).
#include "app/logger/RawDataView.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "app/export/ExportFile.h"
#include "app/logger/LoggerSession_C.h"
#include "app/logger/RawLogFormat.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

struct i_Column_S {
  const char* heading;
  int width;
};

// The order of these entries is the column index used by RawGridCellText's switch, so the two must
// change together.
const i_Column_S kColumns[kRawGridColumnCount] = {
  {"Index", 50},  {"RCR", 50},       {"UTC Time", 130}, {"Local Time", 130}, {"Valid", 50},
  {"Latitude", 80}, {"N/S", 30},     {"Longitude", 80}, {"E/W", 30},        {"Height", 50},
  {"Speed", 50},  {"Heading", 50},   {"DSTA", 50},      {"DAGE", 50},       {"PDOP", 50},
  {"HDOP", 50},   {"VDOP", 50},      {"NSAT", 50},      {"SAT INFO", 130},  {"Distance", 70},
};

void i_DateTime(uint32_t utc, int32_t offsetMinutes, std::string& out)
{
  std::string date, time;
  RawFormatDateTime(utc, offsetMinutes, date, time);
  out = date + " " + time;
}

} // namespace

const char* RawGridHeading(int col)
{
  // An out-of-range column gives an empty heading here and a width of 0 below, not an error.
  return col >= 0 && col < kRawGridColumnCount ? kColumns[col].heading : "";
}

int RawGridColumnWidth(int col)
{
  return col >= 0 && col < kRawGridColumnCount ? kColumns[col].width : 0;
}

void RawGridCellText(const RawLogRecord_S& r, int32_t index, int col, int32_t offsetMinutes, std::string& out)
{
  // Latitude and longitude formatters fill two strings. Columns 5 and 7 keep the first and columns
  // 6 and 8 the second, and the other goes to `unused`.
  std::string unused;
  out.clear();
  switch (col) {
  // The row number is shown starting from 1. Widening to 64 bits keeps index + 1 from overflowing
  // at the largest int32 index.
  case 0: RawAppendInt(out, int64_t{index} + 1); break;
  case 1: RawFormatReason(r.m_reason, out); break;
  // The UTC column uses offset 0, and the local column uses the caller's offset.
  case 2: i_DateTime(r.m_utc, 0, out); break;
  case 3: i_DateTime(r.m_utc, offsetMinutes, out); break;
  case 4: RawFormatValid(r.m_valid, out); break;
  case 5: RawFormatLatitude(r.m_lat, out, unused); break;
  case 6: RawFormatLatitude(r.m_lat, unused, out); break;
  case 7: RawFormatLongitude(r.m_lon, out, unused); break;
  case 8: RawFormatLongitude(r.m_lon, unused, out); break;
  case 9: RawFormatFixed(r.m_height, 3, out); break;
  case 10: RawFormatFixed(r.m_speed, 3, out); break;
  case 11: RawFormatFixed(r.m_heading, 6, out); break;
  case 12: RawAppendInt(out, r.m_dsta); break;
  case 13: RawFormatFixed(r.m_dage, 2, out); break;
  // The DOP values are divided by 100 before being shown with two decimals.
  case 14: RawFormatFixed(r.m_pdop / 100.0, 2, out); break;
  case 15: RawFormatFixed(r.m_hdop / 100.0, 2, out); break;
  case 16: RawFormatFixed(r.m_vdop / 100.0, 2, out); break;
  case 17: RawFormatSatCounts(r.GetSatCounts(), out); break;
  case 18: RawFormatSatInfo(r, true, true, true, out); break;
  case 19: RawFormatFixed(r.m_distance, 2, out); break;
  // An unknown column leaves `out` empty, because it was cleared above.
  default: break;
  }
}

zqStrW_C FindLastRawDump()
{
  return FindLastDump(PrjMgr_C::GetInstance()->GetActiveProjectFolder());
}

namespace
{

// Rows one formatting task takes, and the most tasks that run at once: a large dump
// is formatted on several cores, a round at a time, and written in row order.
constexpr int32_t kRowsPerTask = 8192;
constexpr unsigned kMaxTasks = 4;

void i_FormatRows(const RawLogStore_C& store, int32_t from, int32_t to, const LogFormat_S& columns,
                  int32_t offsetMinutes, std::string& out)
{
  std::string line;
  // Cleared so a reused part string never keeps rows from an earlier round.
  out.clear();
  for (int32_t i = from; i < to; ++i) {
    RawLogStore_C::BuildCsvRow(store.At(i), i, columns, offsetMinutes, line);
    out += line;
    // Every row, the last included, ends in CR LF.
    out += "\r\n";
  }
}

} // namespace

RawCsvSave_E SaveRawCsvFile(const RawLogStore_C& store, const char16_t* path, const LogFormat_S& columns,
                            int32_t offsetMinutes, int& errorNo)
{
  errorNo = 0;
  // Cleared here so ReportRawCsvSave only reports a disk-full note raised by this save.
  ClearDiskFullNote();
  ExportSideFile_C file;
  // Zeroed so a failure that sets no errno can be told apart later, where EIO is used instead.
  errno = 0;
  if (!file.Open(path)) {
    errorNo = errno;
    return RawCsvSave_E::kCannotCreate;
  }
  const int32_t count = store.GetCount();
  std::string header;
  // An empty store gets no header, and an empty string is written.
  if (count > 0) {
    RawLogStore_C::BuildCsvHeader(columns, header);
    header += "\r\n";
  }
  bool ok = file.Write(header);
  // hardware_concurrency may return 0, so the count is kept between 1 and kMaxTasks (4).
  const unsigned tasks = std::max(1u, std::min(kMaxTasks, std::thread::hardware_concurrency()));
  std::vector<std::string> parts(tasks);
  // Each round covers tasks × 8192 rows. For example, with 40000 rows and 4 tasks, round one fills
  // parts 0 to 3 with rows 0 to 32767. Round two starts at 32768 and fills only part 0 with rows
  // 32768 to 39999, because part 1 would start at 40960, which is past the count.
  for (int32_t first = 0; ok && first < count; first += static_cast<int32_t>(tasks) * kRowsPerTask) {
    std::vector<std::future<void>> running;
    for (std::string& part : parts)
      part.clear();
    for (unsigned t = 0; t < tasks; ++t) {
      const int64_t from = first + int64_t{t} * kRowsPerTask;
      const auto to = static_cast<int32_t>(std::min<int64_t>(count, from + kRowsPerTask));
      if (from >= count)
        break;
      // Part 0 is formatted on the calling thread after the other tasks have been started.
      if (t == 0) // the first part on this thread
        continue;
      // `store`, `columns` and `parts` are passed by reference. They outlive the tasks, because
      // every task is joined before the round ends.
      running.push_back(std::async(std::launch::async, i_FormatRows, std::cref(store), static_cast<int32_t>(from), to,
                                   std::cref(columns), offsetMinutes, std::ref(parts[t])));
    }
    i_FormatRows(store, first, std::min(count, first + kRowsPerTask), columns, offsetMinutes, parts[0]);
    // get() waits for each task and rethrows any exception it raised.
    for (auto& r : running)
      r.get();
    // Parts are written in index order, so rows keep their order. The && stops further writes
    // after the first failure.
    for (const std::string& part : parts)
      ok = ok && file.Write(part);
  }
  // Commit is reached only when every write succeeded. Otherwise, or when Commit fails, the file
  // is discarded.
  if (!ok || !file.Commit()) {
    errorNo = errno != 0 ? errno : EIO;
    file.Discard();
    return RawCsvSave_E::kWriteFailed;
  }
  return RawCsvSave_E::kOk;
}

void ReportRawCsvSave(RawCsvSave_E result, int errorNo)
{
  // A pending disk-full note is reported instead of the generic messages.
  if (result == RawCsvSave_E::kOk || ReportDiskFullNote())
    return;
  if (result == RawCsvSave_E::kCannotCreate)
    ShellMessageBox(u"Failed to open file!", kMbOk);
  else
    ShellMessageBox(zqStrW_C::FromUtf8(std::strerror(errorNo)).GetText(), kMbOk | kMbIconError);
}
