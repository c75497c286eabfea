// LoggerLink_C.h: one open connection to a GPS logger: the serial port, the reader
// thread, the sentence send queue with its acknowledgements, the replies parsed into
// the status record, and the device operations (connect, status, settings, erase,
// memory download, EPO upload). Headless logger layer; the session makes one link per
// device operation. Operations run on the caller's thread and poll what the reader
// thread fills; all their waits and time-outs use the link's clock (SetClock).
// Result codes: 0 ok, 1 not connected / port failed, 2 no reply in time, 3 download
// stalled or incomplete, 12 cancelled, 14 silent or unidentified device, 15 bad EPO file,
// 16 EPO file unreadable, 18 no EPO state.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/logger/CSerialPort.h"
#include "app/logger/LinkClock.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LoggerStatus_S.h"
#include "app/logger/SentenceReceiver_C.h"
#include "base/zqSys/zqStrA_C.h"

// Called for every sentence or packet that crosses the line: outgoing (true) or not,
// and its text ("$PMTK182,2,2*xx" without CR LF; packets as hexadecimal bytes). Called
// from the caller's and the reader's thread, one call at a time.
using LinkTraceFn = std::function<void(bool outgoing, std::string_view text)>;

// Byte counts of the line since the link was made.
struct LinkStats_S {
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
};

class LoggerLink_C {
public:
    enum : int32_t {
        kOk = 0,
        kNotConnected = 1,
        kNoReply = 2,
        kIncomplete = 3,
        kCancelled = 12,
        kNoDevice = 14,
        kBadEpoFile = 15,
        kEpoReadFailed = 16,
        kNoEpoState = 18,
    };
    // Wait states.
    enum : int32_t {
        kIdle = 0,
        kDownloading = 2,
        kResyncing = 3,
        kAwaitingCompletion = 4,
        kBinaryMode = 5,
    };
    // Progress codes.
    enum : int32_t {
        kProgressConnect = 105,
        kProgressRead = 106,
        kProgressStatus = 107,
        kProgressClear = 108,
        kProgressConfigure = 109,
        kProgressInit = 111,
        kProgressDownload = 112,
        kProgressEpo = 113,
    };
    static constexpr int64_t kMemorySize = 0x400000;
    static constexpr int64_t kMemoryLimit = 0x3F8000;
    static constexpr int32_t kFastBaud = 460800;
    static constexpr int32_t kMaxBody = 505;        // longest outgoing body
    static constexpr int32_t kReceiveChunk = 4352;  // most bytes taken by one read
    static constexpr int32_t kDataBlock = 2048;     // most bytes of one memory reply

    LoggerLink_C();
    ~LoggerLink_C();
    LoggerLink_C(const LoggerLink_C&) = delete;
    LoggerLink_C& operator=(const LoggerLink_C&) = delete;

    // Device type (5 for every session), port number and baud of the connection.
    // Must not be called while connected.
    void Init(int32_t deviceType, int32_t comPort, int32_t baud);
    // Set before Connect.
    void SetClock(std::shared_ptr<LinkClock_V> clock);
    void SetPortFactory(CSerialPort::Factory factory);
    void SetTrace(LinkTraceFn trace);

    bool IsOpen() const { return m_port != nullptr; }
    int32_t GetDeviceType() const { return m_deviceType; }
    int32_t GetComPort() const { return m_comPort; }
    int32_t GetBaud() const { return m_baud; }
    // 0 standard; 2 or 3 for the Holux models that announce themselves (for the decoder).
    int32_t GetDeviceFamily() const { return m_family.load(); }
    int32_t GetWaitState() const { return m_waitState.load(); }
    LinkStats_S GetStats() const;
    // A copy of the status as the replies filled it so far.
    void GetStatus(LoggerStatus_S& out);
    static int64_t GetMemorySize() { return kMemorySize; }
    static int64_t GetMemoryLimit() { return kMemoryLimit; }

    // ---- Framing ------------------------------------------------------------------
    // "$" body "*" CS CR LF; a body longer than kMaxBody is cut there.
    static std::string FrameSentence(std::string_view body);
    static uint8_t Checksum(const char* text, std::size_t length);
    static void ToHex2(uint8_t value, char out[2]);
    // Sends a framed sentence at once, or queues it behind older ones (never overtaking
    // them). Returns a ticket (> 0) that WasWritten answers for, or 0 when the sentence
    // was dropped (10 sentences await acknowledgement).
    uint64_t Send(std::string_view framed);
    bool WasWritten(uint64_t ticket) const { return ticket != 0 && m_writtenTicket >= ticket; }
    int32_t AwaitingCount();
    int32_t QueuedCount();

