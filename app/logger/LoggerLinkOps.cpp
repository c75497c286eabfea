// LoggerLinkOps.cpp: the logger link's replies and device operations: connect and
// identify, status query, log format, settings, erase and re-initialisation, EPO state.
// Headless logger layer. Replies are handled on the reader thread; the operations run on
// the caller's thread and poll, with every wait taken from the link's clock.
#include "app/logger/LoggerLink_C.h"

#include <algorithm>
#include <charconv>

#include "base/zqSys/zqStrA_C.h"

namespace {

constexpr int64_t kConnectWaitMs = 5000;
constexpr int64_t kStatusWaitMs = 10000;
constexpr int64_t kLongWaitMs = 100000;
constexpr int32_t kMaxLogName = 31;

// True when s starts with prefix. An s shorter than the prefix compares unequal, so it never
// matches; an empty prefix matches any s.
bool i_Begins(const std::string& s, std::string_view prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// atoi as the device texts need it (leading blanks, sign, digits; 0 otherwise).
int32_t i_Int(std::string_view s)
{
    return zqStrA_C(s).ToInt();
}

// The device's log name: blanks and control characters trimmed; "0" means none.
zqStrA_C i_LogName(const std::string& field)
{
    zqStrA_C name(std::string_view {field});
    name.Trim();
    // The test comes after trimming, so a field of " 0 " also means no name.
    if (name == "0")
        name.Empty();
    return name;
}

// Formats one value into a std::string, ready for FrameSentence or Send.
std::string i_Format(const char* format, int64_t value)
{
    zqStrA_C s;
    s.Format(format, value);
    return s.Std();
}

// Only printable ASCII that cannot end a field or a sentence reaches the device.
std::string i_CleanLogName(const zqStrA_C& name)
{
    std::string out;
    for (char c : name.View()) {
        if (c >= 0x20 && c <= 0x7E && c != ',' && c != '*' && c != '$')
            out += c;
    }
    // The cut comes after filtering, so a name with 40 accepted characters keeps only its first
    // 31.
    if (out.size() > kMaxLogName)
        out.resize(kMaxLogName);
    return out;
}

} // namespace

// ---- Replies (reader thread) ----------------------------------------------------------

void LoggerLink_C::i_Dispatch(const std::vector<std::string>& f)
{
    // An empty field list has no talker. It is dropped without touching the last-sentence time or
    // m_sentenceSeen.
    if (f.empty())
        return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Any parsed sentence, whatever its talker, refreshes the last-sentence time and sets
        // m_sentenceSeen. Connect and ChangeBaud wait on that flag.
        m_lastSentenceTime = i_Now();
    }
    m_sentenceSeen = true;
    const std::string& talker = f[0];
    if (i_Begins(talker, "PJXV")) {
        // The sentence number is the text after the talker prefix read as an integer, e.g.
        // "PJXV002" gives i_Int("002") = 2.
        i_OnPjxv(f, i_Int(std::string_view(talker).substr(4)));
    } else if (i_Begins(talker, "NCSNavi")) {
        std::lock_guard<std::mutex> g(m_lock);
        // Identify accepts only identities containing "VNX", so this identity ends its wait
        // without a successful identify.
        m_status.m_identity = "NCSNavi";
    } else if (i_Begins(talker, "HOLUX")) {
        i_OnHolux(f, i_Int(std::string_view(talker).substr(5)));
    } else if (i_Begins(talker, "PHLX")) {
        i_OnPhlx(f, i_Int(std::string_view(talker).substr(4)));
    } else if (i_Begins(talker, "PMTK")) {
        // A known number with too few fields falls through every branch and is ignored.
        const int32_t number = i_Int(std::string_view(talker).substr(4));
        if (number == 1 && f.size() >= 3) {
            i_OnAck(f);
        } else if (number == 182 && f.size() >= 3) {
            i_OnLogReply(f);
        } else if (number == 705 && f.size() >= 2) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_status.m_firmware = zqStrA_C(std::string_view {f[1]});
            }
            // Acknowledging "PMTK605" removes the oldest awaiting firmware query and every
            // sentence queued before it (see i_Acknowledge).
            i_Acknowledge("PMTK605");
        } else if (number == 707 && !m_done) {
            if (f.size() >= 6)
                i_OnEpoState(f);
            m_done = true;
        }
    }
}

