// FlickrClient_C.cpp: the Flickr service client (FlickrClient_C.h).  Export and sharing,
// headless.
#include "app/export/FlickrClient_C.h"

#include <charconv>

#include "app/export/MultipartBody_C.h"
#include "app/shell/ProgramData.h"

namespace
{

// Parameters go into the query string, joined with '&' when url already holds a '?'. Plain http is
// allowed only when IsPlainHttpAddress accepts the address.
ZvHttp::HttpRequest_S i_Get(const std::string& url, const ZvOAuth::Params_T& params)
{
  ZvHttp::HttpRequest_S r;
  r.url = url + (url.find('?') == std::string::npos ? "?" : "&") + ZvOAuth::QueryString(params);
  r.allowPlainHttp = IsPlainHttpAddress(url);
  return r;
}

// A signed GET of a token exchange; the form reply, or empty when none or refused.
// Returns -1 without a reply, 1 when refused, 0 with the reply's pairs.
int32_t i_TokenCall(const std::string& url, ZvOAuth::Params_T params, const ZvOAuth::Credentials_S& credentials,
                    std::map<std::string, std::string>& pairs)
{
  // Signing adds the OAuth fields to params before i_Get turns them into the query, so the signed
  // set is the one sent.
  ZvOAuth::SignParams(params, "GET", url, credentials);
  const ZvHttp::HttpReply_S reply = ZvHttp::PerformRequest(i_Get(url, params));
  if (reply.result != ZvHttp::RequestResult::kOk)
    return -1;
  // Trailing CR and LF are cut so the last value of the form reply does not carry them.
  std::string body = reply.body;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
    body.pop_back();
  pairs = ZvOAuth::ParseFormReply(body);
  // A non-2xx status or an oauth_problem pair means refusal (1), even with parsed pairs. A 2xx
  // reply that lacks either token is treated like no reply (-1).
  if (reply.status < 200 || reply.status >= 300 || pairs.count("oauth_problem"))
    return 1;
  if (pairs["oauth_token"].empty() || pairs["oauth_token_secret"].empty())
    return -1;
  return 0;
}

} // namespace