    // ---- Connection ----------------------------------------------------------------
    // Opens the port and starts the reader; the device must send a sentence within 5 s
    // and identify itself within 5 s more. 0, 1 (port missing, busy or refusing its
    // settings), 14 (silent or unidentified). Any failure closes the port again.
    int32_t Connect(LogProgress_S& progress);
    // Stops the reader, closes the port. Safe when not connected.
    void Disconnect();
    // Changes the local port's rate. 0 or 1 (the port refused; the old rate stays and
    // the reader runs on).
    int32_t ChangeBaud(int32_t baud);
    // Asks the identity; true when it contains "VNX" (within 5 s).
    bool Identify();

    // ---- Device operations (1 when not connected) -----------------------------------
    // 0, 2 (not every item within 10 s), 12 (cancelled). The status is copied out
    // unless cancelled.
    int32_t QueryStatus(LoggerStatus_S& out, LogProgress_S& progress);
    // 0 or 2 (no format word within 10 s).
    int32_t ReadLogFormat(uint32_t& word, LogProgress_S& progress);
    // Always 0 once connected.
    int32_t WriteLogFormat(uint32_t word, LogProgress_S& progress);
    // Writes what differs from the device's status. 0, 2 (status query failed or the
    // sentences did not leave within 5 s).
    int32_t WriteSettings(const LoggerStatus_S& desired, LogProgress_S& progress);
    // 0 or 2 (no completion within 100 s).
    int32_t EraseLog(LogProgress_S& progress);
    int32_t InitLog(LogProgress_S& progress);
    // 0 or 18 (no EPO state reply within 5 s).
    int32_t ReadEpoState(EpoValidity_S& out, LogProgress_S& progress);
    // 0 or 2 (no completion within 100 s).
    int32_t ClearEpo(LogProgress_S& progress);

    // ---- EPO upload -----------------------------------------------------------------
    // Uploads an open EPO file (binary read). 0, 1, 2 (a packet was not acknowledged or
    // could not be written, or binary mode could not be entered), 12, 15 (not a valid
    // EPO file: checked before the device is switched), 16 (a packet could not be read).
    // `validity` receives the span the file covers whenever the file is valid.
    int32_t UploadEpo(std::FILE* file, EpoValidity_S& validity, LogProgress_S& progress);
    // 0 once the switch sentence has been written and binary mode begun; 2 when it
    // could not leave within the acknowledgement time-outs (binary mode not begun).
    int32_t EnterBinaryMode(int32_t baud);
    // 0 acknowledged, 1 port failure, 2 no completion reply.
    int32_t LeaveBinaryMode(int32_t baud);
    // 0 acknowledged within 1 s, 2 not acknowledged or not written.
    int32_t SendPacket(const uint8_t* bytes, int32_t length);

    // ---- Memory download ------------------------------------------------------------
    // Reads the used sectors into `dump` (appended from its position). 0 (also when
    // there is nothing to read), 1 (the port refused the fast rate), 2 (status query
    // failed), 3 (stalled 20 s, incomplete, or the dump could not be written), 12.
    // `status` receives the device status read first; `logName` its log name, if any.
    int32_t DownloadMemory(std::FILE* dump, LoggerStatus_S& status, LogProgress_S& progress,
                           zqStrA_C& logName);
    // Why the last DownloadMemory could not write its dump (the error number of the
    // failed write); 0 when every write went in.
    int GetDumpWriteError() const { return m_dumpError; }

    // ---- Text helpers ---------------------------------------------------------------
    // Hexadecimal value of the whole text; characters other than hex digits count as 0;
    // wraps at 32 bits.
    static uint32_t HexToInt(std::string_view text);
    // The same without wrapping: saturates at UINT64_MAX.
    static uint64_t HexToInt64(std::string_view text);
    // Decodes pairs of characters into bytes (non-digits count as 0), at most capacity
    // bytes; returns the characters used.
    static int32_t HexToBytes(std::string_view text, uint8_t* out, std::size_t capacity);
    // Whether a firmware release text allows the 460800-baud download.
    static bool SupportsFastDownload(std::string_view firmware);

    // Runs bytes through the reader's receive path as though they had been read from
    // the port (for tests and fuzzing); binary packets are taken in binary mode.
    void ProcessReceived(const uint8_t* bytes, std::size_t count);

private:
    friend struct LoggerLinkTestAccess;

    struct Queued_S {
        std::string text;
        uint64_t ticket = 0;
    };