void LoggerLink_C::i_OnPjxv(const std::vector<std::string>& f, int32_t number)
{
    // Every branch writes m_status, so the lock covers the whole handler.
    std::lock_guard<std::mutex> g(m_lock);
    LoggerStatus_S& st = m_status;
    if (number == 1 && f.size() >= 2) {
        st.m_identity = zqStrA_C(std::string_view {f[1]});
    } else if (number == 2 && f.size() >= 2) {
        const int32_t what = i_Int(f[1]);
        // Sub-reply 0 marks names as supported and carries the name in field 2 when present.
        // Sub-reply 3 only marks support.
        if (what == 0) {
            st.m_logNameSupported = 1;
            if (f.size() >= 3)
                st.m_logName = i_LogName(f[2]);
        } else if (what == 3) {
            st.m_logNameSupported = 1;
        }
    } else if (number == 11 && f.size() >= 8 && i_Int(f[1]) == 1) {
        const int32_t mode = i_Int(f[2]);
        if (mode == 0 || mode == 1)
            st.m_smartLogMode = static_cast<uint8_t>(mode);
        // The mode may be known from an earlier reply, because it is not reset here. The speeds
        // are stored whenever any mode is known, even if this reply's mode was out of range.
        if (st.m_smartLogMode != LoggerStatus_S::kUnknownFlag) {
            st.m_smartLowSpeed = i_Int(f[6]);
            st.m_smartHighSpeed = i_Int(f[7]);
        }
    }
}

void LoggerLink_C::i_OnHolux(const std::vector<std::string>& f, int32_t number)
{
    if (number != 1 || f.size() < 2)
        return;
    std::lock_guard<std::mutex> g(m_lock);
    LoggerStatus_S& st = m_status;
    // Field 1 selects the item: 5 is the log name, 8 the mode (only 0 or 1 is kept), and 11 flags
    // a distance table when field 2 is positive.
    const int32_t what = i_Int(f[1]);
    if (what == 5) {
        st.m_logNameSupported = 1;
        if (f.size() >= 3)
            st.m_logName = i_LogName(f[2]);
    } else if (what == 8 && f.size() >= 3) {
        const int32_t mode = i_Int(f[2]);
        if (mode == 0 || mode == 1)
            st.m_holuxLogMode = static_cast<uint8_t>(mode);
    } else if (what == 11 && f.size() >= 3 && i_Int(f[2]) > 0) {
        st.m_holuxDistanceTable = 1;
    }
}

void LoggerLink_C::i_OnPhlx(const std::vector<std::string>& f, int32_t number)
{
    if (number == 852 && f.size() >= 2) {
        // Family 2 or 3 makes i_SendStatusQueries skip items 3 and 4, and makes
        // i_ForgetQueriedItems keep the period and distance. A model text matching neither prefix
        // leaves m_family unchanged.
        if (i_Begins(f[1], "GR245"))
            m_family = 2;
        else if (i_Begins(f[1], "M1000C"))
            m_family = 3;
    } else if (number == 863) {
        std::lock_guard<std::mutex> g(m_lock);
        m_status.m_logNameSupported = 1;
        if (f.size() >= 2)
            m_status.m_logName = i_LogName(f[1]);
    } else if (number == 866 && f.size() >= 4) {
        // Reply 866 carries mode, period and distance in fields 1 to 3. A mode other than 0 or 1
        // discards all three.
        const int32_t mode = i_Int(f[1]);
        if (mode != 0 && mode != 1)
            return;
        std::lock_guard<std::mutex> g(m_lock);
        m_status.m_holuxLogMode = static_cast<uint8_t>(mode);
        m_status.m_logPeriod = i_Int(f[2]);
        m_status.m_logDistance = i_Int(f[3]);
    } else if (number == 870 && m_waitState == kAwaitingCompletion) {
        m_done = true;
        m_waitState = kIdle;
    }
}

