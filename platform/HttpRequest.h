// HttpRequest.h: one HTTP(S) request whose reply body is kept in memory (GET, or POST
// with a body such as multipart form data), over libcurl.
// Platform layer (std + libcurl only); used by the photo service clients.  Certificates
// are checked for https; plain http is taken only when the caller allows it (an address
// a setting names).  Replies are capped; a transfer that makes no progress for the
// stall limit ends; a POST never follows a redirect.  Addresses and headers may carry
// secrets: nothing here logs them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZvHttp
{

// Bytes sent so far and the total to send; false cancels the transfer.
using RequestProgress_F = std::function<bool(int64_t sent, int64_t total)>;

struct HttpRequest_S {
  std::string method = "GET";     // "GET" or "POST"
  std::string url;
  std::string body;               // POST only
  std::string contentType;        // POST only
  std::vector<std::string> headers; // "Name: value" lines
  bool allowPlainHttp = false;    // http:// taken (else https:// only)
  int32_t connectTimeoutSec = 15;
  int32_t stallTimeoutSec = 60;   // no byte moved for this long ends the transfer
  int64_t maxReplyBytes = 1 << 20;
  int32_t maxRedirects = 3;       // GET only; a POST follows none
  RequestProgress_F progress;     // optional
};

enum class RequestResult {
  kOk,         // a reply arrived (any HTTP status: see status)
  kBadAddress, // not an allowed http(s) address
  kNetwork,    // name lookup, connection, TLS, stall or transfer failure
  kTooLarge,   // the reply is larger than maxReplyBytes
  kCancelled,  // the progress callback said stop
};

struct HttpReply_S {
  RequestResult result = RequestResult::kNetwork;
  long status = 0;     // the reply's HTTP status (0 when none arrived)
  std::string body;    // the whole reply body (kOk only)
  std::string message; // what went wrong, for the log (no address, no header)
};

// True when url starts with "https://", or with "http://" and plain is allowed, and
// has a host and no control character or blank.
bool IsRequestAddress(const std::string& url, bool allowPlainHttp);

// Runs the request to the end; blocks the calling thread.
HttpReply_S PerformRequest(const HttpRequest_S& request);

} // namespace ZvHttp
