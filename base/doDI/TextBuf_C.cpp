// TextBuf_C.cpp: the text and byte buffers. Base library (text-file module).
// Growth is geometric (doubling, rounded to whole 8192-character granules) so that
// appending piece by piece stays linear in the final size.
#include "base/doDI/TextBuf_C.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/doDI/UniFile_C.h"
#include "base/zqSys/zqSys.h"

namespace {

// The largest capacity that is still a whole number of granules and fits an int.
constexpr int64_t kMaxCapacity = (INT_MAX / TextBuf_C::kGranule) * int64_t(TextBuf_C::kGranule);

// R(n) = (n / 8192 + 1) x 8192: R(0) = 8192, R(8192) = 16384.
int64_t RoundUp(int64_t n)
{
    return (n / TextBuf_C::kGranule + 1) * TextBuf_C::kGranule;
}

}  // namespace

TextBuf_C::TextBuf_C(int /*sizeHint*/)
{
    i_Grow(0);
}

void TextBuf_C::FreeText::operator()(char16_t* p) const
{
    std::free(p);
}

bool TextBuf_C::i_Grow(int64_t need)
{
    // need: characters that must fit, terminator included.
    int64_t cap = RoundUp(need);
    if (m_capacity > 0)
        cap = std::max(cap, int64_t(m_capacity) * 2);
    if (cap > kMaxCapacity)
        cap = kMaxCapacity;
    if (cap < need + 1)
        return false;
    const std::size_t bytes = sizeof(char16_t) * static_cast<std::size_t>(cap);
    void* text = std::realloc(m_pText.get(), bytes);
    if (!text)
        return false;  // the old block is untouched
    (void)m_pText.release();
    m_pText.reset(static_cast<char16_t*>(text));
    // Only the first block is zero-filled (as construction promises); a grown block
    // needs just its terminator, which saves touching every page twice.
    if (m_capacity == 0)
        std::memset(m_pText.get(), 0, bytes);
    else
        m_pText.get()[m_length] = 0;
    m_capacity = static_cast<int>(cap);
    return true;
}

bool TextBuf_C::Append(const char16_t* text, int n)
{
    if (!text || n < 0)
        return false;
    if (n == 0)
        n = SysWcsLen(text);
    if (n == 0)
        return true;
    const int64_t end = int64_t(m_length) + n;
    if (!m_pText || end >= int64_t(m_capacity) - 1) {
        if (!i_Grow(end + 1))
            return false;
    }
    std::memcpy(m_pText.get() + m_length, text, sizeof(char16_t) * static_cast<std::size_t>(n));
    m_length = static_cast<int>(end);
    m_pText.get()[m_length] = 0;
    return true;
}

bool TextBuf_C::Append(std::u16string_view text)
{
    if (text.empty())
        return true;
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    return Append(text.data(), static_cast<int>(text.size()));
}

void TextBuf_C::Clear()
{
    if (m_pText)
        std::memset(m_pText.get(), 0, sizeof(char16_t) * static_cast<std::size_t>(m_capacity));
    m_length = 0;
}

bool TextBuf_C::SaveToFile(const char16_t* path, int encoding) const
{
    UniFile_C file;
    if (!file.Open(path, UniFile_C::kModeWrite, encoding))
        return false;
    const int written = m_length > 0 ? file.WriteChars(m_pText.get(), m_length) : 0;
    const bool closed = file.Close();
    return written > 0 && closed;
}

bool ByteBuf_C::Append(int n, const void* bytes)
{
    if (n <= 0 || !bytes)
        return false;
    const int64_t want = int64_t(m_used) + n;
    if (want >= m_capacity) {
        const int64_t unit = m_capacity > 0 ? m_capacity : 64;
        const int64_t cap = (want / unit + 1) * unit;
        if (cap > INT_MAX)
            return false;
        std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<std::size_t>(cap)]);
        if (!data)
            return false;
        if (m_used > 0)
            std::memcpy(data.get(), m_pData.get(), static_cast<std::size_t>(m_used));
        std::memset(data.get() + m_used, 0, static_cast<std::size_t>(cap - m_used));
        m_pData = std::move(data);
        m_capacity = static_cast<int>(cap);
    }
    std::memcpy(m_pData.get() + m_used, bytes, static_cast<std::size_t>(n));
    m_used = static_cast<int>(want);
    return true;
}

void ByteBuf_C::Clear()
{
    if (m_pData)
        std::memset(m_pData.get(), 0, static_cast<std::size_t>(m_capacity));
    m_used = 0;
}
