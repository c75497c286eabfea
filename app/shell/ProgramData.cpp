// ProgramData.cpp: the program's fixed facts (ProgramData.h).  Headless shell layer.
#include "app/shell/ProgramData.h"

#include "app/shell/Options.h"

namespace
{

std::string i_Bundle(const char16_t* name, const char* def)
{
  const zqStrW_C v = LoadBundleText(name);
  return v.IsEmpty() ? std::string(def) : v.ToUtf8();
}

} // namespace

std::string GetFlickrApiKey()
{
  return i_Bundle(u"FlickrApiKey", kDefaultFlickrApiKey);
}

std::string GetFlickrSharedSecret()
{
  return i_Bundle(u"FlickrSharedSecret", kDefaultFlickrSharedSecret);
}

std::string GetFlickrRestAddress()
{
  if (HasOptionValue(u"FlickrRestAddress")) {
    const zqStrW_C v = LoadOptionText(u"FlickrRestAddress", u"");
    if (!v.IsEmpty())
      return v.ToUtf8();
  }
  return i_Bundle(u"FlickrRestAddress", kDefaultFlickrRestAddress);
}
