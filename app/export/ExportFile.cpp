// ExportFile.cpp: the side file of an export. Headless export layer. A write, sync or
// rename that fails because the disk is full notes the target (PrjErrors.h), so that the
// command that reports the failure can say so.
#include "app/export/ExportFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/shell/PrjErrors.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"

namespace {

// Called right after the failed call, while errno still says why.
void i_NoteFailure(const std::string& target)
{
    NoteIfDiskFull(errno, zqStrW_C::FromUtf8(target));
}

}  // namespace

ExportSideFile_C::ExportSideFile_C() : m_file(std::make_unique<ZvFs::OsFile_C>()) {}

ExportSideFile_C::~ExportSideFile_C()
{
    Discard();
}

bool ExportSideFile_C::Open(const char16_t* path)
{
    Discard();
    if (!path || !*path)
        return false;
    const std::string target = SysUtf16ToUtf8(path);
    ZvFs::FileStat_S old;
    const bool replacing = ZvFs::StatPath(target, old);
    if (replacing && old.isDir)
        return false;
    std::string side;
    if (!ZvFs::CreateSideFile(*m_file, target, replacing ? (old.mode & 0777) : 0666, side)) {
        i_NoteFailure(target);
        return false;
    }
    if (replacing)
        fchmod(m_file->Fd(), old.mode & 07777);
    m_target = target;
    m_side = side;
    m_ok = true;
    return true;
}

bool ExportSideFile_C::Write(std::string_view bytes)
{
    if (m_ok && !bytes.empty()) {
        m_ok = m_file->WriteAll(bytes.data(), bytes.size());
        if (!m_ok)
            i_NoteFailure(m_target);
    }
    return m_ok;
}

bool ExportSideFile_C::WriteWith(const std::function<bool(int fd)>& write)
{
    if (m_ok) {
        m_ok = write(m_file->Fd());
        if (!m_ok)
            i_NoteFailure(m_target);
    }
    return m_ok;
}

bool ExportSideFile_C::Commit()
{
    if (!m_file->IsOpen())
        return false;
    if (!m_ok) {
        Discard();
        return false;
    }
    const bool done = ZvFs::CommitSideFile(*m_file, m_side, m_target);  // removes the side file on failure
    if (!done)
        i_NoteFailure(m_target);
    m_side.clear();
    m_ok = false;
    return done;
}

void ExportSideFile_C::Discard()
{
    if (m_file->IsOpen())
        ZvFs::DiscardSideFile(*m_file, m_side);
    m_side.clear();
    m_ok = false;
}
