// HttpRequest.cpp: one bounded HTTP(S) request into memory over libcurl (HttpRequest.h).
// Platform layer (std + libcurl only).
#include "platform/HttpRequest.h"

#include <cstring>
#include <memory>

#include <strings.h>

#include "platform/CurlLib.h"

namespace ZvHttp
{
namespace
{

// The reply kept in memory, its cap, the caller's progress callback, and the flags i_Judge reads.
struct Sink_S {
  std::string body;
  int64_t cap = 0;
  bool tooLarge = false;
  const RequestProgress_F* progress = nullptr;
  bool cancelled = false;
};

// Same cap rule as a file download: a chunk that would push the body past cap is dropped whole and
// aborts the transfer.
size_t i_Write(char* data, size_t size, size_t count, void* user)
{
  Sink_S* sink = static_cast<Sink_S*>(user);
  const size_t len = size * count;
  if (static_cast<uint64_t>(sink->body.size()) + len > static_cast<uint64_t>(sink->cap)) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body.append(data, len);
  return len;
}

// Only the upload figures reach the caller's callback, as (sent, total). A false answer returns 1,
// which makes curl abort; cancelled lets i_Judge report that instead of a network error.
int i_Progress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
  Sink_S* sink = static_cast<Sink_S*>(user);
  if (sink->progress && *sink->progress && !(*sink->progress)(ulnow, ultotal)) {
    sink->cancelled = true;
    return 1;
  }
  return 0;
}

// Deleters let unique_ptr free the handle and the header list on every return path of
// PerformRequest.
struct CurlDeleter_S {
  void operator()(CURL* c) const { Curl()->easyCleanup(c); }
};
struct ListDeleter_S {
  void operator()(curl_slist* l) const { Curl()->slistFreeAll(l); }
};

bool i_Configure(CURL* curl, const HttpRequest_S& r, Sink_S& sink, curl_slist* headers)
{
  const CurlLib_S& lib = *Curl();
  // Without allowPlainHttp, both the first request and any redirect are limited to https.
  const char* protocols = r.allowPlainHttp ? "http,https" : "https";
  const bool post = r.method == "POST";
  bool ok = lib.easySetopt(curl, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
  ok = ok && lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
  ok = ok && lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A POST never follows redirects: maxRedirects 3 with POST gives 0.
  const long redirects = post || r.maxRedirects <= 0 ? 0L : static_cast<long>(r.maxRedirects);
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
  lib.easySetopt(curl, CURLOPT_MAXREDIRS, redirects);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(r.connectTimeoutSec));
  // A stall limit rather than a total one: a large photo on a slow line may take long.
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // curl aborts when fewer than 1 byte per second moves for stallTimeoutSec seconds in a row.
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.stallTimeoutSec));
  lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &i_Write);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, &sink);
  lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &i_Progress);
  lib.easySetopt(curl, CURLOPT_XFERINFODATA, &sink);
  // Must be 0, or curl never calls i_Progress and cancellation has no effect.
  lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (post) {
    lib.easySetopt(curl, CURLOPT_POST, 1L);
    // The explicit size sends exactly body.size() bytes, zero bytes included. curl reads r.body
    // during the perform, and the request stays referenced until PerformRequest returns.
    lib.easySetopt(curl, CURLOPT_POSTFIELDS, r.body.data());
    lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  } else {
    lib.easySetopt(curl, CURLOPT_HTTPGET, 1L);
  }
  lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
  return ok;
}

HttpReply_S i_Fail(RequestResult result, std::string message, long status = 0)
{
  HttpReply_S out;
  out.result = result;
  out.status = status;
  out.message = std::move(message);
  return out;
}

// The header list: the caller's lines, the content type, and no "Expect: 100-continue"
// (a stand-in or proxy that ignores it would stall every large POST for a second).
curl_slist* i_Headers(const HttpRequest_S& r)
{
  curl_slist* list = nullptr;
  // slistAppend returns null on failure and leaves the old list intact, so the list is kept and
  // only that one line is dropped.
  auto add = [&list](const std::string& line) {
    if (curl_slist* next = Curl()->slistAppend(list, line.c_str()))
      list = next;
  };
  for (const std::string& h : r.headers)
    add(h);
  if (r.method == "POST") {
    add("Content-Type: " + r.contentType);
    // A header name with an empty value removes curl's default Expect header.
    add("Expect:");
  }
  return list;
}

// Order of judgement: cancellation, then size, then curl's code. Unlike DownloadToFile, any HTTP
// status, an error one included, ends as kOk with status set for the caller to judge.
HttpReply_S i_Judge(CURL* curl, CURLcode rc, Sink_S& sink)
{
  long status = 0;
  Curl()->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (sink.cancelled)
    return i_Fail(RequestResult::kCancelled, "cancelled", status);
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    return i_Fail(RequestResult::kTooLarge, "the reply is larger than allowed", status);
  if (rc != CURLE_OK) {
    const RequestResult r = rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL
                                ? RequestResult::kBadAddress
                                : RequestResult::kNetwork;
    // curl's detailed error text may name the address (and so a query's secrets):
    // only the code's text is kept.
    return i_Fail(r, Curl()->easyStrerror(rc), status);
  }
  HttpReply_S out;
  out.result = RequestResult::kOk;
  out.status = status;
  out.body = std::move(sink.body);
  return out;
}

} // namespace

bool IsRequestAddress(const std::string& url, bool allowPlainHttp)
{
  size_t hostAt = 0;
  if (url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0)
    hostAt = 8;
  else if (allowPlainHttp && url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0)
    hostAt = 7;
  else
    return false;
  if (url[hostAt] == '/')
    return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return false;
  return true;
}

HttpReply_S PerformRequest(const HttpRequest_S& request)
{
  // The method must match exactly, so "get" is refused.
  if (request.method != "GET" && request.method != "POST")
    return i_Fail(RequestResult::kBadAddress, "unsupported method");
  if (!IsRequestAddress(request.url, request.allowPlainHttp))
    return i_Fail(RequestResult::kBadAddress, "not an allowed address");
  if (request.maxReplyBytes <= 0)
    return i_Fail(RequestResult::kTooLarge, "no reply size allowed");
  if (!Curl())
    return i_Fail(RequestResult::kNetwork, kCurlMissing);
  std::unique_ptr<CURL, CurlDeleter_S> curl(Curl()->easyInit());
  if (!curl)
    return i_Fail(RequestResult::kNetwork, "the transfer could not be set up");
  // The header list is built before configuring and stays alive until return, since curl reads it
  // during the perform.
  std::unique_ptr<curl_slist, ListDeleter_S> headers(i_Headers(request));
  Sink_S sink;
  sink.cap = request.maxReplyBytes;
  sink.progress = &request.progress;
  if (!i_Configure(curl.get(), request, sink, headers.get()))
    return i_Fail(RequestResult::kBadAddress, "the address was refused");
  // The perform's code goes to i_Judge together with the sink's flags, which explain curl's
  // generic write and abort errors.
  const CURLcode rc = Curl()->easyPerform(curl.get());
  return i_Judge(curl.get(), rc, sink);
}

} // namespace ZvHttp
