// EpoFile.cpp: EPO files and upload packets. Headless logger layer.
#include "app/logger/EpoFile.h"

#include <cstring>

namespace {

// Three 60-byte records per packet, so each packet covers 180 bytes of file; EpoPacketCount,
// EpoReadPacket's offset and EpoBuildPacket's copy loop all depend on this value.
constexpr int32_t kRecordsPerPacket = 3;

// False when the seek fails or fewer than n bytes arrive (for example at end of file); the
// position is left after the read, and EpoReadPacket relies on that to read the following records
// in sequence.
bool i_ReadAt(std::FILE* file, int64_t offset, uint8_t* out, std::size_t n)
{
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, n, file) == n;
}

// A negative offset is refused without reading, and the file is rewound to 0 whether or not the
// read succeeded. Example: 1,213,200 seconds gives week 2 (1,209,600) and time of week 3600.
bool i_RecordTime(std::FILE* file, int64_t offset, int16_t& week, int32_t& tow)
{
    uint8_t rec[kEpoRecordSize];
    const bool ok = offset >= 0 && i_ReadAt(file, offset, rec, sizeof rec);
    std::fseek(file, 0, SEEK_SET);
    if (!ok)
        return false;
    const int64_t secs = EpoRecordSeconds(rec);
    week = static_cast<int16_t>(secs / 604800);
    tow = static_cast<int32_t>(secs % 604800);
    return true;
}

// Little-endian, low byte first; bits above 16 are dropped. Example: 191 is written as BF 00.
void i_Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

} // namespace

// A null file gives -1 without seeking; otherwise the position at the end is the size, and the
// file is rewound before the size is returned.
int64_t EpoFileSize(std::FILE* file)
{
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size;
}

bool EpoIsValidFile(std::FILE* file)
{
    const int64_t size = EpoFileSize(file);
    // Example: 7680 bytes (128 records) pass; 0, -1, 7690 and 268860 do not.
    return size > 0 && size % kEpoRecordSize == 0 && size <= kEpoMaxFileSize;
}

int32_t EpoSetCount(std::FILE* file)
{
    const int64_t size = EpoFileSize(file);
    // A partial day is dropped: 10000 bytes give 1.
    return size > 0 ? static_cast<int32_t>(size / kEpoDayBytes) : 0;
}

int32_t EpoPacketCount(std::FILE* file)
{
    const int64_t size = EpoFileSize(file);
    const int64_t per = kEpoRecordSize * kRecordsPerPacket;
    // Rounds up, so a trailing partial packet counts: 181 bytes give (181 + 179) / 180 = 2.
    return size > 0 ? static_cast<int32_t>((size + per - 1) / per) : 0;
}

int64_t EpoRecordSeconds(const uint8_t* r)
{
    // Bytes 0-2 and 10-11 are little-endian. Example: hour 1 and value 1 give 3600 + 4096 % 3600 =
    // 4096.
    const int64_t hour = r[0] | (r[1] << 8) | (r[2] << 16);
    const int64_t v = r[10] | (r[11] << 8);
    return hour * 3600 + (v * 4096) % 3600;
}

bool EpoFirstTime(std::FILE* file, int16_t& week, int32_t& timeOfWeek)
{
    // The size check comes first, so a file shorter than one record returns false without any
    // read.
    return EpoFileSize(file) >= kEpoRecordSize && i_RecordTime(file, 0, week, timeOfWeek);
}

bool EpoLastTime(std::FILE* file, int16_t& week, int32_t& timeOfWeek)
{
    const int64_t size = EpoFileSize(file);
    if (size < kEpoRecordSize)
        return false;
    // Offset of the last whole record; trailing bytes that do not fill a record are ignored.
    // Example: 150 bytes give 2 records and offset 60.
    const int64_t last = (size / kEpoRecordSize - 1) * kEpoRecordSize;
    return i_RecordTime(file, last, week, timeOfWeek);
}

bool EpoReadPacket(int16_t index, std::FILE* file, EpoPacket_S& out)
{
    if (!file || index < 0)
        return false;
    uint8_t recs[kRecordsPerPacket][kEpoRecordSize] = {};
    // Example: index 2 starts at byte 360.
    const int64_t at = static_cast<int64_t>(index) * kEpoRecordSize * kRecordsPerPacket;
    if (!i_ReadAt(file, at, recs[0], kEpoRecordSize))
        return false;
    // The file may end inside the packet: what is missing stays zero.
    for (int i = 1; i < kRecordsPerPacket; ++i) {
        uint8_t tmp[kEpoRecordSize] = {};
        // Each record is read into tmp first, so a short read never leaves a partial record in
        // recs. Stopping at the first short read also leaves every later record zero.
        if (std::fread(tmp, 1, kEpoRecordSize, file) != kEpoRecordSize)
            break;
        std::memcpy(recs[i], tmp, kEpoRecordSize);
    }
    // Always passes three non-null arrays; records that were not read are still zero.
    EpoBuildPacket(index, recs[0], recs[1], recs[2], out);
    return true;
}

void EpoBuildPacket(int16_t sequence, const uint8_t* first, const uint8_t* second,
                    const uint8_t* third, EpoPacket_S& out)
{
    uint8_t* p = out.bytes.data();
    // Zero-filled first, so null records leave their 60 bytes zero. Layout: bytes 2-3 length, 4-5
    // command, 6-7 sequence, 8-187 the records, 188 checksum, 189-190 CR LF.
    out.bytes.fill(0);
    p[0] = 0x04;
    p[1] = 0x24;
    i_Put16(p + 2, kEpoPacketSize);
    i_Put16(p + 4, kEpoPacketCommand);
    i_Put16(p + 6, static_cast<uint16_t>(sequence));
    const uint8_t* recs[] = {first, second, third};
    for (int i = 0; i < kRecordsPerPacket; ++i) {
        if (recs[i])
            std::memcpy(p + 8 + i * kEpoRecordSize, recs[i], kEpoRecordSize);
    }
    uint8_t sum = 0;
    // The checksum XORs bytes 2 through 187 and leaves out the two leading bytes.
    for (int i = 2; i <= 187; ++i)
        sum ^= p[i];
    p[188] = sum;
    p[189] = 0x0D;
    p[190] = 0x0A;
}

std::array<uint8_t, kEpoReturnPacketSize> EpoBuildReturnPacket(int32_t baud)
{
    std::array<uint8_t, kEpoReturnPacketSize> p {};
    bool known = false;
    // Only these seven rates are accepted; any other baud, including 0, is sent as 0.
    for (int32_t rate : {4800, 9600, 14400, 19200, 38400, 57600, 115200})
        known = known || rate == baud;
    const uint32_t b = known ? static_cast<uint32_t>(baud) : 0;
    p[0] = 0x04;
    p[1] = 0x24;
    i_Put16(&p[2], kEpoReturnPacketSize);
    i_Put16(&p[4], 253);
    p[6] = 0;
    // The rate is written little-endian into bytes 7-10. Example: 115200 (0x0001C200) becomes 00
    // C2 01 00.
    for (int i = 0; i < 4; ++i)
        p[7 + i] = static_cast<uint8_t>((b >> (8 * i)) & 0xFF);
    uint8_t sum = 0;
    // XOR over bytes 2 through 10, as in the full packet.
    for (int i = 2; i <= 10; ++i)
        sum ^= p[i];
    p[11] = sum;
    p[12] = 0x0D;
    p[13] = 0x0A;
    return p;
}
