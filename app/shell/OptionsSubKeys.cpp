// OptionsSubKeys.cpp: the options kept in sub-keys of OptionsSetting: the four logger
// log modes, the raw data columns and the Flickr and locr accounts (Options.h).
// Headless shell layer.  Account secrets go to the secret store under the account's
// user name; a secret found in an old options file is moved there and removed from
// the file the first time the accounts are read.
#include "app/shell/Options.h"

#include <string>

#include "app/shell/OptionsKey.h"
#include "base/util/Registry.h"
#include "platform/RegStoreTree.h"
#include "platform/SecretStore.h"

namespace
{

constexpr uint32_t kAccess = kRegKeyQueryValue | kRegKeySetValue;

zqStrW_C i_SubKey(const char16_t* sub)
{
  zqStrW_C path(GetOptionsSettingKey());
  path.AppendText(u"\\");
  path.AppendText(sub);
  return path;
}

// A value of an open key by the storage rules, 0 when missing.
int32_t i_Num(CRegistry& reg, const char16_t* name)
{
  CRegEntry* e = reg.GetEntry(name);
  return e->HasValue() ? RegEntryToNumber(e) : 0;
}

zqStrW_C i_Text(CRegistry& reg, const char16_t* name)
{
  CRegEntry* e = reg.GetEntry(name);
  return e->HasValue() ? zqStrW_C(e->GetText()) : zqStrW_C();
}

void i_PutNum(CRegistry& reg, const char16_t* name, int32_t value)
{
  zqStrW_C text;
  text.Format(u"%d", value);
  reg.GetEntry(name)->SetText(text.GetText());
}

const char16_t* const kRawNames[kLogFieldCount] = {
  u"DateTime", u"Valid", u"Latitude", u"Longitude", u"Height", u"Speed", u"Heading",
  u"DSTA", u"DAGE", u"PDOP", u"HDOP", u"VDOP", u"NSAT", u"SID", u"Elevation",
  u"Azimuth", u"SNR", u"RCR", nullptr, u"Distance",
};

const DataLogOption_S kLogDefaults[kLogModeCount] = {
  {true, false, false, 5, 0, 0},
  {true, true, true, 3, 10, 5},
  {true, true, false, 5, 5, 0},
  {true, true, false, 10, 1, 0},
};

// A user name that can name a sub-key (and a secret): not empty, no '\', no control
// character.  Anything else would split or break the key path.
bool i_IsAccountName(const zqStrW_C& name)
{
  return RegIsValidKeyName(name.ToUtf8());
}

// The secret of an account: from the secret store, or from an old options file (which
// is then moved to the secret store and removed from the key).
zqStrW_C i_TakeSecret(CRegistry& reg, const char16_t* valueName, const char* kind,
                      const zqStrW_C& account)
{
  SecretStore_V& store = SecretStore::Get();
  CRegEntry* legacy = reg.GetEntry(valueName);
  if (legacy->HasValue()) {
    zqStrW_C secret(legacy->GetText());
    if (secret.IsEmpty() || store.Store(kind, account.ToUtf8(), secret.ToUtf8()))
      legacy->DeleteValue();
    return secret;
  }
  std::string secret;
  store.Lookup(kind, account.ToUtf8(), secret);
  return zqStrW_C::FromUtf8(secret);
}

// Walks the name list of an account kind and calls read(subKey, name) for each
// account whose sub-key opens.  The active name becomes the first such account when
// it is empty.
template <class F>
void i_ReadAccounts(const char16_t* listValue, const char16_t* listKey, zqStrW_C& active, F&& read)
{
  CRegistry* key = OptionsReadKey();
  if (!key)
    return;
  CRegEntry* names = key->GetEntry(listValue);
  if (!names->HasValue() || !names->HoldsMultiText())
    return;
  for (int32_t i = 0; i < names->GetMultiCount(); ++i) {
    const zqStrW_C name(names->GetMultiItem(i));
    if (!i_IsAccountName(name))
      continue;
    zqStrW_C path = i_SubKey(listKey);
    path.AppendText(u"\\");
    path.AppendStr(name);
    CRegistry sub(0);
    if (!sub.Open(path.GetText(), RegRoot::kCurrentUser, kAccess))
      continue;
    if (active.IsEmpty())
      active = name;
    read(sub, name);
  }
}

// Empties an account kind: the sub-key tree, the name list and the kind's secrets.
// Returns the emptied name list entry (null when the key cannot be written).
CRegEntry* i_ClearAccounts(const char16_t* activeValue, const char16_t* active,
                           const char16_t* listValue, const char16_t* listKey, const char* kind)
{
  SaveOptionText(activeValue, active);
  {
    CRegistry list(0);
    list.Open(i_SubKey(listKey).GetText(), RegRoot::kCurrentUser, kAccess);
    list.DeleteKey();
  }
  SecretStore::Get().RemoveAll(kind);
  CRegistry* key = OptionsWriteKey();
  if (!key)
    return nullptr;
  CRegEntry* names = key->GetEntry(listValue);
  const char16_t empty[2] = {0, 0};
  names->SetMultiText(empty, 2, false);
  return names;
}

// Adds one account: its name to the list, its sub-key, its secret.  False when the
// name cannot be a key name.
bool i_AddAccount(CRegEntry* names, const char16_t* listKey, const zqStrW_C& name,
                  CRegistry& sub)
{
  if (!i_IsAccountName(name))
    return false;
  names->SetMultiItem(names->GetMultiCount(), name.GetText());
  zqStrW_C path = i_SubKey(listKey);
  path.AppendText(u"\\");
  path.AppendStr(name);
  return sub.Open(path.GetText(), RegRoot::kCurrentUser, kAccess);
}

} // namespace

