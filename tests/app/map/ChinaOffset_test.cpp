// ChinaOffset_test.cpp: the China map offset table and lookup.  The generated rows are
// checked against data/gcj02_coordtransform.csv, the positions that the npm package
// coordtransform (an implementation independent of our generator) gives for every
// reference point; gcj02_reference.js wrote it.  The committed table must also be
// exactly what tools/gen_china_offset_table.py writes.
#include "app/map/ChinaOffset.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace
{

// Expected values for one table row. The fields follow the table's columns: lon, lat, then the
// latitude offset before the longitude offset.
struct FixedRow_S {
  int row;
  double lon, lat, dLat, dLon;
};

// Rows whose values the table holds as given rather than as generated. Rows 207 and 208 are
// identical.
const FixedRow_S kFixedRows[] = {
    {0, 120.59143, 23.96115, 0.0, 0.0},
    {1, 116.39786, 39.90312, 0.00135, 0.00615},
    {3, 121.4755, 31.23385, -0.00193, 0.00456},
    {4, 106.55355, 29.56029, -0.00289, 0.00371},
    {207, 112.99369, 28.19602, -0.00336, 0.00556},
    {208, 112.99369, 28.19602, -0.00336, 0.00556},
    {367, 82.06946, 44.89719, 0.00112, 0.00912},
};

bool i_IsFixed(int row)
{
  for (const FixedRow_S& f : kFixedRows)
    if (f.row == row)
      return true;
  return false;
}

// One line of the reference file: the row, its point and the GCJ-02 position of it.
struct Reference_S {
  int row = -1;
  double lon = 0, lat = 0, gcjLon = 0, gcjLat = 0;
};

// Commas are turned into spaces so the stream can read the fields. A quoted field would not parse.
// The first line is skipped as a header.
std::vector<Reference_S> i_ReadReference()
{
  std::ifstream in(zvtest::TestDataPath("app/map/data/gcj02_coordtransform.csv"));
  std::vector<Reference_S> refs;
  std::string line;
  std::getline(in, line); // header
  while (std::getline(in, line)) {
    for (char& c : line)
      if (c == ',')
        c = ' ';
    std::istringstream fields(line);
    Reference_S r;
    // Column order: row, point lon, point lat, GCJ-02 lon, GCJ-02 lat.
    fields >> r.row >> r.lon >> r.lat >> r.gcjLon >> r.gcjLat;
    refs.push_back(r);
  }
  return refs;
}

} // namespace

// Exact double comparison: the table literals must equal these bit for bit.
TEST(ChinaOffsetTable, KeepsTheProgramsFixedRowsExactly)
{
  for (const FixedRow_S& f : kFixedRows) {
    SCOPED_TRACE(f.row);
    EXPECT_EQ(ChinaOffsetTable[f.row][0], f.lon);
    EXPECT_EQ(ChinaOffsetTable[f.row][1], f.lat);
    EXPECT_EQ(ChinaOffsetTable[f.row][2], f.dLat);
    EXPECT_EQ(ChinaOffsetTable[f.row][3], f.dLon);
  }
}

TEST(ChinaOffsetTable, IsWhatTheGeneratorWrites)
{
  const std::string script = zvtest::TestDataPath("../tools/gen_china_offset_table.py").string();
  // The generator prints the table to standard output. FirstDifference returns an empty string
  // when the two texts are the same, byte for byte.
  const std::string generated = zvtest::RunCapture("python3 '" + script + "' --stdout");
  ASSERT_FALSE(generated.empty()) << "python3 did not run the generator";
  const std::string committed =
      zvtest::ReadFileBytes(zvtest::TestDataPath("../app/map/ChinaOffsetTable.cpp"));
  EXPECT_EQ(zvtest::FirstDifference(generated, committed), "");
}

