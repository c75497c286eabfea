// LoggerSession_C.h: one logger operation from port search to result code: opens the
// link (searching the USB-serial ports when auto-scan is on), runs the link operations,
// reports progress through one callback, frees the link and returns a code. Also the
// road from a memory download to stored tracks (dump file, decoding, track building)
// and the AGPS update (HTTP download, checks, upload). Headless logger layer; used by
// the GPS command object and the logger dialogs. Every link is freed before return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/logger/CSerialPort.h"
#include "app/logger/LinkClock.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LoggerStatus_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrA_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

class LoggerLink_C;
class LogPointList_C;
struct LogFormat_S;
class PrjDB_C;
class qorvType_C;

// Result codes of the session's operations (0 is success).
enum LoggerResult : int32_t {
    kLoggerOk = 0,
    kLoggerNoLink = 1,           // port out of range, not opened, silent; or nothing found
    kLoggerNoReply = 2,          // a status query or write was not answered in time
    kLoggerIncomplete = 3,       // the memory download stalled or ended incomplete
    kLoggerLineRefused = 10,     // the project refused a new track line
    kLoggerTempFileFailed = 11,  // a temporary file or folder could not be made
    kLoggerCancelled = 12,       // cancelled through the progress callback
    kLoggerNoData = 13,          // no usable point in the device's memory
    kLoggerNoDevice = 14,        // silent or unknown device during the port search
    kLoggerAgpsDownload = 15,    // AGPS data could not be downloaded, opened or is not valid
    kLoggerAgpsUpload = 16,      // AGPS data could not be uploaded (packet unreadable)
    kLoggerDestWrite = 17,       // destination list could not be written
    kLoggerNoAgps = 18,          // AGPS not supported, or no answer to the EPO state query
};

// Progress codes raised by the session and the steps it runs (the callback's third
// argument); their texts belong to the progress display.
enum LoggerProgressCode : int32_t {
    kLoggerProgressLine = 104,       // + number of lines in the project
    kLoggerProgressPort = 105,       // + COM port
    kLoggerProgressRead = 106,
    kLoggerProgressStatus = 107,
    kLoggerProgressClear = 108,
    kLoggerProgressConfigure = 109,
    kLoggerProgressInit = 111,
    kLoggerProgressDownload = 112,   // + received address, end address
    kLoggerProgressAgps = 113,
};

// The device type of every session; 3 is the other type that knows AGPS.
inline constexpr int32_t kLoggerDeviceType = 5;
inline constexpr int32_t kLoggerBaud = 115200;
// The device descriptions the automatic search looks for, in this order.
inline constexpr const char16_t* kLoggerPortNameCp210x = u"CP210x USB to UART Bridge";
inline constexpr const char16_t* kLoggerPortNameGps = u"GPS USB Serial Interface Driver";
// Where AGPS data comes from when no address is set.
inline constexpr const char* kDefaultAgpsUrl =
    "http://agps.kelmora.example/ftp_folder/AGPS/MTK7d.BIN";
// Largest AGPS file accepted from the server (the EPO limit: 35 days of data).
inline constexpr int64_t kAgpsMaxDownloadBytes = 268800;

// Appends the candidate ports of the automatic search, in the order they are tried.
using LoggerPortSearchFn = std::function<void(std::vector<uint32_t>& ports)>;

class LoggerSession_C {
public:
    LoggerSession_C();  // out of line: the link type is complete only there
    ~LoggerSession_C();
    LoggerSession_C(const LoggerSession_C&) = delete;
    LoggerSession_C& operator=(const LoggerSession_C&) = delete;

    // Stores the fields; progress = callback/user over 0..100; baud 115200; no link.
    void Init(int32_t deviceType, bool autoScan, int32_t comPort, LogProgressFn callback,
              void* user);
    // Frees the link if one is open. Safe to call more than once.
    void Close();

    // ---- Seams (set after Init, before an operation) ---------------------------------
    // The clock every link of this session waits on (tests pass a scaled clock).
    void SetClock(std::shared_ptr<LinkClock_V> clock) { m_clock = std::move(clock); }
    // How the links make their serial lines (tests); null = the real ports.
    void SetPortFactory(CSerialPort::Factory factory) { m_portFactory = std::move(factory); }
    // The candidate ports of the automatic search; null = the port discovery (first the
    // CP210x bridges, then the GPS USB serial ports).
    void SetPortSearch(LoggerPortSearchFn search) { m_portSearch = std::move(search); }
    // The AGPS address (http or https); empty = the option AgpsUrl, or kDefaultAgpsUrl.
    void SetAgpsUrl(std::string url) { m_agpsUrl = std::move(url); }
    // Time-outs of the AGPS download in seconds (connect, whole transfer).
    void SetAgpsTimeouts(int32_t connectSec, int32_t totalSec);

