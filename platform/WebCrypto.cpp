// WebCrypto.cpp: HMAC-SHA1, MD5, Base64 and random texts over OpenSSL (WebCrypto.h).
// Platform layer (std + OpenSSL libcrypto only).  libcrypto is opened with the first
// call, not at start: only the photo service sign-ins need it, and loading it cost
// every start about 5 ms.  Without it the digests come back empty (a sign-in then fails
// as it would on a refused signature) and random texts come from the kernel.
#include "platform/WebCrypto.h"

#include <random>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "platform/LazyLib.h"

namespace ZvCrypto
{
namespace
{

using ZvLazyLib::Find;

// The libcrypto calls this file makes.
struct CryptoLib_S {
  decltype(&HMAC) hmac;
  decltype(&EVP_sha1) sha1;
  decltype(&EVP_md5) md5;
  decltype(&EVP_Digest) digest;
  decltype(&EVP_EncodeBlock) encodeBlock;
  decltype(&RAND_bytes) randBytes;
};

bool i_Find(void* lib, CryptoLib_S& api)
{
  return Find(lib, "HMAC", api.hmac) && Find(lib, "EVP_sha1", api.sha1) && Find(lib, "EVP_md5", api.md5) &&
         Find(lib, "EVP_Digest", api.digest) && Find(lib, "EVP_EncodeBlock", api.encodeBlock) &&
         Find(lib, "RAND_bytes", api.randBytes);
}

// libcrypto, opened once; null when it cannot be opened or lacks a call.
const CryptoLib_S* i_Crypto()
{
  return ZvLazyLib::Load<CryptoLib_S>("libcrypto.so.3", i_Find);
}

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
  const CryptoLib_S* c = i_Crypto();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!c || !c->hmac(c->sha1(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(text.data()), text.size(), md, &len))
    return std::string();
  return std::string(reinterpret_cast<const char*>(md), len);
}

std::string Md5Hex(std::string_view bytes)
{
  const CryptoLib_S* c = i_Crypto();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!c || !c->digest(bytes.data(), bytes.size(), md, &len, c->md5(), nullptr))
    return std::string();
  return i_Hex(md, len);
}

std::string Base64(std::string_view bytes)
{
  const CryptoLib_S* c = i_Crypto();
  if (!c)
    return std::string();
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  const int n = c->encodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
}

std::string RandomHex(int bytes)
{
  std::vector<unsigned char> raw(static_cast<size_t>(bytes > 0 ? bytes : 0));
  const CryptoLib_S* c = i_Crypto();
  if (!raw.empty() && (!c || c->randBytes(raw.data(), static_cast<int>(raw.size())) != 1)) {
    std::random_device rd; // the kernel's source, should OpenSSL's fail or be missing
    for (unsigned char& b : raw)
      b = static_cast<unsigned char>(rd());
  }
  return i_Hex(raw.data(), raw.size());
}

} // namespace ZvCrypto
