// CsvTrackWriter_C.h: writes track points as a comma-separated table with an index, UTC
// and local date and time, latitude and longitude with their hemispheres, altitude and
// speed, saved as UTF-8 without a mark. Headless export layer; filled by the CSV track
// export (TrackExport.h). Local time = UTC + the offset in minutes given at construction.
// Date and time fields are not zero-padded ("2009/2/1", "1:30:0"); a time without a
// calendar date (before 1970) leaves its date and time fields empty.
#pragma once

#include <cstdint>

#include "app/export/ExportBuf_C.h"
#include "app/export/ExportText_C.h"
#include "base/zqSys/zqTime_S.h"

class CsvTrackWriter_C {
public:
    explicit CsvTrackWriter_C(int32_t offsetMinutes);
    CsvTrackWriter_C(const CsvTrackWriter_C&) = delete;
    CsvTrackWriter_C& operator=(const CsvTrackWriter_C&) = delete;

    // Streams the text from now on into the side file of path instead of keeping it in
    // memory (drivers that know their target call it first); SaveToFile must then be
    // given the same path. False, with the text staying in memory, when the side file
    // cannot be made.
    bool StreamTo(const char16_t* path);

    // The header line; the row counter starts again at 0.
    void WriteHeader();
    // One row; the first row after the header has index 1. Speed in km/h.
    void AddPoint(double lat, double lon, double alt, zqTime_S time, double speedKmh);
    // False when nothing was written, the text could not grow or the file cannot be
    // written; an existing file is then left as it was.
    bool SaveToFile(const char16_t* path);

    int32_t GetRowCount() const { return m_row; }
    const ExportBuf_C& GetBuffer() const { return m_buf; }

private:
    void i_DateTime(zqTime_S time, int32_t offsetSeconds);

    int32_t m_row = 0;
    int32_t m_offsetMinutes = 0;
    ExportBuf_C m_buf;
    ExportText_C m_line;
    bool m_failed = false;
};
