// LoggerSession_C.cpp: the session frame (open the link, run a step, free the link,
// final progress call), the link opening with its automatic port search, and the short
// device operations. Headless logger layer. The download lives in
// LoggerSessionDownload.cpp, the AGPS update in LoggerSessionAgps.cpp.
#include "app/logger/LoggerSession_C.h"

#include <algorithm>

#include "app/logger/DecodeDump.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LogToTracks.h"
#include "app/logger/LoggerLink_C.h"
#include "app/logger/PortDiscovery.h"

namespace {

// The ports of the automatic search: CP210x bridges first, then GPS USB serial ports.
void i_DefaultPortSearch(std::vector<uint32_t>& ports)
{
    FindPortsByDeviceName(kLoggerPortNameCp210x, ports);
    FindPortsByDeviceName(kLoggerPortNameGps, ports);
}

bool i_IsPortInRange(int64_t port)
{
    return port >= PortTable_C::kMinPort && port <= PortTable_C::kMaxPort;
}

} // namespace

LoggerSession_C::LoggerSession_C() = default;

// Close frees the link, which disconnects it, so the reader thread stops and the port closes
// before the session goes away.
LoggerSession_C::~LoggerSession_C()
{
    Close();
}

// Any open link is dropped first, because it was made with the old device type and port. The baud
// always returns to kLoggerBaud, and progress runs 0..100 until an operation narrows it.
void LoggerSession_C::Init(int32_t deviceType, bool autoScan, int32_t comPort,
                           LogProgressFn callback, void* user)
{
    i_FreeLink();
    m_deviceType = deviceType;
    m_autoScan = autoScan;
    m_comPort = comPort;
    m_progress.Init(callback, user, 0, 100);
    m_baud = kLoggerBaud;
}

void LoggerSession_C::Close()
{
    i_FreeLink();
}

void LoggerSession_C::SetAgpsTimeouts(int32_t connectSec, int32_t totalSec)
{
    // Zero or negative time-outs become 1 second. An AGPS download is therefore never configured
    // with a limit of 0.
    m_agpsConnectSec = std::max(connectSec, 1);
    m_agpsTotalSec = std::max(totalSec, 1);
}

// ---- Link -------------------------------------------------------------------------------

std::unique_ptr<LoggerLink_C> LoggerSession_C::i_MakeLink(int32_t port)
{
    auto link = std::make_unique<LoggerLink_C>();
    link->Init(m_deviceType, port, m_baud);
    // Without a session clock or port factory, the link keeps its own defaults.
    if (m_clock)
        link->SetClock(m_clock);
    if (m_portFactory)
        link->SetPortFactory(m_portFactory);
    return link;
}

void LoggerSession_C::i_FreeLink()
{
    // Disconnect runs before reset, so the reader is stopped and the port closed explicitly. This
    // does not rely on the destructor.
    if (m_link)
        m_link->Disconnect();
    m_link.reset();
}

// Connects one port: the link is kept on 0; the Connect code is returned either way.
int32_t LoggerSession_C::i_TryPort(int32_t port)
{
    std::unique_ptr<LoggerLink_C> link = i_MakeLink(port);
    LogProgress_S quiet;  // the connection reports nothing of its own
    // On failure the local link is dropped at return. Connect has already closed its port.
    const int32_t rc = link->Connect(quiet);
    if (rc == LoggerLink_C::kOk)
        m_link = std::move(link);
    return rc;
}

