// RasterMapFile_test.cpp: the calibration file readers on their own: line reading,
// fields, numbers, and the .gmi and OziExplorer .map formats with their limits.  The
// .map fixtures are also read by gdalinfo, whose reference points must be ours.
#include "app/map/RasterMapFile.h"

#include <climits>
#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace
{

// Builds one OziExplorer point line: "Point" with the number in at least two digits, "xy", the
// pixel x and y, then latitude and longitude as degree, minute and hemisphere fields, then grid
// fields left blank and a CRLF; for example n = 3 gives a line starting "Point03,xy,".
std::string i_OziPoint(int n, const std::string& x, const std::string& y, const std::string& lat,
                       const std::string& lon)
{
  // Eight bytes hold "%02d" of every number used here, up to the three digits of 300 with the
  // terminator.
  char num[8];
  std::snprintf(num, sizeof num, "%02d", n);
  return "Point" + std::string(num) + ",xy," + x + "," + y + ",in, deg," + lat + "," + lon +
         ", grid,   ,           ,           ,N\r\n";
}

// The lines before the first point: signature, title, image path, a code line and the datum line;
// tests append a projection line or point lines directly.
const char kOziHead[] =
    "OziExplorer Map Data File Version 2.2\r\nTest\r\nC:\\maps\\test.png\r\n1 ,Map Code,\r\n"
    "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n";

} // namespace

// A line ends at "\n" or at the first byte that is not printable ASCII, whichever comes first, and
// whatever follows the cut up to the next "\n" is dropped rather than returned as the next line.
TEST(MapFileLineReader, CutsLinesAtTheFirstUnprintableByteAnd4095Bytes)
{
  const std::string longLine(5000, 'a');
  using namespace std::string_literals;
  // The "s" suffix makes a std::string that keeps the embedded NUL; a plain literal would end at
  // "nul" and lose the long line and "last".
  const std::string text = "one\r\ntwo\tthree\nx\xc3\xa9y\nnul\0after\n"s + longLine + "\nlast";
  MapFileLineReader_C lines(text);
  // The CR of "\r\n", the tab, the two UTF-8 bytes of the accented letter and the NUL each cut
  // their line, and none of them produces an extra empty line.
  const char* expected[] = {"one", "two", "x", "nul"};
  for (const char* e : expected)
    EXPECT_EQ(lines.ReadLine(), e);
  // The rest of a long line comes as the next line.
  EXPECT_TRUE(lines.ReadLine() == std::string(4095, 'a'));
  // 4095 + 905 = 5000, so a line longer than the limit is split without losing any byte.
  EXPECT_TRUE(lines.ReadLine() == std::string(905, 'a'));
  EXPECT_EQ(lines.ReadLine(), "last"); // no line end at the end of the file
  // Once the text is used up, every further call returns an empty string.
  EXPECT_EQ(lines.ReadLine(), "");
  EXPECT_EQ(lines.ReadLine(), "");
}

