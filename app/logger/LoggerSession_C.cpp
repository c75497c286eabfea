// LoggerSession_C.cpp: the logger session (first cut: the interface with operations that
// report "no link"; the real operations follow). Headless logger layer.
#include "app/logger/LoggerSession_C.h"

#include "app/logger/DecodeDump.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LogToTracks.h"
#include "app/logger/LoggerLink_C.h"

LoggerSession_C::~LoggerSession_C()
{
    Close();
}

void LoggerSession_C::Init(int32_t deviceType, bool autoScan, int32_t comPort,
                           LogProgressFn callback, void* user)
{
    m_deviceType = deviceType;
    m_autoScan = autoScan;
    m_comPort = comPort;
    m_progress.Init(callback, user, 0, 100);
    m_baud = kLoggerBaud;
    m_link.reset();
}

void LoggerSession_C::Close() { m_link.reset(); }

void LoggerSession_C::SetAgpsTimeouts(int32_t connectSec, int32_t totalSec)
{
    m_agpsConnectSec = connectSec;
    m_agpsTotalSec = totalSec;
}

int32_t LoggerSession_C::ReadLogFormat(LogFormat_S&) { return kLoggerNoLink; }
int32_t LoggerSession_C::WriteLogFormat(LogFormat_S&) { return kLoggerNoLink; }
int32_t LoggerSession_C::WriteSettings(const LoggerStatus_S&) { return kLoggerNoLink; }
int32_t LoggerSession_C::QueryStatus(LoggerStatus_S&) { return kLoggerNoLink; }
int32_t LoggerSession_C::EraseLog() { return kLoggerNoLink; }
int32_t LoggerSession_C::ResetDevice() { return kLoggerNoLink; }
int32_t LoggerSession_C::DownloadLog(PrjDB_C*, qorvType_C*, zqPtrList_C&, int32_t,
                                     LoggerStatus_S*, const zqStrW_C&)
{
    return kLoggerNoLink;
}
int32_t LoggerSession_C::DownloadLog(PrjDB_C* prj, qorvType_C* parent, zqPtrList_C& newLines,
                                     int32_t separateMinutes, LoggerStatus_S* status,
                                     const char16_t* rawFolder)
{
    return DownloadLog(prj, parent, newLines, separateMinutes, status, zqStrW_C(rawFolder));
}
int32_t LoggerSession_C::ReadAgpsState(EpoValidity_S&) { return kLoggerNoLink; }
int32_t LoggerSession_C::ClearAgpsData() { return kLoggerNoLink; }
int32_t LoggerSession_C::UpdateAgps(EpoValidity_S&) { return kLoggerNoLink; }

bool LoggerSession_C::ProbePort(int32_t& port, int32_t& baud, bool)
{
    port = m_comPort;
    baud = kLoggerBaud;
    return true;
}

int32_t LoggerSession_C::DecodeDump(std::FILE* dump, LogPointList_C& points, int32_t family)
{
    return ::DecodeDump(dump, points, family);
}

int32_t LoggerSession_C::BuildTracks(PrjDB_C* prj, qorvType_C* parent,
                                     const LogPointList_C& points, const char* namePrefix,
                                     zqPtrList_C& newLines, int32_t separateMinutes,
                                     const LogProgress_S& progress)
{
    return ::BuildTracks(prj, parent, points, namePrefix, newLines, separateMinutes, progress);
}

zqStrW_C MakeTempFolder() { return zqStrW_C(); }
bool RemoveTempFolder(const zqStrW_C&) { return false; }
zqStrW_C FormatDumpFileName(const zqStrW_C& folder, const std::tm&, int32_t) { return folder; }
std::FILE* CreateDumpFile(const zqStrW_C&, const std::tm&, zqStrW_C& path)
{
    path.Empty();
    return nullptr;
}
zqStrW_C FindLastDump(const zqStrW_C&) { return zqStrW_C(); }
