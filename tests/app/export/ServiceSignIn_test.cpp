// ServiceSignIn_test.cpp: the sign-in steps against the loopback stand-in: the Flickr
// verifier read from the authorisation page as a user would, the account in the options
// without its token and the token in the secret file, the same user again updated in
// place, failures storing nothing; locr accounts checked and stored (twice when given
// twice), a wrong password storing nothing; the sign-in messages.
#include <gtest/gtest.h>

#include "PhotoServiceStandIn.h"
#include "app/export/ServiceSignIn.h"
#include "app/shell/Options.h"
#include "platform/HttpRequest.h"
#include "platform/ZvPaths.h"
#include "tests/support/ZvTest.h"

namespace
{

using zvtest::PhotoServiceStandIn;

// An empty part counts as absent, so a blank token or password can never satisfy a check that
// expects it to be held.
bool Holds(const std::string& text, const std::string& part)
{
  return !part.empty() && text.find(part) != std::string::npos;
}

class ServiceSignInTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_stand.Running()); }

  // What the user reads on the authorisation page the browser shows.
  static std::string VerifierOnPage(const std::string& authUrl)
  {
    ZvHttp::HttpRequest_S page;
    page.url = authUrl;
    page.allowPlainHttp = true;
    const std::string html = ZvHttp::PerformRequest(page).body;
    const size_t at = html.find("id=\"verifier\">");
    // The marker id="verifier"> is 14 characters long, so at + 14 is the first character of the
    // code. The code runs up to the next '<'. A page without the marker gives "".
    return at == std::string::npos ? std::string() : html.substr(at + 14, html.find('<', at + 14) - at - 14);
  }
  // The options file, which takes usernames and addresses, is read as raw bytes so that later
  // checks can search it for secrets.
  static std::string OptionsFile() { return zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "user.reg"); }
  // The separate secret store, where tokens and passwords are expected to end up.
  static std::string SecretFile() { return zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "secrets"); }
  // Dereferences the loaded account list directly, so a load that returns nothing to dereference
  // cannot be used here.
  std::vector<FlickrAccount_S> Flickr(zqStrW_C& active) { return *LoadFlickrAccountsFromReg(active); }

  PhotoServiceStandIn m_stand;
};

TEST_F(ServiceSignInTest, FlickrAccountIsStoredWithItsSecretsOnlyInTheSecretStore)
{
  FlickrSignIn_C signIn(m_stand.Flickr());
  std::string authUrl, mapUrl;
  ASSERT_EQ(signIn.Begin(authUrl), 0);
  const std::string verifier = VerifierOnPage(authUrl);
  ASSERT_FALSE(verifier.empty());
  // A mistyped code is refused and stores nothing.
  EXPECT_EQ(signIn.Complete(verifier + "0", mapUrl), 1);
  zqStrW_C active;
  EXPECT_TRUE(Flickr(active).empty());

  ASSERT_EQ(signIn.Complete(verifier, mapUrl), 0);
  EXPECT_EQ(mapUrl, m_stand.Url("/12037949754%40N01/map/"));
  const std::vector<FlickrAccount_S> stored = Flickr(active);
  ASSERT_EQ(stored.size(), 1u);
  // The signed-in user becomes the active account.
  EXPECT_EQ(active.ToUtf8(), "alice");
  EXPECT_EQ(stored[0].token.ToUtf8(), signIn.Account().token.ToUtf8());
  EXPECT_EQ(stored[0].tokenSecret.ToUtf8(), signIn.Account().tokenSecret.ToUtf8());
  const std::string token = signIn.Account().token.ToUtf8(), tokenSecret = signIn.Account().tokenSecret.ToUtf8();
  EXPECT_TRUE(Holds(OptionsFile(), "alice"));
  EXPECT_FALSE(Holds(OptionsFile(), token));
  EXPECT_FALSE(Holds(OptionsFile(), tokenSecret));
  EXPECT_TRUE(Holds(SecretFile(), token));
  EXPECT_TRUE(Holds(SecretFile(), tokenSecret));
  // The request token was used up: a second exchange needs a new first step.
  EXPECT_EQ(signIn.Complete(verifier, mapUrl), 2);
}

