// HttpDownload.h: fetches one http or https address into a file, with time-outs, a size
// cap, a bounded number of redirects and an HTTP status check.
// Platform layer (std + libcurl only); used by the logger session's AGPS update.
// Proxies come from the usual environment variables (http_proxy, https_proxy, no_proxy);
// certificates are checked for https. A failed download leaves no file behind.
#pragma once

#include <cstdint>
#include <string>

namespace ZvHttp
{

struct DownloadOptions_S {
  int32_t connectTimeoutSec = 15; // to have a connection
  int32_t totalTimeoutSec = 60;   // for the whole transfer
  int64_t maxBytes = 16 << 20;    // a larger body fails (kTooLarge); must be above 0
  int32_t maxRedirects = 3;       // redirects followed (http and https targets only)
};

enum class DownloadResult {
  kOk,
  kBadAddress,  // not an http:// or https:// address, or a text curl refuses
  kNetwork,     // name lookup, connection, TLS, time-out or transfer failure
  kHttpStatus,  // the final answer was not a 2xx status (an error, or a redirect past the limit)
  kTooLarge,    // the body is larger than maxBytes
  kFile,        // the target file could not be created or written
};

struct DownloadOutcome_S {
  DownloadResult result = DownloadResult::kNetwork;
  long httpStatus = 0;   // last response status (0 when none arrived)
  int64_t bytes = 0;     // body bytes written (0 after a failure: the file is removed)
  std::string message;   // what went wrong, for the log
};

// True for an address that starts with "http://" or "https://" (any case) and has a host.
bool IsHttpAddress(const std::string& url);

// Downloads url into a new file at path (which must not exist yet: an existing file is
// never replaced). On any failure the partial file is removed.
DownloadOutcome_S DownloadToFile(const std::string& url, const std::string& path,
                                 const DownloadOptions_S& options = DownloadOptions_S());

} // namespace ZvHttp