// "PMTK001,182,1,3" acknowledges the oldest sentence that begins "PMTK182,1".
void LoggerLink_C::i_OnAck(const std::vector<std::string>& f)
{
    // The last field is left out of the key, and its value is not checked. Any acknowledgement
    // therefore removes the matching sentence and those before it.
    std::string key = "PMTK" + f[1];
    for (std::size_t i = 2; i + 1 < f.size(); ++i)
        key += "," + f[i];
    i_Acknowledge(key);
}

void LoggerLink_C::i_OnLogReply(const std::vector<std::string>& f)
{
    // Every log reply restarts the ack timer, so i_PumpQueue does not expire the oldest awaiting
    // sentence while replies keep arriving.
    i_TouchAckTimer();
    const int32_t kind = i_Int(f[1]);
    // Exactly four fields are required. Kind 3 carries one setting item; kind 8 carries memory
    // data at the hex address in field 2. Other kinds are ignored.
    if (kind == 3 && f.size() == 4)
        i_OnLogItem(i_Int(f[2]), f[3]);
    else if (kind == 8 && f.size() == 4)
        i_OnMemoryData(HexToInt(f[2]), f[3]);
}

void LoggerLink_C::i_OnLogItem(int32_t item, const std::string& value)
{
    // Item 1 is never stored. A value of 1 during a completion wait ends that wait.
    if (item == 1) {
        if (m_waitState == kAwaitingCompletion && i_Int(value) == 1) {
            m_done = true;
            m_waitState = kIdle;
        }
        return;
    }
    std::lock_guard<std::mutex> g(m_lock);
    LoggerStatus_S& st = m_status;
    switch (item) {
    case 2: {
        // The format word is hex. The height, speed and RCR flags and the maximum record size are
        // all derived from this one word.
        const uint32_t word = HexToInt(value);
        st.m_logFormat = word;
        st.m_logHeight = (word & 0x10) ? 1 : 0;
        st.m_logSpeedField = (word & 0x20) ? 1 : 0;
        st.m_logRcr = (word & 0x20000) ? 1 : 0;
        st.m_maxRecordSize = LoggerStatus_S::ComputeMaxRecordSize(word, false);
        break;
    }
    case 3:
        // The device gives the period in tenths; the value is divided by 10 and never falls below
        // 1. For example, "50" gives 5, and "5" gives 0, which is raised to 1.
        st.m_logPeriod = std::max(1, i_Int(value) / 10);
        break;
    case 4:
        // This also converts from tenths, but without a floor, so "5" gives 0.
        st.m_logDistance = i_Int(value) / 10;
        break;
    case 5:
        st.m_logSpeed = i_Int(value) / 10;
        break;
    case 6:
        // Only 1 means overwrite and anything else gives 0. WriteSettings sends 2 to turn
        // overwriting off.
        st.m_overwriteWhenFull = i_Int(value) == 1 ? 1 : 0;
        break;
    case 7:
        // Only bit 1 of the value (mask 2) is kept.
        st.m_logStatusBit = (i_Int(value) & 2) ? 1 : 0;
        break;
    case 8: {
        // Whatever the device claims, no more than its memory is in use.
        const int64_t used = static_cast<int64_t>(std::min<uint64_t>(HexToInt64(value),
                                                                     kMemorySize));
        st.m_usedBytes = static_cast<int32_t>(used);
        st.m_memoryUsed = LoggerStatus_S::ComputeMemoryUsed(used, false);
        break;
    }
    case 9:
        st.m_logStatus9 = static_cast<int32_t>(HexToInt(value));
        break;
    case 10:
        // The hex count is capped at INT32_MAX so the cast cannot wrap. HexToInt64 saturates, so
        // over-long text also ends at INT32_MAX.
        st.m_recordCount = static_cast<int32_t>(std::min<uint64_t>(HexToInt64(value), INT32_MAX));
        break;
    case 12: {
        zqStrA_C v;
        // The version is in hundredths. For example, "123" gives 1.23, and %f prints six decimals:
        // "V1.230000".
        v.Format("MTK Logger: V%f", i_Int(value) / 100.0);
        st.m_loggerVersion = v;
        break;
    }
    default:
        break;
    }
}

