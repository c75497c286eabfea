// BinLogParser_C.h: decodes a logger's flash-memory dump (64 KiB sectors, each a
// 512-byte header holding the log-format word, then packed records) into track points
// (Decode) or complete raw records (DecodeRaw). Headless logger layer; used by the
// session after a download, by the raw log store and by zvtool. Nothing the dump says
// (record sizes, satellite counts, special records, headers) can make the walk read
// outside it, and a damaged record or sector costs only its own records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/logger/LogDumpSource.h"

class LogPointList_C;
class RawLogStore_C;

class BinLogParser_C {
public:
    // Device families: 0 the standard MediaTek layout; 1 Holux M-241; 2 Holux GPSport
    // 245; 3 Holux M-1000C. 1 to 3 use the compact layout; 2 and 3 also log speed in
    // cm/s ahead of height and write 20-byte markers.
    enum : int32_t { kFamilyStandard = 0, kFamilyM241 = 1, kFamilyGr245 = 2, kFamilyM1000C = 3 };

    static constexpr uint32_t kSectorSize = 0x10000;
    static constexpr uint32_t kHeaderSize = 0x200;
    static constexpr uint32_t kChunkSize = 2048;
    static constexpr uint32_t kSpecialSize = 16;
    // The compact walk's word for a first sector whose header says "keep the current".
    static constexpr uint32_t kDefaultCompactWord = 0x8000001D;
    static constexpr uint32_t kKeepWord = 0xFFFFFFFF;
    // Decode sizes the point list in advance for dumps that may hold this many records.
    static constexpr uint64_t kReserveFrom = 0x40000;

    // The parser borrows the dump. Family 0 means "standard unless the dump's first
    // format word has bit 31 set", which selects family 1 for the whole walk.
    BinLogParser_C(LogDumpSource_V& dump, int32_t family);
    BinLogParser_C(const BinLogParser_C&) = delete;
    BinLogParser_C& operator=(const BinLogParser_C&) = delete;

    // Walks the whole dump and hands every record with a good checksum to the list
    // (which keeps only acceptable points). Returns the number of points in the list.
    int32_t Decode(LogPointList_C& out);
    // The same walk, every record with all its fields added to the store unfiltered, in
    // dump order. Returns the number of records added.
    int32_t DecodeRaw(RawLogStore_C& out);

    // Makes word the current log-format word and sizes records by it.
    void SetFormat(uint32_t word);

    int32_t GetFamily() const { return m_family; }
    uint32_t GetFormat() const { return m_word; }
    // Record without satellites beyond the first SID field.
    int32_t GetFixedSize() const { return m_fixed; }
    // Largest record a count of 32 satellites can make (checksum not counted).
    int32_t GetMaxSize() const { return m_maxSize; }
    int32_t GetSatBlockSize() const { return m_satBlock; }
    int32_t GetSatOffset() const { return m_satOff; }

private:
    // Fields 0..12 sit at fixed offsets; the satellite part and the fields after it
    // are found from the record's satellite count and its end.
    static constexpr int kLogOffsetCount = 13;

    struct Marks_S {
        bool m_waypoint = false;
        bool m_log = false;
    };

    void i_Restart();
    void i_ApplyHeader(uint32_t word);
    void i_Walk(LogPointList_C* points, RawLogStore_C* raw);
    std::size_t i_ScanChunk(const uint8_t* d, std::size_t n, bool final, LogPointList_C* points,
                            RawLogStore_C* raw);
    std::size_t i_SkipSpecials(const uint8_t* d, std::size_t n, std::size_t s, Marks_S& marks);
    std::size_t i_MarkerLength(const uint8_t* d, std::size_t n, std::size_t s) const;
    std::size_t i_TryRecord(const uint8_t* d, std::size_t n, std::size_t s, int32_t& sats,
                            std::size_t& check) const;
    std::size_t i_TryStandard(const uint8_t* d, std::size_t n, std::size_t s, std::size_t len,
                              std::size_t& check) const;
    uint8_t i_RangeXor(const uint8_t* d, std::size_t from, std::size_t to) const;
    std::size_t i_NextStart(const uint8_t* d, std::size_t n, std::size_t s, bool final);
    void i_ReadPosition(const uint8_t* rec, double& lat, double& lon, float& height, float& speed) const;
    void i_EmitPoint(const uint8_t* rec, std::size_t check, const Marks_S& marks, LogPointList_C& out) const;
    void i_EmitRaw(const uint8_t* rec, std::size_t check, int32_t sats, RawLogStore_C& out);

    LogDumpSource_V& m_dump;
    int32_t m_startFamily;
    int32_t m_family;
    bool m_familyFixed;      // family 0 decides on the first real format word
    uint32_t m_word;
    bool m_compact;
    int32_t m_fixed;
    int32_t m_maxSize;
    int32_t m_satBlock;
    int32_t m_satOff;
    int32_t m_tail;          // checksum bytes: '*' and XOR, or the XOR alone
    int32_t m_trailer;       // widths of RCR, milliseconds and distance
    int32_t m_reserve;       // bytes a record attempt may need past its start
    int32_t m_off[kLogOffsetCount];  // offsets of fields 0..12, -1 when absent
    int32_t m_satEle;        // offsets inside a satellite block, -1 when absent
    int32_t m_satAzi;
    int32_t m_satSnr;
    int32_t m_added;
    bool m_prefixReady = false;           // m_prefixXor holds the current chunk
    std::size_t m_runEnd = 0;             // end of the last erased run found in the chunk
    uint8_t m_prefixXor[kChunkSize + 1] = {};  // XOR of the chunk's first k bytes
};
