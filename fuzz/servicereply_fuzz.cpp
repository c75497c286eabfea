// servicereply_fuzz.cpp: libFuzzer target for the photo services' reply checks: the
// input is parsed as an XML reply (no network) and run through the Flickr status, photo
// id and size readers and the locr status check, and as a form-encoded token reply.
// Results are checked for their documented ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/export/OAuth1.h"
#include "app/export/ServiceReply.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ZvXml::ReplyDoc_C doc(text, "http://127.0.0.1/services/rest/");
  zqStrW_C message;
  const int32_t code = FlickrCheckReply(doc, message);
  Check(code == 0 || code == -1 || code == -2 || code > 0);
  Check(doc || code == -1);
  FlickrReadPhotoId(doc);
  FlickrSizeTable_T table;
  const int32_t count = FlickrReadSizes(doc, table);
  Check(count >= 0 && count <= kFlickrMaxSizes);
  zqStrW_C source;
  FlickrMediumSource(table, count, source);
  const int32_t locr = LocrCheckReply(doc, 7);
  Check(locr == 0 || locr == 7);
  Check(doc || locr == 7);
  for (const auto& [name, value] : ZvOAuth::ParseFormReply(text))
    Check(!name.empty());
  ZvOAuth::PercentEncode(ZvOAuth::PercentDecode(text));
  return 0;
}
