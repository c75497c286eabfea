// ServiceSignIn.cpp: the sign-in steps of both services (ServiceSignIn.h).
// Export and sharing, headless.
#include "app/export/ServiceSignIn.h"

#include "app/export/UploadPageRules.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"

int32_t FlickrSignIn_C::Begin(std::string& authUrl)
{
  // The token is cleared first so that a failed Begin leaves no earlier token for Complete to use.
  m_request = FlickrRequestToken_S();
  authUrl.clear();
  const int32_t code = FlickrGetRequestToken(m_service, m_request);
  if (code != 0) {
    m_request = FlickrRequestToken_S();
    return code;
  }
  authUrl = FlickrGetAuthUrl(m_service, m_request);
  return 0;
}

int32_t FlickrSignIn_C::Complete(const std::string& verifier, std::string& mapUrl)
{
  mapUrl.clear();
  // Begin has not succeeded since construction or since the last successful Complete.
  if (m_request.token.empty())
    return 2;
  CFlickrAuth_C account;
  const int32_t code = FlickrGetAccessToken(m_service, m_request, verifier, account);
  // On failure the request token stays, so the user can try another verifier without calling Begin
  // again.
  if (code != 0)
    return code;
  // A request token is good for one access token.
  m_request = FlickrRequestToken_S();
  // m_account changes only on success, so Account() keeps the earlier account after a failed step.
  m_account = account;
  zqStrW_C active;
  std::vector<FlickrAccount_S> accounts = *LoadFlickrAccountsFromReg(active);
  AddOrUpdateFlickrAccount(accounts, m_account);
  // The new account's user name is saved as the active one.
  SaveFlickrAccountsToReg(accounts, m_account.username.GetText());
  FlickrClient_C(m_service, m_account).GetMapPageUrl(mapUrl);
  return 0;
}

int32_t LocrSignIn(const LocrService_S& service, const zqStrW_C& username, const zqStrW_C& password)
{
  CLocrAuth_C account;
  account.username = username;
  account.password = password;
  const int32_t code = LocrClient_C(service, &account).GetAccount();
  if (code != 0)
    return code;
  zqStrW_C active;
  std::vector<LocrAccount_S> accounts = *LoadLocrAccountsFromReg(active);
  // Session and extra are stored empty, whatever GetAccount left in them.
  account.session = zqStrW_C();
  account.extra = zqStrW_C();
  accounts.push_back(account);
  SaveLocrAccountsToReg(accounts, account.username.GetText());
  return 0;
}

zqStrW_C FlickrErrorText(int32_t code)
{
  // Any other code, 0 included, has no text, so ShowFlickrError shows nothing for it.
  if (code < 1 || code > 6)
    return zqStrW_C();
  // Codes 1 to 6 map to strings 217 to 222.
  return LoadLocalizedString(static_cast<uint32_t>(216 + code));
}

void ShowFlickrError(int32_t code)
{
  const zqStrW_C text = FlickrErrorText(code);
  if (!text.IsEmpty())
    ShellMessageBox(text.GetText(), kMbOk | kMbIconError);
}
