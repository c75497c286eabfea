// LoggerLink_C.cpp: the transport half of the logger link: framing, the send queue and
// its acknowledgements, the reader thread and its receive passes. Headless logger layer.
// Lock order: m_sendLock (writes, sentence order) before m_lock (lists, status, timers);
// the reader only ever try-locks m_sendLock, so a slow write never stalls its reading.
#include "app/logger/LoggerLink_C.h"

#include <algorithm>
#include <chrono>

namespace {

// Hex digits shared by frame checksums and the binary-packet trace.
constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kMaxAwaiting = 10;     // Send drops sentences beyond this
constexpr std::size_t kMaxInFlight = 4;      // the pump keeps at most this many unanswered
constexpr std::size_t kMaxQueued = 256;      // our own output, bounded all the same
// i_SendNow sets the earliest next write to now plus this gap, and both Send and i_PumpQueue
// respect it.
constexpr int64_t kSendGapMs = 80;
// The oldest awaiting sentence is given up once the ack timer is this old.
constexpr int64_t kAckExpiryMs = 5000;
constexpr int64_t kReaderPauseMs = 50;
// In fast mode sentences go out in 6-byte pieces, each followed by 100 ms. For example, a 20-byte
// sentence takes four pieces and about 400 ms.
constexpr std::size_t kFastPiece = 6;
constexpr int64_t kFastPiecePauseMs = 100;

std::string_view i_WithoutLineEnd(std::string_view s)
{
    // Strips every trailing CR and LF, for the trace.
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

} // namespace

LoggerLink_C::LoggerLink_C() : m_clock(DefaultLinkClock())
{
    // The buffers are sized once. i_FillReceiveBuffer never reads more than kReceiveChunk bytes.
    m_rxBuf.resize(kReceiveChunk);
    m_data.resize(kDataBlock);
}

LoggerLink_C::~LoggerLink_C()
{
    Disconnect();
}

void LoggerLink_C::Init(int32_t deviceType, int32_t comPort, int32_t baud)
{
    // Disconnecting first stops the reader, so it cannot run while the state below is being reset.
    Disconnect();
    m_deviceType = deviceType;
    m_comPort = comPort;
    m_baud = baud;
    m_family = 0;
    m_waitState = kIdle;
    m_dataSeen = m_fastMode = m_done = m_stop = m_sentenceSeen = false;
    m_startAddr = m_endAddr = m_nextAddr = m_recvAddr = m_requestSize = 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_status.Reset();
    m_awaiting.clear();
    m_queue.clear();
    m_nextSendTime = m_lastSentenceTime = m_ackTimer = 0;
    m_dump = nullptr;
    i_ResetReceiver();
}

void LoggerLink_C::SetClock(std::shared_ptr<LinkClock_V> clock)
{
    // A null clock restores the default, so i_Now always has a clock.
    m_clock = clock ? std::move(clock) : DefaultLinkClock();
}

void LoggerLink_C::SetPortFactory(CSerialPort::Factory factory)
{
    m_portFactory = std::move(factory);
}

void LoggerLink_C::SetTrace(LinkTraceFn trace)
{
    std::lock_guard<std::mutex> g(m_traceLock);
    m_trace = std::move(trace);
}

LinkStats_S LoggerLink_C::GetStats() const
{
    LinkStats_S s;
    s.bytesIn = m_bytesIn.load();
    s.bytesOut = m_bytesOut.load();
    return s;
}

void LoggerLink_C::GetStatus(LoggerStatus_S& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    out.CopyFrom(m_status);
}

int32_t LoggerLink_C::AwaitingCount()
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int32_t>(m_awaiting.size());
}

int32_t LoggerLink_C::QueuedCount()
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int32_t>(m_queue.size());
}

// ---- Framing ------------------------------------------------------------------------

uint8_t LoggerLink_C::Checksum(const char* text, std::size_t length)
{
    // XOR of the given bytes. FrameSentence passes only the body, without '$' or '*'.
    uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum ^= static_cast<uint8_t>(text[i]);
    return sum;
}

void LoggerLink_C::ToHex2(uint8_t value, char out[2])
{
    out[0] = kHex[value >> 4];
    out[1] = kHex[value & 15];
}

