// UniFile_C.cpp: text files in the three encodings, and the wide-path file primitives.
// Base library (text-file module). Writing converts whole runs of units into a local
// byte buffer and hands it to the C stream in one call, so a 100 MB export costs a few
// thousand writes, not one per character.
#include "base/doDI/UniFile_C.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/zqSys/zqUtf.h"

namespace {

// Units converted per pass; the byte buffer holds the worst case of every encoding.
constexpr int kChunkUnits = 4096;
// UTF-16 with CR LF: 4 bytes per unit; UTF-8: at most 3 per unit, plus one U+FFFD (3
// bytes) for a high surrogate left over from the previous call.
constexpr std::size_t kChunkBytes = kChunkUnits * 4 + 8;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes U+FFFD as the UTF-8 bytes EF BF BD and returns the position after them.
char* PutReplacement(char* o)
{
    *o++ = static_cast<char>(0xEF);
    *o++ = static_cast<char>(0xBF);
    *o++ = static_cast<char>(0xBD);
    return o;
}

}  // namespace

FILE* SysFOpen(const char16_t* path, const char16_t* mode)
{
    // A null or empty path or mode returns null before fopen is called; otherwise both are
    // converted to UTF-8 for fopen.
    if (!path || !mode || !*path || !*mode)
        return nullptr;
    const std::string path8 = SysUtf16ToUtf8(path);
    const std::string mode8 = SysUtf16ToUtf8(mode);
    return std::fopen(path8.c_str(), mode8.c_str());
}

int SysFClose(FILE* file)
{
    return file ? std::fclose(file) : 0;
}

// Sets every field to the closed state. It does not close m_pFile, so calling it on an open file
// loses the stream.
void UniFile_C::Init()
{
    m_open = false;
    m_mode = 0;
    m_encoding = kTextEncAny;
    m_pFile = nullptr;
    m_writeError = false;
    m_pendingHigh = 0;
    m_unitPos = 0;
    m_eof = false;
}

bool UniFile_C::Open(const char16_t* path, int mode, int encoding)
{
    // A second Open is refused while a file is open, in either mode.
    if (m_open)
        return false;
    if (mode == kModeRead)
        return i_OpenRead(path, encoding);
    return i_OpenWrite(path, encoding);
}

bool UniFile_C::i_OpenRead(const char16_t* path, int encoding)
{
    FILE* f = SysFOpen(path, u"rb");
    if (!f)
        return false;
    // FF FE is left behind as UTF-16LE. EF BB BF is skipped as UTF-8 with a mark. Any other start
    // is rewound to offset 0 and labelled kTextEncUtf8Bom all the same.
    unsigned char mark[2] = {0, 0};
    const std::size_t got = std::fread(mark, 1, 2, f);
    int found = kTextEncUtf8Bom;
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        found = kTextEncUtf16Le;  // read on after the mark
    } else if (got == 2 && mark[0] == 0xEF && mark[1] == 0xBB) {
        // EF BB followed by any byte other than BF rewinds, so those bytes are read as text.
        if (std::fgetc(f) != 0xBF)
            std::fseek(f, 0, SEEK_SET);
    } else {
        std::fseek(f, 0, SEEK_SET);
    }
    // found is only ever kTextEncUtf8Bom or kTextEncUtf16Le, so one of those or kTextEncAny is
    // needed to open.
    const bool accepted = encoding == kTextEncAny || encoding == found;
    if (!accepted) {
        std::fclose(f);
        return false;
    }
    m_pFile = f;
    m_open = true;
    m_mode = kModeRead;
    m_encoding = found;
    m_bytes.clear();
    m_units.clear();
    m_unitPos = 0;
    m_eof = false;
    return true;
}

bool UniFile_C::i_OpenWrite(const char16_t* path, int encoding)
{
    // Encodings outside kTextEncUtf8..kTextEncUtf16Le are refused before the file is created or
    // truncated.
    if (encoding < kTextEncUtf8 || encoding > kTextEncUtf16Le)
        return false;
    FILE* f = SysFOpen(path, u"wb");
    if (!f)
        return false;
    m_pFile = f;
    m_open = true;
    m_mode = kModeWrite;
    m_encoding = encoding;
    m_writeError = false;
    m_pendingHigh = 0;
    // The mark is the first thing written to the freshly truncated file.
    if (encoding == kTextEncUtf16Le)
        i_PutBytes("\xFF\xFE", 2);
    else if (encoding == kTextEncUtf8Bom)
        i_PutBytes("\xEF\xBB\xBF", 3);
    return true;
}

