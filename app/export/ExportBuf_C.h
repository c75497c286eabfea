// ExportBuf_C.h: the whole text of one export as UTF-8 and its save. Headless export
// layer; every export writer appends to one and saves it in one step.
// The text is kept in a list of blocks, so it grows without ever copying what it holds;
// large blocks are mapped with the advice to back them with huge pages (a 200 MB export
// then costs a few hundred page faults instead of fifty thousand). A writer that knows
// its target early can stream instead: full blocks then go straight to the side file and
// memory stays at one block, whatever the size of the export.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ExportSideFile_C;

class ExportBuf_C {
public:
    ExportBuf_C();
    ~ExportBuf_C();
    ExportBuf_C(const ExportBuf_C&) = delete;
    ExportBuf_C& operator=(const ExportBuf_C&) = delete;

    // Appends the bytes. False (and from then on Failed) when no memory can be had or a
    // streamed block could not be written; the text is then incomplete and cannot be saved.
    bool Append(std::string_view bytes);
    // Bytes appended so far (streamed ones included).
    std::size_t Size() const { return m_size; }
    bool Failed() const { return m_failed; }

    // From now on full blocks are written to the side file of path (after the mark EF BB
    // BF when withMark is set). False, with the text staying in memory, when the side
    // file cannot be made or the buffer already streams.
    bool StreamTo(const char16_t* path, bool withMark);
    bool IsStreaming() const { return m_stream != nullptr; }

    // Writes the text to path, after the mark when withMark is set, through a side file
    // renamed over the target when complete; an existing target keeps its permission
    // bits. A streaming buffer saves only to its own path and mark. False, with the
    // target untouched, for a null or empty path, an empty or failed text, a target that
    // is a folder, or when writing, syncing or renaming fails.
    bool SaveTo(const char16_t* path, bool withMark);

    // The blocks held in memory, in order (all of the text unless streaming).
    std::vector<std::string_view> Blocks() const;
    // The text held in memory in one string (tests and small documents).
    std::string ToString() const;

private:
    struct Block_S {
        char* data = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        void* map = nullptr;  // the mapping of a large block (its start may be before data)
        std::size_t mapSize = 0;
    };
    bool i_AddBlock();
    bool i_FlushBlock();
    void i_FreeBlocks();

    std::vector<Block_S> m_blocks;
    std::size_t m_size = 0;
    bool m_failed = false;
    std::unique_ptr<ExportSideFile_C> m_stream;
    std::u16string m_streamPath;
    bool m_streamMark = false;
};
