// utf_fuzz.cpp: libFuzzer target for the UTF-16 <-> UTF-8 conversions of zqUtf.
// The input is read both as UTF-8 bytes and as UTF-16LE units. Invariants: valid text
// survives a strict round trip unchanged; any UTF-16 survives the lenient round trip;
// the strict converters never write past a small target and stop at a character edge;
// bytes survive widening and narrowing. Any crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

// Strict UTF-16 -> UTF-8 into a target of room bytes, then decoding what was written.
void SmallTargets(const std::u16string& u16, std::size_t room)
{
    std::string out(room, '\0');
    const char16_t* s = u16.data();
    char* t = out.data();
    int rc = Utf16ToUtf8(&s, u16.data() + u16.size(), &t, out.data() + out.size(), kUtfStrict);
    Check(t >= out.data() && t <= out.data() + out.size());
    Check(s >= u16.data() && s <= u16.data() + u16.size());
    Check(rc != kUtfOk || s == u16.data() + u16.size());
    // What was written is whole characters of the consumed prefix.
    std::u16string back(out.size() + 1, u'\0');
    const char* b = out.data();
    char16_t* w = back.data();
    Check(Utf8ToUtf16(&b, t, &w, back.data() + back.size(), kUtfStrict) == kUtfOk);
    Check(std::u16string_view(back.data(), static_cast<std::size_t>(w - back.data())) ==
          std::u16string_view(u16.data(), static_cast<std::size_t>(s - u16.data())));
}

void AsUtf8(std::string_view bytes)
{
    std::u16string u16(bytes.size(), u'\0');
    const char* s = bytes.data();
    char16_t* t = u16.data();
    int rc = Utf8ToUtf16(&s, bytes.data() + bytes.size(), &t, u16.data() + u16.size(), kUtfStrict);
    Check(rc != kUtfTargetExhausted);  // one unit per byte is always enough
    Check((rc == kUtfOk) == SysIsValidUtf8(bytes));
    if (rc == kUtfOk) {
        u16.resize(static_cast<std::size_t>(t - u16.data()));
        Check(SysUtf16ToUtf8(u16) == bytes);
        Check(zqStrW_C::FromUtf8(bytes).ToUtf8() == bytes);
    }
    // Lenient decoding never fails, and its result is stable through another round.
    std::u16string lenient = SysUtf8ToUtf16(bytes);
    Check(SysUtf8ToUtf16(SysUtf16ToUtf8(lenient)) == lenient);
}

void AsUtf16(std::string_view bytes)
{
    std::u16string u16(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < u16.size(); ++i)
        u16[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    std::string u8(u16.size() * 3, '\0');
    const char16_t* s = u16.data();
    char* t = u8.data();
    int rc = Utf16ToUtf8(&s, u16.data() + u16.size(), &t, u8.data() + u8.size(), kUtfStrict);
    Check(rc != kUtfTargetExhausted);
    if (rc == kUtfOk) {
        u8.resize(static_cast<std::size_t>(t - u8.data()));
        Check(SysIsValidUtf8(u8));
        Check(SysUtf8ToUtf16(u8) == u16);
    }
    Check(SysUtf8ToUtf16(SysUtf16ToUtf8(u16)) == u16);
    if (!u16.empty()) SmallTargets(u16, static_cast<unsigned char>(bytes[0]) % 9);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AsUtf8(bytes);
    AsUtf16(bytes);
    Check(SysWcsToStr(SysStrToWcs(bytes)) == bytes);
    return 0;
}
