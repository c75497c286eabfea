// ServiceSettings_test.cpp: the service addresses come from the user's option, else the
// built-in https defaults; a stand-in named by an option is reached over plain http.
#include <gtest/gtest.h>

#include "PhotoServiceStandIn.h"
#include "app/shell/Options.h"
#include "app/shell/ProgramData.h"

namespace {

TEST(ServiceSettingsTest, OptionsElseHttpsDefaults)
{
  const FlickrService_S def = FlickrService_S::FromSettings();
  EXPECT_EQ(def.restUrl, "https://api.flickr.com/services/rest/");
  EXPECT_EQ(def.uploadUrl, "https://up.flickr.com/services/upload/");
  EXPECT_EQ(def.siteUrl, "https://www.flickr.com");
  EXPECT_EQ(LocrService_S::FromSettings().siteUrl, "https://www.locr.com");
  EXPECT_EQ(def.consumerKey, kDefaultFlickrApiKey);

  SaveOptionText(u"FlickrSiteAddress", u"https://flickr.example/");
  SaveOptionText(u"LocrSiteAddress", u"https://locr.example");
  SaveOptionText(u"FlickrUploadAddress", u"https://up.example/services/upload/");
  EXPECT_EQ(FlickrService_S::FromSettings().siteUrl, "https://flickr.example");
  EXPECT_EQ(FlickrService_S::FromSettings().uploadUrl, "https://up.example/services/upload/");
  EXPECT_EQ(LocrService_S::FromSettings().siteUrl, "https://locr.example");
  // An emptied option falls back to the default.
  SaveOptionText(u"LocrSiteAddress", u"");
  EXPECT_EQ(LocrService_S::FromSettings().siteUrl, "https://www.locr.com");
}

TEST(ServiceSettingsTest, AStandInNamedByTheOptionsIsReached)
{
  zvtest::PhotoServiceStandIn stand;
  ASSERT_TRUE(stand.Running());
  SaveOptionText(u"LocrSiteAddress", zqStrW_C::FromUtf8(stand.Url("")).GetText());
  CLocrAuth_C account;
  account.username = zqStrW_C::FromUtf8(zvtest::PhotoServiceStandIn::kLocrUser);
  account.password = zqStrW_C::FromUtf8(zvtest::PhotoServiceStandIn::kLocrPassword);
  EXPECT_EQ(LocrClient_C(LocrService_S::FromSettings(), &account).GetAccount(), 0);
}

} // namespace
