// ProgramData.cpp: the program's fixed facts (ProgramData.h).  Headless shell layer.
#include "app/shell/ProgramData.h"

#include "app/shell/Options.h"

namespace
{

// The Bundle's value of name as UTF-8, or def when the Bundle has none or holds an empty one.
std::string i_Bundle(const char16_t* name, const char* def)
{
  const zqStrW_C v = LoadBundleText(name);
  return v.IsEmpty() ? std::string(def) : v.ToUtf8();
}

// The user's option, else the Bundle's value of the same name, else def.
std::string i_Address(const char16_t* name, const char* def)
{
  // An option that exists but is empty falls through to the Bundle, so a cleared option never
  // leaves the address empty.
  if (HasOptionValue(name)) {
    const zqStrW_C v = LoadOptionText(name, u"");
    if (!v.IsEmpty())
      return v.ToUtf8();
  }
  return i_Bundle(name, def);
}

std::string i_WithoutClosingSlash(std::string address)
{
  while (!address.empty() && address.back() == '/')
    address.pop_back();
  return address;
}

} // namespace

std::string GetFlickrApiKey()
{
  // The key and the secret come from the Bundle or the built-in default only; no user option can
  // change them.
  return i_Bundle(u"FlickrApiKey", kDefaultFlickrApiKey);
}

std::string GetFlickrSharedSecret()
{
  return i_Bundle(u"FlickrSharedSecret", kDefaultFlickrSharedSecret);
}

std::string GetFlickrRestAddress()
{
  return i_Address(u"FlickrRestAddress", kDefaultFlickrRestAddress);
}

std::string GetFlickrUploadAddress()
{
  return i_Address(u"FlickrUploadAddress", kDefaultFlickrUploadAddress);
}

std::string GetFlickrSiteAddress()
{
  // A site address the user entered with a closing '/' is still returned without one.
  return i_WithoutClosingSlash(i_Address(u"FlickrSiteAddress", kDefaultFlickrSiteAddress));
}

std::string GetLocrSiteAddress()
{
  return i_WithoutClosingSlash(i_Address(u"LocrSiteAddress", kDefaultLocrSiteAddress));
}
