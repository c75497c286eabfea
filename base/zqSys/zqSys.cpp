// zqSys.cpp: memory and text primitives, the path test, the system object and the fatal
// report. Lowest layer of the base library. Every function accepts null text; number
// conversions use a private "C" locale so the toolkit's locale never reaches them.
#include "base/zqSys/zqSys.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/zqSys/zqUtf.h"

// ---- Memory ---------------------------------------------------------------------------

void* SysMalloc(std::size_t size, bool zero)
{
    // A zero size gives null instead of the platform's choice for malloc(0), so callers can test a
    // single result; calloc does the zero fill in the same step.
    if (size == 0) return nullptr;
    return zero ? std::calloc(1, size) : std::malloc(size);
}

void* SysRealloc(void* block, std::size_t size, bool zero)
{
    // A null block takes the SysMalloc path, so a zero-filled first allocation is possible. Later
    // growth goes through realloc, which leaves the new bytes uncleared.
    if (!block) return SysMalloc(size, zero);
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    // On failure realloc returns null and leaves the old block allocated, so the caller still owns
    // it.
    return std::realloc(block, size);
}

void SysFree(void* block) { std::free(block); }

void SysMemSet(void* dst, int value, std::size_t size)
{
    if (dst && size) std::memset(dst, value, size);
}

void SysMemCpy(void* dst, const void* src, std::size_t size)
{
    if (dst && src && size) std::memcpy(dst, src, size);
}

char* SysStrAlloc(int32_t len)
{
    if (len < 0) return nullptr;
    // One extra byte for the terminator; zero fill makes the new buffer the empty text. For
    // example, len 5 gives 6 bytes.
    return static_cast<char*>(SysMalloc(static_cast<std::size_t>(len) + 1, true));
}

void SysStrFree(char* text) { SysFree(text); }

char16_t* SysWcsAlloc(int32_t len)
{
    if (len < 0) return nullptr;
    // The terminator rule again, counted in units: len 5 gives 6 units, which is 12 bytes.
    return static_cast<char16_t*>(
        SysMalloc((static_cast<std::size_t>(len) + 1) * sizeof(char16_t), true));
}

void SysWcsFree(char16_t* text) { SysFree(text); }

// ---- Text -----------------------------------------------------------------------------

