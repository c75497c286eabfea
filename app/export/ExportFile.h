// ExportFile.h: the side file an export is written to before it replaces its target.
// Headless export layer; ExportBuf_C saves (or streams) every export through it.
// The side file (unique, ".zvcopy-XXXXXX") lies in the target's folder and is synced
// and renamed over the target only when complete: a failed export never leaves a cut-off file in place
// of the user's old one, and an abandoned one leaves nothing behind. Whatever fails
// because the disk is full notes the target (NoteIfDiskFull, app/shell/PrjErrors.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ZvFs { class OsFile_C; }

class ExportSideFile_C {
public:
    ExportSideFile_C();
    // Removes the side file when it was not committed.
    ~ExportSideFile_C();
    ExportSideFile_C(const ExportSideFile_C&) = delete;
    ExportSideFile_C& operator=(const ExportSideFile_C&) = delete;

    // Creates the side file for path (an existing target's permission bits are kept).
    // False for a null or empty path, a target that is a folder, or a side file that
    // cannot be made.
    bool Open(const char16_t* path);
    // Writes every byte; false (from then on) when one could not be written.
    bool Write(std::string_view bytes);
    // Lets write put bytes into the side file's descriptor itself (a library writing
    // a file of its own); false (from then on) when write reports a failure.
    bool WriteWith(const std::function<bool(int fd)>& write);
    // Syncs the side file and renames it over the target; false (the side file removed,
    // the target untouched) after any write failure or when that fails.
    bool Commit();
    // Removes the side file; the target stays as it was.
    void Discard();

private:
    std::unique_ptr<ZvFs::OsFile_C> m_file;
    std::string m_target;
    std::string m_side;
    bool m_ok = false;
};
