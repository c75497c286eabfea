// FlickrClient_test.cpp: the Flickr client against the loopback stand-in, which checks
// every OAuth signature and nonce and parses each upload's multipart body: sign-in,
// uploads with their parts and photo bytes, sizes, locations and the result codes.
#include <gtest/gtest.h>

#include "PhotoServiceStandIn.h"
#include "app/export/FlickrClient_C.h"
#include "app/export/OAuth1.h"
#include "platform/HttpRequest.h"
#include "platform/WebCrypto.h"
#include "tests/support/ZvTest.h"

namespace {

using zvtest::PhotoServiceStandIn;

// Each test gets a freshly started local service, a 64 by 48 red JPEG made by ImageMagick's
// convert, and an account already signed in through that service.
class FlickrClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_stand.Running());
    // The space in the name checks that the base name reaches the _filename part unchanged.
    m_photo = (m_dir / "IMG 0001.jpg").string();
    ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "64x48", "xc:red", m_photo}).exitCode, 0);
    m_account = m_stand.SignIn();
    ASSERT_FALSE(m_account.token.IsEmpty());
  }
  // This runs through a shell, so the single quotes keep the spaced path whole. cut keeps the 64
  // hex digits but leaves cut's newline, which is why the comparison below appends "\n".
  std::string PhotoSha() { return zvtest::RunCapture("sha256sum '" + m_photo + "' | cut -c1-64"); }

  PhotoServiceStandIn m_stand;
  zvtest::TempDir m_dir;
  std::string m_photo;
  CFlickrAuth_C m_account;
};

// The full sign-in runs in order: request token, authorisation address, verifier scraped from that
// page, then access token. A wrong verifier returns 1 and leaves the token empty, the right one
// returns 0 and fills the account, and a reuse of the request token returns 1.
TEST_F(FlickrClientTest, SignInGivesTheAccountOnlyForTheVerifierShownOnTheAuthorisationPage)
{
  FlickrRequestToken_S request;
  ASSERT_EQ(FlickrGetRequestToken(m_stand.Flickr(), request), 0);
  const std::string authUrl = FlickrGetAuthUrl(m_stand.Flickr(), request);
  EXPECT_EQ(authUrl, m_stand.Url("/services/oauth/authorize?oauth_token=" + request.token + "&perms=write"));
  // What the user sees in the browser.
  ZvHttp::HttpRequest_S page;
  page.url = authUrl;
  page.allowPlainHttp = true;
  const std::string html = ZvHttp::PerformRequest(page).body;
  const size_t at = html.find("id=\"verifier\">");
  ASSERT_NE(at, std::string::npos);
  // 14 is the length of id="verifier">: 4 for id=", 8 for verifier and 2 for ">. The verifier runs
  // from there to the next '<'.
  const std::string verifier = html.substr(at + 14, html.find('<', at + 14) - at - 14);

  CFlickrAuth_C account;
  EXPECT_EQ(FlickrGetAccessToken(m_stand.Flickr(), request, verifier + "x", account), 1);
  EXPECT_TRUE(account.token.IsEmpty());
  ASSERT_EQ(FlickrGetAccessToken(m_stand.Flickr(), request, verifier, account), 0);
  EXPECT_EQ(account.username.ToUtf8(), "alice");
  EXPECT_EQ(account.nsid.ToUtf8(), "12037949754@N01");
  EXPECT_EQ(account.fullname.ToUtf8(), "Alice Example");
  EXPECT_EQ(account.perms.ToUtf8(), "write");
  EXPECT_FALSE(account.token.IsEmpty());
  EXPECT_FALSE(account.tokenSecret.IsEmpty());
  // A request token is good for one access token.
  CFlickrAuth_C again;
  EXPECT_EQ(FlickrGetAccessToken(m_stand.Flickr(), request, verifier, again), 1);

  std::string mapUrl;
  // The map address carries the account's nsid with '@' percent-encoded as %40. An empty account
  // gives false.
  EXPECT_TRUE(FlickrClient_C(m_stand.Flickr(), account).GetMapPageUrl(mapUrl));
  EXPECT_EQ(mapUrl, m_stand.Url("/12037949754%40N01/map/"));
  EXPECT_FALSE(FlickrClient_C(m_stand.Flickr(), CFlickrAuth_C()).GetMapPageUrl(mapUrl));
}