// ---- Log modes ----------------------------------------------------------------------------

void ResetGPSLogOptions(DataLogOption_S* options)
{
  for (int32_t n = 0; n < kLogModeCount; ++n)
    options[n] = kLogDefaults[n];
}

DataLogOption_S* LoadGPSLogOptionsFromReg()
{
  static DataLogOption_S s_options[kLogModeCount];
  ResetGPSLogOptions(s_options);
  for (int32_t n = 0; n < kLogModeCount; ++n) {
    zqStrW_C path;
    path.Format(u"%s\\GPSLogOptions\\%d", GetOptionsSettingKey(), n);
    CRegistry reg(0);
    if (!reg.Open(path.GetText(), RegRoot::kCurrentUser, kAccess))
      continue;
    DataLogOption_S& o = s_options[n];
    o.periodChecked = i_Num(reg, u"GPSLogPeriodChecked") != 0;
    o.distanceChecked = i_Num(reg, u"GPSLogDistanceChecked") != 0;
    o.speedChecked = i_Num(reg, u"GPSLogSpeedChecked") != 0;
    o.period = i_Num(reg, u"GPSLogPeriod");
    o.distance = i_Num(reg, u"GPSLogDistance");
    o.speed = i_Num(reg, u"GPSLogSpeed");
  }
  return s_options;
}

void SaveGPSLogOptionsToReg(const DataLogOption_S* options)
{
  if (!options)
    return;
  for (int32_t n = 0; n < kLogModeCount; ++n) {
    zqStrW_C path;
    path.Format(u"%s\\GPSLogOptions\\%d", GetOptionsSettingKey(), n);
    CRegistry reg(kRegFlagCreate);
    if (!reg.Open(path.GetText(), RegRoot::kCurrentUser, kAccess))
      continue;
    const DataLogOption_S& o = options[n];
    i_PutNum(reg, u"GPSLogPeriodChecked", o.periodChecked ? 1 : 0);
    i_PutNum(reg, u"GPSLogDistanceChecked", o.distanceChecked ? 1 : 0);
    i_PutNum(reg, u"GPSLogSpeedChecked", o.speedChecked ? 1 : 0);
    i_PutNum(reg, u"GPSLogPeriod", o.period);
    i_PutNum(reg, u"GPSLogDistance", o.distance);
    i_PutNum(reg, u"GPSLogSpeed", o.speed);
  }
}

// ---- Raw data columns -------------------------------------------------------------------

const char16_t* RawDataSettingName(int32_t entry)
{
  return entry >= 0 && entry < kLogFieldCount ? kRawNames[entry] : nullptr;
}

LogFormat_S* LoadRawDataSettingFromReg()
{
  static LogFormat_S s_setting(LogFormat_S::kPresetBasic);
  s_setting.SetPreset(LogFormat_S::kPresetAll);
  CRegistry reg(0);
  if (!reg.Open(i_SubKey(u"RawDataSetting").GetText(), RegRoot::kCurrentUser, kAccess))
    return &s_setting;
  for (int32_t i = 0; i < kLogFieldCount; ++i) {
    if (!kRawNames[i])
      continue;
    CRegEntry* e = reg.GetEntry(kRawNames[i]);
    if (e->HasValue())
      s_setting.Set(i, RegEntryToBool(e));
  }
  return &s_setting;
}

