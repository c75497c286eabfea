// LogDumpSource.h: where the dump decoder reads a logger memory dump from: a block of
// memory or an open C file. Headless logger layer; used by BinLogParser_C, the session
// (which writes the dump to a file, or to memory when no file can be made) and tests.
// Fetch never hands out bytes beyond the dump: a request past the end gets what exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class LogDumpSource_V {
public:
    virtual ~LogDumpSource_V() = default;
    // Length of the dump in bytes (0 when it cannot be told).
    virtual uint64_t Size() = 0;
    // Up to n bytes from pos; shorter (possibly empty) at the end of the dump or on a
    // read error. The view stays valid until the next call.
    virtual std::span<const uint8_t> Fetch(uint64_t pos, std::size_t n) = 0;
};

// A dump already in memory; the bytes are borrowed and must outlive the source.
class LogDumpMemory_C final : public LogDumpSource_V {
public:
    explicit LogDumpMemory_C(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint64_t Size() override { return m_bytes.size(); }
    std::span<const uint8_t> Fetch(uint64_t pos, std::size_t n) override;

private:
    std::span<const uint8_t> m_bytes;
};

// A dump in an open file (binary mode), borrowed: the source neither closes it nor
// keeps its position. The file is read a sector (64 KiB) at a time into one buffer,
// from which the decoder's smaller requests are served. A file with a descriptor is
// read with positioned reads (no seek per sector; data the stream still held for
// writing is flushed first), one without (fmemopen) through the stream.
class LogDumpFile_C final : public LogDumpSource_V {
public:
    static constexpr std::size_t kReadAhead = 0x10000;

    explicit LogDumpFile_C(std::FILE* file);
    uint64_t Size() override;
    std::span<const uint8_t> Fetch(uint64_t pos, std::size_t n) override;

private:
    std::size_t i_ReadAt(uint64_t pos, std::size_t want);

    std::FILE* m_file;
    int m_fd = -1;             // the file's descriptor, -1 when it has none
    std::vector<uint8_t> m_buf;
    uint64_t m_bufPos = 0;     // file offset of m_buf[0]
    std::size_t m_bufLen = 0;  // bytes of m_buf read from the file
};

// The largest dump a file may hold: the whole flash memory the logger link downloads
// (LoggerLink_C::kMemorySize, 4 MiB). Anything larger did not come from a logger.
inline constexpr uint64_t kMaxDumpFileBytes = 0x400000;

// Opens a dump file for reading, only when it is a regular file of at most
// kMaxDumpFileBytes: the open does not wait (a FIFO or device returns at once) and the
// kind and size are taken from the open file. Null with why ("is a folder", "is not a
// regular file", "is larger than ...", or the system's reason) otherwise.
std::FILE* OpenDumpFile(const std::string& path, std::string& why);