// PMTK707: sets (6-hour sets, four a day), then GPS week and second of the first and
// the last set. GPS time counts from 1980-01-06 00:00:00 UTC.
void LoggerLink_C::i_OnEpoState(const std::vector<std::string>& f)
{
    // There are four sets per day and the division truncates. For example, 30 sets gives 7 days.
    const int32_t days = i_Int(f[1]) / 4;
    // Fields 2 and 3 are the week and second of the first set; fields 4 and 5 are those of the
    // last set.
    const int64_t start = EpoValidity_S::GpsWeekToUnix(i_Int(f[2]), i_Int(f[3]));
    const int64_t end = EpoValidity_S::GpsWeekToUnix(i_Int(f[4]), i_Int(f[5]));
    std::lock_guard<std::mutex> g(m_lock);
    m_status.m_epo.Init(days, start, end);
}

// Characters that are not hex digits count as digit 0 instead of stopping the parse, so "1G" gives
// 0x10. There is no overflow check: past eight digits, unsigned wrap keeps only the low 32 bits.
uint32_t LoggerLink_C::HexToInt(std::string_view text)
{
    uint32_t v = 0;
    for (char c : text) {
        uint32_t d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = static_cast<uint32_t>(c - 'a' + 10);
        v = v * 16 + d;
    }
    return v;
}

uint64_t LoggerLink_C::HexToInt64(std::string_view text)
{
    uint64_t v = 0;
    for (char c : text) {
        uint64_t d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<uint64_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = static_cast<uint64_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = static_cast<uint64_t>(c - 'a' + 10);
        // This checks before the multiply whether v * 16 + d would exceed 64 bits. If so, the
        // result saturates, so seventeen 'F' digits give UINT64_MAX.
        if (v > (UINT64_MAX - d) / 16)
            return UINT64_MAX;
        v = v * 16 + d;
    }
    return v;
}

// ---- Connection (caller's thread) -----------------------------------------------------

int32_t LoggerLink_C::Connect(LogProgress_S& progress)
{
    // An open link is closed first, so every Connect starts from a fresh port and a fresh reader.
    if (IsOpen())
        Disconnect();
    progress.Report(progress.m_current, kProgressConnect, m_comPort);
    int32_t rc = kNotConnected;
    // The injected factory builds the port when one is set; otherwise the default port is used.
    auto port = m_portFactory ? std::make_unique<CSerialPort>(m_portFactory)
                              : std::make_unique<CSerialPort>();
    if (port->Open(m_comPort, m_baud) == CSerialPort::kOpened) {
        m_port = std::move(port);
        // Baud 0 sets only time-outs and queue sizes, so the rate passed to Open stays in force.
        rc = i_ReconfigurePort(0);
        if (rc == kOk) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_status.Reset();
                m_awaiting.clear();
                m_queue.clear();
                m_nextSendTime = m_lastSentenceTime = m_ackTimer = 0;
                m_dump = nullptr;
            }
            m_dataSeen = m_fastMode = m_done = m_sentenceSeen = m_dumpFailed = false;
            m_dumpError = 0;
            m_startAddr = m_endAddr = m_nextAddr = m_recvAddr = m_requestSize = 0;
            m_waitState = kIdle;
            i_ResetReceiver();
            i_StartReader();
            // The first proof of a live device is any framed sentence within 5 s, checked every 50
            // ms. Identify must then succeed, or the result is kNoDevice.
            const bool heard = i_WaitUntil([this] { return m_sentenceSeen.load(); },
                                           kConnectWaitMs, 50);
            rc = heard && Identify() ? kOk : kNoDevice;
        }
    }
    // Every failure, including a failed Open, goes through Disconnect, so no half-open port or
    // running reader is left.
    if (rc != kOk)
        Disconnect();
    // Progress always ends at m_end, whatever the result.
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressConnect, m_comPort);
    return rc;
}

