// EpoFile.h: MediaTek EPO (AGPS) files and the binary packets that carry them to the
// logger. Headless logger layer; used by LoggerLink_C::UploadEpo and the session.
// An EPO file is a bare run of 60-byte satellite records (32 per 6-hour set, 4 sets a
// day); a packet carries three records. Every function taking a file leaves it at 0
// after measuring it; packets are read at their own offset.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr int32_t kEpoRecordSize = 60;
inline constexpr int32_t kEpoDayBytes = 7680;        // 128 records
inline constexpr int32_t kEpoMaxFileSize = 268800;   // 35 days; larger files are refused
inline constexpr int32_t kEpoPacketSize = 191;
inline constexpr int32_t kEpoPacketCommand = 722;
inline constexpr int32_t kEpoReturnPacketSize = 14;

struct EpoPacket_S {
    std::array<uint8_t, kEpoPacketSize> bytes {};
};

// Size in bytes (seeks to the end and back to the start); -1 when it cannot be told.
int64_t EpoFileSize(std::FILE* file);
// Size above 0, a multiple of 60 and at most 268800.
bool EpoIsValidFile(std::FILE* file);
// Whole days of data: size / 7680.
int32_t EpoSetCount(std::FILE* file);
// Packets needed: size / 180 rounded up.
int32_t EpoPacketCount(std::FILE* file);
// GPS week and second of week of the first (last) record; false when it cannot be read.
bool EpoFirstTime(std::FILE* file, int16_t& week, int32_t& timeOfWeek);
bool EpoLastTime(std::FILE* file, int16_t& week, int32_t& timeOfWeek);
// Seconds since the GPS epoch of one record: its GPS hour (bytes 0-2) in seconds plus
// (the 16-bit value at bytes 10-11 times 4096) mod 3600.
int64_t EpoRecordSeconds(const uint8_t* record);
// Packet `index` of the file: three records from offset index * 180, the second and
// third zero-filled past the end of the file; false when not even the first is there.
bool EpoReadPacket(int16_t index, std::FILE* file, EpoPacket_S& out);
// A packet from three records (null records are zero-filled).
void EpoBuildPacket(int16_t sequence, const uint8_t* first, const uint8_t* second,
                    const uint8_t* third, EpoPacket_S& out);
// The packet that returns the logger to sentences at a rate (rates it does not know
// are sent as 0).
std::array<uint8_t, kEpoReturnPacketSize> EpoBuildReturnPacket(int32_t baud);