std::string LoggerLink_C::FrameSentence(std::string_view body)
{
    // The body is cut to kMaxBody before the checksum, so the checksum matches what is written.
    body = body.substr(0, kMaxBody);
    char cs[2];
    ToHex2(Checksum(body.data(), body.size()), cs);
    std::string s;
    // The six extra bytes are '$', '*', two checksum digits, CR and LF.
    s.reserve(body.size() + 6);
    s += '$';
    s += body;
    s += '*';
    s.append(cs, 2);
    s += "\r\n";
    return s;
}

// ---- Sending ------------------------------------------------------------------------

uint64_t LoggerLink_C::Send(std::string_view framed)
{
    // m_sendLock is held for the whole call, so tickets and writes follow the order of callers.
    std::lock_guard<std::mutex> order(m_sendLock);
    Queued_S q;
    q.text.assign(framed);
    {
        std::lock_guard<std::mutex> g(m_lock);
        const std::size_t awaiting = m_awaiting.size();
        // Every call takes a ticket, even one that is then dropped. A dropped sentence returns 0
        // instead.
        q.ticket = ++m_lastTicket;
        // A sentence is written at once only when the device has sent data, no completion wait
        // runs, nothing is awaiting or queued, and the send gap has passed. Otherwise it is queued
        // for i_PumpQueue on the reader.
        const bool now = m_dataSeen && m_waitState != kAwaitingCompletion && awaiting == 0 &&
                         m_queue.empty() && i_Now() > m_nextSendTime;
        if (!now) {
            if (awaiting >= kMaxAwaiting || m_queue.size() >= kMaxQueued)
                return 0;
            m_queue.push_back(std::move(q));
            return m_lastTicket;
        }
    }
    i_SendNow(q);
    return q.ticket;
}

// Writes a sentence and books it; the caller holds m_sendLock.
void LoggerLink_C::i_SendNow(const Queued_S& sentence)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_ackTimer = i_Now();
        // Only sentences beginning "$PMTK" wait for an acknowledgement; all others are written and
        // forgotten. FrameSentence puts the '$' at index 0.
        if (sentence.text.compare(1, 4, "PMTK") == 0)
            m_awaiting.push_back(sentence);
    }
    i_Trace(true, i_WithoutLineEnd(sentence.text));
    const bool written = i_Write(sentence.text);
    // m_writtenTicket only moves forward. Direct sends carry ticket 0 and never move it.
    if (written && sentence.ticket != 0 && m_writtenTicket < sentence.ticket)
        m_writtenTicket = sentence.ticket;
    std::lock_guard<std::mutex> g(m_lock);
    m_nextSendTime = i_Now() + kSendGapMs;
    // In normal mode the awaiting list is held to kMaxAwaiting by dropping the oldest entry. In
    // fast mode it is not trimmed here.
    if (!m_fastMode && m_awaiting.size() > kMaxAwaiting)
        m_awaiting.pop_front();
}

// Writes past the queue (completion polls, device baud changes).
void LoggerLink_C::i_SendDirect(std::string_view framed)
{
    std::lock_guard<std::mutex> order(m_sendLock);
    Queued_S q;
    q.text.assign(framed);
    i_SendNow(q);
}

// A failed write empties every list: what was waiting can no longer be answered.
bool LoggerLink_C::i_Write(std::string_view framed)
{
    bool ok = m_port != nullptr;
    if (ok && m_fastMode && framed.size() > kFastPiece) {
        // At the fast rate the logger's receiver keeps up only with short pieces.
        for (std::size_t at = 0; ok && at < framed.size(); at += kFastPiece) {
            const std::string_view piece = framed.substr(at, kFastPiece);
            ok = i_WriteRaw(reinterpret_cast<const uint8_t*>(piece.data()),
                            static_cast<int32_t>(piece.size()));
            // The pause also follows the last piece.
            i_Sleep(kFastPiecePauseMs);
        }
    } else if (ok) {
        ok = i_WriteRaw(reinterpret_cast<const uint8_t*>(framed.data()),
                        static_cast<int32_t>(framed.size()));
    }
    if (!ok)
        i_ClearAll();
    return ok;
}

