// CsvTrackWriter_test.cpp: the track CSV writer: header, rows, hemispheres, local time.
#include "app/export/CsvTrackWriter_C.h"

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;
using exptest::U8;
using exptest::Utc;

// With an offset of 120 minutes, 23:30 UTC on 2009/1/31 becomes 1:30 on 2009/2/1. Hemispheres
// become N/S and E/W letters with absolute values, while altitude keeps its sign.
TEST(CsvTrackWriter, RowsCarryHemispheresAbsoluteValuesAndUnpaddedLocalTimes)
{
  zvtest::TempDir dir;
  CsvTrackWriter_C csv(120);
  csv.WriteHeader();
  csv.AddPoint(-12.5, -45.25, -5000, Utc(2009, 1, 31, 23, 30, 0), 18.52);
  csv.AddPoint(0, 0, 0, Utc(2000, 1, 1, 0, 0, 0), 0);
  csv.AddPoint(1, 2, 3, zqTime_S(), 4);  // no calendar date: empty date and time fields
  EXPECT_EQ(csv.GetRowCount(), 3);
  const auto path = dir / "a.csv";
  ASSERT_TRUE(csv.SaveToFile(U16(path.string()).c_str()));
  // The expected file shows CRLF rows, unpadded date and time fields, and six decimals in every
  // number.
  EXPECT_EQ(zvtest::ReadFileBytes(path),
            "INDEX,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,LATITUDE,N/S,LONGITUDE,E/W,ALTITUDE,SPEED\r\n"
            "1,2009/1/31,23:30:0,2009/2/1,1:30:0,12.500000,S,45.250000,W,-5000.000000,18.520000\r\n"
            "2,2000/1/1,0:0:0,2000/1/1,2:0:0,0.000000,N,0.000000,E,0.000000,0.000000\r\n"
            "3,,,,,1.000000,N,2.000000,E,3.000000,4.000000\r\n");
}

TEST(CsvTrackWriter, NegativeOffsetMovesTheLocalDateBackAndTheHeaderRestartsTheIndex)
{
  // An offset of -300 minutes turns 2:00 UTC on 2000/1/1 into 21:00 on 1999/12/31.
  CsvTrackWriter_C csv(-300);
  csv.WriteHeader();
  csv.AddPoint(1, 1, 1, Utc(2000, 1, 1, 2, 0, 0), 1);
  // The second header restarts the index at 1 and resets the row count, so the count ends at 1.
  csv.WriteHeader();
  csv.AddPoint(1, 1, 1, Utc(2000, 1, 1, 2, 0, 0), 1);
  const std::string text = csv.GetBuffer().ToString();
  // The search starts at "\r\n" so it matches the start of a row.
  EXPECT_NE(text.find("\r\n1,2000/1/1,2:0:0,1999/12/31,21:0:0,"), std::string::npos) << text;
  EXPECT_EQ(csv.GetRowCount(), 1);
}
