// SimDevice_C.h: the logger that loggersim plays: its memory image, settings, sentence
// protocol (PMTK 182/605/607/127/253 and the PJXV family), memory reads answered in
// 2048-byte replies, EPO binary packets, rate changes and position sentences, with the
// faults it was told to show. Test tool; driven by main.cpp, which owns the line.
// Time is given in by the caller (milliseconds); output leaves through TakeOutput.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "SimConfig.h"

class SimDevice_C {
public:
    static constexpr int64_t kMemorySize = 0x400000;
    static constexpr int64_t kReplyBytes = 2048;

    // The image is padded with 0xFF (erased flash) to the memory size.
    SimDevice_C(const SimConfig_S& config, const std::vector<uint8_t>& image);

    // `dir` is "IN->" or "OUT->", then the sentence (or a packet in hexadecimal).
    void SetTrace(std::function<void(const char* dir, const std::string& text)> trace);

    void LineOpened(int64_t nowMs);
    void LineClosed();
    void Receive(const uint8_t* data, std::size_t n, int64_t nowMs);
    void Tick(int64_t nowMs);

    bool HasOutput() const { return !m_out.empty(); }
    // Up to max bytes ready to leave; a rate change queued behind them takes effect
    // once they are out.
    std::string TakeOutput(std::size_t max);
    // The line rate the device uses now.
    int32_t Baud() const { return m_baud; }
    // True once the settings changed since the last call.
    bool TakeStateChanged();
    std::string StateText() const;
    // The image as loaded (and changed since), first `size` bytes.
    const std::vector<uint8_t>& Memory() const { return m_memory; }
    std::size_t ImageSize() const { return m_imageSize; }

private:
    struct Out_S {
        std::string bytes;
        int32_t baudAfter = 0;
    };

    void i_Text(uint8_t b, int64_t now);
    void i_Binary(uint8_t b);
    void i_Line(const std::string& line, int64_t now);
    void i_Command(const std::vector<std::string>& f, int64_t now);
    void i_Pmtk182(const std::vector<std::string>& f, int64_t now);
    void i_Query(int32_t item, const std::vector<std::string>& f, int64_t now);
    void i_Set(int32_t item, const std::string& value);
    void i_Pjxv(const std::vector<std::string>& f);
    void i_ReadMemory(int64_t address, int64_t size, int64_t now);
    void i_BinaryPacket(const std::vector<uint8_t>& p);
    std::string i_EpoState() const;
    void i_Erase(int64_t now);
    void i_Nmea(int64_t now);
    void i_Send(const std::string& body, bool badChecksum = false);
    void i_Ack(const std::string& command, int32_t flag = 3);
    void i_Push(std::string bytes, int32_t baudAfter = 0);
    bool i_Mute() const;
    bool i_AllowsRate(int32_t baud) const;

    SimConfig_S m_cfg;
    std::vector<uint8_t> m_memory;
    std::size_t m_imageSize = 0;
    std::function<void(const char*, const std::string&)> m_trace;

    int32_t m_baud = 115200;
    bool m_binary = false;
    bool m_lineOpen = false;
    bool m_lineDropped = false;
    int64_t m_quietUntil = 0;
    int64_t m_busyUntil = 0;
    int64_t m_lastNmea = -1;
    int64_t m_dataReplies = 0;
    bool m_stateChanged = false;

    int64_t m_used = 0;
    int64_t m_records = 0;
    uint32_t m_format = 0x0002003F;
    int32_t m_period = 50;     // tenths of a second
    int32_t m_distance = 0;    // tenths of a metre
    int32_t m_speed = 0;       // tenths of km/h
    int32_t m_overwrite = 2;   // 1 overwrite, 2 stop when full
    bool m_logging = true;
    std::string m_logName;
    std::vector<uint8_t> m_epo;

    std::string m_line;
    std::vector<uint8_t> m_bin;
    std::deque<Out_S> m_out;
    std::size_t m_outPos = 0;
};
