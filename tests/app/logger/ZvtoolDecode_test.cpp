// ZvtoolDecode_test.cpp: "zvtool decode" against the decoder in this process: one line per
// accepted point with the same values (read back exactly), and the raw log CSV it writes
// byte for byte equal to the raw store's export with the same columns; an empty dump
// writes no CSV and fails; bad options are usage errors.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "LogToTracksTestUtil.h"
#include "app/logger/BinLogParser_C.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"
#include "tests/support/ZvTest.h"

using tracktest::RunCaptured;

namespace {

// Every separator splits, so empty fields are kept: "a,,b" gives three fields and "" gives one
// empty field.
std::vector<std::string> i_Split(const std::string& line, char sep)
{
  std::vector<std::string> f;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t c = line.find(sep, pos);
    f.push_back(line.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
    if (c == std::string::npos)
      return f;
    pos = c + 1;
  }
}

template <class T>
T i_Num(const std::string& s)
{
  T v{};
  // The whole text must parse with no error, so trailing characters fail the check. from_chars
  // reads the shortest round-trip text back exactly, which lets the callers compare floating
  // values with EXPECT_EQ.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << s;
  return v;
}

// The expected CSV comes from the in-process path: load the dump from memory into the store, then
// export it with the same columns and offset.
std::string i_Csv(const std::vector<uint8_t>& dump, const LogFormat_S& columns, int32_t offset)
{
  LogDumpMemory_C source(dump);
  RawLogStore_C store;
  store.LoadFromSource(source);
  zvtest::TempDir tmp;
  std::FILE* f = std::fopen((tmp / "x.csv").c_str(), "wb");
  store.ExportCsv(f, columns, offset);
  std::fclose(f);
  return zvtest::ReadFileBytes(tmp / "x.csv");
}

std::vector<uint8_t> i_Bytes(const char* rel)
{
  const std::string s = zvtest::ReadFileBytes(zvtest::FixturePath(rel));
  return {s.begin(), s.end()};
}

} // namespace

TEST(ZvtoolDecode, PrintsEveryAcceptedPointAsTheDecoderReadsIt)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  for (const char* rel : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"}) {
    const std::vector<uint8_t> dump = i_Bytes(rel);
    LogDumpMemory_C source(dump);
    LogPointList_C points;
    BinLogParser_C(source, 0).Decode(points);
    const auto r = RunCaptured({zvtool, "decode", zvtest::FixturePath(rel).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = tracktest::Lines(r.out);
    // The tool prints one line per point the decoder accepts, in the same order.
    ASSERT_EQ(static_cast<int32_t>(lines.size()), points.GetCount()) << rel;
    int buttons = 0;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
      const LogPoint_S& p = points.At(i);
      const std::vector<std::string> f = i_Split(lines[i], ',');
      // The seven fields are the time, latitude, longitude, height, speed, a field that is always
      // "1", and a text holding the button and waypoint flags.
      ASSERT_EQ(f.size(), 7u) << lines[i];
      zqTime_S t;
      int y, mo, d, h, mi, s;
      // The expected time is the point's Unix time as UTC fields, written with a trailing Z.
      ASSERT_TRUE(zqTime_S::FromUnixTime(p.m_time, t) && t.GetUtcFields(y, mo, d, h, mi, s, 0));
      char want[32];
      std::snprintf(want, sizeof want, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
      EXPECT_EQ(f[0], want);
      EXPECT_EQ(i_Num<double>(f[1]), p.m_lat);
      EXPECT_EQ(i_Num<double>(f[2]), p.m_lon);
      EXPECT_EQ(i_Num<float>(f[3]), p.m_height);
      EXPECT_EQ(i_Num<float>(f[4]), p.m_speed);
      EXPECT_EQ(f[5], "1");
      EXPECT_EQ(f[6].find("button") != std::string::npos, p.m_button != 0) << lines[i];
      EXPECT_EQ(f[6].find("waypoint") != std::string::npos, p.m_waypointMark != 0) << lines[i];
      buttons += p.m_button != 0;
    }
    // Each fixture must have a button point, so that the flag check covers both values.
    EXPECT_GT(buttons, 0) << rel;
  }
}

TEST(ZvtoolDecode, RawCsvIsTheRawStoresExportWithTheChosenColumns)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  zvtest::TempDir tmp;
  LogFormat_S basic(LogFormat_S::kPresetBasic);
  LogFormat_S picked;
  picked.SetUtc(true);
  picked.SetLatitude(true);
  picked.SetRcr(true);
  picked.SetDistance(true);
  struct {
    std::vector<std::string> extra;
    // Giving no column option means the all-columns preset. Column names may be given in mixed
    // case; DateTime, latitude, RCR and Distance must select the same fields as picked.
    const LogFormat_S columns;
    int32_t offset;
  } const cases[] = {
      {{}, LogFormat_S(LogFormat_S::kPresetAll), 0},  // the stored setting's default
      {{"--columns", "basic"}, basic, 0},
      {{"--columns=DateTime,latitude,RCR,Distance", "--offset", "120"}, picked, 120},
  };
  for (const char* rel : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"}) {
    for (const auto& c : cases) {
      // Every case writes the same path, and each run overwrites the previous file.
      const std::filesystem::path out = tmp / "raw.csv";
      std::vector<std::string> argv = {zvtool, "decode", zvtest::FixturePath(rel).string(), "--raw-csv",
                                       out.string()};
      argv.insert(argv.end(), c.extra.begin(), c.extra.end());
      const auto r = RunCaptured(argv);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const std::string got = zvtest::ReadFileBytes(out);
      EXPECT_EQ(got, i_Csv(i_Bytes(rel), c.columns, c.offset)) << rel;
      // The file must use CRLF line ends, not just match the reference.
      EXPECT_NE(got.find("\r\n"), std::string::npos);
    }
  }
}

TEST(ZvtoolDecode, EmptyDumpWritesNoCsvAndBadOptionsAreUsageErrors)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  zvtest::TempDir tmp;
  zvtest::WriteFileBytes(tmp / "empty.bin", "");
  const auto r = RunCaptured({zvtool, "decode", (tmp / "empty.bin").string(), "--raw-csv", (tmp / "e.csv").string()});
  // An empty dump exits with 1, prints nothing and creates no CSV.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(tmp / "e.csv"));
  // An unknown column name, an unknown family or a missing file argument is a usage error (2); a
  // dump that cannot be found exits with 1.
  EXPECT_EQ(RunCaptured({zvtool, "decode", (tmp / "empty.bin").string(), "--columns", "Nonsense"}).exitCode, 2);
  EXPECT_EQ(RunCaptured({zvtool, "decode", (tmp / "empty.bin").string(), "--family", "7"}).exitCode, 2);
  EXPECT_EQ(RunCaptured({zvtool, "decode"}).exitCode, 2);
  EXPECT_EQ(RunCaptured({zvtool, "decode", (tmp / "missing.bin").string()}).exitCode, 1);
}
