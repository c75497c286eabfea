// CMd5.h: the MD5 message digest of RFC 1321 and the hexadecimal digest of a text.
// Base library; the photo-service clients sign their requests with it (the services
// demand MD5; it is not used for any security of our own). Feed bytes with Update,
// close with Finalize, read HexDigest; Update after Finalize is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CMd5 {
public:
    CMd5();

    // Adds n bytes; ignored once the digest is finalized. Null with n = 0 is fine.
    void Update(const void* bytes, std::size_t n);
    // Appends the padding and the bit count and computes the digest; a second call
    // does nothing.
    void Finalize();
    bool IsFinalized() const { return m_finalized; }
    // 32 lower-case hexadecimal digits; empty before Finalize.
    std::string HexDigest() const;
    // The 16 digest bytes (all zero before Finalize).
    const uint8_t* GetDigest() const { return m_digest; }

private:
    void i_Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount = 0;
    uint8_t m_buffer[64] = {};
    uint8_t m_digest[16] = {};
    bool m_finalized = false;
};

// MD5 of the text's bytes (no terminator), as 32 lower-case hexadecimal digits.
std::string Md5HexOfString(std::string_view text);
