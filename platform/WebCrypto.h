// WebCrypto.h: the digests and random texts web service sign-ins need: HMAC-SHA1 (OAuth
// 1.0a signatures), MD5 in hexadecimal (locr tokens), Base64, random hexadecimal nonces.
// Platform layer (std + OpenSSL libcrypto only); used by the photo service clients.
#pragma once

#include <string>
#include <string_view>

namespace ZvCrypto
{

// The raw 20-byte HMAC-SHA1 of text under key.
std::string HmacSha1(std::string_view key, std::string_view text);
// Lowercase hexadecimal MD5 digest of the bytes.
std::string Md5Hex(std::string_view bytes);
// Standard Base64 with padding.
std::string Base64(std::string_view bytes);
// 2 * bytes lowercase hexadecimal characters from the system's random source.
std::string RandomHex(int bytes);

} // namespace ZvCrypto
