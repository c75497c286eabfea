// Options_test.cpp: the options store: one table pins every option's name, default
// and stored form; the storage rules for numbers; the sub-key options (log modes, raw
// data columns, categories, accounts); and account secrets never reaching the
// options file.
#include "app/shell/Options.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/shell/TimeZoneList_C.h"
#include "base/util/Registry.h"
#include "platform/RegStore_C.h"
#include "platform/SecretStore.h"
#include "tests/app/shell/ShellTestUtil.h"

using shelltest::HomeTest;

namespace
{

// Read and write access for the raw keys; Stored opens with query access only.
constexpr uint32_t kRw = kRegKeyQueryValue | kRegKeySetValue;

// Opens a key of the user store directly (creating it), as another program would.
class RawKey
{
public:
  // Writes straight into the options file and bypasses the in-memory options, so the getters see a
  // change only after ReloadOptions; kRegFlagCreate makes the key path when it is missing.
  explicit RawKey(const std::u16string& sub = u"") : m_reg(kRegFlagCreate)
  {
    std::u16string path = GetOptionsSettingKey();
    if (!sub.empty())
      path += u"\\" + sub;
    EXPECT_TRUE(m_reg.Open(path.c_str(), RegRoot::kCurrentUser, kRw));
  }
  // The entry is used without a null check, both for values that exist and for ones its setters
  // then create.
  CRegEntry* Entry(const char16_t* name) { return m_reg.GetEntry(name); }

private:
  CRegistry m_reg;
};

// What is stored for a value now, read afresh from the file: "SZ:text", "none"...
std::string Stored(const std::u16string& name, const std::u16string& sub = u"")
{
  // Flags 0 do not create the key, so a missing key reads "no key"; each call opens the file
  // afresh and shows what was written, not what is held in memory.
  std::u16string path = GetOptionsSettingKey();
  if (!sub.empty())
    path += u"\\" + sub;
  CRegistry reg(0);
  if (!reg.Open(path.c_str(), RegRoot::kCurrentUser, kRegKeyQueryValue))
    return "no key";
  CRegEntry* e = reg.GetEntry(name.c_str());
  // GetEntry returns an entry even for an absent value, and that case reads "none".
  if (!e->HasValue())
    return "none";
  switch (e->GetType()) {
  case kRegTypeSz:
    return "SZ:" + zqStrW_C(e->GetText()).ToUtf8();
  case kRegTypeDword:
    return "DWORD:" + std::to_string(e->GetDword());
  case kRegTypeMultiSz: {
    // Each item is followed by '|': an empty list gives "MULTI:", and two names give
    // "MULTI:alice|bob|".
    std::string s = "MULTI:";
    for (int32_t i = 0; i < e->GetMultiCount(); ++i)
      s += zqStrW_C(e->GetMultiItem(i)).ToUtf8() + "|";
    return s;
  }
  // Any other type, binary for one, is shown by its numeric type code.
  default:
    return "type " + std::to_string(e->GetType());
  }
}

// The raw bytes of the current user's options file, searched for texts that must not be in it.
std::string UserStoreText()
{
  return zvtest::ReadFileBytes(RegStore_C::RootFile(RegRoot::kCurrentUser));
}

} // namespace

// ---- The table ------------------------------------------------------------------------

struct OptionRow_S {
  // The value name under the options key, and the name FindOptionDef looks up.
  const char16_t* name;
  int32_t def;                   // numbers and flags (getter's value when missing)
  int32_t (*get)();              // null for text options
  void (*set)(int32_t);          // null when the option has no setter
  int32_t sample;                // a value to store
  const char* stored;            // what the setter stores for sample
};

