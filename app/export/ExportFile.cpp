// ExportFile.cpp: UTF-8 encoding of an export's text and the side-file save. Headless
// export layer. The text is encoded in slices (a 200 MB export never needs a second
// whole copy in memory) with a fast path for runs of ASCII, which is nearly all of it.
#include "app/export/ExportFile.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/doDI/TextBuf_C.h"
#include "base/doDI/UniFile_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"

namespace {

constexpr std::size_t kSliceUnits = 1 << 18;

// Encodes [p, end) into out (which has room for 3 bytes per unit); returns the byte
// count. A high surrogate at the very end of a slice is left for the next one.
std::size_t EncodeSlice(const char16_t*& p, const char16_t* end, bool lastSlice, char* out)
{
    char* o = out;
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            ++p;
            continue;
        }
        uint32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (p + 1 == end && !lastSlice)
                break;
            if (p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
                ++p;
            } else {
                cp = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            cp = 0xFFFD;
        }
        ++p;
        if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return static_cast<std::size_t>(o - out);
}

bool WriteText(ZvFs::OsFile_C& file, const TextBuf_C& text, bool mark)
{
    if (mark && !file.WriteAll("\xEF\xBB\xBF", 3))
        return false;
    std::vector<char> bytes(kSliceUnits * 3 + 8);
    const char16_t* p = text.GetText();
    const char16_t* const end = p + text.GetLength();
    while (p < end) {
        const char16_t* sliceEnd = end - p > static_cast<std::ptrdiff_t>(kSliceUnits) ? p + kSliceUnits : end;
        // A pair cut by the slice end stays unread and starts the next slice.
        const std::size_t n = EncodeSlice(p, sliceEnd, sliceEnd == end, bytes.data());
        if (!file.WriteAll(bytes.data(), n))
            return false;
    }
    return true;
}

}  // namespace

bool ExportSaveText(const TextBuf_C& text, const char16_t* path, int encoding)
{
    if (!path || !*path || text.GetLength() <= 0)
        return false;
    if (encoding != kTextEncUtf8 && encoding != kTextEncUtf8Bom)
        return false;
    const std::string target = SysUtf16ToUtf8(path);
    ZvFs::FileStat_S old;
    const bool replacing = ZvFs::StatPath(target, old);
    if (replacing && old.isDir)
        return false;
    const std::string side = target + ".tmp";
    ZvFs::OsFile_C file;
    if (!file.CreateReplacing(side, replacing ? (old.mode & 0777) : 0666))
        return false;
    if (replacing)
        fchmod(file.Fd(), old.mode & 07777);
    if (!WriteText(file, text, encoding == kTextEncUtf8Bom)) {
        ZvFs::DiscardSideFile(file, side);
        return false;
    }
    return ZvFs::CommitSideFile(file, side, target);
}
