// LocrClient_C.h: the locr service client: the account check (user name, a one-time
// signature from the service and an MD5 token made from the password) and the photo
// post with caption, description, tags, privacy level and position.
// Export and sharing, headless; used by the locr sign-in dialog and the upload loop.
// Every call blocks the calling thread.  Passwords and tokens are never logged or shown.
#pragma once

#include <cstdint>
#include <string>

#include "app/export/FlickrClient_C.h"
#include "app/shell/Options.h"

// One locr account (user name, password as typed, two texts this program never fills).
using CLocrAuth_C = LocrAccount_S;

struct LocrService_S {
  std::string siteUrl; // "https://www.locr.com", no closing '/'
  static LocrService_S FromSettings();
};

// A GET of the signature source: true and the whole body as received (not trimmed);
// false without a reply or with an empty one.
bool LocrGetApiSignature(const LocrService_S& service, std::string& signature);
// MD5 hex of (MD5 hex of the UTF-8 password, then the signature).
std::string LocrMakeLoginToken(const CLocrAuth_C& account, const std::string& signature);
// The privacy level of a photo: 0 public, else 500 friends, else 800 family, else 1000.
int32_t LocrPrivacyLevel(const FlickrUploadParam_S& param);
// A coordinate as a default-formatted stream writes it ("%g": 121.565, 25.0478, 0).
std::string LocrCoordText(double value);

class LocrClient_C
{
public:
  // The account is not copied: it must outlive the client.
  LocrClient_C(LocrService_S service, const CLocrAuth_C* account);

  // 0 accepted, 1 no signature, 2 no (readable) reply, 7 refused.
  int32_t GetAccount();
  // 0, 1 refused, 2 no reply, 3 the file cannot be read (nothing sent), 7 account refused.
  int32_t PostPhoto(const std::string& photoPath, const FlickrUploadParam_S& param,
                    const ZvHttp::RequestProgress_F& progress = {});

private:
  const CLocrAuth_C& i_Account() const;

  LocrService_S m_service;
  const CLocrAuth_C* m_account;
};