    // ---- Device operations: each opens and frees its own link ------------------------
    // 0, 1, 2, 14: the format word as flags.
    int32_t ReadLogFormat(LogFormat_S& out);
    // UTC, VALID, LATITUDE, LONGITUDE, HEIGHT, SPEED and RCR are forced on in `inOut`.
    int32_t WriteLogFormat(LogFormat_S& inOut);
    int32_t WriteSettings(const LoggerStatus_S& desired);
    int32_t QueryStatus(LoggerStatus_S& out);
    int32_t EraseLog();
    // Status, log name emptied (when the device keeps one), erase, re-initialisation.
    int32_t ResetDevice();
    // Downloads the memory into a dump in rawFolder (in memory when the folder is empty
    // or cannot take the file), decodes it and builds tracks under parent; newLines
    // receives the new lines; status (optional) the device status read first.
    // 0, 1, 2, 3, 10, 11 (not even a memory dump could be had), 12, 13, 14. When no link
    // could be opened the (empty) dump file is removed again. A dump that could not be
    // written because the disk is full gives 3, notes the dump's path (NoteIfDiskFull,
    // app/shell/PrjErrors.h) and is removed: it is cut where the disk filled, and the
    // logger still holds the data.
    int32_t DownloadLog(PrjDB_C* prj, qorvType_C* parent, zqPtrList_C& newLines,
                        int32_t separateMinutes, LoggerStatus_S* status,
                        const zqStrW_C& rawFolder);
    int32_t DownloadLog(PrjDB_C* prj, qorvType_C* parent, zqPtrList_C& newLines,
                        int32_t separateMinutes, LoggerStatus_S* status,
                        const char16_t* rawFolder);
    // 18 at once (no callback) for a device type other than 3 and 5.
    int32_t ReadAgpsState(EpoValidity_S& out);
    int32_t ClearAgpsData();
    // Downloads the AGPS file, checks it, uploads it. 18 as ReadAgpsState; 15 when the
    // file cannot be had or is not valid (before the device leaves sentence mode).
    int32_t UpdateAgps(EpoValidity_S& out);

    // With auto-scan and probe: opens (searching) and frees a link; false only when that
    // failed. Always: port = the session's port, baud = 115200.
    bool ProbePort(int32_t& port, int32_t& baud, bool probe);

    // ---- Steps of the download (also used by zvtool) ---------------------------------
    // Decodes the dump (rewound first) with the device family into points; 0.
    static int32_t DecodeDump(std::FILE* dump, LogPointList_C& points, int32_t family);
    // The points become lines (see LogToTracks.h); 0, 10, 12, 13.
    static int32_t BuildTracks(PrjDB_C* prj, qorvType_C* parent, const LogPointList_C& points,
                               const char* namePrefix, zqPtrList_C& newLines,
                               int32_t separateMinutes, const LogProgress_S& progress);

    int32_t GetDeviceType() const { return m_deviceType; }
    bool GetAutoScan() const { return m_autoScan; }
    int32_t GetComPort() const { return m_comPort; }
    int32_t GetBaud() const { return m_baud; }
    const LogProgress_S& GetProgress() const { return m_progress; }
    // The dump file of the last DownloadLog; empty when it went to memory.
    const zqStrW_C& GetLastDumpPath() const { return m_lastDumpPath; }

private:
    // Opens the link into m_link; returns the code (0 with a link).
    int32_t i_OpenLink();
    int32_t i_TryPort(int32_t port);
    void i_FreeLink();
    std::unique_ptr<LoggerLink_C> i_MakeLink(int32_t port);
    // Runs one step of the standard frame: reset, open, range, step, free, final call.
    int32_t i_RunFrame(int32_t a, int32_t b, int32_t finalCode,
                       const std::function<int32_t(LoggerLink_C&)>& step);
    void i_FinalReport(int32_t finalCode);
    int32_t i_DownloadSteps(std::FILE* dump, PrjDB_C* prj, qorvType_C* parent,
                            zqPtrList_C& newLines, int32_t separateMinutes,
                            LoggerStatus_S* status);
    int32_t i_FetchAgps(const std::string& target);
    std::string i_AgpsUrl() const;

    int32_t m_deviceType = kLoggerDeviceType;
    bool m_autoScan = false;
    LogProgress_S m_progress;
    std::unique_ptr<LoggerLink_C> m_link;
    int32_t m_comPort = 0;
    int32_t m_baud = kLoggerBaud;

    std::shared_ptr<LinkClock_V> m_clock;
    CSerialPort::Factory m_portFactory;
    LoggerPortSearchFn m_portSearch;
    std::string m_agpsUrl;
    int32_t m_agpsConnectSec = 15;
    int32_t m_agpsTotalSec = 60;
    zqStrW_C m_lastDumpPath;
    int m_dumpError = 0;  // errno of the dump write that failed in DownloadLog
};

// ---- Temporary folders and dump files ------------------------------------------------

// A fresh private folder (mode 0700, from mkdtemp) under the user's temporary folder
// ($TMPDIR, else /tmp), named "TMP" + six random characters, with a trailing '/'.
// Empty when it cannot be made. The caller removes it (RemoveTempFolder).
zqStrW_C MakeTempFolder();
// Removes a folder made by MakeTempFolder with everything in it; false on failure.
bool RemoveTempFolder(const zqStrW_C& folder);

// The dump file name of a download started at local time `t`: folder (a '/' is added when
// it does not end with one) + "%d%d%d_%d%d%d.bin" (year, month, day, hour, minute, second, no padding),
// e.g. "200939_957.bin". With suffix n > 0 the name becomes "200939_957-n.bin".
zqStrW_C FormatDumpFileName(const zqStrW_C& folder, const std::tm& t, int32_t suffix = 0);
// Creates the dump file for reading and writing without ever replacing an existing file:
// the first free name of FormatDumpFileName with suffix 0, 1, 2 ... (at most 1000 tries).
// Null when none could be created. path receives the name used.
std::FILE* CreateDumpFile(const zqStrW_C& folder, const std::tm& t, zqStrW_C& path);
// The newest *.bin file of a raw-log folder by modification time (ties: the greater
// name); empty when there is none.
zqStrW_C FindLastDump(const zqStrW_C& folder);
