// LogDumpSource.cpp: memory and file readers of logger dumps. Headless logger layer;
// the decoder asks them for one chunk at a time. A request past the end, a failed
// seek or a short read gives fewer bytes, never bytes from outside the dump.
#include "app/logger/LogDumpSource.h"

#include <sys/types.h>

std::span<const uint8_t> LogDumpMemory_C::Fetch(uint64_t pos, std::size_t n)
{
    if (pos >= m_bytes.size())
        return {};
    const uint64_t left = m_bytes.size() - pos;
    return m_bytes.subspan(static_cast<std::size_t>(pos), n < left ? n : static_cast<std::size_t>(left));
}

uint64_t LogDumpFile_C::Size()
{
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(m_file);
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

std::span<const uint8_t> LogDumpFile_C::Fetch(uint64_t pos, std::size_t n)
{
    if (!m_file || pos > static_cast<uint64_t>(INT64_MAX))
        return {};
    if (fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) != 0)
        return {};
    if (m_buf.size() < n)
        m_buf.resize(n);
    const std::size_t got = std::fread(m_buf.data(), 1, n, m_file);
    return {m_buf.data(), got};
}