bool LoggerLink_C::i_WriteRaw(const uint8_t* bytes, int32_t length)
{
    if (!m_port)
        return false;
    const int32_t w = m_port->Write(bytes, length);
    // Partial writes still count toward the byte total, but they report failure.
    if (w > 0)
        m_bytesOut += static_cast<uint64_t>(w);
    return w == length;
}

void LoggerLink_C::i_PumpQueue()
{
    if (m_waitState == kAwaitingCompletion)
        return;
    // If a caller holds m_sendLock, this pass is skipped rather than blocking the reader.
    std::unique_lock<std::mutex> order(m_sendLock, std::try_to_lock);
    if (!order.owns_lock())
        return;
    Queued_S next;
    {
        std::lock_guard<std::mutex> g(m_lock);
        const int64_t now = i_Now();
        // An answer that never came: give the sentence up so the queue moves on.
        if (!m_awaiting.empty() && now - m_ackTimer >= kAckExpiryMs) {
            m_awaiting.pop_front();
            // The timer restarts, so the next awaiting sentence gets its own full 5 s.
            m_ackTimer = now;
        }
        // Fast mode sends one sentence at a time; normal mode allows up to four unanswered.
        const bool room = m_fastMode ? m_awaiting.empty() : m_awaiting.size() < kMaxInFlight;
        if (m_queue.empty() || now <= m_nextSendTime || !room)
            return;
        next = std::move(m_queue.front());
        m_queue.pop_front();
    }
    i_SendNow(next);
}

bool LoggerLink_C::i_Acknowledge(std::string_view key)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (std::size_t i = 0; i < m_awaiting.size(); ++i) {
        const std::string& s = m_awaiting[i].text;
        // The key must be a strict prefix of the text after '$'. The match and every older entry
        // are removed, so with [A, B, C] awaiting, an acknowledgement of B leaves [C].
        if (s.size() > key.size() && s.compare(1, key.size(), key) == 0) {
            m_awaiting.erase(m_awaiting.begin(), m_awaiting.begin() + static_cast<long>(i) + 1);
            return true;
        }
    }
    return false;
}

void LoggerLink_C::i_TouchAckTimer()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_ackTimer = i_Now();
}

void LoggerLink_C::i_ClearAll()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_awaiting.clear();
    m_queue.clear();
}

void LoggerLink_C::i_Trace(bool outgoing, std::string_view text)
{
    std::lock_guard<std::mutex> g(m_traceLock);
    if (m_trace)
        m_trace(outgoing, text);
}

bool LoggerLink_C::i_WaitUntil(const std::function<bool()>& ready, int64_t limitMs,
                               int64_t stepMs)
{
    const int64_t t0 = i_Now();
    while (!ready()) {
        if (i_Now() - t0 >= limitMs)
            return ready();
        i_Sleep(stepMs);
    }
    return true;
}

// ---- Reader thread ------------------------------------------------------------------

void LoggerLink_C::i_ResetReceiver()
{
    m_rx.Reset();
    m_rxBinary = false;
    m_rxLen = m_rxPos = 0;
}

void LoggerLink_C::i_StartReader()
{
    // Starting is a no-op while a reader thread exists.
    if (m_reader.joinable())
        return;
    m_stop = false;
    m_reader = std::thread([this] { i_ReaderLoop(); });
}

void LoggerLink_C::i_StopReader()
{
    if (!m_reader.joinable())
        return;
    // The reader checks m_stop between steps, so the join waits for at most one step. The flag is
    // then cleared for the next start.
    m_stop = true;
    m_reader.join();
    m_stop = false;
}

