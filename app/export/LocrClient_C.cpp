// LocrClient_C.cpp: the locr service client (LocrClient_C.h).  Export and sharing, headless.
#include "app/export/LocrClient_C.h"

#include <charconv>

#include "app/export/MultipartBody_C.h"
#include "app/export/OAuth1.h"
#include "app/shell/ProgramData.h"
#include "platform/WebCrypto.h"

namespace
{

ZvHttp::HttpRequest_S i_Request(const std::string& url)
{
  ZvHttp::HttpRequest_S r;
  r.url = url;
  // Plain http is allowed only when the address itself is a plain http one.
  r.allowPlainHttp = IsPlainHttpAddress(url);
  return r;
}

} // namespace

LocrService_S LocrService_S::FromSettings()
{
  // The site address comes from the program settings each time this is called.
  return LocrService_S{GetLocrSiteAddress()};
}

bool LocrGetApiSignature(const LocrService_S& service, std::string& signature)
{
  signature.clear();
  const ZvHttp::HttpReply_S reply = ZvHttp::PerformRequest(i_Request(service.siteUrl + "/api/get_api_signature.php"));
  // Any transport failure or non-2xx status counts as no signature.
  if (reply.result != ZvHttp::RequestResult::kOk || reply.status < 200 || reply.status >= 300)
    return false;
  // The body is used as received, with no trimming, so any whitespace the service sends becomes
  // part of both the token and the query.
  signature = reply.body;
  return !signature.empty();
}

std::string LocrMakeLoginToken(const CLocrAuth_C& account, const std::string& signature)
{
  // The password is hashed first and its hex digest is joined with the signature, so the password
  // itself never appears in a request.
  return ZvCrypto::Md5Hex(ZvCrypto::Md5Hex(account.password.ToUtf8()) + signature);
}

int32_t LocrPrivacyLevel(const FlickrUploadParam_S& param)
{
  // The checks run in order of precedence: public beats friend, which beats family. A photo marked
  // both friend and family gets 500.
  if (param.is_public)
    return 0;
  if (param.is_friend)
    return 500;
  if (param.is_family)
    return 800;
  return 1000;
}

std::string LocrCoordText(double value)
{
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  // If to_chars fails, the result is an empty string rather than partial text.
  return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

LocrClient_C::LocrClient_C(LocrService_S service, const CLocrAuth_C* account)
    : m_service(std::move(service)), m_account(account)
{
}

const CLocrAuth_C& LocrClient_C::i_Account() const
{
  // Without an account, a static empty one is used, so the requests carry an empty user name.
  static const CLocrAuth_C s_none;
  return m_account ? *m_account : s_none;
}

int32_t LocrClient_C::GetAccount()
{
  const CLocrAuth_C& account = i_Account();
  std::string signature;
  // Each account check fetches its own signature before building the query.
  if (!LocrGetApiSignature(m_service, signature))
    return kUploadRefused;
  const std::string base = m_service.siteUrl + "/api/get_account_xml.php";
  // The user name and signature are percent-encoded. The token is MD5 hex and needs no encoding.
  const std::string url = base + "?auth_user_name=" + ZvOAuth::PercentEncode(account.username.ToUtf8()) +
                          "&api_signature=" + ZvOAuth::PercentEncode(signature) +
                          "&auth_token=" + LocrMakeLoginToken(account, signature);
  // Only the base address, without the query holding the token, is passed as the second argument.
  const ZvXml::ReplyDoc_C doc = FetchReplyDoc(i_Request(url), base);
  if (!doc)
    return kUploadNoReply;
  // A readable reply is checked by LocrCheckReply, which is given kUploadBadAccount to use for
  // this call.
  return LocrCheckReply(doc, kUploadBadAccount);
}

int32_t LocrClient_C::PostPhoto(const std::string& photoPath, const FlickrUploadParam_S& param,
                                const ZvHttp::RequestProgress_F& progress)
{
  // The file first: a photo that cannot be read costs no exchange.
  std::string bytes;
  if (!ReadUploadFile(photoPath, bytes))
    return kUploadNoFile;
  // The account check spends one signature. A fresh one is fetched for the post below.
  if (GetAccount() != 0)
    return kUploadBadAccount;
  std::string signature;
  if (!LocrGetApiSignature(m_service, signature))
    return kUploadNoReply;
  const std::string name = UploadBaseName(photoPath);
  MultipartBody_C body;
  body.AddField("auth_user_name", i_Account().username.ToUtf8());
  body.AddField("api_signature", signature);
  body.AddField("auth_token", LocrMakeLoginToken(i_Account(), signature));
  body.AddField("photo_name", name);
  // The caption, description and tags are sent only when they are not empty. Privacy and both
  // coordinates are always sent.
  if (!param.title.IsEmpty())
    body.AddField("caption", param.title.ToUtf8());
  if (!param.description.IsEmpty())
    body.AddField("description", param.description.ToUtf8());
  if (!param.tags.IsEmpty())
    body.AddField("tags", param.tags.ToUtf8());
  body.AddField("privacy", std::to_string(LocrPrivacyLevel(param)));
  body.AddField("latitude", LocrCoordText(param.latitude));
  body.AddField("longitude", LocrCoordText(param.longitude));
  // The photo bytes are moved into the body, so bytes is empty afterwards.
  body.AddFile("file", name, "image/jpeg", std::move(bytes));
  const std::string url = m_service.siteUrl + "/api/post_photo_xml.php";
  ZvHttp::HttpRequest_S request = i_Request(url);
  request.method = "POST";
  request.body = body.Build();
  request.contentType = body.ContentType();
  // The caller's progress callback is attached only to the upload request, not to the account
  // check.
  request.progress = progress;
  const ZvXml::ReplyDoc_C doc = FetchReplyDoc(request, url);
  if (!doc)
    return kUploadNoReply;
  // Unlike GetAccount, a refused post is reported as kUploadRefused.
  return LocrCheckReply(doc, kUploadRefused);
}