// Time-outs and queue sizes of a connection, and the rate when baud is above 0.
int32_t LoggerLink_C::i_ReconfigurePort(int32_t baud)
{
    if (baud > 0) {
        SerialSettings_S s;
        if (!m_port->GetState(s))
            return kNotConnected;
        s.baud = baud;
        if (!m_port->SetState(s))
            return kNotConnected;
    }
    SerialTimeouts_S t;
    t.readInterval = 0;
    t.readTotalMultiplier = 0;
    // Reads give up after 500 ms in total and writes after 50 ms. Setup then asks for queues of
    // 8194 and 1024 bytes.
    t.readTotalConstant = 500;
    t.writeTotalMultiplier = 0;
    t.writeTotalConstant = 50;
    if (!m_port->SetTimeouts(t) || !m_port->Setup(8194, 1024))
        return kNotConnected;
    return kOk;
}

void LoggerLink_C::Disconnect()
{
    // The reader is stopped before the port closes, so it never reads a closed port.
    i_StopReader();
    if (m_port) {
        m_port->Close();
        m_port.reset();
    }
    m_waitState = kIdle;
}

int32_t LoggerLink_C::ChangeBaud(int32_t baud)
{
    if (!IsOpen())
        return kNotConnected;
    // The reader is stopped so that no read runs while the port settings change.
    i_StopReader();
    // A refused rate leaves the old one in place; the reader goes on at that rate.
    const int32_t rc = i_ReconfigurePort(baud);
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Sentences sent or queued at the old rate can no longer be matched to replies, so they
        // are dropped.
        m_awaiting.clear();
        m_queue.clear();
        m_lastSentenceTime = m_ackTimer = 0;
    }
    m_sentenceSeen = false;
    i_ResetReceiver();
    i_StartReader();
    // The reader is restarted before a failure is returned, so the link stays usable at the old
    // rate.
    if (rc != kOk)
        return rc;
    // The wait result is ignored: kOk means the rate was set, not that the device has spoken.
    i_WaitUntil([this] { return m_sentenceSeen.load(); }, kConnectWaitMs, 50);
    return kOk;
}

bool LoggerLink_C::Identify()
{
    i_SendBody("PJXV000,JXV");
    zqStrA_C identity;
    i_WaitUntil(
        [&] {
            std::lock_guard<std::mutex> g(m_lock);
            identity = m_status.m_identity;
            return !identity.IsEmpty();
        },
        kConnectWaitMs, 50);
    // Any non-empty identity ends the wait early, but only one containing "VNX" counts as success.
    // A timeout leaves the identity empty and returns false.
    return identity.Find("VNX") >= 0;
}

void LoggerLink_C::i_SendBody(const char* body)
{
    Send(FrameSentence(body));
}

void LoggerLink_C::i_PollCompletion()
{
    // This bypasses the queue, because during kAwaitingCompletion Send only queues and i_PumpQueue
    // sends nothing.
    i_SendDirect(FrameSentence("PMTK182,2,1"));
}

// ---- Status -----------------------------------------------------------------------------

void LoggerLink_C::i_SendStatusQueries()
{
    const int32_t family = m_family;
    i_SendBody("PJXV002,2");
    i_SendBody("PMTK182,2,2");
    i_SendBody("PMTK182,2,9,9F");
    i_SendBody("PMTK605");
    i_SendBody("PMTK182,2,12");
    i_SendBody("PMTK182,2,7");
    // For families 2 and 3, period and distance count toward completion only if already known or
    // set by an 866 reply.
    if (family != 2 && family != 3) {
        i_SendBody("PMTK182,2,3");
        i_SendBody("PMTK182,2,4");
    }
    i_SendBody("PMTK182,2,5");
    i_SendBody("PMTK182,2,8");
    i_SendBody("PMTK182,2,10");
    i_SendBody("PMTK182,2,6");
}

