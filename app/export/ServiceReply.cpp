// ServiceReply.cpp: reply checks of the photo services (ServiceReply.h).  Export and
// sharing, headless.
#include "app/export/ServiceReply.h"

#include <charconv>
#include <cstring>

#include <strings.h>

int32_t ReplyDecimal(const std::string& text)
{
  int32_t v = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a leading '-' but no '+' or blank, and it stops at the first non-digit:
  // "12px" gives 12, while "", "abc" or a value outside the int32 range give 0.
  const auto r = std::from_chars(text.data(), end, v);
  return r.ec == std::errc() ? v : 0;
}

int32_t FlickrCheckReply(const ZvXml::ReplyDoc_C& doc, zqStrW_C& message)
{
  const ZvXml::ReplyElem_C root = doc.Root();
  if (root && root.Attr("stat").value_or("") == "ok") {
    message = zqStrW_C(u"OK");
    return 0;
  }
  // Any status other than "ok" lands here, and the error element is taken to be the root's first
  // child.
  const ZvXml::ReplyElem_C err = root.FirstChild();
  if (!err)
    return kFlickrUnreadable;
  message = zqStrW_C::FromUtf8(err.Attr("msg").value_or(""));
  const int32_t code = ReplyDecimal(err.Attr("code").value_or(""));
  // A code of 0, a negative code or a missing code becomes -2, so it can never be mistaken for 0
  // (success) or -1 (unreadable).
  return code > 0 ? code : -2;
}

zqStrW_C FlickrReadPhotoId(const ZvXml::ReplyDoc_C& doc)
{
  return zqStrW_C::FromUtf8(doc.Root().FirstChild().Text());
}

int32_t FlickrReadSizes(const ZvXml::ReplyDoc_C& doc, FlickrSizeTable_T& table)
{
  int32_t count = 0;
  // The root's first child is the sizes element and its children are the sizes; reading stops at
  // kFlickrMaxSizes even when more sizes follow.
  for (ZvXml::ReplyElem_C e = doc.Root().FirstChild().FirstChild(); e && count < kFlickrMaxSizes;
       e = e.Next(), ++count) {
    FlickrPhotoSize_S& s = table[static_cast<size_t>(count)];
    s.label = zqStrW_C::FromUtf8(e.Attr("label").value_or(""));
    s.width = ReplyDecimal(e.Attr("width").value_or(""));
    s.height = ReplyDecimal(e.Attr("height").value_or(""));
    s.source = zqStrW_C::FromUtf8(e.Attr("source").value_or(""));
    s.url = zqStrW_C::FromUtf8(e.Attr("url").value_or(""));
  }
  return count;
}

bool FlickrMediumSource(const FlickrSizeTable_T& table, int32_t count, zqStrW_C& source)
{
  // The loop is bounded by the table as well as by count, so a count above eight never reads past
  // the array.
  for (int32_t i = 0; i < count && i < kFlickrMaxSizes; ++i) {
    const FlickrPhotoSize_S& s = table[static_cast<size_t>(i)];
    if (strcasecmp(s.label.ToUtf8().c_str(), "medium") == 0) {
      source = s.source;
      return true;
    }
  }
  return false;
}

int32_t LocrCheckReply(const ZvXml::ReplyDoc_C& doc, int32_t failCode)
{
  // A missing root or attribute yields "", which gives failCode.
  return doc.Root().Attr("status").value_or("") == "ok" ? 0 : failCode;
}

ZvXml::ReplyDoc_C FetchReplyDoc(const ZvHttp::HttpRequest_S& request, const std::string& baseUrl,
                                bool* connected)
{
  const ZvHttp::HttpReply_S reply = ZvHttp::PerformRequest(request);
  const bool arrived = reply.result == ZvHttp::RequestResult::kOk;
  // This is set before parsing: a reply that arrives but is not XML leaves connected true and
  // returns an empty document.
  if (connected)
    *connected = arrived;
  if (!arrived)
    return ZvXml::ReplyDoc_C();
  return ZvXml::ReplyDoc_C(reply.body, baseUrl);
}

bool IsPlainHttpAddress(const std::string& url)
{
  return url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0;
}
