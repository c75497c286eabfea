// LocrClient_test.cpp: the locr client against the loopback stand-in, which recomputes
// every login token, takes each signature once and parses each post's multipart body:
// account checks, posts with privacy levels and coordinates, and the result codes.
#include <gtest/gtest.h>

#include "PhotoServiceStandIn.h"
#include "app/export/LocrClient_C.h"
#include "platform/WebCrypto.h"
#include "tests/support/ZvTest.h"

namespace {

using zvtest::PhotoServiceStandIn;

// Both fields go through FromUtf8, so the Latin-1 bytes used in one case below make a different
// password from the UTF-8 one.
CLocrAuth_C i_Account(const char* user, const char* password)
{
  CLocrAuth_C a;
  a.username = zqStrW_C::FromUtf8(user);
  a.password = zqStrW_C::FromUtf8(password);
  return a;
}

// Each test gets a fresh service in m_stand, a temporary directory and a small JPEG made by the
// convert tool.
class LocrClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_stand.Running());
    m_photo = (m_dir / "DSC_0042.jpg").string();
    // A 32x24 solid blue image gives the posts a real file to send and to hash.
    ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "32x24", "xc:blue", m_photo}).exitCode, 0);
  }

  PhotoServiceStandIn m_stand;
  zvtest::TempDir m_dir;
  std::string m_photo;
  // A name with a blank and '&', a password outside ASCII (hashed as UTF-8).
  CLocrAuth_C m_good = i_Account(PhotoServiceStandIn::kLocrUser, PhotoServiceStandIn::kLocrPassword);
};

// The token is the MD5 hex of two parts joined together: the MD5 hex of the UTF-8 password, then
// the signature.
TEST_F(LocrClientTest, LoginTokenIsMd5OfPasswordMd5AndSignature)
{
  // The signature is used as received, trailing line feed and all.
  EXPECT_EQ(LocrMakeLoginToken(m_good, "abc\n"),
            ZvCrypto::Md5Hex(ZvCrypto::Md5Hex("p\xC3\xA4ss w\xC3\xB6rd") + "abc\n"));
  std::string sig;
  ASSERT_TRUE(LocrGetApiSignature(m_stand.Locr(), sig));
  // The signature fetched from the service really ends in a line feed, which is why the token must
  // include it.
  EXPECT_EQ(sig.back(), '\n');
}

// GetAccount returns 0 when accepted and 7 for a wrong password, a Latin-1 password or an unknown
// name. It returns 1 when no signature arrives, and 2 when the account reply is dropped or
// malformed.
TEST_F(LocrClientTest, AccountCheckCases)
{
  struct Case_S {
    const char* name;
    const char* control;
    CLocrAuth_C account;
    int32_t code;
  } cases[] = {
      {"accepted", "", m_good, 0},
      {"wrong password", "", i_Account(PhotoServiceStandIn::kLocrUser, "pass word"), 7},
      {"password as Latin-1 is not the UTF-8 one", "", i_Account(PhotoServiceStandIn::kLocrUser, "p\xE4ss w\xF6rd"), 7},
      {"unknown name", "", i_Account("bob smith", PhotoServiceStandIn::kLocrPassword), 7},
      {"no signature", "signature=drop", m_good, 1},
      {"account check dropped", "account=drop", m_good, 2},
      {"malformed account reply", "account=malformed", m_good, 2},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty "signature=" and "account=" come first, so each case starts with both faults
    // cleared before its own control text applies.
    m_stand.Control(std::string("signature=&account=&") + c.control);
    LocrClient_C client(m_stand.Locr(), &c.account);
    EXPECT_EQ(client.GetAccount(), c.code);
  }
}