TEST_F(HomeTest, OptionTableDefaultsAndStoredForms)
{
  // GPSBaudRate has no getter and PreloadDestFile no setter, so each loop skips the half that is
  // missing; lambdas adapt the bool and uint16_t accessors to int32_t.
  static const OptionRow_S kRows[] = {
    {u"DistanceUnit", 0, LoadDistanceUnitFromReg, SaveDistanceUnitToReg, 1, "SZ:1"},
    {u"LatLongUnit", 0, LoadLatLongUnitFromReg, SaveLatLongUnitToReg, 1, "SZ:1"},
    {u"MaxDiffPhotoTime", 120, LoadMaxDiffPhotoTimeFromReg, SaveMaxDiffPhotoTimeToReg, -5, "SZ:-5"},
    {u"MaxKMZPhotoSize", 240, LoadMaxKMZPhotoSizeFromReg, SaveMaxKMZPhotoSizeToReg, 640, "SZ:640"},
    {u"GPSAutoScan", 1, [] { return int32_t(LoadGPSAutoScanFromReg()); },
     [](int32_t v) { SaveGPSAutoScanToReg(v != 0); }, 0, "SZ:0"},
    {u"GPSComPort", 2, LoadGPSComPortFromReg, SaveGPSComPortToReg, 17, "SZ:17"},
    {u"GPSBaudRate", 0, nullptr, SaveGPSBaudRateToReg, 115200, "SZ:115200"},
    {u"GPSLogMode", 0, LoadGPSLogModeFromReg, SaveGPSLogModeToReg, 3, "SZ:3"},
    {u"DisplayLanguage", 0, [] { return int32_t(LoadDisplayLanguageFromReg()); },
     [](int32_t v) { SaveDisplayLanguageToReg(uint16_t(v)); }, 1031, "SZ:1031"},
    {u"UseChinaGoogleMap", 0, [] { return int32_t(LoadUseChinaGoogleMapFromReg()); },
     [](int32_t v) { SaveUseChinaGoogleMapToReg(v != 0); }, 1, "SZ:1"},
    {u"PreloadDestFile", 0, [] { return int32_t(LoadPreloadDestFileFromReg()); }, nullptr, 0, ""},
    {u"SeparateTrackMinute", 60, LoadSeparateTrackMinuteFromReg, SaveSeparateTrackMinuteToReg, 15, "SZ:15"},
    {u"GroupPhotoDistance", 50, LoadGroupPhotoDistanceFromReg, SaveGroupPhotoDistanceToReg, 200, "SZ:200"},
    {u"ImportWizardOnStartup", 1, [] { return int32_t(LoadImportWizardOnStartupFromReg()); },
     [](int32_t v) { SaveImportWizardOnStartupToReg(v != 0); }, 0, "SZ:0"},
    {u"DaylightSaving", 0, LoadDaylightSavingFromReg, SaveDaylightSavingToReg, 1, "SZ:1"},
  };
  // Missing values give the defaults, and the table of the store agrees.
  for (const OptionRow_S& r : kRows) {
    const std::string name = zqStrW_C(r.name).ToUtf8();
    // This loop runs before any setter, on an empty store, so each getter has to give its default.
    if (r.get) {
      EXPECT_EQ(r.get(), r.def) << name;
    }
    const OptionDef_S* d = FindOptionDef(r.name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->defNumber, r.def) << name;
    // Every row here is a number or a flag, never a text option.
    EXPECT_NE(d->kind, OptionKind::kText) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(RegStore_C::RootFile(RegRoot::kCurrentUser)))
    << "a getter must not create the options file";
  // Setters store "%d" text, and getters read it back.
  for (const OptionRow_S& r : kRows) {
    if (!r.set)
      continue;
    const std::string name = zqStrW_C(r.name).ToUtf8();
    // Numbers and flags alike are stored as decimal text ("SZ:"), not as DWORD, and a negative
    // sample keeps its sign.
    r.set(r.sample);
    EXPECT_EQ(Stored(r.name), r.stored) << name;
    if (r.get) {
      EXPECT_EQ(r.get(), r.sample) << name;
    }
  }
}

TEST_F(HomeTest, TextOptionDefaultsAndStoredForms)
{
  // Nothing is stored at first, so the workspace reads empty; the space in the path is kept.
  EXPECT_EQ(LoadWorkspaceLocationFromReg().ToUtf8(), "");
  SaveWorkspaceLocationToReg(u"/data/work space");
  EXPECT_EQ(Stored(u"Workspace_Location"), "SZ:/data/work space");
  EXPECT_EQ(LoadWorkspaceLocationFromReg().ToUtf8(), "/data/work space");

  // The zone getters fall back to the system zone (TZ=UTC here).
  EXPECT_EQ(LoadPresetDispTimeZoneFromReg().ToUtf8(), "UTC");
  EXPECT_EQ(LoadPresetPhotoTimeZoneFromReg().ToUtf8(), "UTC");
  SavePresetPhotoTimeZoneToReg(u"Tokyo Standard Time");
  // A zone stored as empty still reads back as the system zone.
  SavePresetDispTimeZoneToReg(u"");
  EXPECT_EQ(Stored(u"PresetPhotoTimeZone"), "SZ:Tokyo Standard Time");
  EXPECT_EQ(LoadPresetPhotoTimeZoneFromReg().ToUtf8(), "Tokyo Standard Time");
  EXPECT_EQ(LoadPresetDispTimeZoneFromReg().ToUtf8(), "UTC"); // stored empty: system zone

  // With no DefaultCategory values stored, the five built-in names come back in this order.
  const std::vector<std::string> builtIn{"Venues", "Restaurants", "Hotels", "Transportation", "Others"};
  std::vector<std::string> got;
  for (const zqStrW_C& c : LoadDefaultCategoriesFromReg())
    got.push_back(c.ToUtf8());
  EXPECT_EQ(got, builtIn);
}

