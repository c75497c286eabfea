// SentenceReceiver_C.h: the byte-level receiver of the logger link: cuts the incoming
// stream into NMEA-framed sentences ("$body*CS" CR LF, checksum checked) split into
// fields, or, during an EPO upload, into binary packets (0x04 0x24, length, body, CR LF).
// Headless logger layer; owned by LoggerLink_C's reader thread, fed byte by byte.
// Malformed input is dropped and the receiver hunts for the next "$" (0x04 0x24); no
// field grows beyond kMaxField and no sentence beyond kMaxBody, whatever arrives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SentenceReceiver_C {
public:
    // Receiver states (binary ones from 9 up).
    enum : int32_t {
        kHunting = 0,
        kIdle = 1,
        kBody = 2,
        kCheckHigh = 3,
        kCheckLow = 4,
        kEnd = 6,
        kComplete = 8,
        kBinSync = 9,
        kBinLenLow = 10,
        kBinLenHigh = 11,
        kBinBody = 12,
        kBinCr = 13,
    };
    static constexpr int32_t kMaxField = 4351;
    // The longest body taken: a longest field with its talker and some room.
    static constexpr int32_t kMaxBody = 4608;

    SentenceReceiver_C();

    // Back to hunting; fields and packet emptied.
    void Reset();
    // Start of a text pass: a completed sentence is released (state 8 -> 1).
    void BeginText();
    // One byte of text; true when it completed a sentence (Fields() holds it).
    bool PushText(uint8_t byte);
    // Start of a binary pass: a completed packet is released.
    void BeginBinary();
    // One byte in binary mode; true when it completed a packet (Packet() holds it).
    bool PushBinary(uint8_t byte);

    const std::vector<std::string>& Fields() const { return m_fields; }
    // The body of the last packet: command word, data and checksum byte.
    const std::vector<uint8_t>& Packet() const { return m_packet; }
    int32_t State() const { return m_state; }
    // The completed sentence as it was framed ("$body*CS"), for traces.
    std::string SentenceText() const;

private:
    void i_Error();
    void i_EndField();

    int32_t m_state = kHunting;
    uint8_t m_running = 0;
    uint8_t m_received = 0;
    int32_t m_bodyLen = 0;
    int32_t m_packetLen = 0;
    std::string m_field;
    std::vector<std::string> m_fields;
    std::vector<uint8_t> m_binBody;
    std::vector<uint8_t> m_packet;
};