namespace {

template <class T>
int32_t i_Len(const T* text)
{
    if (!text) return 0;
    std::size_t n = std::char_traits<T>::length(text);
    // Caps the count at INT32_MAX so a huge text cannot wrap to a negative int32_t.
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

template <class T>
void i_NCpy(T* dst, const T* src, int32_t n)
{
    int32_t i = 0;
    // Copies until n units are done or the source ends, and leaves no terminator when n is reached
    // first. For n <= 0 neither loop runs and dst is left untouched.
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    // Pads the rest of the n units with terminators, in the C library's manner: "ab" with n = 5
    // writes a, b, 0, 0, 0.
    for (; i < n; ++i) dst[i] = 0;
}

template <class T>
const T* i_Chr(const T* text, T c)
{
    // Searching for 0 gives null, so the terminator is never returned as a match.
    if (!text || c == 0) return nullptr;
    for (; *text; ++text)
        if (*text == c) return text;
    return nullptr;
}

template <class T>
const T* i_Str(const T* text, const T* what)
{
    // An empty needle gives null here, where string_view::find would give position 0.
    if (!text || !what || !*text || !*what) return nullptr;
    std::basic_string_view<T> hay(text);
    std::size_t pos = hay.find(what);
    return pos == hay.npos ? nullptr : text + pos;
}

// The "C" locale for number conversions, made once and kept for the whole run.
locale_t i_CLocale()
{
    // Built once on first use; a function-local static gives a thread-safe first initialisation
    // and shares one locale_t for the whole run.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

int32_t SysStrLen(const char* text) { return i_Len(text); }
int32_t SysWcsLen(const char16_t* text) { return i_Len(text); }

char16_t* SysWcsDup(const char16_t* text)
{
    if (!text) return nullptr;
    int32_t n = SysWcsLen(text);
    // The size counts the terminator, at 2 bytes per char16_t unit. The block comes from
    // SysMalloc, so the caller frees it with SysFree.
    auto* copy = static_cast<char16_t*>(SysMalloc((static_cast<std::size_t>(n) + 1) * 2, false));
    if (copy) std::memcpy(copy, text, (static_cast<std::size_t>(n) + 1) * 2);
    return copy;
}

void SysStrCpy(char* dst, const char* src)
{
    if (!dst) return;
    if (!src) { *dst = 0; return; }
    std::memcpy(dst, src, std::strlen(src) + 1);
}

void SysWcsCpy(char16_t* dst, const char16_t* src)
{
    if (!dst) return;
    if (!src) { *dst = 0; return; }
    // The copy includes the terminator, because length + 1 units are copied.
    std::memcpy(dst, src, (std::char_traits<char16_t>::length(src) + 1) * 2);
}

void SysStrNCpy(char* dst, const char* src, int32_t n)
{
    if (!dst) return;
    if (!src) { *dst = 0; return; }
    i_NCpy(dst, src, n);
}

void SysWcsNCpy(char16_t* dst, const char16_t* src, int32_t n)
{
    if (!dst) return;
    // For the wide copy, n <= 0 writes one terminator, so dst must hold at least one unit.
    if (!src || n <= 0) { *dst = 0; return; }
    i_NCpy(dst, src, n);
}

void SysWcsCat(char16_t* dst, const char16_t* src)
{
    // A null source leaves the destination as it was (it used to empty it).
    if (!dst || !src) return;
    // Writes over dst's terminator, so dst must have room for both texts and one terminator.
    SysWcsCpy(dst + std::char_traits<char16_t>::length(dst), src);
}

const char* SysStrChr(const char* text, char c) { return i_Chr(text, c); }
const char16_t* SysWcsChr(const char16_t* text, char16_t c) { return i_Chr(text, c); }
const char* SysStrStr(const char* text, const char* what) { return i_Str(text, what); }
const char16_t* SysWcsStr(const char16_t* text, const char16_t* what) { return i_Str(text, what); }

bool SysStrEqual(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

char16_t SysToLowerAscii(char16_t c)
{
    // 32 is the gap between 'A' and 'a', so only the 26 ASCII capitals change.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool SysWcsEqual(const char16_t* a, const char16_t* b, bool ignoreCase)
{
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        char16_t x = *a, y = *b;
        if (ignoreCase) { x = SysToLowerAscii(x); y = SysToLowerAscii(y); }
        if (x != y) return false;
        // Reached only when both units are equal, so a terminator here means both texts ended
        // together.
        if (x == 0) return true;
    }
}

int32_t SysAtoi(const char* text)
{
    if (!text) return 0;
    // strtoll_l already saturates at the long long limits, so the clamps below only narrow to 32
    // bits. For example, "3000000000" gives INT32_MAX.
    long long v = strtoll_l(text, nullptr, 10, i_CLocale());
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double SysAtof(const char* text)
{
    if (!text) return 0.0;
    return strtod_l(text, nullptr, i_CLocale());
}

int32_t SysWcsToInt(const char16_t* text)
{
    if (!text) return 0;
    bool neg = false;
    if (*text == u'+' || *text == u'-') neg = (*text++ == u'-');
    uint32_t v = 0;  // unsigned so that overflow wraps without undefined behaviour
    // Overflow wraps modulo 2^32: "4294967297" leaves v at 1.
    for (; *text >= u'0' && *text <= u'9'; ++text) v = v * 10u + (*text - u'0');
    // Unsigned negation. "-2147483648" gives 2147483648u, which becomes INT32_MIN in the cast.
    if (neg) v = 0u - v;
    return static_cast<int32_t>(v);
}

double SysWcsToDouble(const char16_t* text)
{
    if (!text) return 0.0;
    // Units that fold to '?' end the number, so strtod reads only the prefix before them.
    return SysAtof(SysWcsToStrStatic(text).c_str());
}

// ---- Path test ------------------------------------------------------------------------

zqPath_C::zqPath_C(const char16_t* path, char16_t separator)
    : m_sep(separator), m_null(path == nullptr), m_path(path ? path : u"")
{
}

bool zqPath_C::i_Stat(bool* isDir) const
{
    // A null or empty path never reaches stat.
    if (m_null || m_path.empty()) return false;
    std::string native = SysUtf16ToUtf8(m_path);
    // stat would read only up to an embedded NUL and so test a shorter path.
    if (native.find('\0') != std::string::npos) return false;
    struct stat st {};
    // stat follows links. On failure *isDir is left unwritten, which is why both callers preset
    // it.
    if (::stat(native.c_str(), &st) != 0) return false;
    *isDir = S_ISDIR(st.st_mode);
    return true;
}

bool zqPath_C::IsFolder() const
{
    bool dir = false;
    return i_Stat(&dir) && dir;
}

bool zqPath_C::IsFile() const
{
    bool dir = false;
    return i_Stat(&dir) && !dir;
}

int32_t zqPath_C::GetFolderLength() const
{
    if (!IsFile()) return -1;
    std::size_t pos = m_path.rfind(m_sep);
    // Example: "/a/b.txt" with '/' finds position 2 and gives 3.
    return pos == std::u16string::npos ? 0 : static_cast<int32_t>(pos + 1);
}

// ---- The program's own location --------------------------------------------------------

std::u16string SysGetAppPath()
{
    std::string buf(256, '\0');
    for (;;) {
        // readlink writes no terminator and silently cuts a long target.
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // A result shorter than the buffer proves the whole target was read. A full buffer may
        // mean the target was cut.
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return SysUtf8ToUtf16(buf);
        }
        // Doubling from 256 stops once the buffer reaches 1 MiB, and the result is then empty.
        if (buf.size() >= (1u << 20)) return {};
        buf.resize(buf.size() * 2);  // the link may have been cut: try a larger buffer
    }
}

std::u16string SysGetAppFolder()
{
    std::u16string path = SysGetAppPath();
    std::size_t pos = path.rfind(u'/');
    // "/usr/bin/app" gives "/usr/bin/". A path without '/' gives the empty text.
    return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos + 1);
}

namespace {
std::atomic<zqSys_C*> g_sysInstance{nullptr};
}

zqSys_C::zqSys_C()
{
    zqSys_C* expected = nullptr;
    // Registers this object only if no instance is live. A second construction ends the process
    // before any member is set.
    if (!g_sysInstance.compare_exchange_strong(expected, this))
        SysAssertFailed("base/zqSys/zqSys.cpp", __LINE__);
    m_date = u"2006/07/30";
    m_banner = u"zqSys base library";
    std::u16string path = SysGetAppPath();
    std::size_t pos = path.rfind(u'/');
    // The same split as SysGetAppFolder. The name part is what follows the last '/'.
    if (pos != std::u16string::npos) {
        m_folder = path.substr(0, pos + 1);
        m_fileName = path.substr(pos + 1);
    } else {
        m_fileName = path;
    }
}

// Clears the slot unconditionally, so Get returns null after destruction.
zqSys_C::~zqSys_C() { g_sysInstance.store(nullptr); }

zqSys_C* zqSys_C::Get() { return g_sysInstance.load(); }

// ---- Fatal report ---------------------------------------------------------------------

void SysReportFatal(const char* format, ...)
{
    // Sized for the message: no fixed buffer can cut it.
    std::string msg;
    if (format) {
        va_list ap;
        va_start(ap, format);
        va_list ap2;
        va_copy(ap2, ap);
        // The first call only measures the output. It consumes ap, which is why ap2 was copied
        // beforehand.
        int n = std::vsnprintf(nullptr, 0, format, ap);
        va_end(ap);
        if (n > 0) {
            msg.resize(static_cast<std::size_t>(n));
            // The size passed includes one extra unit for the terminator vsnprintf writes. When n
            // <= 0, msg stays empty and only the line end is printed.
            std::vsnprintf(msg.data(), msg.size() + 1, format, ap2);
        }
        va_end(ap2);
    }
    std::fputs(msg.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    // abort ends the process without running destructors or atexit handlers.
    std::abort();
}

void SysAssertFailed(const char* sourcePath, int line)
{
    if (sourcePath) SysReportFatal("Assertion failed in file %s, line %d.\n", sourcePath, line);
    // Reached only for a null path, since SysReportFatal never returns.
    SysReportFatal("Assertion failed.\n");
}