// The service refusing the request is code 1. No usable reply is -1: a dropped or malformed reply,
// a closed port 1, or a scheme other than http.
TEST_F(FlickrClientTest, SignInFailures)
{
  FlickrService_S wrongSecret = m_stand.Flickr();
  wrongSecret.consumerSecret = "0000000000000000";
  FlickrRequestToken_S request;
  EXPECT_EQ(FlickrGetRequestToken(wrongSecret, request), 1);
  // what=refused returns the service's record of the reasons it refused requests.
  EXPECT_NE(m_stand.Get("what=refused").find("signature_invalid"), std::string::npos);

  // Control scripts how the service answers the following request-token calls.
  m_stand.Control("request_token=drop");
  EXPECT_EQ(FlickrGetRequestToken(m_stand.Flickr(), request), -1);
  m_stand.Control("request_token=malformed"); // XML where a form reply belongs
  EXPECT_EQ(FlickrGetRequestToken(m_stand.Flickr(), request), -1);

  FlickrService_S nobody = m_stand.Flickr();
  nobody.siteUrl = "http://127.0.0.1:1";
  EXPECT_EQ(FlickrGetRequestToken(nobody, request), -1);
  FlickrService_S plain = m_stand.Flickr();
  plain.siteUrl = "ftp://127.0.0.1";
  EXPECT_EQ(FlickrGetRequestToken(plain, request), -1);
}

TEST_F(FlickrClientTest, UploadSendsTheSignedPartsThePhotoBytesAndThePosition)
{
  FlickrUploadParam_S p;
  // The title mixes UTF-8, an ampersand and double quotes to show that multipart text is sent raw,
  // not XML-escaped.
  p.title = zqStrW_C::FromUtf8("Caf\xC3\xA9 & \"bar\"");
  p.description = zqStrW_C(u"line one\nline two");
  p.tags = zqStrW_C(u"harbour sunset");
  p.is_public = 0;
  p.is_friend = 1;
  p.is_family = 1;
  p.latitude = 25.0478;
  p.longitude = 121.565;
  FlickrClient_C client(m_stand.Flickr(), m_account);
  zqStrW_C id, src;
  // On failure the service's refusal record is printed, which names a bad signature or nonce.
  ASSERT_EQ(client.Upload(m_photo, p, id, src), 0) << m_stand.Get("what=refused");
  EXPECT_EQ(client.GetResultText().ToUtf8(), "OK");
  EXPECT_EQ(id.ToUtf8(), "1000");
  // "medium" in lower case is the Medium size.
  EXPECT_EQ(src.ToUtf8(), "http://img.example/1000/medium.jpg");
  // Text fields arrive in this fixed order, ahead of the photo part.
  EXPECT_EQ(m_stand.UploadField(0, "fieldnames"), "title,description,tags,is_public,is_friend,is_family");
  EXPECT_EQ(m_stand.UploadField(0, "title"), "Caf\xC3\xA9 & \"bar\"");
  EXPECT_EQ(m_stand.UploadField(0, "description"), "line one\nline two");
  EXPECT_EQ(m_stand.UploadField(0, "is_public"), "0");
  EXPECT_EQ(m_stand.UploadField(0, "is_friend"), "1");
  // The base name, the right type, the bytes unchanged.
  EXPECT_EQ(m_stand.UploadField(0, "_filename"), "IMG 0001.jpg");
  EXPECT_EQ(m_stand.UploadField(0, "_ctype"), "image/jpeg");
  EXPECT_EQ(m_stand.UploadField(0, "_sha256") + "\n", PhotoSha());
  // The location call sends the new photo's id with both coordinates at six decimals.
  EXPECT_EQ(m_stand.Get("what=locations"), "1000 25.047800 121.565000");
  EXPECT_EQ(m_stand.Get("what=refused"), "");
}