void LoggerLink_C::i_ReaderLoop()
{
    while (!m_stop) {
        i_ReaderStep();
        // Binary mode pauses only 1 ms between steps, so packets are read promptly.
        if (m_waitState != kBinaryMode)
            i_Sleep(kReaderPauseMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoggerLink_C::i_ReaderStep()
{
    if (m_stop)
        return;
    if (!m_port) {
        m_waitState = kIdle;
        return;
    }
    // The wait state is read once, so this step acts on a single state.
    const int32_t ws = m_waitState;
    if (ws == kDownloading) {
        i_IssueReads();
    } else if (ws == kResyncing) {
        bool quiet = false;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // Reads restart only when nothing is awaiting or queued.
            quiet = m_awaiting.empty() && m_queue.empty();
        }
        if (quiet)
            i_RestartReads();
    } else if (ws == kAwaitingCompletion && m_done) {
        int32_t expected = kAwaitingCompletion;
        // The compare-exchange leaves any state that another thread has set in the meantime.
        m_waitState.compare_exchange_strong(expected, kIdle);
    }

    const bool binary = m_waitState == kBinaryMode;
    // The parser is reset when the mode changes, so a partial frame of one kind is never fed to
    // the other.
    if (binary != m_rxBinary) {
        m_rx.Reset();
        m_rxBinary = binary;
    }
    if (binary) {
        i_ParseBinary();
        return;
    }
    // Handles every complete sentence available, pumping the queue after each, and stops after the
    // first pass that completes none.
    while (!m_stop) {
        const int32_t n = i_ParseText();
        if (n > 0)
            i_Dispatch(m_rx.Fields());
        i_PumpQueue();
        if (n == 0)
            break;
    }
}

// Reads once what the port holds (at most kReceiveChunk bytes) into the empty buffer.
bool LoggerLink_C::i_FillReceiveBuffer()
{
    m_rxLen = m_rxPos = 0;
    // With no port, -1 counts as nothing waiting.
    const int32_t waiting = m_port ? m_port->BytesWaiting() : -1;
    if (waiting <= 0)
        return false;
    // Only bytes read in text mode set m_dataSeen, which Send requires before writing directly.
    if (!m_rxBinary)
        m_dataSeen = true;
    const int32_t want = std::min(waiting, kReceiveChunk);
    const int32_t got = m_port->Read(m_rxBuf.data(), want);
    if (got <= 0)
        return false;
    m_rxLen = static_cast<std::size_t>(got);
    m_bytesIn += static_cast<uint64_t>(got);
    return true;
}

int32_t LoggerLink_C::i_ParseText()
{
    m_rx.BeginText();
    if (!m_port)
        return 0;
    // At most one port read per call: buffered bytes are used first, then one fill is tried.
    for (bool readDone = false;; readDone = true) {
        while (m_rxPos < m_rxLen) {
            if (m_rx.PushText(m_rxBuf[m_rxPos++])) {
                i_Trace(false, m_rx.SentenceText());
                return static_cast<int32_t>(m_rx.Fields().size());
            }
        }
        if (readDone || !i_FillReceiveBuffer())
            return 0;
    }
}

bool LoggerLink_C::i_ParseBinary()
{
    m_rx.BeginBinary();
    if (!m_port)
        return false;
    for (bool readDone = false;; readDone = true) {
        while (m_rxPos < m_rxLen) {
            if (m_rx.PushBinary(m_rxBuf[m_rxPos++])) {
                i_OnBinaryPacket(m_rx.Packet());
                return true;
            }
        }
        if (readDone || !i_FillReceiveBuffer())
            return false;
    }
}

void LoggerLink_C::i_OnBinaryPacket(const std::vector<uint8_t>& packet)
{
    if (m_trace) {
        std::string hex;
        for (uint8_t b : packet) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        i_Trace(false, "BIN " + hex);
    }
    // The first two bytes are a little-endian number. A value of 2 (bytes 02 00) sets m_done.
    if (packet.size() >= 2 && (packet[0] | (packet[1] << 8)) == 2)
        m_done = true;
}

void LoggerLink_C::ProcessReceived(const uint8_t* bytes, std::size_t count)
{
    m_dataSeen = true;
    for (std::size_t i = 0; i < count; ++i) {
        // The mode is checked for every byte, so a wait-state change mid-buffer sends later bytes
        // to the other parser.
        const bool binary = m_waitState == kBinaryMode;
        if (binary != m_rxBinary) {
            m_rx.Reset();
            m_rxBinary = binary;
        }
        if (binary) {
            m_rx.BeginBinary();
            if (m_rx.PushBinary(bytes[i]))
                i_OnBinaryPacket(m_rx.Packet());
        } else {
            m_rx.BeginText();
            if (m_rx.PushText(bytes[i]))
                i_Dispatch(m_rx.Fields());
        }
    }
}
