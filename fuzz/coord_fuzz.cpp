// coord_fuzz.cpp: libFuzzer target for the coordinate text reader and pattern writer
// (GeoCoord_C). The map page hands us coordinate texts, so the reader sees outside
// input. Input: byte 0 picks the kind, the rest up to the first NUL is the text, and
// what follows is a pattern used to write the value back. Besides memory errors, traps
// when a read value or a written text breaks the class's promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/util/GeoCoord_C.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = 1 + data[0] % 2;  // the callers ask for a longitude or a latitude
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string_view text = rest.substr(0, nul);
    const std::string_view pattern =
        nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    GeoCoord_C coord(kind);
    coord.SetText(text, "", kind);
    const double v = coord.GetValue();
    if (!std::isfinite(v) || std::fabs(v) > 181.1)
        __builtin_trap();
    if (coord.IsInvalid() && (v != 0.0 || !coord.GetText().IsEmpty()))
        __builtin_trap();

    // Writing: the whole parts stay in range, and each conversion is bounded.
    if (coord.GetRoundedSeconds() > 59 || coord.GetWholeMinutes() > 59)
        __builtin_trap();
    const zqStrA_C out = coord.Format(pattern);
    if (std::size_t(out.GetLength()) > pattern.size() * 127 + 16)
        __builtin_trap();
    coord.Format("%D");
    coord.Format("%M'%S\"%H");
    return 0;
}