// Privacy comes from the three flags: public gives 0, friends 500, family alone 800, none 1000.
// Coordinates are the shortest text with six significant digits: -33.86786 gives -33.8679,
// -179.9999999 gives -180 and 1e-5 gives 1e-05.
TEST_F(LocrClientTest, PostSendsPartsPrivacyAndCoordinates)
{
  struct Case_S {
    uint8_t pub, friends, family;
    double lat, lon;
    const char* privacy;
    const char* latText;
    const char* lonText;
  } cases[] = {
      {1, 0, 1, 25.0478, 121.565, "0", "25.0478", "121.565"},
      {0, 1, 1, -33.86786, 151.20732, "500", "-33.8679", "151.207"},
      {0, 0, 1, 0.0, 0.0, "800", "0", "0"},
      {0, 0, 0, 1e-5, -179.9999999, "1000", "1e-05", "-180"},
  };
  int n = 0;
  for (const Case_S& c : cases) {
    SCOPED_TRACE(n);
    FlickrUploadParam_S p;
    p.is_public = c.pub;
    p.is_friend = c.friends;
    p.is_family = c.family;
    p.latitude = c.lat;
    p.longitude = c.lon;
    // Only the first post has a title and tags, so only its field list holds caption and tags.
    if (n == 0) {
      p.title = zqStrW_C(u"Harbour");
      p.tags = zqStrW_C(u"sea boats");
    }
    LocrClient_C client(m_stand.Locr(), &m_good);
    // On failure, the service's record of refused requests is printed.
    ASSERT_EQ(client.PostPhoto(m_photo, p), 0) << m_stand.Get("what=refused");
    EXPECT_EQ(m_stand.UploadField(n, "privacy"), c.privacy);
    EXPECT_EQ(m_stand.UploadField(n, "latitude"), c.latText);
    EXPECT_EQ(m_stand.UploadField(n, "longitude"), c.lonText);
    EXPECT_EQ(m_stand.UploadField(n, "photo_name"), "DSC_0042.jpg");
    EXPECT_EQ(m_stand.UploadField(n, "_filename"), "DSC_0042.jpg");
    EXPECT_EQ(m_stand.UploadField(n, "_ctype"), "image/jpeg");
    // _sha256 is the digest the service computed over the received file. Matching sha256sum of the
    // local photo shows the multipart body carried the bytes intact. cut keeps the 64 hex digits
    // and adds the line feed matched here.
    EXPECT_EQ(m_stand.UploadField(n, "_sha256") + "\n",
              zvtest::RunCapture("sha256sum '" + m_photo + "' | cut -c1-64"));
    ++n;
  }
  EXPECT_EQ(m_stand.UploadField(0, "fieldnames"),
            "auth_user_name,api_signature,auth_token,photo_name,caption,tags,privacy,latitude,longitude");
  EXPECT_EQ(m_stand.UploadField(1, "fieldnames"),
            "auth_user_name,api_signature,auth_token,photo_name,privacy,latitude,longitude");
  // Four exchanges a photo: two signatures, the account check, the post.
  EXPECT_EQ(m_stand.Count("/api/get_api_signature.php"), 8);
  // No request in the four posts was refused.
  EXPECT_EQ(m_stand.Get("what=refused"), "");
}

// PostPhoto returns 3 for a missing file and 7 for a wrong password, neither reaching the post
// request. It returns 1 when the post is refused, and 2 when the post reply is dropped or
// malformed or the second signature is missing.
TEST_F(LocrClientTest, PostFailures)
{
  struct Case_S {
    const char* name;
    const char* control;
    bool goodAccount;
    bool fileThere;
    int32_t code;
    int posts; // post requests that reached the service
  } cases[] = {
      {"missing file: nothing is sent", "", true, false, 3, 0},
      {"wrong password: no post", "", false, true, 7, 0},
      {"refused post", "post=fail", true, true, 1, 1},
      {"dropped post", "post=drop", true, true, 2, 1},
      {"malformed post reply", "post=malformed", true, true, 2, 1},
      {"no second signature", "signature=ok,drop", true, true, 2, 0},
  };
  const CLocrAuth_C bad = i_Account(PhotoServiceStandIn::kLocrUser, "nope");
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.name);
    m_stand.Control(std::string("signature=&post=&") + c.control);
    // The service's counts grow across cases, so differences from these snapshots isolate this
    // case's own requests.
    const int sigs = m_stand.Count("/api/get_api_signature.php");
    const int posts = m_stand.Count("/api/post_photo_xml.php");
    LocrClient_C client(m_stand.Locr(), c.goodAccount ? &m_good : &bad);
    EXPECT_EQ(client.PostPhoto(c.fileThere ? m_photo : (m_dir / "none.jpg").string(), FlickrUploadParam_S()), c.code);
    EXPECT_EQ(m_stand.Count("/api/post_photo_xml.php") - posts, c.posts);
    // For a missing file not even a signature is requested: nothing at all is sent.
    if (!c.fileThere)
      EXPECT_EQ(m_stand.Count("/api/get_api_signature.php"), sigs);
  }
}

// LocrCoordText gives six significant digits with no trailing zeros: 25.04781234 becomes 25.0478,
// 1234567 switches to 1.23457e+06, and 0 is "0".
TEST(LocrFormatTest, PrivacyAndShortestSixDigitCoordinates)
{
  FlickrUploadParam_S p;
  EXPECT_EQ(LocrPrivacyLevel(p), 1000);
  p.is_family = 1;
  EXPECT_EQ(LocrPrivacyLevel(p), 800);
  p.is_friend = 1;
  EXPECT_EQ(LocrPrivacyLevel(p), 500);
  p.is_public = 1;
  EXPECT_EQ(LocrPrivacyLevel(p), 0);
  EXPECT_EQ(LocrCoordText(121.565), "121.565");
  EXPECT_EQ(LocrCoordText(25.04781234), "25.0478");
  EXPECT_EQ(LocrCoordText(0.0), "0");
  EXPECT_EQ(LocrCoordText(1234567.0), "1.23457e+06");
}

} // namespace
