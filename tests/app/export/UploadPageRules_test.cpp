// UploadPageRules_test.cpp: the upload pages' window-free rules: the thumbnail fit, the
// shared edit fields of a selection, privacy bytes, defaults written once per queue,
// and how a signed-in Flickr account joins the stored list (token secret in the secret
// store, the same user again updated in place).
#include <gtest/gtest.h>

#include "app/export/UploadPageRules.h"
#include "app/shell/Options.h"
#include "platform/SecretStore.h"
#include "platform/ZvPaths.h"
#include "tests/support/ZvTest.h"

namespace {

// The cell is 120x90. The fitted box keeps the photo's aspect, and the spare room is split on the
// other axis. For example, 160x90 scales by 0.75 to 120x67, leaving y = 11. A zero or negative
// side gives an all-zero box.
TEST(ThumbnailFitTest, FitsInsideTheCellCentredOnTheFreeAxis)
{
  struct Case_S {
    int32_t w, h;
    ThumbnailFit_S fit;
  } cases[] = {
      {100, 75, {0, 0, 120, 90}},  // both scales 1.2: the whole cell
      {75, 100, {26, 0, 67, 89}},  // single-precision 0.9 is slightly below: 89, not 90
      {160, 90, {0, 11, 120, 67}},
      {120, 90, {0, 0, 120, 90}},
      {1, 1000, {59, 0, 0, 90}},
      {0, 100, {0, 0, 0, 0}}, // no thumbnail: a white cell
      {100, -5, {0, 0, 0, 0}},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const ThumbnailFit_S f = FitThumbnail(c.w, c.h);
    EXPECT_EQ(f.x, c.fit.x);
    EXPECT_EQ(f.y, c.fit.y);
    EXPECT_EQ(f.width, c.fit.width);
    EXPECT_EQ(f.height, c.fit.height);
  }
}

// Builds an item whose title, description and tags become edit fields 0, 1 and 2.
FlickrUploadParam_S i_Param(const char16_t* title, const char16_t* description = u"", const char16_t* tags = u"")
{
  FlickrUploadParam_S p;
  p.title = zqStrW_C(title);
  p.description = zqStrW_C(description);
  p.tags = zqStrW_C(tags);
  return p;
}

// A field shows the value when all non-empty values agree; an empty item does not break agreement.
// Differing values, case included, leave it blank, unchecked and disabled. Checks appear only with
// two or more items, and with one or none the field stays enabled.
TEST(UpdateEditFieldsTest, ShowsWhatTheSelectedItemsShare)
{
  struct Case_S {
    const char* name;
    std::vector<FlickrUploadParam_S> items;
    const char* title;
    bool showChecks;
    bool titleChecked;
    bool titleEnabled;
  } cases[] = {
      {"A and A", {i_Param(u"A"), i_Param(u"A")}, "A", true, true, true},
      {"A and B", {i_Param(u"A"), i_Param(u"B")}, "", true, false, false},
      {"A and empty", {i_Param(u"A"), i_Param(u"")}, "A", true, true, true},
      {"empty and A", {i_Param(u""), i_Param(u"A")}, "A", true, true, true},
      {"A, A, A", {i_Param(u"A"), i_Param(u"A"), i_Param(u"A")}, "A", true, true, true},
      {"A, B, A: differing stays differing", {i_Param(u"A"), i_Param(u"B"), i_Param(u"A")}, "", true, false, false},
      {"a and A: case counts", {i_Param(u"a"), i_Param(u"A")}, "", true, false, false},
      {"one item", {i_Param(u"Solo", u"d", u"t")}, "Solo", false, false, true},
      {"none", {}, "", false, false, true},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const FlickrUploadParam_S*> selected;
    for (const FlickrUploadParam_S& p : c.items)
      selected.push_back(&p);
    const EditFields_S f = UpdateEditFields(selected);
    EXPECT_EQ(f.text[0].ToUtf8(), c.title);
    EXPECT_EQ(f.showChecks, c.showChecks);
    EXPECT_EQ(f.checked[0], c.titleChecked);
    EXPECT_EQ(f.enabled[0], c.titleEnabled);
    // The other two fields are judged on their own.
    EXPECT_TRUE(f.enabled[1]);
  }
  // The fields are judged separately: the shared title is checked, the differing description is
  // unchecked and disabled, and the shared tags are shown.
  const FlickrUploadParam_S a = i_Param(u"T", u"one", u"x"), b = i_Param(u"T", u"two", u"x");
  const EditFields_S f = UpdateEditFields({&a, &b});
  EXPECT_TRUE(f.checked[0]);
  EXPECT_FALSE(f.checked[1]);
  EXPECT_FALSE(f.enabled[1]);
  EXPECT_EQ(f.text[2].ToUtf8(), "x");
}

TEST(UpdateEditFieldsTest, LeavingAnEditWritesEverySelectedItem)
{
  FlickrUploadParam_S a, b, c;
  // AssignEditField writes the text into that field of the listed items only, so b stays empty.
  AssignEditField({&a, &c}, 0, zqStrW_C(u"Shared"));
  AssignEditField({&a}, 2, zqStrW_C(u"tag"));
  EXPECT_EQ(a.title.ToUtf8(), "Shared");
  EXPECT_TRUE(b.title.IsEmpty());
  EXPECT_EQ(c.title.ToUtf8(), "Shared");
  EXPECT_EQ(a.tags.ToUtf8(), "tag");
}

TEST(UploadPrivacyTest, PageChoicesGiveTheirBytes)
{
  struct Case_S {
    UploadPrivacy_S got;
    uint8_t pub, fr, fa;
  } cases[] = {
      {FlickrPagePrivacy(true, true, true), 1, 0, 0}, // Public ignores the kept box states
      {FlickrPagePrivacy(false, true, false), 0, 1, 0},
      {FlickrPagePrivacy(false, false, false), 0, 0, 0},
      {LocrPagePrivacy(LocrPrivacyChoice::kPublic), 1, 0, 0},
      {LocrPagePrivacy(LocrPrivacyChoice::kPrivate), 0, 0, 0},
      {LocrPagePrivacy(LocrPrivacyChoice::kFriends), 0, 1, 0},
      {LocrPagePrivacy(LocrPrivacyChoice::kFamily), 0, 0, 1},
  };
  for (const Case_S& c : cases) {
    EXPECT_EQ(c.got.is_public, c.pub);
    EXPECT_EQ(c.got.is_friend, c.fr);
    EXPECT_EQ(c.got.is_family, c.fa);
  }
  // The default size choice is 1280 pixels, and the last choice is -1, meaning full size.
  EXPECT_EQ(kPhotoSizeChoices[kDefaultPhotoSizeChoice].maxEdge, 1280);
  EXPECT_EQ(kPhotoSizeChoices.back().maxEdge, -1);
}

// Always reports a position and never writes a copy, so only the queue's defaults are under test.
class FixedPhoto_C : public UploadPhoto_V
{
public:
  zqStrW_C GetFileName() const override { return zqStrW_C(u"IMG_1.jpg"); }
  zqStrW_C GetName() const override { return zqStrW_C(u"Harbour"); }
  bool GetPlacemarkPosition(double& lat, double& lon) const override
  {
    lat = 1.5;
    lon = 2.5;
    return true;
  }
  bool SaveResizedCopy(const std::string&, int32_t) const override { return false; }
  void SetFlickrInfo(const zqStrW_C&, const zqStrW_C&) override {}
};

TEST(UploadQueueTest, DefaultsAreWrittenOncePerQueueSoBackKeepsEdits)
{
  FixedPhoto_C photo;
  UploadQueue_C queue;
  // The same photo may appear twice, and each entry gets its own param, so editing item 1 leaves
  // item 0 alone.
  queue.Rebuild({&photo, &photo});
  queue.WriteDefaultsOnce();
  EXPECT_EQ(queue.Items()[0].param.title.ToUtf8(), "IMG_1.jpg");
  EXPECT_EQ(queue.Items()[0].param.description.ToUtf8(), "Harbour");
  EXPECT_EQ(queue.Items()[0].param.latitude, 1.5);
  queue.Items()[1].param.title = zqStrW_C(u"Edited");
  queue.WriteDefaultsOnce(); // the page shown again (Back from the account page)
  EXPECT_EQ(queue.Items()[1].param.title.ToUtf8(), "Edited");
  queue.Rebuild({&photo}); // back on the selection page and Next: a new queue
  EXPECT_TRUE(queue.Items()[0].param.title.IsEmpty());
  queue.WriteDefaultsOnce();
  EXPECT_EQ(queue.Items()[0].param.title.ToUtf8(), "IMG_1.jpg");
}

// Only the user name, token and token secret vary between accounts; nsid and perms are fixed.
CFlickrAuth_C i_Flickr(const char16_t* user, const char* token, const char* secret)
{
  CFlickrAuth_C a;
  a.nsid = zqStrW_C(u"1@N01");
  a.username = zqStrW_C(user);
  a.token = zqStrW_C::FromUtf8(token);
  a.tokenSecret = zqStrW_C::FromUtf8(secret);
  a.perms = zqStrW_C(u"write");
  return a;
}

TEST(FlickrAccountStoreTest, SameUserAgainIsUpdatedInPlaceWithSecretsInTheSecretStore)
{
  zqStrW_C active;
  std::vector<CFlickrAuth_C> list = *LoadFlickrAccountsFromReg(active);
  AddOrUpdateFlickrAccount(list, i_Flickr(u"alice", "tok-first-1111", "sec-first-2222"));
  AddOrUpdateFlickrAccount(list, i_Flickr(u"carol", "tok-carol-3333", "sec-carol-4444"));
  // Saving with carol active and then reloading means the update below works on accounts read back
  // from storage.
  SaveFlickrAccountsToReg(list, u"carol");
  list = *LoadFlickrAccountsFromReg(active);
  // The same user again returns the existing index, 0, and replaces that account's token and
  // secret instead of appending.
  EXPECT_EQ(AddOrUpdateFlickrAccount(list, i_Flickr(u"alice", "tok-second-5555", "sec-second-6666")), 0u);
  SaveFlickrAccountsToReg(list, u"alice");

  const std::vector<CFlickrAuth_C> back = *LoadFlickrAccountsFromReg(active);
  ASSERT_EQ(back.size(), 2u);
  // The active account is the name passed to the last save.
  EXPECT_EQ(active.ToUtf8(), "alice");
  EXPECT_EQ(back[0].username.ToUtf8(), "alice");
  EXPECT_EQ(back[0].token.ToUtf8(), "tok-second-5555");
  EXPECT_EQ(back[0].tokenSecret.ToUtf8(), "sec-second-6666");
  EXPECT_EQ(back[1].tokenSecret.ToUtf8(), "sec-carol-4444");

  // Nothing secret outside the secret store: no file under the program's home but the
  // store's own file holds a token or token secret, and the replaced ones are gone.
  const std::filesystem::path home = std::getenv("ZELVORAN_HOME");
  const std::filesystem::path secretFile = ZvPaths::ConfigDir() / "secrets";
  std::string others;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file() && e.path() != secretFile)
      others += zvtest::ReadFileBytes(e.path());
  EXPECT_NE(others.find("alice"), std::string::npos); // the options file lists the account
  const std::string secrets = zvtest::ReadFileBytes(secretFile);
  for (const char* s : {"tok-second-5555", "sec-second-6666", "sec-carol-4444"}) {
    EXPECT_EQ(others.find(s), std::string::npos) << s;
    EXPECT_NE(secrets.find(s), std::string::npos) << s;
  }
  // The replaced "first" token and secret must no longer be in the secret store.
  EXPECT_EQ(secrets.find("first"), std::string::npos);
  // The file backend is expected, so secretFile is the one place tokens may appear.
  EXPECT_STREQ(SecretStore::Get().BackendName(), "file");
}

} // namespace
