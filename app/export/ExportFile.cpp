// ExportFile.cpp: the side file of an export. Headless export layer.
#include "app/export/ExportFile.h"

#include <sys/stat.h>

#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"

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
    if (!ZvFs::CreateSideFile(*m_file, target, replacing ? (old.mode & 0777) : 0666, side))
        return false;
    if (replacing)
        fchmod(m_file->Fd(), old.mode & 07777);
    m_target = target;
    m_side = side;
    m_ok = true;
    return true;
}

bool ExportSideFile_C::Write(std::string_view bytes)
{
    if (m_ok && !bytes.empty())
        m_ok = m_file->WriteAll(bytes.data(), bytes.size());
    return m_ok;
}

bool ExportSideFile_C::WriteWith(const std::function<bool(int fd)>& write)
{
    if (m_ok)
        m_ok = write(m_file->Fd());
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