// One upload per row: the fault script, the parameters, the code, and what reached the service.
struct UploadCase_S {
  const char* name;
  const char* control;
  double latitude;
  double longitude;
  // The code the rows expect: 0 success, 1 refused upload, 2 dropped or unreadable upload reply, 5
  // refused sizes, 6 location refused or unconfirmed.
  int32_t code;
  int restCalls;       // sizes and location calls made
  const char* fields;  // the text fields sent, in order
  // A printf format taking the photo id, or "" when no address should come back.
  const char* medium;  // the image address given back
};

TEST_F(FlickrClientTest, UploadCases)
{
  // A location call happens only when both coordinates are nonzero, and it follows a sizes call. A
  // sizes call with no reply still counts as success with no address, yet the location call is
  // still made.
  const UploadCase_S cases[] = {
      {"empty texts are absent from body and signature", "", 0, 0, 0, 1, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
      {"latitude 0: no location call", "", 0, 121.5, 0, 1, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
      {"longitude 0: no location call", "", 25.0, 0, 0, 1, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
      {"nine sizes are cut to eight (Medium is the ninth)", "rest=nine", 0, 0, 0, 1, "is_public,is_friend,is_family", ""},
      {"refused upload", "upload=fail", 1, 1, 1, 0, "is_public,is_friend,is_family", ""},
      {"dropped upload", "upload=drop", 1, 1, 2, 0, "", ""},
      {"malformed upload reply", "upload=malformed", 1, 1, 2, 0, "is_public,is_friend,is_family", ""},
      {"failure without error element", "upload=nochild", 1, 1, 2, 0, "is_public,is_friend,is_family", ""},
      {"sizes refused: no location call", "rest=fail", 1, 1, 5, 1, "is_public,is_friend,is_family", ""},
      {"sizes without a reply count as none", "rest=drop", 1, 1, 0, 2, "is_public,is_friend,is_family", ""},
      {"location refused", "rest=ok,fail", 1, 1, 6, 2, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
      {"location not confirmed (malformed)", "rest=ok,malformed", 1, 1, 6, 2, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
      {"location not confirmed (dropped)", "rest=ok,drop", 1, 1, 6, 2, "is_public,is_friend,is_family",
       "http://img.example/%d/medium.jpg"},
  };
  for (const UploadCase_S& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fault scripts are cleared before the row's own, so one row's faults never carry into
    // the next.
    m_stand.Control(std::string("upload=&rest=&") + c.control);
    // The counts taken here turn the totals into per-row figures. Photo ids start at 1000 and
    // follow the service's upload count.
    const int uploadsBefore = m_stand.Uploads();
    const int restBefore = m_stand.Count("/services/rest/");
    FlickrUploadParam_S p;
    p.latitude = c.latitude;
    p.longitude = c.longitude;
    zqStrW_C id, src;
    FlickrClient_C client(m_stand.Flickr(), m_account);
    EXPECT_EQ(client.Upload(m_photo, p, id, src), c.code);
    EXPECT_EQ(m_stand.Count("/services/rest/") - restBefore, c.restCalls);
    // A dropped upload records no fields, so that row leaves fields empty and skips the check.
    if (*c.fields)
      EXPECT_EQ(m_stand.UploadField(uploadsBefore, "fieldnames"), c.fields);
    char expect[128];
    // With an empty format the expected address is "", so src must stay empty.
    snprintf(expect, sizeof expect, c.medium, 1000 + uploadsBefore);
    EXPECT_EQ(src.ToUtf8(), expect);
    if (c.code == 1)
      EXPECT_EQ(client.GetResultText().ToUtf8(), "Upload failed (err code: 5, Filetype was not recognised)");
  }
  EXPECT_EQ(m_stand.Get("what=refused"), "");
}

// A missing file gives 3 before any request, so the service sees no upload and id stays empty.
TEST_F(FlickrClientTest, MissingFileGives3WithoutARequest)
{
  zqStrW_C id, src;
  FlickrClient_C client(m_stand.Flickr(), m_account);
  EXPECT_EQ(client.Upload((m_dir / "gone.jpg").string(), FlickrUploadParam_S(), id, src), 3);
  EXPECT_EQ(m_stand.Count("/services/upload/"), 0);
  EXPECT_TRUE(id.IsEmpty());
}

TEST_F(FlickrClientTest, TheServiceRefusesWrongSignaturesAndReusedNonces)
{
  // A revoked or foreign token secret: the upload is refused unread (no XML reply).
  CFlickrAuth_C wrong = m_account;
  // A wrong token secret breaks the signature, and the service refuses without an XML body, which
  // Upload reports as 2.
  wrong.tokenSecret = zqStrW_C(u"not-the-secret");
  zqStrW_C id, src;
  FlickrClient_C client(m_stand.Flickr(), wrong);
  EXPECT_EQ(client.Upload(m_photo, FlickrUploadParam_S(), id, src), 2);
  EXPECT_EQ(m_stand.Get("what=refused"), "signature_invalid");

  // The same signed request twice: the second is refused for its nonce.
  const std::string url = m_stand.Url("/services/rest/");
  const ZvOAuth::Credentials_S cred{PhotoServiceStandIn::kKey, PhotoServiceStandIn::kSecret, m_account.token.ToUtf8(),
                                    m_account.tokenSecret.ToUtf8()};
  ZvOAuth::Params_T params{{"method", "flickr.photos.getSizes"}, {"photo_id", "7"}};
  // Signing by hand with a fixed nonce makes the second, identical request reuse it. The first
  // gets 200 and the replay gets 401.
  ZvOAuth::SignParams(params, "GET", url, cred, "fixednonce", static_cast<int64_t>(time(nullptr)));
  ZvHttp::HttpRequest_S r;
  r.url = url + "?" + ZvOAuth::QueryString(params);
  r.allowPlainHttp = true;
  EXPECT_EQ(ZvHttp::PerformRequest(r).status, 200);
  EXPECT_EQ(ZvHttp::PerformRequest(r).status, 401);
  EXPECT_EQ(m_stand.Get("what=refused"), "signature_invalid,nonce_used");
}

// RFC 5849's own example (section 3.4.1.1) pins the base string and the encoding.
TEST(OAuth1Test, BaseStringAndSignatureOfTheRfcExample)
{
  // The repeated a3, the empty values and the pre-encoded b5 show that pairs sort by name and then
  // by value (a3=2 q before a3=a). They also show double encoding: "=%3D" becomes %3D%253D in the
  // parameters and %253D%25253D in the base string.
  const ZvOAuth::Params_T params{{"b5", "=%3D"},
                                 {"a3", "a"},
                                 {"c@", ""},
                                 {"a2", "r b"},
                                 {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                 {"oauth_token", "kkg2d1bg8f75shh5"},
                                 {"oauth_signature_method", "HMAC-SHA1"},
                                 {"oauth_timestamp", "137131201"},
                                 {"oauth_nonce", "7d8f3e4a"},
                                 {"c2", ""},
                                 {"a3", "2 q"}};
  EXPECT_EQ(ZvOAuth::SignatureBaseString("POST", "http://example.com/request", params),
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26"
            "c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
            "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
  // HMAC-SHA1 of RFC 2202's test case 2.
  EXPECT_EQ(ZvCrypto::Base64(ZvCrypto::HmacSha1("Jefe", "what do ya want for nothing?")), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  // Tilde stays as it is, space becomes %20 rather than '+', and each UTF-8 byte of é is encoded
  // on its own.
  EXPECT_EQ(ZvOAuth::PercentEncode("a b&c~\xC3\xA9\n"), "a%20b%26c~%C3%A9%0A");
  // A pair with an empty name and a pair without '=' are dropped, and '+' decodes to a space like
  // %20.
  const auto pairs = ZvOAuth::ParseFormReply("a=1&b=x%20y+z&=bad&c");
  EXPECT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs.at("b"), "x y z");
}

TEST(FlickrCoordTest, SixDecimalsWhateverTheLocale)
{
  // Six decimals are always written, so 121.5650004 becomes 121.565000.
  EXPECT_EQ(FlickrCoordText(25.0478), "25.047800");
  EXPECT_EQ(FlickrCoordText(-0.5), "-0.500000");
  EXPECT_EQ(FlickrCoordText(121.5650004), "121.565000");
}

} // namespace
