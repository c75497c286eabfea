// LogDumpSource.cpp: memory and file readers of logger dumps. Headless logger layer;
// the decoder asks them for one chunk at a time. A request past the end, a failed
// seek or a short read gives fewer bytes, never bytes from outside the dump.
#include "app/logger/LogDumpSource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

std::span<const uint8_t> LogDumpMemory_C::Fetch(uint64_t pos, std::size_t n)
{
    if (pos >= m_bytes.size())
        return {};
    const uint64_t left = m_bytes.size() - pos;
    return m_bytes.subspan(static_cast<std::size_t>(pos), n < left ? n : static_cast<std::size_t>(left));
}

LogDumpFile_C::LogDumpFile_C(std::FILE* file) : m_file(file)
{
    if (m_file && std::fflush(m_file) == 0)
        m_fd = fileno(m_file);
}

uint64_t LogDumpFile_C::Size()
{
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(m_file);
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

// Fills m_buf from pos with up to want bytes; returns how many were read.
std::size_t LogDumpFile_C::i_ReadAt(uint64_t pos, std::size_t want)
{
    if (!m_file || pos > static_cast<uint64_t>(INT64_MAX) - want)
        return 0;
    if (m_fd < 0) {
        if (fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) != 0)
            return 0;
        return std::fread(m_buf.data(), 1, want, m_file);
    }
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r = pread(m_fd, m_buf.data() + got, want - got, static_cast<off_t>(pos + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::span<const uint8_t> LogDumpFile_C::Fetch(uint64_t pos, std::size_t n)
{
    const bool inBuffer = pos >= m_bufPos && pos - m_bufPos <= m_bufLen && m_bufLen - (pos - m_bufPos) >= n;
    if (!inBuffer) {
        const std::size_t want = n > kReadAhead ? n : kReadAhead;
        if (m_buf.size() < want)
            m_buf.resize(want);
        m_bufPos = pos;
        m_bufLen = i_ReadAt(pos, want);
    }
    const std::size_t at = static_cast<std::size_t>(pos - m_bufPos);
    const std::size_t left = m_bufLen - at;
    return {m_buf.data() + at, n < left ? n : left};
}

std::FILE* OpenDumpFile(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxDumpFileBytes) {
        why = "is larger than a logger's memory (" + std::to_string(kMaxDumpFileBytes >> 20) + " MiB)";
    } else if (std::FILE* f = ::fdopen(fd, "rb")) {
        // Regular files never block; reads go on as usual.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return f;
    } else {
        why = std::strerror(errno);
    }
    ::close(fd);
    return nullptr;
}