void SaveRawDataSettingToReg(const LogFormat_S& setting)
{
  CRegistry reg(kRegFlagCreate);
  if (!reg.Open(i_SubKey(u"RawDataSetting").GetText(), RegRoot::kCurrentUser, kAccess))
    return;
  for (int32_t i = 0; i < kLogFieldCount; ++i) {
    if (kRawNames[i])
      i_PutNum(reg, kRawNames[i], setting.Get(i) ? 1 : 0);
  }
}

// ---- Accounts ---------------------------------------------------------------------------

std::vector<FlickrAccount_S>* LoadFlickrAccountsFromReg(zqStrW_C& activeName)
{
  static std::vector<FlickrAccount_S> s_accounts;
  s_accounts.clear();
  activeName = LoadOptionText(u"FlickrActiveAccountName", u"");
  i_ReadAccounts(u"FlickrAccountNameList", u"FlickrAccountList", activeName,
                 [](CRegistry& sub, const zqStrW_C& name) {
                   FlickrAccount_S a;
                   a.nsid = i_Text(sub, u"FlickrAccount_nsid");
                   a.username = i_Text(sub, u"FlickrAccount_username");
                   a.fullname = i_Text(sub, u"FlickrAccount_fullname");
                   a.perms = i_Text(sub, u"FlickrAccount_perms");
                   a.token = i_TakeSecret(sub, u"FlickrAccount_token", kSecretKindFlickrToken, name);
                   a.tokenSecret = i_TakeSecret(sub, u"FlickrAccount_tokenSecret",
                                                kSecretKindFlickrTokenSecret, name);
                   s_accounts.push_back(std::move(a));
                 });
  return &s_accounts;
}

void SaveFlickrAccountsToReg(const std::vector<FlickrAccount_S>& accounts, const char16_t* activeName)
{
  CRegEntry* names = i_ClearAccounts(u"FlickrActiveAccountName", activeName, u"FlickrAccountNameList",
                                     u"FlickrAccountList", kSecretKindFlickrToken);
  if (!names)
    return;
  SecretStore::Get().RemoveAll(kSecretKindFlickrTokenSecret);
  for (const FlickrAccount_S& a : accounts) {
    CRegistry sub(kRegFlagCreate);
    if (!i_AddAccount(names, u"FlickrAccountList", a.username, sub))
      continue;
    sub.GetEntry(u"FlickrAccount_nsid")->SetText(a.nsid.GetText());
    sub.GetEntry(u"FlickrAccount_username")->SetText(a.username.GetText());
    sub.GetEntry(u"FlickrAccount_fullname")->SetText(a.fullname.GetText());
    sub.GetEntry(u"FlickrAccount_perms")->SetText(a.perms.GetText());
    if (!a.token.IsEmpty())
      SecretStore::Get().Store(kSecretKindFlickrToken, a.username.ToUtf8(), a.token.ToUtf8());
    if (!a.tokenSecret.IsEmpty())
      SecretStore::Get().Store(kSecretKindFlickrTokenSecret, a.username.ToUtf8(), a.tokenSecret.ToUtf8());
  }
}

std::vector<LocrAccount_S>* LoadLocrAccountsFromReg(zqStrW_C& activeName)
{
  static std::vector<LocrAccount_S> s_accounts;
  s_accounts.clear();
  activeName = LoadOptionText(u"LocrActiveAccountName", u"");
  i_ReadAccounts(u"LocrAccountNameList", u"LocrAccountList", activeName,
                 [](CRegistry& sub, const zqStrW_C& name) {
                   LocrAccount_S a;
                   a.username = i_Text(sub, u"LocrAccount_username");
                   a.password = i_TakeSecret(sub, u"LocrAccount_password", kSecretKindLocrPassword, name);
                   s_accounts.push_back(std::move(a));
                 });
  return &s_accounts;
}

void SaveLocrAccountsToReg(const std::vector<LocrAccount_S>& accounts, const char16_t* activeName)
{
  CRegEntry* names = i_ClearAccounts(u"LocrActiveAccountName", activeName, u"LocrAccountNameList",
                                     u"LocrAccountList", kSecretKindLocrPassword);
  if (!names)
    return;
  for (const LocrAccount_S& a : accounts) {
    CRegistry sub(kRegFlagCreate);
    if (!i_AddAccount(names, u"LocrAccountList", a.username, sub))
      continue;
    sub.GetEntry(u"LocrAccount_username")->SetText(a.username.GetText());
    if (!a.password.IsEmpty())
      SecretStore::Get().Store(kSecretKindLocrPassword, a.username.ToUtf8(), a.password.ToUtf8());
  }
}
