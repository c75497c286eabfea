// CurlLib.h: libcurl, opened with the program's first transfer rather than at start:
// with its TLS, Kerberos, LDAP and SSH libraries it is 22 of the 125 libraries the
// program would otherwise load before its window shows.  Platform layer.
#pragma once

#include <curl/curl.h>

namespace ZvHttp
{

// The libcurl calls this layer makes.
struct CurlLib_S {
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

// libcurl, opened and set up (curl_global_init) once; null when it cannot be opened or
// lacks a call (the transfer then fails with kCurlMissing).
const CurlLib_S* Curl();

inline constexpr const char* kCurlMissing = "the network library (libcurl.so.4) could not be loaded";

} // namespace ZvHttp