// Empty fields are dropped while spaces inside non-empty fields are kept, so ",,," gives no fields
// at all.
TEST(MapFileFields, SplitAndNumbers)
{
  EXPECT_EQ(SplitMapFields(";;12; 34 ;;5.5;", ';'), (std::vector<std::string>{"12", " 34 ", "5.5"}));
  EXPECT_EQ(SplitMapFields(",,,", ','), std::vector<std::string>{});

  // MapFieldInt skips leading spaces, takes an optional sign and digits, and stops at the first
  // other character ("12.9" gives 12); no digits gives 0, and values past the int range clamp to
  // INT_MAX or INT_MIN.
  const struct {
    const char* text;
    int value;
  } ints[] = {{" 42x", 42},
              {"-7", -7},
              {"+5", 5},
              {"abc", 0},
              {"", 0},
              {"  ", 0},
              {"2147483647", INT_MAX},
              {"99999999999999999999", INT_MAX},
              {"-99999999999999999999", INT_MIN},
              {"12.9", 12}};
  for (const auto& c : ints)
    EXPECT_EQ(MapFieldInt(c.text), c.value) << c.text;

  // MapFieldReal reads digits with an optional fraction and exponent: an exponent with no digits
  // is ignored ("1e" gives 1), a comma ends the number ("1,5" gives 1), "nan" and "inf" are not
  // numbers and give 0, overflow gives an infinity and underflow gives 0.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } reals[] = {{" 30.0000", 30.0}, {"-.5e1", -5.0}, {".5", 0.5},      {"1e3x", 1000.0}, {"1e", 1.0},
               {"1e+", 1.0},       {"1,5", 1.0},    {"abc", 0.0},     {"-", 0.0},       {"nan", 0.0},
               {"inf", 0.0},       {"1e999", inf},  {"-1e999", -inf}, {"1e-999", 0.0}};
  for (const auto& c : reals)
    EXPECT_EQ(MapFieldReal(c.text), c.value) << c.text;
  // Beyond the double range without an exponent.
  EXPECT_EQ(MapFieldReal("0." + std::string(400, '0') + "1"), 0.0);
  // Overflow and underflow apply to the whole digit string too: 1 followed by 400 zeros exceeds
  // the double range even after "e-10", since 1e390 is still too large.
  EXPECT_EQ(MapFieldReal("-1" + std::string(400, '0')), -inf);
  EXPECT_EQ(MapFieldReal("1" + std::string(400, '0') + "e-10"), inf);
}

TEST(GmiFile, ReadsPointsAndTheBorderCorners)
{
  MapFileCalib_S calib;
  std::string reason;
  ASSERT_TRUE(ParseGmiFile("Calibration data file v1\r\nmaps\\alps.jpg\r\n800\r\n600\r\n"
                           "10;20;8.5;47.25\r\n790;590;9.5;46.75\r\nBorder\r\n47.3;8.4;46.7;9.6\r\n",
                           &calib, &reason));
  EXPECT_EQ(calib.image, "maps\\alps.jpg");
  EXPECT_EQ(calib.width, 800);
  EXPECT_EQ(calib.height, 600);
  // The two listed points come first, followed by the two border corners.
  ASSERT_EQ(calib.points.size(), 4u);
  const CalibPoint_S want[] = {
      {10, 20, 8.5, 47.25}, {790, 590, 9.5, 46.75}, {0, 0, 8.4, 47.3}, {800, 600, 9.6, 46.7}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calib.points[i].x, want[i].x);
    EXPECT_EQ(calib.points[i].y, want[i].y);
    EXPECT_EQ(calib.points[i].lon, want[i].lon);
    EXPECT_EQ(calib.points[i].lat, want[i].lat);
  }

  // Only a "Border" line: the image corners are the two points.
  ASSERT_TRUE(ParseGmiFile("Calibration data file\nb.png\n800\n600\nBorder\n47;8;46;9\n", &calib, &reason));
  ASSERT_EQ(calib.points.size(), 2u);
  EXPECT_EQ(calib.points[1].x, 800);
  EXPECT_EQ(calib.points[1].lon, 9.0);
}

