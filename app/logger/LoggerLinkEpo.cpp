// LoggerLinkEpo.cpp: the logger link's EPO upload and binary mode. Headless logger layer.
// The file is checked before the logger is switched; binary mode begins only once the
// switch sentence has really left; leaving binary mode always follows entering it.
#include "app/logger/LoggerLink_C.h"

#include <algorithm>

#include "app/logger/EpoFile.h"

namespace {

constexpr int64_t kPacketAckMs = 1000;
constexpr int64_t kLongWaitMs = 100000;
// The switch sentence may wait behind unacknowledged ones (at most 10, 5 s each).
constexpr int64_t kSwitchLeaveMs = 55000;

} // namespace

int32_t LoggerLink_C::UploadEpo(std::FILE* file, EpoValidity_S& validity,
                                LogProgress_S& progress)
{
    const int32_t start = progress.m_current;
    const int32_t range = progress.m_end - progress.m_current;
    progress.Report(start, kProgressEpo);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        int16_t w0 = 0, w1 = 0;
        int32_t t0 = 0, t1 = 0;
        if (!file || !EpoIsValidFile(file)) {
            rc = kBadEpoFile;
        } else if (!EpoFirstTime(file, w0, t0) || !EpoLastTime(file, w1, t1)) {
            rc = kEpoReadFailed;
        } else {
            validity.Init(EpoSetCount(file), EpoValidity_S::GpsWeekToUnix(w0, t0),
                          EpoValidity_S::GpsWeekToUnix(w1, t1));
            rc = EnterBinaryMode(m_baud);
        }
        if (rc == kOk) {
            const int32_t packets = EpoPacketCount(file);
            for (int32_t i = 0; i < packets && rc == kOk; ++i) {
                if (progress.m_callback) {
                    const int32_t pos = std::min(
                        static_cast<int32_t>(static_cast<int64_t>(i + 1) * range / packets + start),
                        progress.m_end - 1);
                    if (!progress.Report(pos, kProgressEpo)) {
                        rc = kCancelled;
                        break;
                    }
                }
                EpoPacket_S packet;
                if (!EpoReadPacket(static_cast<int16_t>(i), file, packet)) {
                    rc = kEpoReadFailed;
                    break;
                }
                rc = SendPacket(packet.bytes.data(), kEpoPacketSize);
            }
            LeaveBinaryMode(m_baud);
        }
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressEpo);
    return rc;
}

void LoggerLink_C::i_TracePacket(const uint8_t* bytes, int32_t length)
{
    if (!m_trace)
        return;
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string hex = "BIN ";
    for (int32_t i = 0; i < length; ++i) {
        hex += kHexDigits[bytes[i] >> 4];
        hex += kHexDigits[bytes[i] & 15];
    }
    i_Trace(true, hex);
}

int32_t LoggerLink_C::EnterBinaryMode(int32_t baud)
{
    zqStrA_C body;
    body.Format("PMTK253,1,%d", baud);
    const uint64_t ticket = Send(FrameSentence(body.View()));
    // The send lock is held while the queue pump writes a sentence it has taken off the
    // queue, so holding it here means the sentence is either still queued or written.
    const auto pending = [&] {
        std::lock_guard<std::mutex> order(m_sendLock);
        std::lock_guard<std::mutex> g(m_lock);
        return std::any_of(m_queue.begin(), m_queue.end(),
                           [&](const Queued_S& q) { return q.ticket == ticket; });
    };
    if (ticket != 0)
        i_WaitUntil([&] { return WasWritten(ticket) || !pending(); }, kSwitchLeaveMs, 20);
    {
        std::lock_guard<std::mutex> order(m_sendLock);
        if (!WasWritten(ticket)) {
            // Never reached the logger: take it back so that it cannot leave later.
            std::lock_guard<std::mutex> g(m_lock);
            std::erase_if(m_queue, [&](const Queued_S& q) { return q.ticket == ticket; });
            return kNoReply;
        }
    }
    i_ClearAll();
    m_waitState = kBinaryMode;
    i_Sleep(200);
    return kOk;
}

int32_t LoggerLink_C::SendPacket(const uint8_t* bytes, int32_t length)
{
    m_done = false;
    i_TracePacket(bytes, length);
    bool written = false;
    {
        std::lock_guard<std::mutex> order(m_sendLock);
        written = i_WriteRaw(bytes, length);
    }
    // A packet that did not go out whole will never be acknowledged.
    if (!written)
        return kNoReply;
    return i_WaitUntil([this] { return m_done.load(); }, kPacketAckMs, 5) ? kOk : kNoReply;
}

int32_t LoggerLink_C::LeaveBinaryMode(int32_t baud)
{
    const auto packet = EpoBuildReturnPacket(baud);
    i_TracePacket(packet.data(), static_cast<int32_t>(packet.size()));
    bool written = false;
    {
        std::lock_guard<std::mutex> order(m_sendLock);
        written = i_WriteRaw(packet.data(), static_cast<int32_t>(packet.size()));
    }
    i_ClearAll();
    m_done = false;
    if (!written) {
        m_waitState = kIdle;
        return kNotConnected;
    }
    m_waitState = kAwaitingCompletion;
    const int64_t t0 = i_Now();
    while (m_waitState == kAwaitingCompletion && i_Now() - t0 < kLongWaitMs) {
        i_PollCompletion();
        i_Sleep(50);
    }
    const int32_t rc = m_done ? kOk : kNoReply;
    m_done = false;
    m_waitState = kIdle;
    return rc;
}