bool UniFile_C::Close()
{
    if (!m_open)
        return true;
    // A high surrogate still pending at close never got its low half, so it is written as U+FFFD.
    if (m_mode == kModeWrite && m_pendingHigh) {
        char rep[3];
        PutReplacement(rep);
        i_PutBytes(rep, 3);
        m_pendingHigh = 0;
    }
    const bool wasWriting = m_mode == kModeWrite;
    // fclose flushes the stream's buffer, so its failure is a write error, but only when writing.
    if (std::fclose(m_pFile) != 0 && wasWriting)
        m_writeError = true;
    // Closing a reader always reports true.
    const bool ok = !(wasWriting && m_writeError);
    m_pFile = nullptr;
    m_open = false;
    m_mode = 0;
    m_line.clear();
    m_bytes.clear();
    m_units.clear();
    m_unitPos = 0;
    return ok;
}

bool UniFile_C::i_CanRead() const
{
    return m_open && m_mode == kModeRead;
}

// Number of leading bytes of [p, p + n) that hold only whole UTF-8 sequences: a lead
// byte near the end whose sequence runs past it is left for the next read.
static std::size_t CompleteUtf8Length(const unsigned char* p, std::size_t n)
{
    // Looks back at most three bytes for a lead byte. Example: a tail of E2 82 finds the lead E2
    // at back 2; it needs 3 bytes, so n - 2 is returned and E2 82 waits for the next read.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char b = p[n - back];
        if (b < 0x80)
            return n;  // ASCII: nothing is split
        if (b >= 0xC0) {
            const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            // A sequence that ends exactly at n (len equal to back) is complete, so all n bytes
            // are kept.
            return len > back ? n - back : n;
        }
    }
    return n;
}