// to_chars in fixed notation with six decimals does not depend on the locale, so 12.5 gives
// "12.500000". If conversion fails, the result is "".
std::string FlickrCoordText(double value)
{
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

// Reads the key, secret and three addresses from ProgramData. Callers pass the struct by value, so
// each client keeps its own copy.
FlickrService_S FlickrService_S::FromSettings()
{
  FlickrService_S s;
  s.consumerKey = GetFlickrApiKey();
  s.consumerSecret = GetFlickrSharedSecret();
  s.restUrl = GetFlickrRestAddress();
  s.uploadUrl = GetFlickrUploadAddress();
  s.siteUrl = GetFlickrSiteAddress();
  return s;
}

// out is cleared first, so any failure leaves an empty token. The credentials carry no token yet,
// only the consumer pair.
int32_t FlickrGetRequestToken(const FlickrService_S& service, FlickrRequestToken_S& out)
{
  out = FlickrRequestToken_S();
  std::map<std::string, std::string> pairs;
  const int32_t rc = i_TokenCall(service.siteUrl + "/services/oauth/request_token", {{"oauth_callback", "oob"}},
                                 {service.consumerKey, service.consumerSecret, "", ""}, pairs);
  if (rc != 0)
    return rc;
  out.token = pairs["oauth_token"];
  out.secret = pairs["oauth_token_secret"];
  return 0;
}

// Only the token is percent-encoded; siteUrl is used as stored, which has no closing '/'.
std::string FlickrGetAuthUrl(const FlickrService_S& service, const FlickrRequestToken_S& request)
{
  return service.siteUrl + "/services/oauth/authorize?oauth_token=" + ZvOAuth::PercentEncode(request.token) +
         "&perms=write";
}

// Signs with the request token and its secret. The token pair in the reply becomes the account's
// credentials for later calls.
int32_t FlickrGetAccessToken(const FlickrService_S& service, const FlickrRequestToken_S& request,
                             const std::string& verifier, CFlickrAuth_C& account)
{
  std::map<std::string, std::string> pairs;
  const int32_t rc =
      i_TokenCall(service.siteUrl + "/services/oauth/access_token", {{"oauth_verifier", verifier}},
                  {service.consumerKey, service.consumerSecret, request.token, request.secret}, pairs);
  if (rc != 0)
    return rc;
  // A reply without a username is rejected before account is touched, so a failed step 2 leaves
  // the caller's account as it was.
  if (pairs["username"].empty())
    return -1; // no user to store the account under
  // The account is reset so that fields missing from the reply end up empty. perms is set to
  // "write", matching the access asked for in FlickrGetAuthUrl.
  account = CFlickrAuth_C();
  account.nsid = zqStrW_C::FromUtf8(pairs["user_nsid"]);
  account.username = zqStrW_C::FromUtf8(pairs["username"]);
  account.fullname = zqStrW_C::FromUtf8(pairs["fullname"]);
  account.token = zqStrW_C::FromUtf8(pairs["oauth_token"]);
  account.tokenSecret = zqStrW_C::FromUtf8(pairs["oauth_token_secret"]);
  account.perms = zqStrW_C(u"write");
  return 0;
}

FlickrClient_C::FlickrClient_C(FlickrService_S service, const CFlickrAuth_C& account)
    : m_service(std::move(service)), m_account(account)
{
}

// The consumer pair comes from the service and the token pair from the account, converted to UTF-8
// for signing.
ZvOAuth::Credentials_S FlickrClient_C::i_Credentials() const
{
  return {m_service.consumerKey, m_service.consumerSecret, m_account.token.ToUtf8(), m_account.tokenSecret.ToUtf8()};
}

// Signs against the bare REST address, then i_Get appends every parameter, the method included, as
// the query.
ZvXml::ReplyDoc_C FlickrClient_C::i_RestCall(ZvOAuth::Params_T params)
{
  ZvOAuth::SignParams(params, "GET", m_service.restUrl, i_Credentials());
  return FetchReplyDoc(i_Get(m_service.restUrl, params), m_service.restUrl);
}

// count is zeroed first, so every early return reports no sizes. Only a readable reply that the
// service rejects gives kUploadSizesRefused.
int32_t FlickrClient_C::GetSizes(const zqStrW_C& photoId, int32_t& count, FlickrSizeTable_T& table)
{
  count = 0;
  const ZvXml::ReplyDoc_C doc =
      i_RestCall({{"method", "flickr.photos.getSizes"}, {"photo_id", photoId.ToUtf8()}});
  if (!doc)
    return 0;
  const int32_t code = FlickrCheckReply(doc, m_resultText);
  if (code == kFlickrUnreadable)
    return 0; // like no reply: no sizes
  if (code != 0)
    return kUploadSizesRefused;
  count = FlickrReadSizes(doc, table);
  return 0;
}

int32_t FlickrClient_C::SetLocation(const zqStrW_C& photoId, double latitude, double longitude)
{
  // Both coordinates are sent through FlickrCoordText, so their text has six decimals whatever the
  // locale.
  const ZvXml::ReplyDoc_C doc = i_RestCall({{"method", "flickr.photos.geo.setLocation"},
                                            {"photo_id", photoId.ToUtf8()},
                                            {"lat", FlickrCoordText(latitude)},
                                            {"lon", FlickrCoordText(longitude)}});
  // Without a readable reply the position was not confirmed.
  if (!doc || FlickrCheckReply(doc, m_resultText) != 0)
    return kUploadLocationRefused;
  return 0;
}

// The steps are: read the file, sign, post the multipart body, check the reply, read the id, fetch
// the sizes for the image address, then set the location. Each failure returns its own code, so
// photoId can already be filled when the sizes or location step fails.
int32_t FlickrClient_C::Upload(const std::string& photoPath, const FlickrUploadParam_S& param, zqStrW_C& photoId,
                               zqStrW_C& imageUrl, const ZvHttp::RequestProgress_F& progress)
{
  std::string bytes;
  if (!ReadUploadFile(photoPath, bytes))
    return kUploadNoFile;
  ZvOAuth::Params_T fields;
  if (!param.title.IsEmpty())
    fields.push_back({"title", param.title.ToUtf8()});
  if (!param.description.IsEmpty())
    fields.push_back({"description", param.description.ToUtf8()});
  if (!param.tags.IsEmpty())
    fields.push_back({"tags", param.tags.ToUtf8()});
  fields.push_back({"is_public", param.is_public ? "1" : "0"});
  fields.push_back({"is_friend", param.is_friend ? "1" : "0"});
  fields.push_back({"is_family", param.is_family ? "1" : "0"});
  // A copy of the form fields is signed before the originals move into the body. The OAuth values
  // travel only in the Authorization header, and the photo part is not in the signed set.
  ZvOAuth::Params_T signedParams = fields;
  ZvOAuth::SignParams(signedParams, "POST", m_service.uploadUrl, i_Credentials());

  MultipartBody_C body;
  // Moving out of fields leaves signedParams intact because it is a separate copy.
  for (ZvOAuth::Param_S& f : fields)
    body.AddField(std::move(f.name), std::move(f.value));
  body.AddFile("photo", UploadBaseName(photoPath), "image/jpeg", std::move(bytes));
  ZvHttp::HttpRequest_S request;
  request.method = "POST";
  request.url = m_service.uploadUrl;
  request.allowPlainHttp = IsPlainHttpAddress(m_service.uploadUrl);
  request.body = body.Build();
  request.contentType = body.ContentType();
  request.headers.push_back(ZvOAuth::AuthorizationHeader(signedParams));
  request.progress = progress;

  const ZvXml::ReplyDoc_C doc = FetchReplyDoc(request, m_service.uploadUrl);
  if (!doc)
    return kUploadNoReply;
  zqStrW_C message;
  const int32_t code = FlickrCheckReply(doc, message);
  if (code == kFlickrUnreadable)
    return kUploadNoReply;
  // A refusal puts the service's code and message into m_resultText. On success it holds the
  // service's message instead.
  if (code != 0) {
    m_resultText = zqStrW_C::FromUtf8("Upload failed (err code: " + std::to_string(code) + ", " +
                                      message.ToUtf8() + ")");
    return kUploadRefused;
  }
  m_resultText = message;
  photoId = FlickrReadPhotoId(doc);
  if (photoId.IsEmpty())
    return kUploadNoReply; // "ok" without a photo id is no readable reply
  int32_t count = 0;
  FlickrSizeTable_T table;
  // Without a reply GetSizes returns 0 with count 0, so the upload goes on and FlickrMediumSource
  // receives an empty count.
  if (GetSizes(photoId, count, table) != 0)
    return kUploadSizesRefused;
  FlickrMediumSource(table, count, imageUrl);
  // The location is sent only when both coordinates are non-zero. Its result (0 or
  // kUploadLocationRefused) becomes the upload's result.
  if (param.latitude != 0.0 && param.longitude != 0.0)
    return SetLocation(photoId, param.latitude, param.longitude);
  return kUploadOk;
}

// The nsid is percent-encoded as one path segment. Without an nsid the result is false and url is
// left unchanged.
bool FlickrClient_C::GetMapPageUrl(std::string& url) const
{
  if (m_account.nsid.IsEmpty())
    return false;
  url = m_service.siteUrl + "/" + ZvOAuth::PercentEncode(m_account.nsid.ToUtf8()) + "/map/";
  return true;
}