int32_t LoggerSession_C::i_OpenLink()
{
    // Only one link exists at a time. Opening always starts from none.
    i_FreeLink();
    int32_t code = kLoggerOk;
    // Opening reports positions 1..10 of the current range. Steps then use their own subrange.
    m_progress.Report(1, kLoggerProgressPort, m_comPort);
    if (!m_autoScan) {
        // A fixed port outside the table's range is never tried.
        if (!i_IsPortInRange(m_comPort)) {
            code = kLoggerNoLink;
        } else {
            m_progress.Report(5, kLoggerProgressPort, m_comPort);
            if (i_TryPort(m_comPort) != LoggerLink_C::kOk)
                code = kLoggerNoLink;  // with a fixed port every failure is "no link"
        }
    } else {
        std::vector<uint32_t> ports;
        if (m_portSearch)
            m_portSearch(ports);
        else
            i_DefaultPortSearch(ports);
        const int32_t n = static_cast<int32_t>(ports.size());
        // The step spaces the reports over 1..10. For example, with 1 port the step is 9 (position
        // 9). With 2 ports it is 4 (positions 4, 8). With 6 ports it is 10/6-1 = 0, so every
        // position clamps to 1.
        const int32_t step = n > 0 ? 10 / n - 1 : 0;
        for (int32_t i = 0; i < n && !m_link; ++i) {
            // Many ports would give positions of 0 or below: they stay within 1..10.
            const int32_t pos = std::clamp((i + 1) * step, 1, 10);
            // Port numbers are unsigned. Capping at INT32_MAX keeps the cast from turning a large
            // number negative.
            const int32_t port = static_cast<int32_t>(std::min<uint32_t>(ports[i], INT32_MAX));
            // A false return from the progress callback ends the search. The code stays kLoggerOk
            // here and becomes kLoggerNoLink below.
            if (!m_progress.Report(pos, kLoggerProgressPort, port))
                break;
            if (!i_IsPortInRange(port))
                continue;
            const int32_t rc = i_TryPort(port);
            if (rc == LoggerLink_C::kOk) {
                // The found port is remembered, so the final report and ProbePort give it. The
                // loop stops because m_link is now set.
                m_comPort = port;
            } else if (rc == LoggerLink_C::kNoDevice) {
                // A port that opened but whose device stayed silent or unidentified ends the whole
                // search. Other failures, such as a missing or busy port, move on to the next
                // port.
                code = kLoggerNoDevice;
                break;
            }
        }
    }
    if (!m_link && code == kLoggerOk)
        code = kLoggerNoLink;
    m_progress.Report(10, kLoggerProgressPort, m_comPort);
    return code;
}

// ---- The frame of every operation -------------------------------------------------------

void LoggerSession_C::i_FinalReport(int32_t finalCode)
{
    // The closing call is made only when a callback exists and 100 was not already reported. The
    // caller therefore sees exactly one final position.
    if (m_progress.m_current != 100 && m_progress.m_callback)
        m_progress.Report(100, finalCode);
}

int32_t LoggerSession_C::i_RunFrame(int32_t a, int32_t b, int32_t finalCode,
                                    const std::function<int32_t(LoggerLink_C&)>& step)
{
    // Every operation follows the same order: reset progress, open the link, narrow the range, run
    // the step, free the link, report the end. The step runs only when a link was opened;
    // otherwise the open code is returned.
    m_progress.Reset();
    int32_t rc = i_OpenLink();
    if (m_link) {
        m_progress.SetRange(a, b);
        rc = step(*m_link);
    }
    i_FreeLink();
    i_FinalReport(finalCode);
    return rc;
}

// ---- Short operations -------------------------------------------------------------------

int32_t LoggerSession_C::ReadLogFormat(LogFormat_S& out)
{
    return i_RunFrame(10, 100, kLoggerProgressConfigure, [&](LoggerLink_C& link) {
        uint32_t word = 0;
        const int32_t rc = link.ReadLogFormat(word, m_progress);
        // The format is left untouched unless the device answered.
        if (rc == LoggerLink_C::kOk)
            out.FromWord(word);
        return rc;
    });
}

int32_t LoggerSession_C::WriteLogFormat(LogFormat_S& inOut)
{
    return i_RunFrame(10, 100, kLoggerProgressConfigure, [&](LoggerLink_C& link) {
        // A log without time, fix, position, height, speed or reason is of no use here.
        for (int field : {kLogUtc, kLogValid, kLogLatitude, kLogLongitude, kLogHeight, kLogSpeed,
                          kLogRcr})
            inOut.Set(field, true);
        // The forced fields are set in inOut itself. The caller therefore sees the word that was
        // actually written.
        return link.WriteLogFormat(inOut.ToWord(), m_progress);
    });
}

