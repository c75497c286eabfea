// CMd5.cpp: MD5 as RFC 1321 defines it: 64-byte blocks, four rounds of sixteen steps,
// little-endian words, padding 0x80 then zeros to 56 mod 64, then the 64-bit bit count.
// Base library; checked against the RFC's test suite and the system's md5sum.
#include "base/util/CMd5.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-step left rotations and the sine-derived constants of RFC 1321.
constexpr uint32_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    // kShift holds only 4 to 23, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

uint32_t LoadLe32(const uint8_t* p)
{
    // Bytes are assembled explicitly, so the words are little-endian whatever the host order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

CMd5::CMd5() : m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476} {}

void CMd5::i_Transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe32(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int k;
        // Each group of sixteen steps has its own mixing function and word order; at step 17 G
        // takes word (5*17+1)%16 = 6.
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); k = i; break;             // F
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;  // G
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;          // H
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;          // I
        }
        // The registers rotate each step: the new b comes from the old a, and the other three move
        // down one place.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the chaining state, not stored over it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* bytes, std::size_t n)
{
    // Calls after Finalize are ignored so the digest cannot change; a null pointer or zero length
    // adds nothing.
    if (m_finalized || n == 0 || bytes == nullptr)
        return;
    const auto* in = static_cast<const uint8_t*>(bytes);
    // Bytes waiting in the buffer are the total so far mod 64: after 70 bytes the count is 560
    // bits, 70 bytes, 6 waiting.
    std::size_t used = std::size_t(m_bitCount / 8 % 64);
    m_bitCount += uint64_t(n) * 8;  // wraps modulo 2^64 as RFC 1321 asks
    if (used > 0) {
        const std::size_t take = std::min(n, 64 - used);
        std::memcpy(m_buffer + used, in, take);
        in += take;
        n -= take;
        used += take;
        // Still short of a block: the bytes wait in m_buffer.
        if (used < 64)
            return;
        i_Transform(m_buffer);
    }
    // Whole blocks are hashed straight from the input without copying.
    for (; n >= 64; in += 64, n -= 64)
        i_Transform(in);
    // The remainder, under 64 bytes, waits for the next call.
    std::memcpy(m_buffer, in, n);
}

void CMd5::Finalize()
{
    if (m_finalized)
        return;
    // The length is taken before padding, because the padding passes through Update and raises
    // m_bitCount.
    uint8_t lengthLe[8];
    for (int i = 0; i < 8; ++i)
        lengthLe[i] = uint8_t(m_bitCount >> (8 * i));
    const std::size_t used = std::size_t(m_bitCount / 8 % 64);
    // With 3 bytes waiting, 53 padding bytes reach 56 and the 8 length bytes complete the block;
    // with 60 waiting, 60 padding bytes reach 120 and the length ends a second block at 128.
    const std::size_t padLen = used < 56 ? 56 - used : 120 - used;
    // padLen is 1 to 64, so one table of 0x80 then zeros covers every case.
    static const uint8_t kPadding[64] = {0x80};
    Update(kPadding, padLen);
    Update(lengthLe, 8);
    for (int i = 0; i < 4; ++i)
        StoreLe32(m_digest + 4 * i, m_state[i]);
    m_finalized = true;
}

std::string CMd5::HexDigest() const
{
    // Before Finalize there is no digest, so the result is empty.
    if (!m_finalized)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t byte : m_digest) {
        // High nibble first, lowercase, 32 characters for the 16 bytes.
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
    }
    return out;
}

std::string Md5HexOfString(std::string_view text)
{
    CMd5 md5;
    // Empty text adds nothing, but Finalize still pads, giving the digest of empty input.
    md5.Update(text.data(), text.size());
    md5.Finalize();
    return md5.HexDigest();
}
