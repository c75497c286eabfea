// LoggerSessionAgps.cpp: the AGPS update of the logger session (download the EPO file
// over HTTP, check it, upload it to the device) and the private temporary folder it
// downloads into. Headless logger layer.
// The file is checked before the device is switched to binary mode, so a bad download
// never leaves the logger waiting for packets; the temporary folder is always removed.
#include "app/logger/LoggerSession_C.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/logger/EpoFile.h"
#include "app/logger/LoggerLink_C.h"
#include "app/shell/Options.h"
#include "platform/HttpDownload.h"

namespace {

constexpr std::size_t kMaxTempPath = 4096;
static_assert(kAgpsMaxDownloadBytes == kEpoMaxFileSize, "no larger download than an EPO file can be");
constexpr const char16_t* kAgpsFileName = u"MTK7d.EPO";

// Closes and forgets a file on every way out.
struct FileCloser_S {
    std::FILE* f = nullptr;
    ~FileCloser_S()
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

zqStrW_C MakeTempFolder()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty())
        return zqStrW_C();
    std::string pattern = (base / "TMPXXXXXX").string();
    if (pattern.size() >= kMaxTempPath)
        return zqStrW_C();
    if (!mkdtemp(pattern.data()))
        return zqStrW_C();
    return zqStrW_C::FromUtf8(pattern + "/");
}

bool RemoveTempFolder(const zqStrW_C& folder)
{
    if (folder.IsEmpty())
        return false;
    std::error_code ec;
    const std::filesystem::path p(folder.ToUtf8());
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec)))
        return false;
    std::filesystem::remove_all(p, ec);
    return !ec;
}

std::string LoggerSession_C::i_AgpsUrl() const
{
    if (!m_agpsUrl.empty())
        return m_agpsUrl;
    const std::string stored = LoadAgpsUrlFromReg().ToUtf8();
    return stored.empty() ? std::string(kDefaultAgpsUrl) : stored;
}

// Downloads the AGPS file into target; 0 or 15.
int32_t LoggerSession_C::i_FetchAgps(const std::string& target)
{
    ZvHttp::DownloadOptions_S options;
    options.connectTimeoutSec = m_agpsConnectSec;
    options.totalTimeoutSec = m_agpsTotalSec;
    options.maxBytes = kAgpsMaxDownloadBytes;
    const ZvHttp::DownloadOutcome_S got = ZvHttp::DownloadToFile(i_AgpsUrl(), target, options);
    return got.result == ZvHttp::DownloadResult::kOk ? kLoggerOk : kLoggerAgpsDownload;
}

int32_t LoggerSession_C::UpdateAgps(EpoValidity_S& out)
{
    if (m_deviceType != 3 && m_deviceType != 5)
        return kLoggerNoAgps;
    m_progress.Reset();
    const zqStrW_C folder = MakeTempFolder();
    int32_t rc = kLoggerTempFileFailed;
    if (!folder.IsEmpty()) {
        rc = i_OpenLink();
        if (m_link) {
            zqStrW_C target(folder);
            target.AppendText(kAgpsFileName);
            rc = i_FetchAgps(target.ToUtf8());
            FileCloser_S file;
            if (rc == kLoggerOk && !(file.f = std::fopen(target.ToUtf8().c_str(), "rb")))
                rc = kLoggerAgpsDownload;
            // Checked here, before the device could be told to expect packets.
            if (rc == kLoggerOk && !EpoIsValidFile(file.f))
                rc = kLoggerAgpsDownload;
            if (rc == kLoggerOk) {
                m_progress.SetRange(40, 100);
                rc = m_link->UploadEpo(file.f, out, m_progress);
            }
        }
        RemoveTempFolder(folder);
    }
    i_FreeLink();
    i_FinalReport(kLoggerProgressClear);
    return rc;
}
