// logdecoder_fuzz.cpp: arbitrary bytes as a logger memory dump, through both walks of
// the dump decoder, the raw record store and the raw CSV rows. libFuzzer target.
// The first input byte picks the device family (bits 0-1), the file reader instead of
// the memory one (bit 2), a cut of the last sector (bit 3), and with bit 7 spreads the
// rest of the input over up to four 64 KiB sectors, so that sector headers, erased
// gaps and several sectors are reached from small inputs. The dump always sits in a
// heap block of its exact size, so any read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/logger/BinLogParser_C.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"

namespace
{

constexpr std::size_t kSector = 0x10000;

std::vector<uint8_t> i_Spread(const uint8_t* in, std::size_t n, uint8_t mode)
{
    const std::size_t parts = 1 + ((mode >> 4) & 3);
    const std::size_t each = n / parts;
    std::vector<uint8_t> dump(parts * kSector, 0xFF);
    for (std::size_t k = 0; k < parts; ++k)
        std::memcpy(dump.data() + k * kSector, in + k * each, each < kSector ? each : kSector);
    if ((mode & 8) && n > 0)
        dump.resize(dump.size() - (in[0] * 97u) % kSector);
    return dump;
}

void i_Decode(LogDumpSource_V& source, int32_t family)
{
    LogPointList_C points(0, INT64_MAX);
    BinLogParser_C(source, family).Decode(points);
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
    std::vector<uint8_t> bytes = (mode & 0x80) ? i_Spread(data + 1, size - 1, mode)
                                               : std::vector<uint8_t>(data + 1, data + size);
    const std::size_t n = bytes.size();
    std::unique_ptr<uint8_t[]> exact(new uint8_t[n == 0 ? 1 : n]());
    std::memcpy(exact.get(), bytes.data(), n);
    bytes.clear();
    bytes.shrink_to_fit();

    const int32_t family = mode & 3;
    if (mode & 4) {
        std::FILE* f = fmemopen(exact.get(), n == 0 ? 1 : n, "rb");
        if (f) {
            LogDumpFile_C source(f);
            i_Decode(source, family);
            std::fclose(f);
        }
    } else {
        LogDumpMemory_C source({exact.get(), n});
        i_Decode(source, family);
    }
    return 0;
}
