// WebCrypto.cpp: HMAC-SHA1, MD5, Base64 and random texts over OpenSSL (WebCrypto.h).
// Platform layer (std + OpenSSL libcrypto only).
#include "platform/WebCrypto.h"

#include <random>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace ZvCrypto
{
namespace
{

std::string i_Hex(const unsigned char* p, size_t n)
{
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[p[i] >> 4]);
    out.push_back(kDigits[p[i] & 15]);
  }
  return out;
}

} // namespace

std::string HmacSha1(std::string_view key, std::string_view text)
{
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(text.data()), text.size(), md, &len))
    return std::string();
  return std::string(reinterpret_cast<const char*>(md), len);
}

std::string Md5Hex(std::string_view bytes)
{
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr))
    return std::string();
  return i_Hex(md, len);
}

std::string Base64(std::string_view bytes)
{
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
}

std::string RandomHex(int bytes)
{
  std::vector<unsigned char> raw(static_cast<size_t>(bytes > 0 ? bytes : 0));
  if (!raw.empty() && RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
    std::random_device rd; // the kernel's source, should OpenSSL's fail
    for (unsigned char& b : raw)
      b = static_cast<unsigned char>(rd());
  }
  return i_Hex(raw.data(), raw.size());
}

} // namespace ZvCrypto
