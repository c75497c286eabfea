// PhotoServiceStandIn.cpp: the photo service stand-in as a child process. Test-only.
#include "PhotoServiceStandIn.h"

#include "app/export/OAuth1.h"
#include "app/shell/Options.h"
#include "platform/HttpRequest.h"
#include "tests/support/ZvTest.h"

namespace zvtest {

PhotoServiceStandIn::PhotoServiceStandIn(const Options_S& options) : m_options(options)
{
  std::vector<std::string> argv = {"/usr/bin/python3", "-u", TestDataPath("app/export/photo_service_standin.py").string(),
                                   "--key", options.key, "--secret", options.secret, "--locr-user", kLocrUser,
                                   "--locr-password", kLocrPassword};
  if (!options.keepFiles.empty())
    argv.insert(argv.end(), {"--keep-files", options.keepFiles});
  std::string line;
  m_pid = SpawnReadingFirstLine(argv, line);
  // The child's first line has the form "PORT n". rfind with position 0 is a starts-with test, and
  // substr(5) skips the five characters of "PORT ". If the spawn fails or the line differs, m_port
  // stays 0 and Running() reports false.
  if (m_pid > 0 && line.rfind("PORT ", 0) == 0)
    m_port = std::stoi(line.substr(5));
}

PhotoServiceStandIn::~PhotoServiceStandIn()
{
  // m_pid is -1 when the constructor's spawn did not give a positive pid.
  StopChild(m_pid);
}

std::string PhotoServiceStandIn::Url(const std::string& path) const
{
  // Every address is on the loopback interface over plain http. Url("") is the site root that the
  // locr and Flickr site settings point at.
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

FlickrService_S PhotoServiceStandIn::Flickr() const
{
  FlickrService_S s;
  s.consumerKey = m_options.key;
  s.consumerSecret = m_options.secret;
  s.restUrl = Url("/services/rest/");
  s.uploadUrl = Url("/services/upload/");
  s.siteUrl = Url("");
  return s;
}

// Writes all four service address options, so code that builds its services from the settings
// reaches this child instead of the built-in defaults.
void PhotoServiceStandIn::PointSettingsHere() const
{
  const FlickrService_S f = Flickr();
  SaveOptionText(u"FlickrRestAddress", zqStrW_C::FromUtf8(f.restUrl).GetText());
  SaveOptionText(u"FlickrUploadAddress", zqStrW_C::FromUtf8(f.uploadUrl).GetText());
  SaveOptionText(u"FlickrSiteAddress", zqStrW_C::FromUtf8(f.siteUrl).GetText());
  SaveOptionText(u"LocrSiteAddress", zqStrW_C::FromUtf8(Url("")).GetText());
}

LocrService_S PhotoServiceStandIn::Locr() const
{
  return LocrService_S{Url("")};
}

std::string PhotoServiceStandIn::Get(const std::string& query)
{
  ZvHttp::HttpRequest_S r;
  r.url = Url("/_get?" + query);
  r.allowPlainHttp = true;
  const ZvHttp::HttpReply_S reply = ZvHttp::PerformRequest(r);
  // A status other than 200 gives "". Count and Uploads prefix "0" to the body, so that case reads
  // as 0.
  return reply.status == 200 ? reply.body : std::string();
}

void PhotoServiceStandIn::Control(const std::string& query)
{
  ZvHttp::HttpRequest_S r;
  r.url = Url("/_control?" + query);
  r.allowPlainHttp = true;
  ZvHttp::PerformRequest(r);
}

std::string PhotoServiceStandIn::UploadField(int n, const std::string& field)
{
  // The field name is percent-encoded because it travels inside the query string.
  return Get("what=upload&n=" + std::to_string(n) + "&field=" + ZvOAuth::PercentEncode(field));
}

CFlickrAuth_C PhotoServiceStandIn::SignIn()
{
  CFlickrAuth_C account;
  FlickrRequestToken_S request;
  if (FlickrGetRequestToken(Flickr(), request) != 0)
    return account;
  const std::string verifier = Get("what=verifier&token=" + request.token);
  FlickrGetAccessToken(Flickr(), request, verifier, account);
  return account;
}

} // namespace zvtest