int32_t LoggerSession_C::WriteSettings(const LoggerStatus_S& desired)
{
    return i_RunFrame(10, 100, kLoggerProgressConfigure, [&](LoggerLink_C& link) {
        return link.WriteSettings(desired, m_progress);
    });
}

int32_t LoggerSession_C::QueryStatus(LoggerStatus_S& out)
{
    return i_RunFrame(10, 100, kLoggerProgressStatus, [&](LoggerLink_C& link) {
        return link.QueryStatus(out, m_progress);
    });
}

int32_t LoggerSession_C::EraseLog()
{
    return i_RunFrame(10, 100, kLoggerProgressClear,
                      [&](LoggerLink_C& link) { return link.EraseLog(m_progress); });
}

int32_t LoggerSession_C::ResetDevice()
{
    // The status query runs in 10..90, the erase in 20..90 and the log init in 90..100.
    return i_RunFrame(10, 90, kLoggerProgressClear, [&](LoggerLink_C& link) {
        LoggerStatus_S status;
        int32_t rc = link.QueryStatus(status, m_progress);
        if (rc != LoggerLink_C::kOk)
            return rc;
        // The name is cleared only on devices that support it and when one is set. The write's
        // result and progress are ignored.
        if (status.m_logNameSupported == 1 && !status.m_logName.IsEmpty()) {
            status.m_logName.Empty();
            LogProgress_S quiet;
            link.WriteSettings(status, quiet);  // a name left behind does not stop the reset
        }
        m_progress.SetRange(20, 90);
        rc = link.EraseLog(m_progress);
        if (rc != LoggerLink_C::kOk)
            return rc;
        m_progress.SetRange(90, 100);
        return link.InitLog(m_progress);
    });
}

int32_t LoggerSession_C::ReadAgpsState(EpoValidity_S& out)
{
    // AGPS is refused for other device types before any port is opened.
    if (m_deviceType != 3 && m_deviceType != 5)
        return kLoggerNoAgps;
    return i_RunFrame(10, 100, kLoggerProgressClear, [&](LoggerLink_C& link) {
        return link.ReadEpoState(out, m_progress);
    });
}

int32_t LoggerSession_C::ClearAgpsData()
{
    return i_RunFrame(10, 100, kLoggerProgressClear,
                      [&](LoggerLink_C& link) { return link.ClearEpo(m_progress); });
}

bool LoggerSession_C::ProbePort(int32_t& port, int32_t& baud, bool probe)
{
    bool ok = true;
    // Without automatic search, or when probe is false, the device is not touched. The configured
    // port is returned with ok true.
    if (m_autoScan && probe) {
        ok = i_OpenLink() == kLoggerOk;
        i_FreeLink();
    }
    port = m_comPort;
    baud = kLoggerBaud;
    return ok;
}

// ---- Steps of the download ----------------------------------------------------------------

int32_t LoggerSession_C::DecodeDump(std::FILE* dump, LogPointList_C& points, int32_t family)
{
    // The dump was just written, so its position is at the end. Rewinding lets decoding read from
    // the first byte. A null file is passed on as it is.
    if (dump)
        std::rewind(dump);
    return ::DecodeDump(dump, points, family);
}

int32_t LoggerSession_C::BuildTracks(PrjDB_C* prj, qorvType_C* parent,
                                     const LogPointList_C& points, const char* namePrefix,
                                     zqPtrList_C& newLines, int32_t separateMinutes,
                                     const LogProgress_S& progress)
{
    // Forwards unchanged to the free function of the same name, which takes the caller's progress
    // as given.
    return ::BuildTracks(prj, parent, points, namePrefix, newLines, separateMinutes, progress);
}