int32_t LoggerLink_C::i_CountStatusItems()
{
    std::lock_guard<std::mutex> g(m_lock);
    const LoggerStatus_S& s = m_status;
    const uint8_t unknown = LoggerStatus_S::kUnknownFlag;
    // Each known item adds 1. These eleven terms are what i_IsStatusComplete counts against; the
    // log name is not among them.
    return (s.m_logFormat != LoggerStatus_S::kUnknownFormat) + (s.m_logStatusBit != unknown) +
           (s.m_logPeriod != -1) + (s.m_logSpeed != -1) + (s.m_logDistance != -1) +
           (s.m_memoryUsed != -1) + (s.m_recordCount != -1) +
           (s.m_overwriteWhenFull != unknown) + (s.m_logStatus9 != -1) +
           !s.m_loggerVersion.IsEmpty() + !s.m_firmware.IsEmpty();
}

// The items about to be asked are forgotten first: a second query on the same link
// must wait for the device's answers, not return what an earlier one left behind.
void LoggerLink_C::i_ForgetQueriedItems()
{
    std::lock_guard<std::mutex> g(m_lock);
    LoggerStatus_S& s = m_status;
    // A default-constructed status supplies the unknown markers for the fields reset from it.
    const LoggerStatus_S fresh;
    s.m_comPort = m_comPort;
    s.m_firmware.Empty();
    s.m_loggerVersion.Empty();
    s.m_logName.Empty();
    s.m_logNameSupported = fresh.m_logNameSupported;
    s.m_logFormat = fresh.m_logFormat;
    s.m_logHeight = s.m_logSpeedField = s.m_logRcr = LoggerStatus_S::kUnknownFlag;
    s.m_maxRecordSize = fresh.m_maxRecordSize;
    s.m_logStatus9 = s.m_logSpeed = s.m_memoryUsed = s.m_usedBytes = s.m_recordCount = -1;
    s.m_logStatusBit = s.m_overwriteWhenFull = LoggerStatus_S::kUnknownFlag;
    if (m_family != 2 && m_family != 3)
        s.m_logPeriod = s.m_logDistance = -1;
}

bool LoggerLink_C::i_IsStatusComplete()
{
    // The 11 matches the number of terms in i_CountStatusItems, so an item added there must be
    // counted here too.
    return i_CountStatusItems() == 11;
}

int32_t LoggerLink_C::QueryStatus(LoggerStatus_S& out, LogProgress_S& progress)
{
    const int32_t start = progress.m_current;
    const int32_t range = progress.m_end - progress.m_current;
    progress.Report(start, kProgressStatus);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        i_ForgetQueriedItems();
        i_SendStatusQueries();
        // Progress advances one tenth of the range per known item, capped at m_end - 1. For
        // example, with start 0 and end 100 the step is 10, so 7 items give 70 and 11 items give
        // 110, capped to 99.
        const int32_t step = range / 10;
        const int64_t t0 = i_Now();
        rc = kNoReply;
        // This polls every 50 ms for at most 10 s of link time. A false return from Report
        // cancels.
        while (!i_IsStatusComplete()) {
            i_Sleep(50);
            const int32_t pos = std::min(start + step * i_CountStatusItems(), progress.m_end - 1);
            if (!progress.Report(pos, kProgressStatus)) {
                rc = kCancelled;
                break;
            }
            if (i_Now() - t0 >= kStatusWaitMs)
                break;
        }
        // On a timeout, whatever arrived is still copied to out along with kNoReply. On cancel,
        // out is left untouched.
        if (rc != kCancelled) {
            rc = i_IsStatusComplete() ? kOk : kNoReply;
            GetStatus(out);
        }
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressStatus);
    return rc;
}

int32_t LoggerLink_C::ReadLogFormat(uint32_t& word, LogProgress_S& progress)
{
    progress.Report(progress.m_current, kProgressStatus);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        for (int i = 0; i < 2; ++i) {
            i_SendBody("PMTK182,2,2");
            i_Sleep(100);
        }
        uint32_t got = LoggerStatus_S::kUnknownFormat;
        // m_logFormat is not cleared first, so a format already known ends the wait at once.
        const bool known = i_WaitUntil(
            [&] {
                std::lock_guard<std::mutex> g(m_lock);
                got = m_status.m_logFormat;
                return got != LoggerStatus_S::kUnknownFormat;
            },
            kStatusWaitMs, 50);
        rc = known ? kOk : kNoReply;
        if (known)
            word = got;
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressStatus);
    return rc;
}

