// PhotoServiceStandIn.h: the loopback Flickr/locr stand-in (photo_service_standin.py) as a
// child process of a test, with its addresses, fault script and records.  Test-only.
#pragma once

#include <string>

#include <sys/types.h>

#include "app/export/FlickrClient_C.h"
#include "app/export/LocrClient_C.h"

namespace zvtest {

class PhotoServiceStandIn
{
public:
  static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
  static constexpr const char* kSecret = "fedcba9876543210";
  static constexpr const char* kLocrUser = "bob smith&co";
  static constexpr const char* kLocrPassword = "p\xC3\xA4ss w\xC3\xB6rd";

  // The service's key and secret (the program's own defaults for tests that go through
  // the settings), and a folder that receives every uploaded photo ("" none).
  struct Options_S {
    std::string key = kKey;
    std::string secret = kSecret;
    std::string keepFiles;
  };
  PhotoServiceStandIn() : PhotoServiceStandIn(Options_S()) {}
  explicit PhotoServiceStandIn(const Options_S& options);
  ~PhotoServiceStandIn();
  PhotoServiceStandIn(const PhotoServiceStandIn&) = delete;
  PhotoServiceStandIn& operator=(const PhotoServiceStandIn&) = delete;

  bool Running() const { return m_port > 0; }
  std::string Url(const std::string& path) const;
  FlickrService_S Flickr() const;
  // Points the options' service addresses here (the settings the program reads).
  void PointSettingsHere() const;
  LocrService_S Locr() const;
  // A signed-in account (the whole OAuth flow against the stand-in); empty on failure.
  CFlickrAuth_C SignIn();

  // "/_control?<query>", e.g. "upload=ok,fail" (the next uploads' behaviours).
  void Control(const std::string& query);
  // "/_get?<query>" body; "" when absent.
  std::string Get(const std::string& query);
  int Count(const std::string& path) { return std::stoi("0" + Get("what=count&path=" + path)); }
  int Uploads() { return std::stoi("0" + Get("what=uploads")); }
  std::string UploadField(int n, const std::string& field);

private:
  Options_S m_options;
  pid_t m_pid = -1;
  int m_port = 0;
};

} // namespace zvtest