TEST_F(HomeTest, ViewOptionsAreInTheTableWithTheirDefaults)
{
  struct { const char16_t* name; int32_t def; } rows[] = {
    {u"AppViewOptions_ShowCalibPoint", 0},
    {u"AppViewOptions_ShowExternalPOI", 1},
    {u"AppViewOptions_ShowPOIInfoTip", 0},
  };
  for (auto& r : rows) {
    const OptionDef_S* d = FindOptionDef(r.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, OptionKind::kFlag);
    EXPECT_EQ(d->defNumber, r.def);
  }
  int32_t count = 0;
  const OptionDef_S* table = GetOptionTable(&count);
  // More than the 15 rows above, so the table also holds options the first test does not name.
  ASSERT_GT(count, 20);
  EXPECT_EQ(FindOptionDef(u"distanceunit"), FindOptionDef(u"DistanceUnit")); // ignoring case
  EXPECT_EQ(FindOptionDef(u"NoSuchOption"), nullptr);
  // No option in the table counts as a secret name, while the two account secrets below do.
  for (int32_t i = 0; i < count; ++i)
    EXPECT_FALSE(IsSecretOptionName(table[i].name));
  EXPECT_TRUE(IsSecretOptionName(u"LocrAccount_password"));
  EXPECT_TRUE(IsSecretOptionName(u"FlickrAccount_token"));
}

// ---- Storage rules ------------------------------------------------------------------

TEST_F(HomeTest, NumbersAreReadByTheStorageRules)
{
  // Each case writes DistanceUnit raw in one form: text reads as blanks, an optional sign, then
  // leading digits; a multi-string reads 0; two binary bytes holding the UTF-16 digit 7 read 7.
  struct Case_S { const char* what; void (*put)(CRegEntry*); int32_t want; };
  static const Case_S kCases[] = {
    {"DWORD 1", [](CRegEntry* e) { e->SetDwordValue(1); }, 1},
    {"text 1 then a letter", [](CRegEntry* e) { e->SetText(u"1x"); }, 1},
    {"blanks and sign", [](CRegEntry* e) { e->SetText(u"  -12 "); }, -12},
    {"letters only", [](CRegEntry* e) { e->SetText(u"abc"); }, 0},
    {"empty text", [](CRegEntry* e) { e->SetText(u""); }, 0},
    {"multi-string", [](CRegEntry* e) { e->SetMultiItem(0, u"1"); }, 0},
    {"binary digits", [](CRegEntry* e) { e->SetBinary(u"7", 2); }, 7},
  };
  for (const Case_S& c : kCases) {
    {
      RawKey key;
      // The key is closed at the end of this scope, before ReloadOptions reads the file.
      c.put(key.Entry(u"DistanceUnit"));
    }
    ReloadOptions();
    EXPECT_EQ(LoadDistanceUnitFromReg(), c.want) << c.what;
    // The value is deleted after each case, so the next case starts with DistanceUnit absent.
    RawKey key;
    key.Entry(u"DistanceUnit")->DeleteValue();
  }
}

TEST_F(HomeTest, TextThatIsNotANumberReadsZeroNotTheDefault)
{
  {
    RawKey key;
    key.Entry(u"MaxKMZPhotoSize")->SetText(u"big");
    key.Entry(u"DisplayLanguage")->SetText(u"66567"); // 1031 + 65536
  }
  ReloadOptions();
  // Text with no digits reads 0, not the default 240: any stored value wins over the default.
  EXPECT_EQ(LoadMaxKMZPhotoSizeFromReg(), 0);
  // Only the low 16 bits are kept: 66567 - 65536 = 1031.
  EXPECT_EQ(LoadDisplayLanguageFromReg(), 1031);
}

