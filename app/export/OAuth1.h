// OAuth1.h: OAuth 1.0a request signing (HMAC-SHA1) as web photo services use it: the
// percent-encoding, the signature base string, the oauth_* parameters with nonce and
// timestamp, and the query or Authorization header that carries them; and the
// form-encoded replies of the token exchanges.
// Export and sharing, headless; used by the Flickr client.  Signatures, tokens and
// secrets handled here are never logged.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZvOAuth
{

struct Param_S {
  std::string name;
  std::string value; // raw UTF-8; encoded only where it travels or is signed
};
using Params_T = std::vector<Param_S>;

struct Credentials_S {
  std::string consumerKey;
  std::string consumerSecret;
  std::string token;       // empty before a request token exists
  std::string tokenSecret; // empty before a request token exists
};

// RFC 3986 percent-encoding: everything but ALPHA DIGIT - . _ ~ becomes %XX (upper case).
std::string PercentEncode(std::string_view text);
// The inverse for form-encoded replies ('+' is a blank); malformed escapes stay as they are.
std::string PercentDecode(std::string_view text);

// METHOD & encode(url) & encode(sorted "name=value" pairs joined by '&'), both encoded.
std::string SignatureBaseString(std::string_view method, std::string_view url, const Params_T& params);
// Base64 of HMAC-SHA1 over the base string, keyed encode(consumer secret)&encode(token secret).
std::string Signature(std::string_view method, std::string_view url, const Params_T& params,
                      const Credentials_S& credentials);

// Adds oauth_consumer_key, oauth_nonce, oauth_signature_method, oauth_timestamp,
// oauth_token (when there is one) and oauth_version to params, then oauth_signature
// over all of params.  nonce and timestamp are given by tests; empty/0: fresh ones.
void SignParams(Params_T& params, std::string_view method, std::string_view url,
                const Credentials_S& credentials, std::string nonce = {}, int64_t timestamp = 0);

// "name=value&..." with encoded values, in the order given.
std::string QueryString(const Params_T& params);
// "Authorization: OAuth name="value", ..." of the oauth_* parameters only.
std::string AuthorizationHeader(const Params_T& params);

// A form-encoded reply ("a=1&b=2") as decoded pairs; later duplicates are ignored.
std::map<std::string, std::string> ParseFormReply(std::string_view body);

} // namespace ZvOAuth