// One reference line per table row. Point positions must match exactly, while generated offsets
// may differ from the reference by up to 1e-5.
TEST(ChinaOffsetTable, GeneratedRowsMatchCoordtransform)
{
  const std::vector<Reference_S> refs = i_ReadReference();
  ASSERT_EQ(refs.size(), size_t(kChinaOffsetRowCount));
  std::set<std::pair<double, double>> points;
  int compared = 0, nearRow0 = 0;
  for (const Reference_S& r : refs) {
    SCOPED_TRACE(r.row);
    const double* row = ChinaOffsetTable[r.row];
    ASSERT_EQ(row[0], r.lon);
    ASSERT_EQ(row[1], r.lat);
    if (i_IsFixed(r.row))
      continue;
    points.insert({row[0], row[1]});
    // A zero offset is accepted only near row 0: within 2 degrees on both axes, the larger of the
    // two differences.
    if (row[2] == 0.0 && row[3] == 0.0) {
      // Taiwan: the tiles there are not shifted, as row 0 says.
      EXPECT_LT(
          std::fmax(std::fabs(row[0] - ChinaOffsetTable[0][0]), std::fabs(row[1] - ChinaOffsetTable[0][1])),
          2.0);
      ++nearRow0;
      continue;
    }
    EXPECT_NEAR(row[2], r.gcjLat - r.lat, 1e-5);
    EXPECT_NEAR(row[3], r.gcjLon - r.lon, 1e-5);
    ++compared;
  }
  EXPECT_EQ(points.size(), size_t(19 * 19)); // every grid point, each once
  EXPECT_GT(nearRow0, 0);
  EXPECT_EQ(compared + nearRow0, 19 * 19);
}

TEST(ChinaOffsetTable, FixedRowsAgreeWithTheTransformExceptRows0And367)
{
  for (const Reference_S& r : i_ReadReference()) {
    // Row 208 repeats row 207's values, so only 207 is checked.
    if (!i_IsFixed(r.row) || r.row == 208)
      continue;
    SCOPED_TRACE(r.row);
    const double errLat = std::fabs(ChinaOffsetTable[r.row][2] - (r.gcjLat - r.lat));
    const double errLon = std::fabs(ChinaOffsetTable[r.row][3] - (r.gcjLon - r.lon));
    // Rows 0 and 367 must stay more than 2e-4 from the transform on at least one axis. The other
    // fixed rows must agree within 2e-4.
    if (r.row == 0 || r.row == 367)
      EXPECT_GT(std::fmax(errLat, errLon), 2e-4);
    else
      EXPECT_LE(std::fmax(errLat, errLon), 2e-4);
  }
}

TEST(ChinaOffset, LookupFindsTheNearestRowWithinReach)
{
  // Lookup reach is strict: a row exactly 2.0 away is not found, but one 1e-9 nearer is. When rows
  // tie, the lower index wins, as with 207 and 208.
  const double edgeLon = ChinaOffsetTable[2][0] - 2.0; // exactly 2.0 west of rows 2 and 23
  struct Case_S {
    const char* what;
    double lon, lat;
    int row;
  } cases[] = {
      {"on a reference point", 116.39786, 39.90312, 1},
      {"beside it", 116.5, 39.8, 1},
      {"rows 207 and 208 are equal: the first wins", 112.99369, 28.19602, 207},
      {"on row 0", 120.59143, 23.96115, 0},
      {"Europe", 10.0, 50.0, -1},
      {"exactly 2.0 from the nearest rows", edgeLon, ChinaOffsetTable[2][1], -1},
      {"just inside 2.0", edgeLon + 1e-9, ChinaOffsetTable[2][1], 2},
      {"no position", std::nan(""), 39.9, -1},
  };
  for (const Case_S& c : cases)
    EXPECT_EQ(FindChinaOffsetRow(c.lon, c.lat), c.row) << c.what;
}

// ToMap adds the row's offsets: 116.39786 + 0.00615 = 116.40401 and 39.90312 + 0.00135 = 39.90447.
// Altitude passes through unchanged. FromMap takes them off again.
TEST(ChinaOffset, AddsAndSubtractsTheRowsOffsets)
{
  const GeoPoint_S beijing(116.39786, 39.90312, 55.0);
  const GeoPoint_S onMap = ChinaOffsetToMap(beijing);
  EXPECT_NEAR(onMap.m_lon, 116.40401, 1e-12);
  EXPECT_NEAR(onMap.m_lat, 39.90447, 1e-12);
  EXPECT_EQ(onMap.m_alt, 55.0);
  const GeoPoint_S back = ChinaOffsetFromMap(onMap);
  EXPECT_NEAR(back.m_lon, beijing.m_lon, 1e-12);
  EXPECT_NEAR(back.m_lat, beijing.m_lat, 1e-12);

  const GeoPoint_S paris(2.35, 48.85, 35.0), taipei(121.56, 25.04, 9.0);
  // With no row within reach, or a row whose offsets are zero, both directions return the point
  // unchanged.
  for (const GeoPoint_S& p : {paris, taipei}) { // no row, and row 0's zeros
    EXPECT_EQ(ChinaOffsetToMap(p), p);
    EXPECT_EQ(ChinaOffsetFromMap(p), p);
  }
}