TEST_F(HomeTest, UnitSettersAlsoSetTheProgramsCurrentUnits)
{
  // The current units belong to the whole process, so they are set to 0 before and after the test.
  SetAppUnits(0, 0);
  SaveDistanceUnitToReg(1);
  SaveLatLongUnitToReg(1);
  EXPECT_EQ(GetAppDistanceUnit(), 1);
  EXPECT_EQ(GetAppLatLongUnit(), 1);
  SetAppUnits(0, 0);
}

TEST_F(HomeTest, OptionsAreServedFromMemoryUntilReloaded)
{
  SaveGPSComPortToReg(4);
  {
    RawKey key; // another program changes the file behind our back
    key.Entry(u"GPSComPort")->SetText(u"9");
  }
  // The getter still gives the value held in memory from before the raw write, until ReloadOptions
  // reads the file again.
  EXPECT_EQ(LoadGPSComPortFromReg(), 4);
  ReloadOptions();
  EXPECT_EQ(LoadGPSComPortFromReg(), 9);
}

// ---- Sub-keys -----------------------------------------------------------------------

TEST_F(HomeTest, LogModesKeepDefaultsOnlyWhereTheirSubKeyIsMissing)
{
  // Defaults per log mode, by index: mode 1 has all three checks on with 3, 10 and 5, and mode 3
  // has a period of 10.
  const DataLogOption_S* o = LoadGPSLogOptionsFromReg();
  EXPECT_TRUE(o[1].periodChecked && o[1].distanceChecked && o[1].speedChecked);
  EXPECT_EQ(o[1].period, 3);
  EXPECT_EQ(o[1].distance, 10);
  EXPECT_EQ(o[1].speed, 5);
  EXPECT_EQ(o[3].period, 10);
  {
    // One value makes mode 1's sub-key; every value still missing in it then reads 0 or false,
    // while modes with no sub-key keep their defaults.
    RawKey mode1(u"GPSLogOptions\\1");
    mode1.Entry(u"GPSLogPeriod")->SetText(u"7");
  }
  o = LoadGPSLogOptionsFromReg();
  EXPECT_FALSE(o[1].periodChecked || o[1].distanceChecked || o[1].speedChecked);
  EXPECT_EQ(o[1].period, 7);
  EXPECT_EQ(o[1].distance, 0);
  EXPECT_EQ(o[1].speed, 0);
  EXPECT_TRUE(o[0].periodChecked);
  EXPECT_EQ(o[0].period, 5);
  EXPECT_EQ(o[2].distance, 5);
  EXPECT_EQ(o[3].distance, 1);

  DataLogOption_S mine[kLogModeCount];
  // ResetGPSLogOptions fills in the defaults, so this save also writes mode 1's period of 3 back
  // over the 7.
  ResetGPSLogOptions(mine);
  mine[2].speed = 42;
  mine[2].speedChecked = true;
  SaveGPSLogOptionsToReg(mine);
  EXPECT_EQ(Stored(u"GPSLogSpeed", u"GPSLogOptions\\2"), "SZ:42");
  EXPECT_EQ(Stored(u"GPSLogSpeedChecked", u"GPSLogOptions\\2"), "SZ:1");
  o = LoadGPSLogOptionsFromReg();
  EXPECT_EQ(o[1].period, 3);
  EXPECT_EQ(o[2].speed, 42);
}

TEST_F(HomeTest, RawDataColumnsStartFromEveryColumnButDistance)
{
  // With nothing stored, every column except Distance is on.
  LogFormat_S* s = LoadRawDataSettingFromReg();
  for (int i = 0; i < kLogFieldCount; ++i)
    EXPECT_EQ(s->Get(i), i != kLogDistance) << i;
  {
    RawKey raw(u"RawDataSetting");
    // A sub-key that holds only Distance turns it on and leaves the rest on: a missing column
    // keeps its default here, unlike the log modes.
    raw.Entry(u"Distance")->SetText(u"1");
  }
  s = LoadRawDataSettingFromReg();
  for (int i = 0; i < kLogFieldCount; ++i)
    EXPECT_TRUE(s->Get(i)) << i;

  // From the empty preset only Speed and Millisecond are set, and the save writes "1" or "0" for
  // each named column.
  LogFormat_S none(LogFormat_S::kPresetNone);
  none.Set(kLogSpeed, true);
  none.Set(kLogMillisecond, true);
  SaveRawDataSettingToReg(none);
  EXPECT_EQ(Stored(u"Speed", u"RawDataSetting"), "SZ:1");
  EXPECT_EQ(Stored(u"DateTime", u"RawDataSetting"), "SZ:0");
  // Millisecond has no value name, so the save cannot write it.
  EXPECT_EQ(RawDataSettingName(kLogMillisecond), nullptr);
  s = LoadRawDataSettingFromReg();
  EXPECT_TRUE(s->Get(kLogSpeed));
  EXPECT_FALSE(s->Get(kLogUtc));
  EXPECT_TRUE(s->Get(kLogMillisecond)); // never stored: stays as preset 2 has it
}

