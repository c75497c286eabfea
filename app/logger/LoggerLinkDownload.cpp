// LoggerLinkDownload.cpp: the logger link's memory download: the used sectors are read
// with memory-read requests and appended, in order and without gaps, to the dump.
// Headless logger layer. The caller's thread starts and watches the transfer; the reader
// thread paces the requests and takes the data replies (2048 bytes each).
#include "app/logger/LoggerLink_C.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

constexpr int64_t kSector = 0x10000;
constexpr int64_t kFastRequest = 0x8000;
constexpr int64_t kStallMs = 20000;
constexpr int64_t kEndPauseMs = 1500;
constexpr int64_t kWatchStepMs = 200;

int i_Digit(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// The decimal number at the start of a text, as atof reads it; 0 when there is none.
double i_LeadingNumber(std::string_view s)
{
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    return r.ec == std::errc() ? v : 0.0;
}

} // namespace

int32_t LoggerLink_C::HexToBytes(std::string_view text, uint8_t* out, std::size_t capacity)
{
    const std::size_t pairs = std::min(text.size() / 2, capacity);
    for (std::size_t i = 0; i < pairs; ++i)
        out[i] = static_cast<uint8_t>(i_Digit(text[2 * i]) * 16 + i_Digit(text[2 * i + 1]));
    return static_cast<int32_t>(pairs * 2);
}

bool LoggerLink_C::SupportsFastDownload(std::string_view fw)
{
    if (fw.empty())
        return false;
    // The version is read at a fixed place: the prefixes stand at the start of the text.
    if (fw.find("B-core_") != std::string_view::npos)
        return fw.size() > 7 && i_LeadingNumber(fw.substr(7)) >= 1.1;
    if (fw.find("M-core_") != std::string_view::npos)
        return fw.size() > 7 && i_LeadingNumber(fw.substr(7)) >= 2.0;
    if (fw.find("Mcore_") != std::string_view::npos)
        return fw.size() > 6 && i_LeadingNumber(fw.substr(6)) >= 2.0;
    return false;
}

// ---- Pacing (reader thread) -------------------------------------------------------------

void LoggerLink_C::i_RequestMemory(int64_t address, int64_t size)
{
    zqStrA_C body;
    body.Format("PMTK182,7,%X,%X", static_cast<uint32_t>(address), static_cast<uint32_t>(size));
    Send(FrameSentence(body.View()));
}

// One request outstanding in normal running; after a bad block, small requests until a
// full block arrives again.
void LoggerLink_C::i_IssueReads()
{
    for (;;) {
        const int32_t ws = m_waitState;
        if (ws != kDownloading && ws != kResyncing)
            return;
        const int64_t next = m_nextAddr;
        if (m_recvAddr < next)
            return;
        int64_t remaining = m_endAddr - next + 1;
        if (ws == kResyncing)
            remaining = std::min<int64_t>(remaining, kDataBlock);
        if (remaining <= 0)
            return;
        const int64_t size = std::min<int64_t>(remaining, m_requestSize);
        if (size <= 0)
            return;
        i_RequestMemory(next, size);
        m_nextAddr = next + size;
        if (ws != kDownloading)
            return;
    }
}

void LoggerLink_C::i_RestartReads()
{
    m_nextAddr = m_recvAddr.load();
    i_IssueReads();
}

// Wait-state moves of the reader use compare-and-swap: a transfer that the caller has
// just ended (state 0) must stay ended.
void LoggerLink_C::i_ResyncTransfer()
{
    m_nextAddr = m_recvAddr.load();
    int32_t expected = kDownloading;
    m_waitState.compare_exchange_strong(expected, kResyncing);
}

void LoggerLink_C::i_EndTransfer()
{
    m_waitState = kIdle;
    i_Sleep(kEndPauseMs);
}

void LoggerLink_C::i_OnMemoryData(int64_t address, const std::string& data)
{
    const int32_t ws = m_waitState;
    if (ws != kDownloading && ws != kResyncing)
        return;
    // Longer than a block, or half a byte: a garbled reply, never copied.
    if (data.size() > 2 * static_cast<std::size_t>(kDataBlock) || data.size() % 2 != 0 ||
        address != m_recvAddr) {
        i_ResyncTransfer();
        return;
    }
    const int64_t n = HexToBytes(data, m_data.data(), m_data.size()) / 2;
    int32_t expected = kResyncing;
    m_waitState.compare_exchange_strong(expected, kDownloading);
    const int64_t received = m_recvAddr;
    if (n == kDataBlock || n == m_requestSize || received + n == m_nextAddr) {
        bool written = true;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_dump && n > 0)
                written = std::fwrite(m_data.data(), 1, static_cast<std::size_t>(n), m_dump) ==
                          static_cast<std::size_t>(n);
        }
        if (!written) {
            m_dumpError = errno;  // this thread's: the caller asks for it afterwards
            m_dumpFailed = true;
            i_EndTransfer();
            return;
        }
        m_recvAddr = received + n;
    } else {
        expected = kDownloading;
        m_waitState.compare_exchange_strong(expected, kResyncing);
    }
    if (m_recvAddr > m_endAddr) {
        m_done = true;
        i_EndTransfer();
    } else {
        i_IssueReads();
    }
}

