// CStdioFileEx.cpp: the Unicode-or-code-page text file. Base library (text-file module).
// Works on a plain file descriptor: writes are not held in a stream buffer (the debug
// log must hold the last step reached when the program dies), reads go through a small
// read-ahead buffer of our own.
#include "base/doDI/CStdioFileEx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/zqSys/zqUtf.h"

namespace {

constexpr std::size_t kReadChunk = 65536;

// True when the file starts with the UTF-16LE mark FF FE.
bool StartsWithUnicodeMark(const std::string& path)
{
    // The probe uses its own descriptor and closes it before the real open, so the real descriptor
    // starts at offset 0. A file shorter than two bytes makes got less than 2 and counts as not
    // Unicode.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char mark[2] = {0, 0};
    const ssize_t got = ::read(fd, mark, 2);
    ::close(fd);
    return got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

// Maps the class flags to open(2) flags. The low two bits choose the access mode; modeRead (0) and
// the unused value 3 both fall to read-only.
int PosixFlags(unsigned flags)
{
    int f = O_CLOEXEC;
    switch (flags & 0x3) {
    case CStdioFileEx::modeWrite: f |= O_WRONLY; break;
    case CStdioFileEx::modeReadWrite: f |= O_RDWR; break;
    default: f |= O_RDONLY; break;
    }
    // modeCreate alone empties an existing file and modeCreate with modeNoTruncate keeps its
    // bytes. modeNoTruncate without modeCreate adds nothing.
    if (flags & CStdioFileEx::modeCreate)
        f |= O_CREAT | ((flags & CStdioFileEx::modeNoTruncate) ? 0 : O_TRUNC);
    // With O_DSYNC each write() returns only after the data is on storage, so the log line
    // survives a crash right after it.
    if (flags & CStdioFileEx::modeWriteUnicode)
        f |= O_DSYNC;  // written through to the disk
    return f;
}

}  // namespace

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::CStdioFileEx(const char16_t* fileName, unsigned openFlags)
{
    Open(fileName, openFlags);
}

CStdioFileEx::~CStdioFileEx()
{
    Close();
}

bool CStdioFileEx::Open(const char16_t* fileName, unsigned openFlags)
{
    // An already open object keeps its descriptor. A null or empty name is refused before any
    // conversion.
    if (IsOpen() || !fileName || !*fileName)
        return false;
    const std::string path = SysUtf16ToUtf8(fileName);
    m_bUnicode = false;
    const bool wantsText = (openFlags & typeText) != 0;
    // Only text opens for reading probe for the mark. A Unicode file then has typeText swapped for
    // typeBinary, which GetOpenFlags reports.
    if (wantsText && !(openFlags & (modeCreate | modeWrite))) {
        m_bUnicode = StartsWithUnicodeMark(path);
        if (m_bUnicode)
            openFlags = (openFlags & ~unsigned(typeText)) | typeBinary;
    }
    m_nOpenFlags = openFlags;
    int fd;
    // Retried while a signal interrupts open(). 0666 is the mode of a created file, reduced by the
    // umask.
    do {
        fd = ::open(path.c_str(), PosixFlags(openFlags), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Resets the probe's result so a failed open never leaves IsUnicode true.
        m_bUnicode = false;
        return false;
    }
    m_fd = fd;
    m_fileName.AssignText(fileName);
    i_DropReadBuffer();
    return true;
}

void CStdioFileEx::Close()
{
    // A second call finds m_fd at -1 and only empties the read-ahead buffer.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_readBuf.clear();
    m_readPos = 0;
}

bool CStdioFileEx::Flush()
{
    return IsOpen() && ::fdatasync(m_fd) == 0;
}

void CStdioFileEx::i_DropReadBuffer()
{
    // Bytes read ahead but not consumed go back to the file before a write.
    const std::size_t ahead = m_readBuf.size() - m_readPos;
    // Example: 65536 bytes read ahead and 100 consumed leave 65436 ahead. Seeking back by that
    // many puts the descriptor right after the last byte the caller read.
    if (ahead > 0 && m_fd >= 0)
        ::lseek(m_fd, -static_cast<off_t>(ahead), SEEK_CUR);
    m_readBuf.clear();
    m_readPos = 0;
}

int64_t CStdioFileEx::i_Tell() const
{
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    // Example: the descriptor is at 65536, 65536 bytes are buffered and 2 are consumed, so the
    // caller's position is 2.
    return pos < 0 ? -1 : int64_t(pos) - int64_t(m_readBuf.size() - m_readPos);
}

bool CStdioFileEx::i_WriteAll(const void* bytes, std::size_t n)
{
    const char* p = static_cast<const char*>(bytes);
    // write() may take fewer bytes than asked, so the loop continues from where it stopped. A zero
    // or failed write returns false with the earlier bytes already in the file.
    while (n > 0) {
        const ssize_t put = ::write(m_fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool CStdioFileEx::WriteString(const char16_t* text)
{
    if (!IsOpen())
        return false;
    i_DropReadBuffer();
    // A null text counts as empty. In Unicode mode at offset 0 that still writes the mark alone.
    const std::u16string_view units = text ? std::u16string_view(text) : std::u16string_view();
    if (m_nOpenFlags & modeWriteUnicode) {
        std::string bytes;
        // The mark goes in only at physical offset 0, so every later call appends bare units.
        if (::lseek(m_fd, 0, SEEK_CUR) == 0)
            bytes.append("\xFF\xFE", 2);
        bytes.reserve(bytes.size() + units.size() * 2);
        for (const char16_t c : units) {
            // The low byte comes first: 'A' (0x0041) becomes 41 00.
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        return i_WriteAll(bytes.data(), bytes.size());
    }
    std::string narrow;
    if (!CodePageFromWide(units, m_nCodePage, narrow))
        return true;  // a failed conversion writes nothing
    return i_WriteAll(narrow.data(), narrow.size());
}

bool CStdioFileEx::i_FillBuffer()
{
    // The buffer is refilled only after every byte in it has been consumed.
    if (m_readPos < m_readBuf.size())
        return true;
    m_readBuf.resize(kReadChunk);
    m_readPos = 0;
    ssize_t got;
    do {
        got = ::read(m_fd, m_readBuf.data(), kReadChunk);
    } while (got < 0 && errno == EINTR);
    // End of file and a read error both leave the buffer empty and return false, and callers treat
    // both as the end.
    m_readBuf.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return got > 0;
}

bool CStdioFileEx::i_ReadByteLine(std::string& line)
{
    line.clear();
    bool gotAny = false;
    while (i_FillBuffer()) {
        gotAny = true;
        // Example: with buffer "ab\ncd" at position 0, end is 2 and stop is 3. The line is "ab\n"
        // and the position becomes 3. The next call appends "cd", and the empty refill that
        // follows ends it.
        const std::size_t end = m_readBuf.find('\n', m_readPos);
        const std::size_t stop = end == std::string::npos ? m_readBuf.size() : end + 1;
        line.append(m_readBuf, m_readPos, stop - m_readPos);
        m_readPos = stop;
        if (end != std::string::npos)
            break;
    }
    return gotAny;
}

bool CStdioFileEx::i_ReadUnicodeLine(std::u16string& line)
{
    line.clear();
    // Position 0 means the two mark bytes have not been consumed yet, so they are skipped, even
    // across a refill.
    if (i_Tell() == 0) {
        for (int i = 0; i < 2 && i_FillBuffer(); ++i)
            ++m_readPos;  // the mark
    }
    bool gotAny = false;
    int low = -1;  // first byte of a unit split across two reads
    // low survives a refill, so a unit whose two bytes straddle two reads is still joined
    // little-endian.
    while (i_FillBuffer()) {
        const unsigned char b = static_cast<unsigned char>(m_readBuf[m_readPos++]);
        if (low < 0) {
            low = b;
            continue;
        }
        const char16_t unit = static_cast<char16_t>(low | (b << 8));
        low = -1;
        gotAny = true;
        line.push_back(unit);
        if (unit == u'\n')
            break;
    }
    return gotAny;  // an odd byte at the very end is dropped
}

bool CStdioFileEx::ReadString(zqStrW_C& text)
{
    if (!IsOpen())
        return false;
    std::u16string line;
    if (m_bUnicode) {
        if (!i_ReadUnicodeLine(line))
            return false;
    } else {
        std::string bytes;
        if (!i_ReadByteLine(bytes))
            return false;
        // An unknown code page leaves line empty, and the call still returns true with empty text.
        CodePageToWide(bytes, m_nCodePage, line);
    }
    // Only one line end is removed: "a\r\n", "a\n" and "a\r" all become "a".
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, u"\r\n") == 0)
        line.resize(line.size() - 2);
    else if (!line.empty() && (line.back() == u'\r' || line.back() == u'\n'))
        line.pop_back();
    text = zqStrW_C(std::u16string_view(line));
    return true;
}

int64_t CStdioFileEx::CountChars() const
{
    if (!IsOpen())
        return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 0;
    const int64_t len = st.st_size;
    // Example: a 10-byte Unicode file gives (10 - 2) / 2 = 4 units. A code-page file gives its
    // byte count.
    return m_bUnicode ? (len - 2) / 2 : len;
}
