// logdecoder_fuzz.cpp: arbitrary bytes as a logger dump through both decoder walks, the
// raw store and raw CSV rows. libFuzzer target. Input byte 0 picks the family (bits
// 0-1), the file reader (bit 2), a cut last sector (bit 3), the raw walk (bit 6), and
// with bit 7 spreads the rest over up to four 64 KiB sectors so small inputs reach
// headers, erased gaps and several sectors. The dump always ends at the end of a
// buffer, so any read past it lands in the sanitizer's red zone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/logger/BinLogParser_C.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"

namespace
{

constexpr std::size_t kSector = 0x10000;
constexpr std::size_t kMaxDump = 4 * kSector;

// One buffer for every run: large inputs would otherwise cost fresh mappings each time.
uint8_t g_dump[kMaxDump];

// Places the dump at the end of g_dump and returns its start.
uint8_t* i_Place(const uint8_t* in, std::size_t n, uint8_t mode, std::size_t& length)
{
    if (!(mode & 0x80)) {
        length = n < kMaxDump ? n : kMaxDump;
        uint8_t* start = g_dump + kMaxDump - length;
        std::memcpy(start, in, length);
        return start;
    }
    const std::size_t parts = 1 + ((mode >> 4) & 3);
    const std::size_t each = n / parts;
    length = parts * kSector;
    if ((mode & 8) && n > 0)
        length -= (in[0] * 97u) % kSector;
    uint8_t* start = g_dump + kMaxDump - length;
    std::memset(start, 0xFF, length);
    for (std::size_t k = 0; k < parts; ++k) {
        const std::size_t at = k * kSector;
        if (at >= length)
            break;
        std::size_t count = each < kSector ? each : kSector;
        count = count < length - at ? count : length - at;
        std::memcpy(start + at, in + k * each, count);
    }
    return start;
}

void i_Decode(LogDumpSource_V& source, int32_t family, bool raw_walk)
{
    LogPointList_C points(0, INT64_MAX);
    BinLogParser_C(source, family).Decode(points);
    if (!raw_walk)
        return;
    RawLogStore_C raw;
    raw.LoadFromSource(source);
    const LogFormat_S all(LogFormat_S::kPresetAll);
    std::string line;
    for (int32_t i = 0; i < raw.GetCount() && i < 64; ++i)
        RawLogStore_C::BuildCsvRow(raw.At(i), i, all, -720, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::size_t n = 0;
    uint8_t* dump = i_Place(data + 1, size - 1, mode, n);
    const int32_t family = mode & 3;
    const bool raw = (mode & 0x40) != 0;
    if (mode & 4) {
        std::FILE* f = n > 0 ? fmemopen(dump, n, "rb") : nullptr;
        if (f) {
            LogDumpFile_C source(f);
            i_Decode(source, family, raw);
            std::fclose(f);
        }
    } else {
        LogDumpMemory_C source({dump, n});
        i_Decode(source, family, raw);
    }
    return 0;
}