TEST_F(HomeTest, CategoriesNeedAllFiveElseTheBuiltInFive)
{
  {
    // Only DefaultCategory0 to 3 are written; with four of the five, the built-in list is used.
    RawKey key;
    for (int n = 0; n < 4; ++n)
      key.Entry(zqStrW_C(std::u16string(u"DefaultCategory") + char16_t(u'0' + n)).GetText())->SetText(u"Mine");
  }
  ReloadOptions();
  EXPECT_EQ(LoadDefaultCategoriesFromReg()[0].ToUtf8(), "Venues");
  {
    RawKey key;
    // DefaultCategory4 completes the set, so the five stored names replace the built-in ones.
    key.Entry(u"DefaultCategory4")->SetText(u"Fifth");
  }
  ReloadOptions();
  const auto& cats = LoadDefaultCategoriesFromReg();
  ASSERT_EQ(cats.size(), 5u);
  EXPECT_EQ(cats[0].ToUtf8(), "Mine");
  EXPECT_EQ(cats[4].ToUtf8(), "Fifth");
}

// ---- Accounts and secrets ------------------------------------------------------------

namespace
{

FlickrAccount_S Flickr(const char16_t* user, const char16_t* token)
{
  // The non-secret fields are fixed so that the round trip can check them.
  FlickrAccount_S a;
  a.nsid = u"12345@N00";
  a.username = user;
  a.fullname = u"Full Name";
  a.token = token;
  a.perms = u"write";
  return a;
}

LocrAccount_S Locr(const char16_t* user, const char16_t* password)
{
  LocrAccount_S a;
  a.username = user;
  a.password = password;
  return a;
}

} // namespace

TEST_F(HomeTest, AccountsRoundTripWithSecretsOnlyInTheSecretStore)
{
  // bob is the active Flickr account; the Locr save passes an empty active name.
  SaveFlickrAccountsToReg({Flickr(u"alice", u"tok-SECRET-1"), Flickr(u"bob", u"tok-SECRET-2")}, u"bob");
  SaveLocrAccountsToReg({Locr(u"carol", u"pw-SECRET-3")}, u"");

  const std::string store = UserStoreText();
  EXPECT_EQ(store.find("SECRET"), std::string::npos) << store;
  EXPECT_EQ(store.find("FlickrAccount_token"), std::string::npos);
  EXPECT_EQ(store.find("LocrAccount_password"), std::string::npos);
  // The names go in a multi-string list, and each account's other fields go in a sub-key under
  // FlickrAccountList named after it.
  EXPECT_EQ(Stored(u"FlickrAccountNameList"), "MULTI:alice|bob|");
  EXPECT_EQ(Stored(u"FlickrAccount_perms", u"FlickrAccountList\\alice"), "SZ:write");

  // Tests never reach a keyring: the secrets are in the private file.
  const auto secrets = SecretStore::FallbackFile();
  // The fallback file holds the secrets as plain text, so it must be for its owner alone (0600).
  struct stat st {};
  ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(zvtest::ReadFileBytes(secrets).find("tok-SECRET-2"), std::string::npos);

  // After a reload the accounts come back in their saved order, with their secrets taken from the
  // secret store.
  ReloadOptions();
  zqStrW_C active;
  std::vector<FlickrAccount_S>* f = LoadFlickrAccountsFromReg(active);
  ASSERT_EQ(f->size(), 2u);
  EXPECT_EQ(active.ToUtf8(), "bob");
  EXPECT_EQ((*f)[0].username.ToUtf8(), "alice");
  EXPECT_EQ((*f)[0].token.ToUtf8(), "tok-SECRET-1");
  EXPECT_EQ((*f)[1].token.ToUtf8(), "tok-SECRET-2");
  EXPECT_EQ((*f)[1].nsid.ToUtf8(), "12345@N00");

  std::vector<LocrAccount_S>* l = LoadLocrAccountsFromReg(active);
  ASSERT_EQ(l->size(), 1u);
  EXPECT_EQ(active.ToUtf8(), "carol"); // empty active name: the first account
  EXPECT_EQ((*l)[0].password.ToUtf8(), "pw-SECRET-3");
}

