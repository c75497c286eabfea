// OAuth1.cpp: OAuth 1.0a signing and token replies (OAuth1.h).  Export and sharing, headless.
#include "app/export/OAuth1.h"

#include <algorithm>
#include <ctime>

#include "platform/PercentText.h"
#include "platform/WebCrypto.h"

namespace ZvOAuth
{
namespace
{

// The RFC 3986 unreserved set, tested byte by byte, so every UTF-8 byte of 128 or above counts as
// reserved and is always escaped.
bool i_Unreserved(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncode(std::string_view text)
{
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each input byte gives at most three output bytes, so this reserve covers the worst case
  // without regrowth.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (i_Unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // The high nibble comes first, then the low nibble: a blank (0x20) gives "%20" and the byte
      // 0xC3 gives "%C3".
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text)
{
  // ParseFormReply uses this for the names and values of a reply.
  return ZvText::PercentDecode(text, true);
}

std::string SignatureBaseString(std::string_view method, std::string_view url, const Params_T& params)
{
  std::vector<std::pair<std::string, std::string>> encoded;
  encoded.reserve(params.size());
  for (const Param_S& p : params)
    encoded.emplace_back(PercentEncode(p.name), PercentEncode(p.value));
  // Sorting happens after encoding, in byte order, by name and then by value for repeated names;
  // the signature must see the order the service rebuilds.
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& [name, value] : encoded) {
    if (!joined.empty())
      joined.push_back('&');
    joined += name + "=" + value;
  }
  // The joined pairs are encoded a second time, so "a=1&b=2" becomes "a%3D1%26b%3D2"; the method
  // goes in as given.
  return std::string(method) + "&" + PercentEncode(url) + "&" + PercentEncode(joined);
}

std::string Signature(std::string_view method, std::string_view url, const Params_T& params,
                      const Credentials_S& credentials)
{
  // The ampersand stays when the token secret is empty, so before a request token exists the key
  // is the encoded consumer secret followed by "&".
  const std::string key = PercentEncode(credentials.consumerSecret) + "&" + PercentEncode(credentials.tokenSecret);
  return ZvCrypto::Base64(ZvCrypto::HmacSha1(key, SignatureBaseString(method, url, params)));
}

void SignParams(Params_T& params, std::string_view method, std::string_view url,
                const Credentials_S& credentials, std::string nonce, int64_t timestamp)
{
  // Each call appends a full oauth_* set, so sign a list only once; a second call would put two
  // sets into the next signature.
  if (nonce.empty())
    nonce = ZvCrypto::RandomHex(16);
  if (timestamp == 0)
    timestamp = static_cast<int64_t>(std::time(nullptr));
  params.push_back({"oauth_consumer_key", credentials.consumerKey});
  params.push_back({"oauth_nonce", nonce});
  params.push_back({"oauth_signature_method", "HMAC-SHA1"});
  params.push_back({"oauth_timestamp", std::to_string(timestamp)});
  if (!credentials.token.empty())
    params.push_back({"oauth_token", credentials.token});
  params.push_back({"oauth_version", "1.0"});
  // The signature covers the caller's parameters and every oauth_* entry added above;
  // oauth_signature is appended afterwards, so it is never part of its own base string.
  const std::string signature = Signature(method, url, params, credentials);
  params.push_back({"oauth_signature", signature});
}

std::string QueryString(const Params_T& params)
{
  std::string out;
  for (const Param_S& p : params) {
    if (!out.empty())
      out.push_back('&');
    // Pairs keep the order given and are not sorted; names and values use the same encoding as the
    // signature.
    out += PercentEncode(p.name) + "=" + PercentEncode(p.value);
  }
  return out;
}

std::string AuthorizationHeader(const Params_T& params)
{
  std::string out = "Authorization: OAuth ";
  bool first = true;
  for (const Param_S& p : params) {
    // This is a prefix test: only oauth_* entries go into the header, and every other parameter
    // must travel in the query or the body.
    if (p.name.rfind("oauth_", 0) != 0)
      continue;
    if (!first)
      out += ", ";
    first = false;
    out += PercentEncode(p.name) + "=\"" + PercentEncode(p.value) + "\"";
  }
  return out;
}

std::map<std::string, std::string> ParseFormReply(std::string_view body)
{
  std::map<std::string, std::string> out;
  size_t at = 0;
  // Because the test uses <=, an empty body or a trailing '&' gets one pass over an empty pair,
  // which is skipped; at then passes the end and the loop stops.
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    if (end == std::string_view::npos)
      end = body.size();
    const std::string_view pair = body.substr(at, end - at);
    const size_t eq = pair.find('=');
    // Pairs without '=' or with an empty name, such as "=x", are dropped; for a repeated name,
    // emplace keeps the first.
    if (eq != std::string_view::npos && eq > 0)
      out.emplace(PercentDecode(pair.substr(0, eq)), PercentDecode(pair.substr(eq + 1)));
    at = end + 1;
  }
  return out;
}

} // namespace ZvOAuth