int32_t LoggerLink_C::WriteLogFormat(uint32_t word, LogProgress_S& progress)
{
    progress.Report(progress.m_current, kProgressStatus);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        // The word is sent as uppercase hex, twice, 100 ms apart. kOk means only that Send was
        // called; no reply is awaited.
        const std::string body = i_Format("PMTK182,1,2,%X", word);
        for (int i = 0; i < 2; ++i) {
            Send(FrameSentence(body));
            i_Sleep(100);
        }
        rc = kOk;
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressStatus);
    return rc;
}

// ---- Settings ---------------------------------------------------------------------------

int32_t LoggerLink_C::WriteSettings(const LoggerStatus_S& d, LogProgress_S& progress)
{
    progress.Report(progress.m_current, kProgressConfigure);
    LoggerStatus_S c;
    LogProgress_S quiet;
    // The current settings are read first, with their progress hidden, so that only differing
    // values are written. A failed read returns its code and writes nothing.
    int32_t rc = IsOpen() ? QueryStatus(c, quiet) : kNotConnected;
    if (rc == kOk) {
        i_SendBody("PMTK182,5");
        const std::string name = i_CleanLogName(d.m_logName);
        // The name is skipped only when both names are non-empty and equal. An empty desired name
        // is always sent, as a single blank.
        const bool same = !name.empty() && !c.m_logName.IsEmpty() && c.m_logName == name;
        if (c.m_logNameSupported == 1 && !same) {
            Send(FrameSentence("PJXV002,1," + (name.empty() ? std::string(" ") : name)));
            i_Sleep(100);
        }
        if (d.m_logPeriod != c.m_logPeriod && d.m_logPeriod != -1)
            Send(FrameSentence(i_Format("PMTK182,1,3,%d", std::clamp(d.m_logPeriod, 0, 999) * 10)));
        if (d.m_logDistance != c.m_logDistance && d.m_logDistance != -1)
            Send(FrameSentence(
                i_Format("PMTK182,1,4,%d", std::clamp(d.m_logDistance, 0, 9999) * 10)));
        if (d.m_logSpeed != c.m_logSpeed && d.m_logSpeed != -1)
            Send(FrameSentence(i_Format("PMTK182,1,5,%d", std::clamp(d.m_logSpeed, 0, 999) * 10)));
        if (d.m_overwriteWhenFull != c.m_overwriteWhenFull &&
            d.m_overwriteWhenFull != LoggerStatus_S::kUnknownFlag)
            i_SendBody(d.m_overwriteWhenFull == 1 ? "PMTK182,1,6,1" : "PMTK182,1,6,2");
        uint32_t word = c.m_logFormat;
        const struct {
            uint8_t flag;
            uint32_t bit;
            uint32_t clearMask;
        } bits[] = {{d.m_logHeight, 0x10, 0x7FFEF},
                    {d.m_logSpeedField, 0x20, 0x7FFDF},
                    {d.m_logRcr, 0x20000, 0x5FFFF}};
        for (const auto& b : bits) {
            if (b.flag == 1)
                word |= b.bit;
            else if (b.flag != LoggerStatus_S::kUnknownFlag)
                word &= b.clearMask;
        }
        if (word != c.m_logFormat) {
            uint32_t value = word;
            if (!(value & 0x2000))
                value &= ~0x1C000u;  // satellite details only come with satellite ids
            Send(FrameSentence(i_Format("PMTK182,1,2,%X", value)));
        }
        // Changes go out through the queue in order, after "PMTK182,5" and before "PMTK182,4".
        i_SendBody("PMTK182,4");
        // This waits up to 5 s, in 100 ms steps, for the send queue to drain, then pauses 1 s.
        // Sentences still awaiting an acknowledgement do not count. If the queue never drains, the
        // result is kNoReply.
        const bool left = i_WaitUntil([this] { return QueuedCount() == 0; }, kConnectWaitMs, 100);
        if (left)
            i_Sleep(1000);
        rc = left ? kOk : kNoReply;
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressConfigure);
    return rc;
}

