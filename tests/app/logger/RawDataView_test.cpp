// RawDataView_test.cpp: the raw data manager without windows: the text of every grid
// column, time cells of a record without time, and the CSV save through a side file
// (same bytes as the store's own CSV, an empty dump saving an empty file, a folder that
// cannot take the file, a write failure keeping the old file); what the user is told of
// a failure, a full disk as such with the file's path.
#include "app/logger/RawDataView.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "LoggerTestUtil.h"
#include "app/shell/ShellUi_V.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ZvTest.h"

namespace
{

std::vector<std::string> i_Row(const RawLogRecord_S& r, int32_t index, int32_t offset)
{
  std::vector<std::string> cells(kRawGridColumnCount);
  for (int c = 0; c < kRawGridColumnCount; ++c)
    RawGridCellText(r, index, c, offset, cells[c]);
  return cells;
}

std::string i_StoreCsv(const RawLogStore_C& store, const LogFormat_S& columns, int32_t offset)
{
  zvtest::TempDir dir;
  std::FILE* f = std::fopen((dir / "ref.csv").c_str(), "wb");
  store.ExportCsv(f, columns, offset);
  std::fclose(f);
  return zvtest::ReadFileBytes(dir / "ref.csv");
}

std::vector<std::string> i_Messages()
{
  std::vector<std::string> out;
  for (const UiRecord_S& r : GetHeadlessUi()->GetRecords())
    out.push_back(r.text.ToUtf8());
  return out;
}

} // namespace

TEST(RawDataView, EveryColumnHasItsHeadingWidthAndText)
{
  const std::vector<std::string> want = {
    "43", "TB", "2009/03/09 09:05:07", "2009/03/09 18:05:07", "SPS", "33.50000000", "S",
    "151.25000000", "E", "25.125", "3.500", "270.500000", "7", "1.50", "1.23", "0.95", "0.70",
    " 7/12", "#05-45-120-38;12-10-300-00", "1234.57",
  };
  EXPECT_EQ(i_Row(logtest::RawSample(), 42, 540), want);
  EXPECT_STREQ(RawGridHeading(0), "Index");
  EXPECT_STREQ(RawGridHeading(18), "SAT INFO");
  EXPECT_EQ(RawGridColumnWidth(2), 130);
  EXPECT_EQ(RawGridColumnWidth(6), 30);
  EXPECT_STREQ(RawGridHeading(20), "");
}

TEST(RawDataView, RecordWithoutTimeShowsALoneBlankAndZeroFields)
{
  RawLogRecord_S none;
  const std::vector<std::string> row = i_Row(none, 0, 60);
  EXPECT_EQ(row[2], " ");
  EXPECT_EQ(row[3], " ");
  EXPECT_EQ(row[5], "0.00000000");
  EXPECT_EQ(row[6], "N");
  EXPECT_EQ(row[9], "0.000");
  EXPECT_EQ(row[17], " 0/ 0");
  EXPECT_EQ(row[18], "");
}

TEST(RawDataView, SaveWritesTheStoresCsvOverTheOldFileAndAnEmptyDumpAnEmptyFile)
{
  zvtest::TempDir dir;
  const auto path = dir / "out.csv";
  zvtest::WriteFileBytes(path, "old contents");
  RawLogStore_C store;
  LogFormat_S columns(LogFormat_S::kPresetBasic);
  columns.Set(kLogSid, true);
  int err = -1;
  const zqStrW_C wpath = zqStrW_C::FromUtf8(path.string());
  // An empty store: the old file is replaced by an empty one.
  EXPECT_EQ(SaveRawCsvFile(store, wpath.GetText(), columns, 0, err), RawCsvSave_E::kOk);
  EXPECT_EQ(zvtest::ReadFileBytes(path), "");
  // Enough records for several formatting rounds, the last one short.
  for (int i = 0; i < 4 * 8192 + 8192 + 100; ++i) {
    RawLogRecord_S r = logtest::RawSample();
    r.m_utc += static_cast<uint32_t>(i);
    store.Add(r);
  }
  EXPECT_EQ(SaveRawCsvFile(store, wpath.GetText(), columns, -300, err), RawCsvSave_E::kOk);
  EXPECT_EQ(zvtest::ReadFileBytes(path), i_StoreCsv(store, columns, -300));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST(RawDataView, SaveFailuresKeepTheOldFile)
{
  zvtest::TempDir dir;
  RawLogStore_C store;
  for (int i = 0; i < 2000; ++i)
    store.Add(logtest::RawSample());
  const LogFormat_S columns(LogFormat_S::kPresetAll);
  int err = 0;
  const zqStrW_C missing = zqStrW_C::FromUtf8((dir / "no such folder" / "x.csv").string());
  GetHeadlessUi()->ClearRecords();
  EXPECT_EQ(SaveRawCsvFile(store, missing.GetText(), columns, 0, err), RawCsvSave_E::kCannotCreate);
  ReportRawCsvSave(RawCsvSave_E::kCannotCreate, err);

  // Files may grow to 4 KiB only: the write fails part way (EFBIG).
  const auto path = dir / "keep.csv";
  zvtest::WriteFileBytes(path, "old contents");
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const zqStrW_C wpath = zqStrW_C::FromUtf8(path.string());
  const RawCsvSave_E result = SaveRawCsvFile(store, wpath.GetText(), columns, 0, err);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, RawCsvSave_E::kWriteFailed);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(zvtest::ReadFileBytes(path), "old contents");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  ReportRawCsvSave(result, err);
  EXPECT_EQ(i_Messages(), (std::vector<std::string>{"Failed to open file!", "File too large"}));
}

// A CSV the disk has no room for says that the disk is full and names the file, where it
// said "No space left on device"; the old file stays and no side file is left.
TEST(RawDataView, ASaveTheDiskHasNoRoomForSaysTheDiskIsFullAndWhere)
{
  zvtest::TempDir dir;
  zvtest::SmallDisk_C disk(dir / "stick", "1m");
  ZV_MOUNT_OR_SKIP(disk);
  RawLogStore_C store;
  for (int i = 0; i < 8000; ++i)
    store.Add(logtest::RawSample());
  const auto path = dir / "stick" / "raw.csv";
  zvtest::WriteFileBytes(path, "old contents");
  disk.FillLeaving(16 << 10);
  GetHeadlessUi()->ClearRecords();
  int err = 0;
  const RawCsvSave_E result = SaveRawCsvFile(store, zqStrW_C::FromUtf8(path.string()).GetText(),
                                             LogFormat_S(LogFormat_S::kPresetAll), 0, err);
  EXPECT_EQ(result, RawCsvSave_E::kWriteFailed);
  EXPECT_EQ(err, ENOSPC);
  ReportRawCsvSave(result, err);
  EXPECT_EQ(i_Messages(), (std::vector<std::string>{"The disk is full: there is no room left to write " +
                                                    path.string() + ". Please free some space on it and try again."}));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "stick"), {}), 2); // raw.csv, filler
}
