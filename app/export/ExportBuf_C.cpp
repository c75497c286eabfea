// ExportBuf_C.cpp: the block list of an export text and its save. Headless export layer.
// In memory, blocks double from 64 KiB up to 32 MiB; blocks of 4 MiB and more are
// anonymous mappings aligned to 2 MiB and advised for transparent huge pages (ignored
// where the kernel has none). Streaming keeps one 1 MiB block that is written out each
// time it fills.
#include "app/export/ExportBuf_C.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/export/ExportFile.h"

namespace {

constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kMaxBlock = 32 * 1024 * 1024;
constexpr std::size_t kMapFrom = 4 * 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kStreamBlock = 1024 * 1024;
constexpr std::string_view kMark = "\xEF\xBB\xBF";

}  // namespace

ExportBuf_C::ExportBuf_C() = default;

ExportBuf_C::~ExportBuf_C()
{
    i_FreeBlocks();
}

void ExportBuf_C::i_FreeBlocks()
{
    for (Block_S& b : m_blocks) {
        if (b.map)
            munmap(b.map, b.mapSize);
        else
            std::free(b.data);
    }
    m_blocks.clear();
}

bool ExportBuf_C::i_AddBlock()
{
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().capacity * 2, kMaxBlock);
    if (m_stream)
        size = kStreamBlock;
    Block_S b;
    b.capacity = size;
    if (size >= kMapFrom) {
        b.mapSize = size + kHugePage;
        b.map = mmap(nullptr, b.mapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (b.map == MAP_FAILED)
            return false;
        const auto start = reinterpret_cast<uintptr_t>(b.map);
        b.data = reinterpret_cast<char*>((start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1));
        madvise(b.data, size, MADV_HUGEPAGE);
    } else {
        b.data = static_cast<char*>(std::malloc(size));
        if (!b.data)
            return false;
    }
    m_blocks.push_back(b);
    return true;
}

// Streaming: writes the one block out and empties it for reuse.
bool ExportBuf_C::i_FlushBlock()
{
    Block_S& b = m_blocks.back();
    if (!m_stream->Write(std::string_view(b.data, b.used)))
        return false;
    b.used = 0;
    return true;
}

bool ExportBuf_C::Append(std::string_view bytes)
{
    if (m_failed)
        return false;
    while (!bytes.empty()) {
        if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) {
            const bool ok = m_stream && !m_blocks.empty() ? i_FlushBlock() : i_AddBlock();
            if (!ok) {
                m_failed = true;
                return false;
            }
        }
        Block_S& b = m_blocks.back();
        const std::size_t n = std::min(bytes.size(), b.capacity - b.used);
        std::memcpy(b.data + b.used, bytes.data(), n);
        b.used += n;
        m_size += n;
        bytes.remove_prefix(n);
    }
    return true;
}

bool ExportBuf_C::StreamTo(const char16_t* path, bool withMark)
{
    if (m_stream || m_failed)
        return false;
    auto side = std::make_unique<ExportSideFile_C>();
    if (!side->Open(path))
        return false;
    bool ok = !withMark || side->Write(kMark);
    for (const std::string_view block : Blocks())
        ok = ok && side->Write(block);
    if (!ok)
        return false;  // the side file goes with it; the text is still all in memory
    // What was written goes; appends continue in one reused block.
    i_FreeBlocks();
    m_stream = std::move(side);
    m_streamPath = path;
    m_streamMark = withMark;
    return true;
}

bool ExportBuf_C::SaveTo(const char16_t* path, bool withMark)
{
    if (!path || !*path || m_size == 0 || m_failed)
        return false;
    if (m_stream) {
        if (m_streamPath != path || m_streamMark != withMark || !i_FlushBlock())
            return false;
        const bool done = m_stream->Commit();
        m_stream.reset();
        m_failed = true;  // the text has left memory: it cannot be saved again
        return done;
    }
    ExportSideFile_C side;
    if (!side.Open(path))
        return false;
    bool ok = !withMark || side.Write(kMark);
    for (const std::string_view block : Blocks())
        ok = ok && side.Write(block);
    return ok && side.Commit();  // a failed side file is removed by Commit or the destructor
}

std::vector<std::string_view> ExportBuf_C::Blocks() const
{
    std::vector<std::string_view> blocks;
    for (const Block_S& b : m_blocks)
        blocks.emplace_back(b.data, b.used);
    return blocks;
}

std::string ExportBuf_C::ToString() const
{
    std::string s;
    for (const Block_S& b : m_blocks)
        s.append(b.data, b.used);
    return s;
}
