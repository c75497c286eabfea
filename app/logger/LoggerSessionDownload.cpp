// LoggerSessionDownload.cpp: the memory download of the logger session: the dump file in
// the raw-log folder (never replacing an existing one), the download, decoding and track
// building; and "the last dump" of a raw-log folder. Headless logger layer.
// A dump that has no folder to go to lives in memory only and leaves nothing on disk; one
// that the disk had no room for goes again, its path noted for the message.
#include "app/logger/LoggerSession_C.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "app/logger/LogPointList_C.h"
#include "app/logger/LoggerLink_C.h"
#include "app/shell/PrjErrors.h"

namespace {

constexpr int32_t kMaxDumpSuffix = 1000;

// A growing read/write file that lives in memory only.
std::FILE* i_OpenMemoryDump()
{
    const int fd = memfd_create("zelvoran-dump", MFD_CLOEXEC);
    if (fd >= 0) {
        if (std::FILE* f = fdopen(fd, "w+b"))
            return f;
        close(fd);
    }
    return std::tmpfile();  // unlinked at once: nothing stays behind either
}

std::tm i_LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t {};
    localtime_r(&now, &t);
    return t;
}

} // namespace

zqStrW_C FormatDumpFileName(const zqStrW_C& folderText, const std::tm& t, int32_t suffix)
{
    // A folder given without its separator still gets the file inside it.
    zqStrW_C folder(folderText);
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != u'/')
        folder.AppendChar(u'/');
    zqStrW_C name;
    if (suffix > 0)
        name.Format(u"%s%d%d%d_%d%d%d-%d.bin", folder.GetText(), t.tm_year + 1900, t.tm_mon + 1,
                    t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, suffix);
    else
        name.Format(u"%s%d%d%d_%d%d%d.bin", folder.GetText(), t.tm_year + 1900, t.tm_mon + 1,
                    t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::FILE* CreateDumpFile(const zqStrW_C& folder, const std::tm& t, zqStrW_C& path)
{
    path.Empty();
    if (folder.IsEmpty())
        return nullptr;
    for (int32_t suffix = 0; suffix <= kMaxDumpSuffix; ++suffix) {
        const zqStrW_C name = FormatDumpFileName(folder, t, suffix);
        const int fd = open(name.ToUtf8().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* f = fdopen(fd, "w+b");
        if (!f) {
            close(fd);
            unlink(name.ToUtf8().c_str());
            return nullptr;
        }
        path = name;
        return f;
    }
    return nullptr;
}

zqStrW_C FindLastDump(const zqStrW_C& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir(folder.ToUtf8());
    fs::directory_iterator it(dir, ec);
    if (ec)
        return zqStrW_C();
    fs::path best;
    fs::file_time_type bestTime {};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path& p = it->path();
        std::string ext = p.extension().string();
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (ext != ".bin" || !it->is_regular_file(ec))
            continue;
        const fs::file_time_type when = it->last_write_time(ec);
        if (ec)
            continue;
        if (best.empty() || when > bestTime ||
            (when == bestTime && p.filename() > best.filename())) {
            best = p;
            bestTime = when;
        }
    }
    return best.empty() ? zqStrW_C() : zqStrW_C::FromUtf8(best.string());
}

int32_t LoggerSession_C::DownloadLog(PrjDB_C* prj, qorvType_C* parent, zqPtrList_C& newLines,
                                     int32_t separateMinutes, LoggerStatus_S* status,
                                     const char16_t* rawFolder)
{
    return DownloadLog(prj, parent, newLines, separateMinutes, status,
                       rawFolder ? zqStrW_C(rawFolder) : zqStrW_C());
}

int32_t LoggerSession_C::DownloadLog(PrjDB_C* prj, qorvType_C* parent, zqPtrList_C& newLines,
                                     int32_t separateMinutes, LoggerStatus_S* status,
                                     const zqStrW_C& rawFolder)
{
    m_progress.Reset();
    m_lastDumpPath.Empty();
    m_dumpError = 0;
    zqStrW_C dumpPath;
    std::FILE* dump = CreateDumpFile(rawFolder, i_LocalNow(), dumpPath);
    if (!dump)
        dump = i_OpenMemoryDump();
    int32_t rc = i_OpenLink();
    if (m_link && dump) {
        rc = i_DownloadSteps(dump, prj, parent, newLines, separateMinutes, status);
    } else if (m_link) {
        rc = kLoggerTempFileFailed;
    } else if (!dumpPath.IsEmpty()) {
        // Nothing was read from any device: an empty dump would only hide the last one.
        std::fclose(dump);
        dump = nullptr;
        unlink(dumpPath.ToUtf8().c_str());
        dumpPath.Empty();
    }
    i_FreeLink();
    if (dump)
        std::fclose(dump);
    if (!dumpPath.IsEmpty() && NoteIfDiskFull(m_dumpError, dumpPath)) {
        unlink(dumpPath.ToUtf8().c_str());
        dumpPath.Empty();
    }
    m_lastDumpPath = dumpPath;
    i_FinalReport(kLoggerProgressRead);
    return rc;
}

int32_t LoggerSession_C::i_DownloadSteps(std::FILE* dump, PrjDB_C* prj, qorvType_C* parent,
                                         zqPtrList_C& newLines, int32_t separateMinutes,
                                         LoggerStatus_S* status)
{
    m_progress.SetRange(10, 90);
    LoggerStatus_S device;
    device.Reset();
    zqStrA_C namePrefix;
    const int32_t rc = m_link->DownloadMemory(dump, device, m_progress, namePrefix);
    m_dumpError = m_link->GetDumpWriteError();
    const int32_t family = m_link->GetDeviceFamily();
    if (status)
        status->CopyFrom(device);
    i_FreeLink();
    if (rc != LoggerLink_C::kOk)
        return rc;
    if (std::fflush(dump) != 0) {
        m_dumpError = errno;
        return kLoggerIncomplete;
    }
    m_progress.SetRange(90, 100);
    LogPointList_C points;
    DecodeDump(dump, points, family);
    return BuildTracks(prj, parent, points, namePrefix.GetText(), newLines, separateMinutes,
                       m_progress);
}
