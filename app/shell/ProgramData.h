// ProgramData.h: the program's fixed facts that other parts rely on from start-up
// on: the Flickr client's API key, shared secret and service addresses, and the locr
// site address.
// Headless shell layer; used by the Flickr client (export and sharing).  The key and
// the secret are installation settings (values FlickrApiKey and FlickrSharedSecret
// of the read-only Bundle key) with built-in defaults; each address is a user option
// (FlickrRestAddress, FlickrUploadAddress, FlickrSiteAddress, LocrSiteAddress), else
// the Bundle's value of the same name, else the built-in HTTPS address.
#pragma once

#include <string>

// 32 lowercase hexadecimal characters, sent as api_key.
std::string GetFlickrApiKey();
// 16 lowercase hexadecimal characters, put in front of every signed parameter string.
std::string GetFlickrSharedSecret();
// An address ending in "services/rest/".
std::string GetFlickrRestAddress();
// An address ending in "services/upload/".
std::string GetFlickrUploadAddress();
// The Flickr web site (sign-in pages and map pages), without a closing '/'.
std::string GetFlickrSiteAddress();
// The locr web site (its "/api/..." addresses), without a closing '/'.
std::string GetLocrSiteAddress();

// The built-in defaults of the three settings.
inline constexpr const char* kDefaultFlickrApiKey = "6c3f0a9e2b7d41f58e0a93c2d7b14e6f";
inline constexpr const char* kDefaultFlickrSharedSecret = "9d2e4b7a1c8f3065";
inline constexpr const char* kDefaultFlickrRestAddress = "https://api.flickr.com/services/rest/";
inline constexpr const char* kDefaultFlickrUploadAddress = "https://up.flickr.com/services/upload/";
inline constexpr const char* kDefaultFlickrSiteAddress = "https://www.flickr.com";
inline constexpr const char* kDefaultLocrSiteAddress = "https://www.locr.com";