// ---- Erase, re-initialisation, EPO state ------------------------------------------------

int32_t LoggerLink_C::i_EraseLike(const char* body, int32_t code, LogProgress_S& progress)
{
    progress.Report(progress.m_current, code);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        int32_t pos = progress.m_current;
        const auto advance = [&](int32_t by) {
            pos = std::min(pos + by, progress.m_end - 1);
            progress.Report(pos, code);
        };
        // m_done is cleared before sending, so a completion left from earlier cannot end this
        // wait.
        m_done = false;
        i_SendBody(body);
        i_TouchAckTimer();
        i_Sleep(1000);
        // The body is sent before this state is set, so it can still leave through the queue. From
        // here on only the direct completion polls are written.
        m_waitState = kAwaitingCompletion;
        advance(5);
        const int64_t t0 = i_Now();
        // This polls once per second for at most 100 s. Progress rises by 5, then by 3 per poll,
        // capped at m_end - 1. The wait ends when a reply or the reader sets kIdle.
        while (m_waitState == kAwaitingCompletion) {
            i_PollCompletion();
            advance(3);
            i_Sleep(1000);
            if (i_Now() - t0 >= kLongWaitMs)
                break;
        }
        // Success is judged by m_done, not by why the loop ended; a timeout leaves it false.
        rc = m_done ? kOk : kNoReply;
        m_done = false;
        m_waitState = kIdle;
        if (rc == kOk)
            i_SendBody("PMTK182,4");
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, code);
    return rc;
}

int32_t LoggerLink_C::EraseLog(LogProgress_S& progress)
{
    return i_EraseLike("PMTK182,6,1", kProgressClear, progress);
}

int32_t LoggerLink_C::InitLog(LogProgress_S& progress)
{
    return i_EraseLike("PMTK182,9", kProgressInit, progress);
}

int32_t LoggerLink_C::ReadEpoState(EpoValidity_S& out, LogProgress_S& progress)
{
    progress.Report(progress.m_current, kProgressStatus);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        // m_done is cleared so that only a fresh PMTK707 ends the wait. The first check is
        // immediate, then one per second, for 5 s. On failure out is not touched.
        m_done = false;
        i_SendBody("PMTK607");
        const int64_t t0 = i_Now();
        while (!m_done && i_Now() - t0 < kConnectWaitMs)
            i_Sleep(1000);
        rc = m_done ? kOk : kNoEpoState;
        if (rc == kOk) {
            std::lock_guard<std::mutex> g(m_lock);
            out.CopyFrom(m_status.m_epo);
        }
        m_done = false;
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressStatus);
    return rc;
}

int32_t LoggerLink_C::ClearEpo(LogProgress_S& progress)
{
    progress.Report(progress.m_current, kProgressClear);
    int32_t rc = kNotConnected;
    if (IsOpen()) {
        int32_t pos = progress.m_current;
        const auto advance = [&](int32_t by) {
            pos = std::min(pos + by, progress.m_end - 1);
            progress.Report(pos, kProgressClear);
        };
        m_done = false;
        i_SendBody("PMTK127");
        i_TouchAckTimer();
        // This works like i_EraseLike, but with a 100 ms pause before waiting and 50 ms between
        // polls. Each poll writes a direct completion query.
        i_Sleep(100);
        m_waitState = kAwaitingCompletion;
        advance(5);
        const int64_t t0 = i_Now();
        while (m_waitState == kAwaitingCompletion && i_Now() - t0 < kLongWaitMs) {
            i_PollCompletion();
            advance(3);
            i_Sleep(50);
        }
        rc = m_done ? kOk : kNoReply;
        m_done = false;
        m_waitState = kIdle;
    }
    progress.m_current = progress.m_end;
    progress.Report(progress.m_end, kProgressClear);
    return rc;
}