TEST_F(HomeTest, SavingAnEmptyAccountListRemovesAccountsAndTheirSecrets)
{
  SaveFlickrAccountsToReg({Flickr(u"alice", u"tok-1")}, u"alice");
  // An empty list leaves an empty name list, removes the FlickrAccountList sub-key and deletes
  // alice's token.
  SaveFlickrAccountsToReg({}, u"");
  EXPECT_EQ(Stored(u"FlickrAccountNameList"), "MULTI:");
  CRegistry list(0);
  EXPECT_FALSE(CRegistry::CanOpenKey((std::u16string(GetOptionsSettingKey()) + u"\\FlickrAccountList").c_str(),
                                     RegRoot::kCurrentUser));
  std::string secret;
  EXPECT_FALSE(SecretStore::Get().Lookup(kSecretKindFlickrToken, "alice", secret));
  zqStrW_C active;
  EXPECT_TRUE(LoadFlickrAccountsFromReg(active)->empty());
  EXPECT_TRUE(active.IsEmpty());
}

TEST_F(HomeTest, AccountWhoseSubKeyIsMissingIsLeftOut)
{
  // Deleting account one's sub-key leaves its name in the list; after the reload that account is
  // skipped and the active name, saved empty, falls to the first account left.
  SaveLocrAccountsToReg({Locr(u"one", u"p1"), Locr(u"two", u"p2")}, u"");
  {
    CRegistry sub(0);
    sub.Open((std::u16string(GetOptionsSettingKey()) + u"\\LocrAccountList\\one").c_str(),
             RegRoot::kCurrentUser, kRw);
    sub.DeleteKey();
  }
  ReloadOptions();
  zqStrW_C active;
  std::vector<LocrAccount_S>* l = LoadLocrAccountsFromReg(active);
  ASSERT_EQ(l->size(), 1u);
  EXPECT_EQ((*l)[0].username.ToUtf8(), "two");
  EXPECT_EQ(active.ToUtf8(), "two");
}

TEST_F(HomeTest, AccountNamesThatWouldSplitTheKeyAreNotStored)
{
  // A backslash would open a deeper key and an empty name no key at all, so both of those accounts
  // are left out.
  SaveLocrAccountsToReg({Locr(u"a\\b", u"p1"), Locr(u"", u"p2"), Locr(u"ok", u"p3")}, u"");
  EXPECT_EQ(Stored(u"LocrAccountNameList"), "MULTI:ok|");
  zqStrW_C active;
  EXPECT_EQ(LoadLocrAccountsFromReg(active)->size(), 1u);
}

TEST_F(HomeTest, SecretInAnOldOptionsFileMovesToTheSecretStore)
{
  {
    // Writes an account as an older options file held it, with the token as a plain value in the
    // account's sub-key.
    RawKey key;
    key.Entry(u"FlickrAccountNameList")->SetMultiItem(0, u"old");
    RawKey sub(u"FlickrAccountList\\old");
    sub.Entry(u"FlickrAccount_username")->SetText(u"old");
    sub.Entry(u"FlickrAccount_token")->SetText(u"legacy-TOKEN");
  }
  ASSERT_NE(UserStoreText().find("legacy-TOKEN"), std::string::npos);
  // The reload moves the token into the secret store and off the options file, and the account
  // still reads it.
  ReloadOptions();
  zqStrW_C active;
  std::vector<FlickrAccount_S>* f = LoadFlickrAccountsFromReg(active);
  ASSERT_EQ(f->size(), 1u);
  EXPECT_EQ((*f)[0].token.ToUtf8(), "legacy-TOKEN");
  EXPECT_EQ(UserStoreText().find("legacy-TOKEN"), std::string::npos);
  std::string secret;
  EXPECT_TRUE(SecretStore::Get().Lookup(kSecretKindFlickrToken, "old", secret));
  EXPECT_EQ(secret, "legacy-TOKEN");
}

TEST_F(HomeTest, SecretNamesAreNeverWrittenAsPlainOptions)
{
  // SaveOptionText refuses a secret name, so no value is made and the text never reaches the file.
  SaveOptionText(u"LocrAccount_password", u"pw");
  EXPECT_FALSE(HasOptionValue(u"LocrAccount_password"));
  EXPECT_EQ(UserStoreText().find("pw"), std::string::npos);
}