// A different user is stored first. Two sign-ins that both come back as alice must then leave two
// entries: zoe untouched, and alice holding the second token.
TEST_F(ServiceSignInTest, FlickrSameUserAgainKeepsOneEntryWithTheNewToken)
{
  CFlickrAuth_C other;
  other.username = u"zoe";
  other.nsid = u"1@N01";
  other.token = u"zoe-token";
  SaveFlickrAccountsToReg({other}, u"zoe");
  std::string tokens[2];
  for (std::string& token : tokens) {
    FlickrSignIn_C signIn(m_stand.Flickr());
    std::string authUrl, mapUrl;
    ASSERT_EQ(signIn.Begin(authUrl), 0);
    ASSERT_EQ(signIn.Complete(VerifierOnPage(authUrl), mapUrl), 0);
    token = signIn.Account().token.ToUtf8();
  }
  ASSERT_NE(tokens[0], tokens[1]);
  zqStrW_C active;
  const std::vector<FlickrAccount_S> stored = Flickr(active);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].username.ToUtf8(), "zoe");
  EXPECT_EQ(stored[1].username.ToUtf8(), "alice");
  // Updating in place means the second sign-in's token replaces the first one instead of adding a
  // third entry.
  EXPECT_EQ(stored[1].token.ToUtf8(), tokens[1]); // not the first, revoked one
  EXPECT_EQ(active.ToUtf8(), "alice");
}

TEST_F(ServiceSignInTest, FlickrFailuresStoreNothing)
{
  std::string authUrl, mapUrl;
  FlickrSignIn_C signIn(m_stand.Flickr());
  // Complete before any Begin has no request token to exchange, so it gives 2.
  EXPECT_EQ(signIn.Complete("123-456", mapUrl), 2); // no first step
  m_stand.Control("request_token=drop");
  EXPECT_EQ(signIn.Begin(authUrl), -1);
  EXPECT_TRUE(authUrl.empty());
  ASSERT_EQ(signIn.Begin(authUrl), 0);
  // A malformed access-token reply makes Complete give -1 even though the verifier is correct.
  m_stand.Control("access_token=malformed");
  EXPECT_EQ(signIn.Complete(VerifierOnPage(authUrl), mapUrl), -1);
  FlickrService_S wrongSecret = m_stand.Flickr();
  wrongSecret.consumerSecret = "0000000000000000";
  EXPECT_EQ(FlickrSignIn_C(wrongSecret).Begin(authUrl), 1);
  zqStrW_C active;
  // None of the failures above stored an account.
  EXPECT_TRUE(Flickr(active).empty());
}

TEST_F(ServiceSignInTest, LocrAccountsAreCheckedThenStoredAtTheEnd)
{
  const zqStrW_C user = zqStrW_C::FromUtf8(PhotoServiceStandIn::kLocrUser);
  const zqStrW_C password = zqStrW_C::FromUtf8(PhotoServiceStandIn::kLocrPassword);
  EXPECT_EQ(LocrSignIn(m_stand.Locr(), user, u"wrong"), 7);
  zqStrW_C active;
  EXPECT_TRUE(LoadLocrAccountsFromReg(active)->empty());
  ASSERT_EQ(LocrSignIn(m_stand.Locr(), user, password), 0);
  ASSERT_EQ(LocrSignIn(m_stand.Locr(), user, password), 0);
  const std::vector<LocrAccount_S> stored = *LoadLocrAccountsFromReg(active);
  ASSERT_EQ(stored.size(), 2u); // given twice, listed twice
  EXPECT_EQ(stored[1].username.ToUtf8(), PhotoServiceStandIn::kLocrUser);
  EXPECT_EQ(stored[1].password.ToUtf8(), PhotoServiceStandIn::kLocrPassword);
  EXPECT_EQ(active.ToUtf8(), PhotoServiceStandIn::kLocrUser);
  // The locr password is kept out of the options file and must appear in the secret store.
  EXPECT_FALSE(Holds(OptionsFile(), PhotoServiceStandIn::kLocrPassword));
  EXPECT_TRUE(Holds(SecretFile(), PhotoServiceStandIn::kLocrPassword));

  // With the signature step dropped the sign-in fails, and the two entries stored earlier stay as
  // they were.
  m_stand.Control("signature=drop");
  EXPECT_NE(LocrSignIn(m_stand.Locr(), user, password), 0);
  EXPECT_EQ(LoadLocrAccountsFromReg(active)->size(), 2u);
}

TEST(ServiceSignInText, FlickrCodesAndTheirMessages)
{
  // Only codes 1, 2, 3 and 5 have messages. 0, -1, 7 and 100 all map to an empty text.
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Failed to do Flickr authorization!"}, {2, "Server no response!"},
      {3, "Failed to open image file!"},         {5, "Failed to get photo size from Flickr!"},
      {0, ""}, {-1, ""}, {7, ""}, {100, ""}};
  for (const auto& [code, text] : cases)
    EXPECT_EQ(FlickrErrorText(code).ToUtf8(), text) << code;
}

} // namespace