// Points are read in order until a line with fewer than four fields, so in the seventh case
// "2;2;9" ends the list and "3;3;9;45" is never read; a three-field Border line adds no corners.
TEST(GmiFile, SkipsBrokenFilesWithAReason)
{
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no calibration header"},
      {"Calibration file\nb.png\n8\n6\n1;1;8;47\n2;2;9;46\n", "no calibration header"},
      {"Calibration data file\n\n8\n6\n1;1;8;47\n2;2;9;46\n", "no image name"},
      {"Calibration data file\nb.png\n0\n6\n1;1;8;47\n2;2;9;46\n", "bad image size"},
      {"Calibration data file\nb.png\n8\n-6\n1;1;8;47\n2;2;9;46\n", "bad image size"},
      {"Calibration data file\nb.png\n8\n6\n1;1;8;47\n", "fewer than 2 points"},
      {"Calibration data file\nb.png\n8\n6\n1;1;8;47\n2;2;9\n3;3;9;45\n", "fewer than 2 points"},
      {"Calibration data file\nb.png\n8\n6\nBorder\n47;8;46\n", "fewer than 2 points"},
  };
  for (const auto& c : cases) {
    MapFileCalib_S calib;
    std::string reason;
    EXPECT_FALSE(ParseGmiFile(c.text, &calib, &reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
}

// The point limit counts border corners as well.
TEST(GmiFile, ReadsAtMost256Points)
{
  std::string points;
  for (int i = 0; i < 300; ++i)
    points += std::to_string(i) + ";" + std::to_string(i) + ";8." + std::to_string(i) + ";47\n";
  MapFileCalib_S calib;
  std::string reason;
  ASSERT_TRUE(ParseGmiFile("Calibration data file\nb.png\n800\n600\n" + points, &calib, &reason));
  EXPECT_EQ(calib.points.size(), 256u);

  // 255 points and a border: only the first corner still fits.
  std::string first255 = points.substr(0, points.find("255;255"));
  ASSERT_TRUE(ParseGmiFile("Calibration data file\nb.png\n800\n600\n" + first255 + "Border\n47;8;46;9\n",
                           &calib, &reason));
  ASSERT_EQ(calib.points.size(), 256u);
  EXPECT_EQ(calib.points.back().x, 0);
  EXPECT_EQ(calib.points.back().lat, 47.0);
}

// Point04 has blank pixel fields, so Point05 after it is ignored; "45, 30.0000,S" becomes -(45 +
// 30/60) = -45.5 and "9, 15.0000,W" becomes -9.25.
TEST(OziMapFile, ReadsPointsUpToTheFirstEmptySlot)
{
  const std::string text = std::string(kOziHead) + "Map Projection,Latitude/Longitude,PolyCal,No\r\n" +
                           i_OziPoint(1, "    0", "    0", "  45, 30.0000,S", "   9, 15.0000,W") +
                           i_OziPoint(2, "  799", "    0", "  45, 30.0000,S", "   9,  5.0000,W") +
                           i_OziPoint(3, "    0", "  599", "  44, 50.0000,N", "   9, 15.0000,E") +
                           i_OziPoint(4, "     ", "     ", "    ,        ,N", "    ,        ,E") +
                           i_OziPoint(5, "  100", "  100", "  44, 50.0000,N", "   9, 15.0000,E") +
                           "Projection Setup,,,,,,,,,,\r\n";
  MapFileCalib_S calib;
  std::string reason;
  ASSERT_TRUE(ParseOziMapFile(text, &calib, &reason)) << reason;
  EXPECT_EQ(calib.image, "C:\\maps\\test.png");
  ASSERT_EQ(calib.points.size(), 3u);
  EXPECT_EQ(calib.points[0].lat, -45.5);
  EXPECT_EQ(calib.points[0].lon, -9.25);
  EXPECT_EQ(calib.points[1].x, 799);
  // 44 degrees 50 minutes is 44.8333..., which has no exact double value, so the check allows a
  // small difference.
  EXPECT_NEAR(calib.points[2].lat, 44.0 + 50.0 / 60.0, 1e-15);
  EXPECT_EQ(calib.points[2].y, 599);
}

// The fourth case shows that an empty line before Point01 ends the search; in the sixth, a blank
// Point01 stops reading at once; in the seventh, Point02 lacks its longitude hemisphere and is
// dropped.
TEST(OziMapFile, SkipsBrokenFilesWithAReason)
{
  const std::string p1 = i_OziPoint(1, "0", "0", "45,30,N", "9,15,E");
  const std::string p2 = i_OziPoint(2, "99", "0", "45,30,N", "9,25,E");
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"OziExplorer Map Data\r\nT\r\nx.png\r\n" + p1 + p2, "no OziExplorer header"},
      {"OziExplorer Map Data File Version 2.2\r\n\r\nx.png\r\n" + p1 + p2, "no map title"},
      {"OziExplorer Map Data File Version 2.2\r\nT\r\n\r\n" + p1 + p2, "no image path"},
      {"OziExplorer Map Data File Version 2.2\r\nT\r\nx.png\r\nWGS 84\r\n\r\n" + p1 + p2, "no Point01 line"},
      {"OziExplorer Map Data File Version 2.2\r\nT\r\nx.png\r\nWGS 84\r\n", "no Point01 line"},
      {std::string(kOziHead) + i_OziPoint(1, "   ", "   ", "45,30,N", "9,15,E") + p2, "fewer than 2 points"},
      {std::string(kOziHead) + p1 + "Point02,xy,99,0,in, deg,45,30,N,9,25\r\n", "fewer than 2 points"},
  };
  for (const auto& c : cases) {
    MapFileCalib_S calib;
    std::string reason;
    EXPECT_FALSE(ParseOziMapFile(c.text, &calib, &reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
}

// Point i has x = i, so the last point kept has x = 256; taking i % 60 keeps the minute field
// below 60.
TEST(OziMapFile, ReadsAtMost256Points)
{
  std::string text = kOziHead;
  for (int i = 1; i <= 300; ++i)
    text += i_OziPoint(i, std::to_string(i), "5", "45,30,N", "9," + std::to_string(i % 60) + ",E");
  MapFileCalib_S calib;
  std::string reason;
  ASSERT_TRUE(ParseOziMapFile(text, &calib, &reason));
  EXPECT_EQ(calib.points.size(), 256u);
  EXPECT_EQ(calib.points.back().x, 256);
}

// gdalinfo lists a .map file's reference points as GCPs, or, when they fit an affine
// transform exactly, as an origin and pixel size; either way our points must agree.
TEST(OziMapFile, AgreesWithGdalinfoOnTheFixtures)
{
  // Without gdalinfo on the PATH the test is skipped rather than failed.
  if (zvtest::RunCapture("command -v gdalinfo").empty())
    GTEST_SKIP() << "gdalinfo (gdal-bin) is not installed";
  for (const char* name : {"three_points.map", "south_west.map"}) {
    SCOPED_TRACE(name);
    const auto file = zvtest::TestDataPath(std::string("app/map/data/") + name);
    MapFileCalib_S calib;
    std::string reason;
    ASSERT_TRUE(ParseOziMapFile(zvtest::ReadFileBytes(file), &calib, &reason)) << reason;
    // The path is single-quoted for the shell, and stderr is merged so that gdalinfo's errors
    // appear in the output printed when the size check fails.
    const std::string info = zvtest::RunCapture("gdalinfo '" + file.string() + "' 2>&1");
    // Matches lines of the form "(pixel,line) -> (x,y," and captures pixel, line, longitude and
    // latitude; stoi keeps only the integer part of the pixel values.
    const std::regex gcp(R"(\(([-0-9.e]+),([-0-9.e]+)\) -> \(([-0-9.e]+),([-0-9.e]+),)");
    std::vector<CalibPoint_S> gdal;
    for (std::sregex_iterator it(info.begin(), info.end(), gcp), end; it != end; ++it)
      gdal.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    std::smatch m;
    // Without GCPs, each of our points is mapped through gdalinfo's origin and pixel size, giving
    // lon = originX + x * sizeX and lat = originY + y * sizeY.
    if (gdal.empty() &&
        std::regex_search(
            info, m,
            std::regex(
                R"(Origin = \(([-0-9.e]+),([-0-9.e]+)\)\s+Pixel Size = \(([-0-9.e]+),([-0-9.e]+)\))"))) {
      for (const CalibPoint_S& p : calib.points)
        gdal.push_back(
            {p.x, p.y, std::stod(m[1]) + p.x * std::stod(m[3]), std::stod(m[2]) + p.y * std::stod(m[4])});
    }
    // The counts must match before the points are compared pair by pair in order.
    ASSERT_EQ(gdal.size(), calib.points.size()) << info;
    for (size_t i = 0; i < gdal.size(); ++i) {
      EXPECT_EQ(calib.points[i].x, gdal[i].x);
      EXPECT_EQ(calib.points[i].y, gdal[i].y);
      // Allows for the rounding in gdalinfo's printed decimals.
      EXPECT_NEAR(calib.points[i].lon, gdal[i].lon, 1e-9);
      EXPECT_NEAR(calib.points[i].lat, gdal[i].lat, 1e-9);
    }
  }
}