// ---- Download (caller's thread) ---------------------------------------------------------

void LoggerLink_C::i_SetDeviceBaud(int32_t baud)
{
    zqStrA_C body;
    body.Format("PMTK182,14,%d", baud);
    i_SendDirect(FrameSentence(body.View()));
}

// The device is asked for the fast rate only once the local port has shown it takes
// it; then both sides switch. 0, or 1 when the port refused (nothing was changed).
int32_t LoggerLink_C::i_EnterFastMode()
{
    i_StopReader();
    const bool accepted = m_port->AcceptsBaud(kFastBaud);
    i_StartReader();
    if (!accepted)
        return kNotConnected;
    m_fastMode = true;
    i_SetDeviceBaud(kFastBaud);
    i_Sleep(100);
    const int32_t rc = ChangeBaud(kFastBaud);
    if (rc != kOk) {
        m_fastMode = false;
        return rc;
    }
    m_requestSize = kFastRequest;
    return kOk;
}

void LoggerLink_C::i_LeaveFastMode()
{
    i_WaitUntil([this] { return AwaitingCount() == 0; }, 5000, 50);
    i_SetDeviceBaud(m_baud);
    i_Sleep(100);
    ChangeBaud(m_baud);
    m_fastMode = false;
}

int32_t LoggerLink_C::i_RunTransfer(LogProgress_S& progress, int32_t start, int32_t range)
{
    int32_t rc = kOk;
    i_TouchAckTimer();
    m_waitState = kDownloading;
    double best = 0;
    int64_t lastProgress = i_Now();
    const int64_t from = m_startAddr;
    const int64_t span = std::max<int64_t>(1, m_endAddr - from);
    while (m_waitState != kIdle) {
        const double fraction = static_cast<double>(m_recvAddr - from) / static_cast<double>(span);
        if (fraction > best) {
            best = fraction;
            lastProgress = i_Now();
        }
        if (progress.m_callback && range != 0) {
            const int32_t pos = std::min(start + static_cast<int32_t>(range * fraction),
                                         progress.m_end - 1);
            if (!progress.Report(pos, kProgressDownload, static_cast<int32_t>(m_recvAddr),
                                 static_cast<int32_t>(m_endAddr))) {
                i_EndTransfer();
                rc = kCancelled;
                break;
            }
        }
        if (i_Now() - lastProgress > kStallMs) {
            i_EndTransfer();
            break;
        }
        i_Sleep(kWatchStepMs);
    }
    if (rc != kCancelled && (!m_done || m_dumpFailed))
        rc = kIncomplete;
    return rc;
}

int32_t LoggerLink_C::DownloadMemory(std::FILE* dump, LoggerStatus_S& status,
                                     LogProgress_S& progress, zqStrA_C& logName)
{
    const int32_t start = progress.m_current;
    const int32_t range = progress.m_end - progress.m_current;
    progress.Report(start, kProgressRead);
    int32_t rc = kNotConnected;
    LogProgress_S quiet;
    if (IsOpen())
        rc = QueryStatus(status, quiet);
    if (rc == kOk) {
        if (status.m_logNameSupported == 1 && !status.m_logName.IsEmpty())
            logName = status.m_logName;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_dump = dump;
        }
        // Computed in 64 bits: the end of the last sector that holds used data.
        const int64_t used = std::clamp<int64_t>(status.m_usedBytes, 0, kMemorySize);
        const int64_t end = ((used + kSector - 1) / kSector) * kSector - 1;
        m_startAddr = 0;
        m_endAddr = end;
        m_nextAddr = m_recvAddr = 0;
        m_requestSize = kSector;
        m_done = m_dumpFailed = false;
        m_dumpError = 0;
        if (status.m_recordCount > 0 && end > 0) {
            if (SupportsFastDownload(status.m_firmware.View()))
                rc = i_EnterFastMode();
            if (rc == kOk) {
                rc = i_RunTransfer(progress, start, range);
                if (m_fastMode)
                    i_LeaveFastMode();
            }
        }
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_dump = nullptr;
    }
    m_done = false;
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressRead);
    return rc;
}