    // Transport (LoggerLink_C.cpp).
    void i_SendNow(const Queued_S& sentence);
    void i_SendDirect(std::string_view framed);
    bool i_Write(std::string_view framed);
    bool i_WriteRaw(const uint8_t* bytes, int32_t length);
    void i_PumpQueue();
    bool i_Acknowledge(std::string_view key);
    void i_TouchAckTimer();
    void i_ClearAll();
    void i_StartReader();
    void i_StopReader();
    void i_ReaderLoop();
    void i_ReaderStep();
    int32_t i_ParseText();
    bool i_ParseBinary();
    bool i_FillReceiveBuffer();
    void i_OnBinaryPacket(const std::vector<uint8_t>& packet);
    void i_Trace(bool outgoing, std::string_view text);
    void i_TracePacket(const uint8_t* bytes, int32_t length);
    bool i_WaitUntil(const std::function<bool()>& ready, int64_t limitMs, int64_t stepMs);
    void i_ResetReceiver();
    int64_t i_Now() { return m_clock->NowMs(); }
    void i_Sleep(int64_t ms) { m_clock->SleepMs(ms); }

    // Replies and operations (LoggerLinkOps.cpp).
    void i_Dispatch(const std::vector<std::string>& fields);
    void i_OnPjxv(const std::vector<std::string>& f, int32_t number);
    void i_OnHolux(const std::vector<std::string>& f, int32_t number);
    void i_OnPhlx(const std::vector<std::string>& f, int32_t number);
    void i_OnAck(const std::vector<std::string>& f);
    void i_OnLogReply(const std::vector<std::string>& f);
    void i_OnLogItem(int32_t item, const std::string& value);
    void i_OnEpoState(const std::vector<std::string>& f);
    void i_PollCompletion();
    void i_SendStatusQueries();
    void i_ForgetQueriedItems();
    bool i_IsStatusComplete();
    int32_t i_CountStatusItems();
    int32_t i_EraseLike(const char* body, int32_t code, LogProgress_S& progress);
    void i_SendBody(const char* body);
    int32_t i_ReconfigurePort(int32_t baud);

    // Download (LoggerLinkDownload.cpp).
    void i_IssueReads();
    void i_RestartReads();
    void i_ResyncTransfer();
    void i_EndTransfer();
    void i_RequestMemory(int64_t address, int64_t size);
    void i_OnMemoryData(int64_t address, const std::string& data);
    void i_SetDeviceBaud(int32_t baud);
    int32_t i_EnterFastMode();
    void i_LeaveFastMode();
    int32_t i_RunTransfer(LogProgress_S& progress, int32_t start, int32_t range);

    int32_t m_deviceType = 0;
    int32_t m_comPort = 0;
    int32_t m_baud = 0;
    std::unique_ptr<CSerialPort> m_port;   // created and freed only while no reader runs
    CSerialPort::Factory m_portFactory;
    std::shared_ptr<LinkClock_V> m_clock;
    LinkTraceFn m_trace;
    std::mutex m_traceLock;

    std::atomic<int32_t> m_family {0};
    std::atomic<int32_t> m_waitState {kIdle};
    std::atomic<bool> m_dataSeen {false};
    std::atomic<bool> m_fastMode {false};
    std::atomic<bool> m_done {false};
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_sentenceSeen {false};

    // Download counters: addresses (end inclusive) and request size.
    std::atomic<int64_t> m_startAddr {0};
    std::atomic<int64_t> m_endAddr {0};
    std::atomic<int64_t> m_nextAddr {0};
    std::atomic<int64_t> m_recvAddr {0};
    std::atomic<int64_t> m_requestSize {0};
    std::atomic<bool> m_dumpFailed {false};
    std::atomic<int> m_dumpError {0};  // errno of the failed dump write (reader thread)

    // Guarded by m_lock: status, lists, timers, dump file.
    std::mutex m_lock;
    LoggerStatus_S m_status;
    std::deque<Queued_S> m_awaiting;
    std::deque<Queued_S> m_queue;
    int64_t m_nextSendTime = 0;
    int64_t m_lastSentenceTime = 0;
    int64_t m_ackTimer = 0;
    std::FILE* m_dump = nullptr;
    uint64_t m_lastTicket = 0;

    // Serialises writes to the port and keeps sentences in their order.
    std::mutex m_sendLock;
    std::atomic<uint64_t> m_writtenTicket {0};

    // Reader thread only.
    SentenceReceiver_C m_rx;
    bool m_rxBinary = false;
    std::vector<uint8_t> m_rxBuf;
    std::size_t m_rxLen = 0;
    std::size_t m_rxPos = 0;
    std::vector<uint8_t> m_data;

    std::atomic<uint64_t> m_bytesIn {0};
    std::atomic<uint64_t> m_bytesOut {0};
    std::thread m_reader;
};
