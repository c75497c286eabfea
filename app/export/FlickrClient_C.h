// FlickrClient_C.h: the Flickr service client: OAuth 1.0a sign-in (request token with
// callback "oob", the authorisation page, access token for the verifier the user
// types), signed REST calls (photo sizes, map location), photo uploads with title,
// description, tags and visibility, and the user's map page address.
// Export and sharing, headless; used by the sign-in dialog and the upload loop.  Every
// call blocks the calling thread.  Tokens, token secrets and signatures travel only in
// requests: they are never logged or shown.
#pragma once

#include <cstdint>
#include <string>

#include "app/export/OAuth1.h"
#include "app/export/ServiceReply.h"
#include "app/shell/Options.h"
#include "base/zqSys/zqStrW_C.h"
#include "platform/HttpRequest.h"

// One authorised Flickr account (nsid, username, fullname, token, perms, token secret):
// the stored account of the options.
using CFlickrAuth_C = FlickrAccount_S;

// A photo's upload parameters (shared by the Flickr and locr clients).
struct FlickrUploadParam_S {
  zqStrW_C title;
  zqStrW_C description;
  zqStrW_C tags;
  uint8_t is_public = 0;
  uint8_t is_friend = 0;
  uint8_t is_family = 0;
  double latitude = 0.0; // 0.0: no position
  double longitude = 0.0;
};

// Result codes of the clients.
enum : int32_t {
  kUploadOk = 0,
  kUploadRefused = 1,
  kUploadNoReply = 2,
  kUploadNoFile = 3,
  kUploadSizesRefused = 5,
  kUploadLocationRefused = 6,
  kUploadBadAccount = 7,
};

// The service's key, secret and addresses.
struct FlickrService_S {
  std::string consumerKey;    // the API key
  std::string consumerSecret; // the shared secret
  std::string restUrl;        // ".../services/rest/"
  std::string uploadUrl;      // ".../services/upload/"
  std::string siteUrl;        // "https://www.flickr.com", no closing '/'
  // From the settings (ProgramData).
  static FlickrService_S FromSettings();
};

// A request token between the first and the second step of the sign-in.
struct FlickrRequestToken_S {
  std::string token;
  std::string secret; // never shown
};

// Sign-in, step 1: 0 and the request token; -1 without a (readable) reply; 1 refused.
int32_t FlickrGetRequestToken(const FlickrService_S& service, FlickrRequestToken_S& out);
// The page where the user grants "write" access to the request token.
std::string FlickrGetAuthUrl(const FlickrService_S& service, const FlickrRequestToken_S& request);
// Sign-in, step 2: 0 and the account (nsid, username, fullname, token, token secret,
// perms "write"); -1 without a reply; 1 refused (wrong verifier, expired token).
int32_t FlickrGetAccessToken(const FlickrService_S& service, const FlickrRequestToken_S& request,
                             const std::string& verifier, CFlickrAuth_C& account);

class FlickrClient_C
{
public:
  FlickrClient_C(FlickrService_S service, const CFlickrAuth_C& account);

  // Uploads the photo file (sent under its base name); the Flickr id and the "Medium"
  // image address come back.  0, 1, 2, 3, 5 or 6.  progress (optional) is called as
  // the body goes out; returning false stops the transfer (result 2).
  int32_t Upload(const std::string& photoPath, const FlickrUploadParam_S& param, zqStrW_C& photoId,
                 zqStrW_C& imageUrl, const ZvHttp::RequestProgress_F& progress = {});
  // 0 and the sizes (at most eight); 5 when refused; 0 with count 0 without a reply.
  int32_t GetSizes(const zqStrW_C& photoId, int32_t& count, FlickrSizeTable_T& table);
  // 0, or 6 when refused or not confirmed (no readable reply).
  int32_t SetLocation(const zqStrW_C& photoId, double latitude, double longitude);
  // False when the account has no nsid; else the site's "/<nsid>/map/" address.
  bool GetMapPageUrl(std::string& url) const;
  // "OK", the service's message or the upload's failure text.
  const zqStrW_C& GetResultText() const { return m_resultText; }

private:
  ZvXml::ReplyDoc_C i_RestCall(ZvOAuth::Params_T params);
  ZvOAuth::Credentials_S i_Credentials() const;

  FlickrService_S m_service;
  CFlickrAuth_C m_account;
  zqStrW_C m_resultText;
};

// "%f" of a coordinate, whatever the locale.
std::string FlickrCoordText(double value);
