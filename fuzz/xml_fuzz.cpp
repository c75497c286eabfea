// xml_fuzz.cpp: libFuzzer target for the XML parser, its tag table and the text-file
// reader. The first input byte picks the mode (mark or not, which tag table, a table
// built from the input); the rest is the file, written to an in-memory file that the
// parser opens by path. The tree is walked and its invariants checked.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/doDI/UniFile_C.h"
#include "base/zqSys/zqUtf.h"
#include "base/zqxml/xml/zqXML.h"

namespace {

const zqXDtdDef_S kProjectTable[] = {
    {u"qjPROJECT", 0, nullptr, 3, u"name:S;language:S;poi:S", 0},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};
const zqXDtdDef_S kTwoLevelTable[] = {
    {u"a", 0, nullptr, 2, u"x:S;k:O:p:q", 0},
    {u"b", 2, u"a:b", 1, u"y:N", 1},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Walks an element and its subtree without recursion and checks links, counts, depths.
void CheckTree(const zqXElem_S* root)
{
    const zqXElem_S* e = root;
    while (e) {
        Check(e->m_kind == kXNodeElement && e->m_pName);
        Check(!e->m_pParent || e->m_depth == e->m_pParent->m_depth + 1);
        uint32_t n = 0;
        for (const zqXAttr_S* a = e->m_pFirstAttr; a; a = a->m_pNext, ++n)
            Check(a->m_kind == kXNodeAttribute && a->m_pParent == e && a->m_depth == e->m_depth + 1 && a->m_pValue);
        Check(n == e->m_attrCount);
        n = 0;
        for (const zqXText_S* t = e->m_pFirstText; t; t = t->m_pNext, ++n)
            Check(t->m_kind == kXNodeText && t->m_pParent == e && t->m_length > 0);
        Check(n == e->m_textCount);
        n = 0;
        for (const zqXElem_S* c = e->m_pFirstChild; c; c = c->m_pNext, ++n)
            Check(c->m_pParent == e);
        Check(n == e->m_childCount);
        // Next in document order: first child, else the nearest following sibling.
        if (e->m_pFirstChild) {
            e = e->m_pFirstChild;
            continue;
        }
        while (e && e != root && !e->m_pNext)
            e = e->m_pParent;
        e = (e && e != root) ? e->m_pNext : nullptr;
    }
}

// A one-row table whose parent and attribute lists come from the input.
void ParseWithInputTable(const std::u16string& path, const uint8_t* data, std::size_t size)
{
    const std::size_t cut = size < 48 ? size : 48;
    const std::u16string lists = SysStrToWcs(std::string_view(reinterpret_cast<const char*>(data), cut));
    const std::size_t half = lists.size() / 2;
    const std::u16string parents = lists.substr(0, half);
    const std::u16string attrs = lists.substr(half);
    const zqXDtdDef_S defs[] = {
        {u"a", static_cast<int32_t>(cut % 3), parents.c_str(), static_cast<int32_t>(cut % 4), attrs.c_str(), 1},
        {u"b", 1, u"a", 0, nullptr, 0},
        {nullptr, 0, nullptr, 0, nullptr, 0},
    };
    zqXParser_C parser(nullptr, defs);
    parser.ParseFile(path.c_str());
    if (parser.GetRoot())
        CheckTree(parser.GetRoot());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("xml_fuzz", 0);
    static const std::u16string path = SysUtf8ToUtf16("/proc/self/fd/" + std::to_string(fd));
    if (fd < 0 || size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    std::string bytes = (mode & 1) ? std::string() : std::string("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(data), size);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return 0;

    if (mode & 8) {
        ParseWithInputTable(path, data, size);
    } else {
        const zqXDtdDef_S* defs = (mode & 2) ? kProjectTable : (mode & 4) ? kTwoLevelTable : nullptr;
        zqXParser_C parser(nullptr, defs);
        const bool ok = parser.ParseFile(path.c_str());
        Check(!parser.GetLog().IsEmpty());
        if (ok)
            Check(parser.GetRoot() != nullptr);
        if (parser.GetRoot())
            CheckTree(parser.GetRoot());
    }

    // The same bytes through the text-file reader, in whatever encoding the mark says.
    UniFile_C file;
    if (file.Open(path.c_str(), UniFile_C::kModeRead, kTextEncAny)) {
        const char16_t* line = nullptr;
        std::size_t units = 0;
        for (int n = file.ReadLine(&line); n >= 0; n = file.ReadLine(&line)) {
            Check(line != nullptr && line[n] == 0);
            units += static_cast<std::size_t>(n) + 1;
        }
        Check(units <= bytes.size() + 1);
    }
    return 0;
}
