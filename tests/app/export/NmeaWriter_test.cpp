// NmeaWriter_test.cpp: the NMEA 0183 writer: coordinate fields with their rounding and
// padding, time and date fields, speed, checksums.
#include "app/export/NmeaWriter_C.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;
using exptest::U8;
using exptest::Utc;

namespace {

// Splits on CR LF and fails the test if text follows the last CR LF, so every sentence must end
// with one.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  EXPECT_EQ(from, text.size()) << "text after the last CR LF";
  return lines;
}

// True when the sentence is "$" body "*" two upper-case hex digits of the body's XOR.
bool ChecksumVerifies(const std::string& s)
{
  // A sentence needs at least '$', '*' and two digits. The XOR covers every byte between '$' and
  // '*'.
  if (s.size() < 4 || s[0] != '$' || s[s.size() - 3] != '*')
    return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < s.size() - 3; ++i)
    sum ^= static_cast<unsigned char>(s[i]);
  char hex[3];
  // %02X gives two upper-case digits, so a lower-case checksum does not verify.
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return s.substr(s.size() - 2) == hex;
}

// Runs the static formatter on its own into a fresh buffer.
std::string Coord(double v, int digits, char pos, char neg)
{
  ExportText_C t;
  NmeaWriter_C::FormatCoordinate(t, v, digits, pos, neg);
  return std::string(t.View());
}

} // namespace

// Degrees are zero-padded to the given digits, and minutes to two whole places and four decimals.
// Rounding the minutes can carry into the degrees. -0.0 is written with the positive hemisphere
// letter.
TEST(NmeaWriter, CoordinatesArePaddedRoundedAndCarriedIntoTheDegrees)
{
  struct Case_S {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {-33.5, 2, "3330.0000,S"},
      {5.25, 2, "0515.0000,N"},
      {47.1, 2, "4706.0000,N"},
      {0.0, 2, "0000.0000,N"},
      {-0.0, 2, "0000.0000,N"},
      {8.0, 3, "00800.0000,E"},
      {121.0, 3, "12100.0000,E"},
      {-179.5, 3, "17930.0000,W"},
      {180.0, 3, "18000.0000,E"},
      {47 + 59.99999999 / 60, 2, "4800.0000,N"},   // x.99999999 minutes carry into the degree
      {-(12 + 59.99996 / 60), 2, "1300.0000,S"},   // rounds up from .99996
      {12 + 59.99994 / 60, 2, "1259.9999,N"},      // and not from .99994
      {9 + 9.99999999 / 60, 3, "00910.0000,E"},    // below 10 minutes carries to 10
      {0.00006 / 60, 2, "0000.0001,N"},            // 0.6 of a unit rounds up
  };
  for (const Case_S& c : cases)
    EXPECT_EQ(Coord(c.value, c.digits, c.digits == 2 ? 'N' : 'E', c.digits == 2 ? 'S' : 'W'), c.text)
        << c.value;
}

// Each fix writes GGA, RMC and GSA, in that order. In RMC, speed 18.52 is divided by 1.852 to give
// 10.000000, the course keeps six decimals, and the date reads ddmmyy.
TEST(NmeaWriter, FixWritesGgaRmcAndGsaWithTimeDateSpeedAndVerifiedChecksums)
{
  NmeaWriter_C nmea;
  nmea.AddFix(47.1, 8.0, 410.5, 18.52, 275.25, Utc(2008, 3, 7, 14, 5, 9));
  nmea.AddFix(-33.5, -121.0, -5000, 0, 0, Utc(1999, 12, 31, 23, 59, 59));
  const std::vector<std::string> lines = Lines(nmea.GetBuffer().ToString());
  ASSERT_EQ(lines.size(), 6u);
  // The last three characters, '*' and the checksum, are cut off here and checked by
  // ChecksumVerifies below.
  EXPECT_EQ(lines[0].substr(0, lines[0].size() - 3), "$GPGGA,140509,4706.0000,N,00800.0000,E,1,00,0.0,410.500000,M,0.0,M,,");
  EXPECT_EQ(lines[1].substr(0, lines[1].size() - 3),
            "$GPRMC,140509,A,4706.0000,N,00800.0000,E,10.000000,275.250000,070308,,");
  // GSA carries nothing from the fix, so the whole line with its checksum is fixed text.
  EXPECT_EQ(lines[2], "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32");
  EXPECT_EQ(lines[3].substr(0, lines[3].size() - 3),
            "$GPGGA,235959,3330.0000,S,12100.0000,W,1,00,0.0,-5000.000000,M,0.0,M,,");
  EXPECT_EQ(lines[4].substr(0, lines[4].size() - 3),
            "$GPRMC,235959,A,3330.0000,S,12100.0000,W,0.000000,0.000000,311299,,");
  for (const std::string& l : lines)
    EXPECT_TRUE(ChecksumVerifies(l)) << l;
}

// Year 2105 prints as 05. A default zqTime_S leaves the time and date fields empty while the other
// fields are still written.
TEST(NmeaWriter, YearIsTakenModuloHundredAndAMissingTimeLeavesItsFieldsEmpty)
{
  NmeaWriter_C nmea;
  nmea.AddFix(1, 2, 3, 4, 5, Utc(2105, 6, 7, 8, 9, 10));
  nmea.AddFix(1, 2, 3, 4, 5, zqTime_S());  // 1601: no calendar date
  const std::vector<std::string> lines = Lines(nmea.GetBuffer().ToString());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[1].find(",070605,,*"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[3].substr(0, 9), "$GPGGA,,0");
  EXPECT_EQ(lines[4].substr(0, 11), "$GPRMC,,A,0");
  // The course 5 is followed by an empty date field.
  EXPECT_NE(lines[4].find(",5.000000,,,*"), std::string::npos) << lines[4];
  for (const std::string& l : lines)
    EXPECT_TRUE(ChecksumVerifies(l)) << l;
}

// An empty writer refuses to save and creates no file. A saved file begins directly with
// "$GPGGA,", with no BOM bytes.
TEST(NmeaWriter, SavesWithoutBomAndRefusesAnEmptyExport)
{
  zvtest::TempDir dir;
  NmeaWriter_C empty;
  EXPECT_FALSE(empty.SaveToFile(U16((dir / "e.nmea").string()).c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir / "e.nmea"));
  NmeaWriter_C nmea;
  nmea.AddFix(1, 2, 3, 0, 0, Utc(2010, 1, 1, 0, 0, 0));
  ASSERT_TRUE(nmea.SaveToFile(U16((dir / "a.nmea").string()).c_str()));
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "a.nmea").substr(0, 7), "$GPGGA,");
}
