// ServiceSignIn.h: what the Flickr and locr sign-in dialogs do without a window: the
// Flickr OAuth steps (request token and the authorisation page; access token for the
// verifier the user typed, the account stored and made active, the user's map page),
// the locr account check and store, and the sign-in failure messages.
// Export and sharing, headless; the dialogs in ui/ call these.  The request token's
// secret and the account's token never leave this object but for the secret store.
#pragma once

#include <cstdint>
#include <string>

#include "app/export/FlickrClient_C.h"
#include "app/export/LocrClient_C.h"

class FlickrSignIn_C
{
public:
  explicit FlickrSignIn_C(FlickrService_S service) : m_service(std::move(service)) {}

  // Step 1: forgets any earlier request token and asks for a new one; 0 and the
  // authorisation page's address, -1 without a (readable) reply, 1 refused.
  int32_t Begin(std::string& authUrl);
  // Step 2: the access token for the verifier.  On 0 the account is stored (an account of
  // the same user name is updated in place, new token and all) and becomes the active
  // one; mapUrl is the user's map page ("" without an nsid).  -1 without a reply, 1
  // refused (a wrong verifier), 2 when step 1 did not succeed before.
  int32_t Complete(const std::string& verifier, std::string& mapUrl);
  const CFlickrAuth_C& Account() const { return m_account; }

private:
  FlickrService_S m_service;
  FlickrRequestToken_S m_request;
  CFlickrAuth_C m_account;
};

// Checks the locr account with the service: 0 and the account stored at the end of the
// list (active), else the client's code (1 no signature, 2 no reply, 7 refused) and
// nothing stored.
int32_t LocrSignIn(const LocrService_S& service, const zqStrW_C& username, const zqStrW_C& password);

// The sign-in messages of Flickr codes 1-6 (strings 217-222); empty for other codes.
zqStrW_C FlickrErrorText(int32_t code);
// The message box (error icon) of the code, when it has a text.
void ShowFlickrError(int32_t code);
