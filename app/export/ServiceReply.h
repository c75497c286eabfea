// ServiceReply.h: the reply checks of the Flickr and locr services: the status of a
// reply document, the photo id of an upload, the size list, the token exchanges'
// form replies; and the HTTP exchange that turns a request into a parsed reply.
// Export and sharing, headless; used by the two clients and fed by the reply fuzzer.
// Every element and attribute is checked before use: a missing one means no readable
// reply.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/zqSys/zqStrW_C.h"
#include "platform/HttpRequest.h"
#include "platform/XmlReply.h"

// One size of a photo as Flickr lists it.
struct FlickrPhotoSize_S {
  zqStrW_C label;
  int32_t width = 0;
  int32_t height = 0;
  zqStrW_C source; // the image address
  zqStrW_C url;    // the page address
};
inline constexpr int32_t kFlickrMaxSizes = 8;
inline constexpr int32_t kFlickrUnreadable = -1;
using FlickrSizeTable_T = std::array<FlickrPhotoSize_S, kFlickrMaxSizes>;

// 0 when the root's "stat" is "ok" (message "OK"); otherwise the error element's
// "code" and its "msg" as message: -2 when the code is not a positive number, -1 when
// there is no root or no error element (no readable reply).
int32_t FlickrCheckReply(const ZvXml::ReplyDoc_C& doc, zqStrW_C& message);
// The upload reply's photo id (the root's first child element's text); empty when missing.
zqStrW_C FlickrReadPhotoId(const ZvXml::ReplyDoc_C& doc);
// Reads up to eight sizes into table (entries above the count keep their values);
// returns the count.  Needs the sizes element; a size without a label is still read.
int32_t FlickrReadSizes(const ZvXml::ReplyDoc_C& doc, FlickrSizeTable_T& table);
// The "source" of the first size labelled "Medium" in any case; false when none.
bool FlickrMediumSource(const FlickrSizeTable_T& table, int32_t count, zqStrW_C& source);
// 0 when the root's "status" is "ok", else failCode (also without a root).
int32_t LocrCheckReply(const ZvXml::ReplyDoc_C& doc, int32_t failCode);

// Runs a request and parses its reply as XML (whatever the HTTP status: the services
// put their failures in the document); an empty document when nothing arrived or the
// text is not XML.  baseUrl is the address before its query.  connected says whether a
// reply arrived at all.
ZvXml::ReplyDoc_C FetchReplyDoc(const ZvHttp::HttpRequest_S& request, const std::string& baseUrl,
                                bool* connected = nullptr);
// Whether a service address may use plain http: only when the setting names http://.
bool IsPlainHttpAddress(const std::string& url);
// Integer reading of a decimal attribute; 0 when it is not one.
int32_t ReplyDecimal(const std::string& text);