void UniFile_C::i_DecodeBytes(bool atEnd)
{
    m_units.clear();
    m_unitPos = 0;
    if (m_encoding == kTextEncUtf16Le) {
        // An odd trailing byte stays in m_bytes to pair with the first byte of the next read.
        const std::size_t even = m_bytes.size() & ~std::size_t(1);
        m_units.resize(even / 2);
        for (std::size_t i = 0; i < even; i += 2) {
            m_units[i / 2] = static_cast<char16_t>(static_cast<unsigned char>(m_bytes[i]) |
                                                   (static_cast<unsigned char>(m_bytes[i + 1]) << 8));
        }
        m_bytes.erase(0, even);
        if (atEnd)
            m_bytes.clear();  // an odd byte at the end is not a unit
        return;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(m_bytes.data());
    // At the end of the file everything left is decoded, and the lenient decoder deals with any
    // truncated tail.
    const std::size_t whole = atEnd ? m_bytes.size() : CompleteUtf8Length(raw, m_bytes.size());
    // UTF-8 never yields more UTF-16 units than it has bytes, so this size is enough.
    m_units.resize(whole);
    const char* src = m_bytes.data();
    char16_t* dst = m_units.data();
    Utf8ToUtf16(&src, m_bytes.data() + whole, &dst, m_units.data() + m_units.size(), kUtfLenient);
    m_units.resize(static_cast<std::size_t>(dst - m_units.data()));
    m_bytes.erase(0, whole);
}

// True when decoded units are waiting; reads and decodes the next block when needed.
bool UniFile_C::i_FillUnits()
{
    constexpr std::size_t kReadBytes = 65536;
    // A block can decode to no units, for example a lone byte of a split sequence, so reading
    // repeats until units appear or the file ends.
    while (m_unitPos >= m_units.size()) {
        if (m_eof)
            return false;
        const std::size_t kept = m_bytes.size();
        m_bytes.resize(kept + kReadBytes);
        const std::size_t got = std::fread(m_bytes.data() + kept, 1, kReadBytes, m_pFile);
        m_bytes.resize(kept + got);
        // An empty read sets m_eof, so this last decode runs with atEnd and flushes the leftover
        // bytes.
        if (got == 0)
            m_eof = true;
        i_DecodeBytes(m_eof);
    }
    return true;
}

char16_t UniFile_C::ReadChar()
{
    if (!i_CanRead())
        return kBadChar;
    // Returns 0 at the end of the file and kBadChar when the file is not open for reading.
    return i_FillUnits() ? m_units[m_unitPos++] : 0;
}

int UniFile_C::ReadLine(const char16_t** text)
{
    if (text)
        *text = nullptr;
    if (!i_CanRead())
        return kNotReadable;
    m_line.clear();
    bool gotAny = false;
    while (i_FillUnits()) {
        gotAny = true;
        // The LF is consumed and dropped, but a CR before it stays in the line.
        const std::size_t lf = m_units.find(u'\n', m_unitPos);
        const std::size_t stop = lf == std::u16string::npos ? m_units.size() : lf;
        m_line.append(m_units, m_unitPos, stop - m_unitPos);
        if (lf != std::u16string::npos) {
            m_unitPos = lf + 1;  // the line feed is consumed, not kept
            break;
        }
        m_unitPos = stop;
    }
    // A last line without an LF is still returned; kEndOfFile comes only when nothing was read.
    if (!gotAny)
        return kEndOfFile;
    if (text)
        *text = m_line.c_str();
    // *text points into m_line, which the next ReadLine or Close replaces.
    return static_cast<int>(m_line.size());
}

int UniFile_C::ReadUnits(char16_t* buf, int max)
{
    // Returns -1 when the file is not readable, buf is null or max is negative, and 0 at the end
    // of the file.
    if (!i_CanRead() || !buf || max < 0)
        return -1;
    int done = 0;
    while (done < max && i_FillUnits()) {
        // Copies as much of the current decoded block as still fits in buf.
        const std::size_t take = std::min(static_cast<std::size_t>(max - done), m_units.size() - m_unitPos);
        std::memcpy(buf + done, m_units.data() + m_unitPos, take * sizeof(char16_t));
        m_unitPos += take;
        done += static_cast<int>(take);
    }
    return done;
}

void UniFile_C::i_PutBytes(const char* bytes, std::size_t n)
{
    // A short fwrite sets m_writeError, which stays set and is reported by Close.
    if (n && std::fwrite(bytes, 1, n, m_pFile) != n)
        m_writeError = true;
}

std::size_t UniFile_C::i_EncodeUtf16(const char16_t* units, int n, char* out)
{
    char* o = out;
    for (int i = 0; i < n; ++i) {
        const char16_t c = units[i];
        // An LF becomes CR LF, so "\n" is written as 0D 00 0A 00. That makes 4 bytes per unit the
        // worst case in kChunkBytes.
        if (c == u'\n') {
            *o++ = '\r';
            *o++ = 0;
        }
        *o++ = static_cast<char>(c & 0xFF);
        *o++ = static_cast<char>(c >> 8);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t UniFile_C::i_EncodeUtf8(const char16_t* units, int n, char* out)
{
    char* o = out;
    for (int i = 0; i < n; ++i) {
        const char16_t c = units[i];
        // The pending high half may come from the previous unit or from the previous call.
        if (m_pendingHigh) {
            const char16_t high = m_pendingHigh;
            m_pendingHigh = 0;
            if (IsLowSurrogate(c)) {
                // Example: D83D DE00 gives 0x1F600, written as F0 9F 98 80.
                const uint32_t cp = 0x10000 + ((uint32_t(high) - 0xD800) << 10) + (c - 0xDC00);
                *o++ = static_cast<char>(0xF0 | (cp >> 18));
                *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (cp & 0x3F));
                continue;
            }
            // An unpaired high half is written as U+FFFD, and c is then encoded on its own below.
            o = PutReplacement(o);  // the high half had no partner
        }
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (IsHighSurrogate(c)) {
            // The high half is held back for the next unit, which may arrive in the next call;
            // Close writes U+FFFD if none comes.
            m_pendingHigh = c;
        } else if (IsLowSurrogate(c)) {
            // A low half with no high half before it becomes U+FFFD.
            o = PutReplacement(o);
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return static_cast<std::size_t>(o - out);
}

int UniFile_C::WriteChars(const char16_t* units, int n)
{
    if (!m_open || m_mode != kModeWrite)
        return -1;
    // Returns -1 when the file is not open for writing, and 0 for null units or a non-positive n.
    if (!units || n <= 0)
        return 0;
    std::array<char, kChunkBytes> bytes;
    for (int done = 0; done < n;) {
        // Chunks of 4096 units keep each conversion within the fixed byte array.
        const int take = std::min(kChunkUnits, n - done);
        const std::size_t len = m_encoding == kTextEncUtf16Le
                                    ? i_EncodeUtf16(units + done, take, bytes.data())
                                    : i_EncodeUtf8(units + done, take, bytes.data());
        i_PutBytes(bytes.data(), len);
        done += take;
    }
    // Returns n whatever fwrite did. Write failures show up only in m_writeError and Close's
    // result.
    return n;
}

void UniFile_C::WriteChar(char16_t unit)
{
    // Goes through WriteChars, so surrogate pairs split across WriteChar calls are still joined.
    WriteChars(&unit, 1);
}
