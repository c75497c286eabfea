// HttpDownload.cpp: one bounded HTTP(S) download into a new file, over libcurl.
// Platform layer (std + libcurl only).
#include "platform/HttpDownload.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/CurlLib.h"

namespace ZvHttp
{
namespace
{

// State shared by DownloadToFile, i_Write and i_Perform: the open file, the bytes written so far,
// the cap, and why writing stopped. The two flags let i_Perform tell its own refusals apart from
// the generic write error curl reports.
struct Sink_S {
  int fd = -1;
  int64_t written = 0;
  int64_t cap = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  int error = 0; // errno of the failed write
};

// curl write callback; any return other than len makes curl abort the transfer. The cap is checked
// before anything is written: with cap 100 and written 90, a 20-byte chunk gives 110 > 100, so
// none of it lands in the file and tooLarge is set.
size_t i_Write(char* data, size_t size, size_t count, void* user)
{
  Sink_S* sink = static_cast<Sink_S*>(user);
  const size_t len = size * count;
  if (static_cast<uint64_t>(sink->written) + len > static_cast<uint64_t>(sink->cap)) {
    sink->tooLarge = true;
    return 0; // ends the transfer with a write error
  }
  size_t done = 0;
  // Loops over short writes and retries after EINTR, so a chunk is either fully written or marked
  // writeFailed.
  while (done < len) {
    const ssize_t w = ::write(sink->fd, data + done, len - done);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      sink->writeFailed = true;
      sink->error = errno;
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  sink->written += static_cast<int64_t>(len);
  return len;
}

// Prefix test that ignores case; a text shorter than the prefix is false.
bool i_StartsWithNoCase(const std::string& text, const char* prefix)
{
  const size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// Sets the transfer's options; false when curl refuses one.
bool i_Configure(CURL* curl, const std::string& url, const DownloadOptions_S& o, Sink_S& sink,
                 char* errorBuffer)
{
  const CurlLib_S& lib = *Curl();
  // Only the URL and protocol options decide ok. Limiting redirects to http and https too stops a
  // redirect from reaching another scheme.
  bool ok = lib.easySetopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // curl fills this buffer with detailed error text; i_Perform prefers it over the code's generic
  // text.
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A maxRedirects of zero or below turns following off and sets the limit to 0.
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
  lib.easySetopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects > 0 ? o.maxRedirects : 0));
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(o.connectTimeoutSec));
  lib.easySetopt(curl, CURLOPT_TIMEOUT, static_cast<long>(o.totalTimeoutSec));
  // Lets curl refuse early when the server announces a length above the cap; i_Write enforces the
  // cap when no length is announced.
  lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &i_Write);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, &sink);
  return ok;
}

DownloadOutcome_S i_Fail(DownloadResult result, std::string message, long status = 0)
{
  DownloadOutcome_S out;
  out.result = result;
  out.message = std::move(message);
  out.httpStatus = status;
  return out;
}

// Runs the configured transfer and judges it.
DownloadOutcome_S i_Perform(CURL* curl, Sink_S& sink, const char* errorBuffer)
{
  // The status is read even after a failed perform; it stays 0 when no response arrived.
  const CURLcode rc = Curl()->easyPerform(curl);
  long status = 0;
  Curl()->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // An error status, or a redirect that was not followed, is not the file asked for.
  if (status >= 300)
    return i_Fail(DownloadResult::kHttpStatus, "HTTP status " + std::to_string(status), status);
  // Checked after the status, so a 404 whose body was also too large reports kHttpStatus.
  // CURLE_FILESIZE_EXCEEDED is curl's own early refusal.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    return i_Fail(DownloadResult::kTooLarge, "the file is larger than allowed", status);
  if (sink.writeFailed)
    return i_Fail(DownloadResult::kFile, std::strerror(sink.error), status);
  if (rc != CURLE_OK) {
    const std::string why = errorBuffer[0] ? errorBuffer : Curl()->easyStrerror(rc);
    // A malformed address or a scheme outside http and https (including one reached by a redirect)
    // counts as a bad address; every other curl code counts as a network failure.
    const DownloadResult r = rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL
                                 ? DownloadResult::kBadAddress
                                 : DownloadResult::kNetwork;
    return i_Fail(r, why, status);
  }
  DownloadOutcome_S out;
  out.result = DownloadResult::kOk;
  out.httpStatus = status;
  out.bytes = sink.written;
  return out;
}

} // namespace

bool IsHttpAddress(const std::string& url)
{
  size_t hostAt = 0;
  if (i_StartsWithNoCase(url, "http://"))
    hostAt = 7;
  else if (i_StartsWithNoCase(url, "https://"))
    hostAt = 8;
  else
    return false;
  if (url.size() <= hostAt || url[hostAt] == '/')
    return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return false;
  return true;
}

DownloadOutcome_S DownloadToFile(const std::string& url, const std::string& path,
                                 const DownloadOptions_S& options)
{
  // These checks come before the file is opened, so an early refusal creates nothing.
  if (!IsHttpAddress(url))
    return i_Fail(DownloadResult::kBadAddress, "not an http or https address");
  if (options.maxBytes <= 0)
    return i_Fail(DownloadResult::kTooLarge, "no size allowed");
  if (!Curl())
    return i_Fail(DownloadResult::kNetwork, kCurlMissing);
  Sink_S sink;
  sink.cap = options.maxBytes;
  // O_EXCL makes open fail with EEXIST when path exists, so an existing file is never replaced,
  // and the later unlink only ever removes a file this call created.
  sink.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (sink.fd < 0)
    return i_Fail(DownloadResult::kFile, std::strerror(errno));
  CURL* curl = Curl()->easyInit();
  DownloadOutcome_S out;
  // Zero-filled so that i_Perform's errorBuffer[0] test is false when curl wrote no detail.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  if (!curl)
    out = i_Fail(DownloadResult::kNetwork, "the transfer could not be set up");
  else if (!i_Configure(curl, url, options, sink, errorBuffer))
    out = i_Fail(DownloadResult::kBadAddress, "the address was refused");
  else
    out = i_Perform(curl, sink, errorBuffer);
  if (curl)
    Curl()->easyCleanup(curl);
  // close can report a deferred write error, so a failed close turns a success into kFile.
  if (::close(sink.fd) != 0 && out.result == DownloadResult::kOk)
    out = i_Fail(DownloadResult::kFile, std::strerror(errno), out.httpStatus);
  if (out.result != DownloadResult::kOk)
    ::unlink(path.c_str());
  return out;
}

} // namespace ZvHttp
