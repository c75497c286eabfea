// Options.cpp: the options store's table, its in-memory key and the plain options
// (Options.h).  Headless shell layer.  The OptionsSetting key is opened once per
// process and per store file; getters read that copy, setters write through it.
// A getter never creates the key (so a look at the options leaves no file behind);
// the first setter does.
#include "app/shell/Options.h"

#include <filesystem>
#include <memory>

#include "app/shell/OptionsKey.h"
#include "app/shell/TimeZoneList_C.h"
#include "base/util/Registry.h"
#include "base/zqSys/zqSys.h"
#include "platform/RegStore_C.h"

namespace
{

// The per-user key of every plain option, under the current-user root; i_ReadKey and i_WriteKey
// both open it with kAccess.
constexpr const char16_t* kOptionsKey = u"Software\\Vornix Applications\\Zelvoran\\OptionsSetting";
// Used only by LoadBundleText, under the local-machine root and with query access alone.
constexpr const char16_t* kBundleKey = u"Software\\Vornix Applications\\Zelvoran\\Bundle";
// Query and set together, so the one cached key serves getters and setters alike without being
// opened again.
constexpr uint32_t kAccess = kRegKeyQueryValue | kRegKeySetValue;

// Names, stored forms and defaults of every plain option.
const OptionDef_S kOptions[] = {
  {u"Workspace_Location", OptionKind::kText, 0, u""},
  {u"DistanceUnit", OptionKind::kNumber, 0, u""},
  {u"LatLongUnit", OptionKind::kNumber, 0, u""},
  {u"PresetDispTimeZone", OptionKind::kTimeZone, 0, u""},
  {u"PresetPhotoTimeZone", OptionKind::kTimeZone, 0, u""},
  {u"MaxDiffPhotoTime", OptionKind::kNumber, 120, u""},
  {u"MaxKMZPhotoSize", OptionKind::kNumber, 240, u""},
  {u"GPSAutoScan", OptionKind::kFlag, 1, u""},
  {u"GPSComPort", OptionKind::kNumber, 2, u""},
  {u"GPSBaudRate", OptionKind::kNumber, 0, u""},
  {u"GPSLogMode", OptionKind::kNumber, 0, u""},
  {u"DisplayLanguage", OptionKind::kLanguage, 0, u""},
  {u"UseChinaGoogleMap", OptionKind::kFlag, 0, u""},
  {u"MapKeySignupURL", OptionKind::kText, 0, u"https://operations.osmfoundation.org/policies/tiles/"},
  {u"PreloadDestFile", OptionKind::kFlag, 0, u""},
  {u"FlickrActiveAccountName", OptionKind::kText, 0, u""},
  {u"LocrActiveAccountName", OptionKind::kText, 0, u""},
  {u"DefaultCategory0", OptionKind::kText, 0, u"Venues"},
  {u"DefaultCategory1", OptionKind::kText, 0, u"Restaurants"},
  {u"DefaultCategory2", OptionKind::kText, 0, u"Hotels"},
  {u"DefaultCategory3", OptionKind::kText, 0, u"Transportation"},
  {u"DefaultCategory4", OptionKind::kText, 0, u"Others"},
  {u"SeparateTrackMinute", OptionKind::kNumber, 60, u""},
  {u"GroupPhotoDistance", OptionKind::kNumber, 50, u""},
  {u"ImportWizardOnStartup", OptionKind::kFlag, 1, u""},
  {u"DaylightSaving", OptionKind::kNumber, 0, u""},
  {u"AppViewOptions_ShowCalibPoint", OptionKind::kFlag, 0, u""},
  {u"AppViewOptions_ShowExternalPOI", OptionKind::kFlag, 1, u""},
  {u"AppViewOptions_ShowPOIInfoTip", OptionKind::kFlag, 0, u""},
  {u"FlickrRestAddress", OptionKind::kText, 0, u"https://api.flickr.com/services/rest/"},
  {u"FlickrUploadAddress", OptionKind::kText, 0, u"https://up.flickr.com/services/upload/"},
  {u"FlickrSiteAddress", OptionKind::kText, 0, u"https://www.flickr.com"},
  {u"LocrSiteAddress", OptionKind::kText, 0, u"https://www.locr.com"},
  {u"AgpsUrl", OptionKind::kText, 0, u"http://agps.kelmora.example/ftp_folder/AGPS/MTK7d.BIN"},
};

// The process's copy of the OptionsSetting key, for one store file.
struct i_Cache_S {
  // The user store file the key was opened on; i_Cache compares it with the current one on every
  // call.
  std::filesystem::path storeFile;
  std::unique_ptr<CRegistry> key; // null: not open (the key did not exist)
  // True once an open was attempted, so a missing key is looked for once rather than by every
  // getter; cleared by ReloadOptions and by a change of store file.
  bool tried = false;
};

// Returns the single cache, first emptying it when RegStore_C::RootFile names a different user
// file than the one the key belongs to, so a key opened on one file is never read or written after
// the store has moved to another.
i_Cache_S& i_Cache()
{
  static i_Cache_S s_cache;
  const std::filesystem::path file = RegStore_C::RootFile(RegRoot::kCurrentUser);
  if (s_cache.storeFile != file) {
    s_cache.key.reset();
    s_cache.tried = false;
    s_cache.storeFile = file;
  }
  return s_cache;
}

// The open key for reading; null when it does not exist.
CRegistry* i_ReadKey()
{
  i_Cache_S& c = i_Cache();
  // Only one open per cache state: after a failed open, tried keeps later getters from trying
  // again.
  if (!c.key && !c.tried) {
    c.tried = true;
    // Flags 0, without kRegFlagCreate, so reading never creates the key.
    auto reg = std::make_unique<CRegistry>(0);
    if (reg->Open(kOptionsKey, RegRoot::kCurrentUser, kAccess))
      c.key = std::move(reg);
  }
  // A key that was missing may have been made since by another process; look again
  // at the next setter, not at every getter.
  return c.key.get();
}

// The open key for writing, created when missing.
CRegistry* i_WriteKey()
{
  i_Cache_S& c = i_Cache();
  // A key already open, whether opened by a getter or created here, is reused as it is.
  if (c.key)
    return c.key.get();
  auto reg = std::make_unique<CRegistry>(kRegFlagCreate);
  // On failure nothing is cached and tried is left unchanged, so the next setter tries to create
  // the key again.
  if (!reg->Open(kOptionsKey, RegRoot::kCurrentUser, kAccess))
    return nullptr;
  c.key = std::move(reg);
  // Keeps the cache consistent with a successful read open.
  c.tried = true;
  return c.key.get();
}

bool i_IsBlank(char16_t c)
{
  // A space, or the range tab through carriage return: tab, line feed, vertical tab, form feed and
  // carriage return.
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Blanks, an optional sign, then the leading decimal digits; wraps in 32 bits.
int32_t i_ParseDecimal(const char16_t* s)
{
  // A null text reads as 0, the same as a text with no digits.
  if (!s)
    return 0;
  while (i_IsBlank(*s))
    ++s;
  bool negative = false;
  // At most one sign is taken: "+-5" stops at the second sign and gives 0.
  if (*s == u'+' || *s == u'-')
    negative = *s++ == u'-';
  // Unsigned, so overflow wraps rather than being undefined: "4294967295" gives the bit pattern of
  // -1, and "-3" gives 0 - 3 cast back to -3.
  uint32_t v = 0;
  // Stops at the first non-digit: " -12ab" gives -12.
  for (; *s >= u'0' && *s <= u'9'; ++s)
    v = v * 10u + static_cast<uint32_t>(*s - u'0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

// The program's current units; written only by the two unit setters and SetAppUnits, never by the
// getters, and 0 until one of them runs.
int32_t g_appDistanceUnit = 0;
int32_t g_appLatLongUnit = 0;

} // namespace

// The same cached key the getters here read, for option code outside this file; null when the key
// does not exist.
CRegistry* OptionsReadKey()
{
  return i_ReadKey();
}

// Creates the key on first use, as the setters here do; null when it can be neither opened nor
// created.
CRegistry* OptionsWriteKey()
{
  return i_WriteKey();
}

const OptionDef_S* GetOptionTable(int32_t* count)
{
  // count may be null when only the table is wanted.
  if (count)
    *count = static_cast<int32_t>(std::size(kOptions));
  return kOptions;
}

const OptionDef_S* FindOptionDef(const char16_t* name)
{
  // Linear search; the first match wins, and a name outside the table, such as a secret name,
  // gives null.
  for (const OptionDef_S& d : kOptions)
    if (SysWcsEqual(d.name, name, true))
      return &d;
  return nullptr;
}

bool IsSecretOptionName(const char16_t* name)
{
  // None of these names is in kOptions; SaveOptionText checks them before anything is written.
  return SysWcsEqual(name, u"FlickrAccount_token", true) ||
         SysWcsEqual(name, u"FlickrAccount_tokenSecret", true) ||
         SysWcsEqual(name, u"LocrAccount_password", true);
}

const char16_t* GetOptionsSettingKey()
{
  return kOptionsKey;
}

const char16_t* GetBundleKey()
{
  return kBundleKey;
}

int32_t RegEntryToNumber(CRegEntry* entry)
{
  if (!entry)
    return 0;
  // Text "120" and DWORD 120 both give 120.
  switch (entry->GetType()) {
  case kRegTypeSz:
  case kRegTypeBinary:
    // Binary entries are read through their text form as well.
    return i_ParseDecimal(entry->GetText());
  case kRegTypeDword:
    // The stored bits as they are: 0xFFFFFFFF gives -1.
    return static_cast<int32_t>(entry->GetDword());
  default:
    return 0;
  }
}

bool RegEntryToBool(CRegEntry* entry)
{
  return RegEntryToNumber(entry) != 0;
}

CRegEntry* FindOptionEntry(const char16_t* name)
{
  // Reading never creates the key, so with no key every value is missing and callers fall back to
  // their defaults.
  CRegistry* key = i_ReadKey();
  if (!key)
    return nullptr;
  CRegEntry* e = key->GetEntry(name);
  // An entry without a value counts as missing, so callers use their default rather than an empty
  // read.
  return e->HasValue() ? e : nullptr;
}

bool HasOptionValue(const char16_t* name)
{
  return FindOptionEntry(name) != nullptr;
}

int32_t LoadOptionNumber(const char16_t* name, int32_t def)
{
  CRegEntry* e = FindOptionEntry(name);
  // Only a missing value gives def; a stored text without digits gives 0, not def.
  return e ? RegEntryToNumber(e) : def;
}

void SaveOptionNumber(const char16_t* name, int32_t value)
{
  zqStrW_C text;
  // Stored as decimal text, -5 as "-5", which RegEntryToNumber reads back through its text path;
  // going through SaveOptionText also applies the secret-name rule.
  text.Format(u"%d", value);
  SaveOptionText(name, text.GetText());
}

zqStrW_C LoadOptionText(const char16_t* name, const char16_t* def)
{
  CRegEntry* e = FindOptionEntry(name);
  // A stored empty text is returned as empty; def is used only when the value is missing.
  return e ? zqStrW_C(e->GetText()) : zqStrW_C(def);
}

void SaveOptionText(const char16_t* name, const char16_t* text)
{
  if (IsSecretOptionName(name))
    return; // secrets have no place in the options file
  // When the key can be neither opened nor created the value is dropped with no report; a null
  // text is stored as empty.
  if (CRegistry* key = i_WriteKey())
    key->GetEntry(name)->SetText(text ? text : u"");
}

void ReloadOptions()
{
  // Goes through i_Cache so a change of store file is also seen; clearing tried makes the next
  // getter open the key again and find a key created since.
  i_Cache_S& c = i_Cache();
  c.key.reset();
  c.tried = false;
}

// ---- Named options ------------------------------------------------------------------------

namespace
{

int32_t i_Num(const char16_t* name)
{
  // A name outside the table defaults to 0.
  const OptionDef_S* d = FindOptionDef(name);
  return LoadOptionNumber(name, d ? d->defNumber : 0);
}

zqStrW_C i_ZoneName(const char16_t* name)
{
  // Missing and empty both give the system zone's standard name, which is returned but not stored.
  zqStrW_C v = LoadOptionText(name, u"");
  if (v.IsEmpty())
    v = zqStrW_C(std::u16string_view(GetSystemTimeZoneStdName()));
  return v;
}

} // namespace

zqStrW_C LoadWorkspaceLocationFromReg() { return LoadOptionText(u"Workspace_Location", u""); }
void SaveWorkspaceLocationToReg(const char16_t* folder) { SaveOptionText(u"Workspace_Location", folder); }

int32_t LoadDistanceUnitFromReg() { return i_Num(u"DistanceUnit"); }
void SaveDistanceUnitToReg(int32_t unit)
{
  SaveOptionNumber(u"DistanceUnit", unit);
  // The current unit changes even when the store write was dropped, since SaveOptionNumber reports
  // nothing.
  g_appDistanceUnit = unit;
}

int32_t LoadLatLongUnitFromReg() { return i_Num(u"LatLongUnit"); }
void SaveLatLongUnitToReg(int32_t unit)
{
  SaveOptionNumber(u"LatLongUnit", unit);
  g_appLatLongUnit = unit;
}

zqStrW_C LoadPresetDispTimeZoneFromReg() { return i_ZoneName(u"PresetDispTimeZone"); }
void SavePresetDispTimeZoneToReg(const char16_t* n) { SaveOptionText(u"PresetDispTimeZone", n); }
zqStrW_C LoadPresetPhotoTimeZoneFromReg() { return i_ZoneName(u"PresetPhotoTimeZone"); }
void SavePresetPhotoTimeZoneToReg(const char16_t* n) { SaveOptionText(u"PresetPhotoTimeZone", n); }

int32_t LoadMaxDiffPhotoTimeFromReg() { return i_Num(u"MaxDiffPhotoTime"); }
void SaveMaxDiffPhotoTimeToReg(int32_t v) { SaveOptionNumber(u"MaxDiffPhotoTime", v); }
int32_t LoadMaxKMZPhotoSizeFromReg() { return i_Num(u"MaxKMZPhotoSize"); }
void SaveMaxKMZPhotoSizeToReg(int32_t v) { SaveOptionNumber(u"MaxKMZPhotoSize", v); }
bool LoadGPSAutoScanFromReg() { return i_Num(u"GPSAutoScan") != 0; }
void SaveGPSAutoScanToReg(bool on) { SaveOptionNumber(u"GPSAutoScan", on ? 1 : 0); }
int32_t LoadGPSComPortFromReg() { return i_Num(u"GPSComPort"); }
void SaveGPSComPortToReg(int32_t v) { SaveOptionNumber(u"GPSComPort", v); }
// AgpsUrl is in kOptions, so the default is that entry's defText.
zqStrW_C LoadAgpsUrlFromReg() { return LoadOptionText(u"AgpsUrl", FindOptionDef(u"AgpsUrl")->defText); }
void SaveAgpsUrlToReg(const char16_t* url) { SaveOptionText(u"AgpsUrl", url); }
void SaveGPSBaudRateToReg(int32_t v) { SaveOptionNumber(u"GPSBaudRate", v); }
int32_t LoadGPSLogModeFromReg() { return i_Num(u"GPSLogMode"); }
void SaveGPSLogModeToReg(int32_t v) { SaveOptionNumber(u"GPSLogMode", v); }

uint16_t LoadDisplayLanguageFromReg()
{
  // Only the low 16 bits count: a stored 66569 gives 1033, -1 gives 65535, and a stored 0 stays 0.
  return static_cast<uint16_t>(static_cast<uint32_t>(i_Num(u"DisplayLanguage")) & 0xFFFFu);
}
// The uint16 widens without sign, so the stored number is always 0 through 65535.
void SaveDisplayLanguageToReg(uint16_t id) { SaveOptionNumber(u"DisplayLanguage", id); }

bool LoadUseChinaGoogleMapFromReg() { return i_Num(u"UseChinaGoogleMap") != 0; }
void SaveUseChinaGoogleMapToReg(bool on) { SaveOptionNumber(u"UseChinaGoogleMap", on ? 1 : 0); }
bool LoadPreloadDestFileFromReg() { return i_Num(u"PreloadDestFile") != 0; }
int32_t LoadSeparateTrackMinuteFromReg() { return i_Num(u"SeparateTrackMinute"); }
void SaveSeparateTrackMinuteToReg(int32_t v) { SaveOptionNumber(u"SeparateTrackMinute", v); }
int32_t LoadGroupPhotoDistanceFromReg() { return i_Num(u"GroupPhotoDistance"); }
void SaveGroupPhotoDistanceToReg(int32_t v) { SaveOptionNumber(u"GroupPhotoDistance", v); }
bool LoadImportWizardOnStartupFromReg() { return i_Num(u"ImportWizardOnStartup") != 0; }
void SaveImportWizardOnStartupToReg(bool on) { SaveOptionNumber(u"ImportWizardOnStartup", on ? 1 : 0); }
int32_t LoadDaylightSavingFromReg() { return i_Num(u"DaylightSaving"); }
void SaveDaylightSavingToReg(int32_t v) { SaveOptionNumber(u"DaylightSaving", v); }

const std::vector<zqStrW_C>& LoadDefaultCategoriesFromReg()
{
  // One vector for the process, cleared and refilled on each call; a reference kept from an
  // earlier call sees the new contents.
  static std::vector<zqStrW_C> s_categories;
  s_categories.clear();
  for (int32_t n = 0; n < 5; ++n) {
    zqStrW_C name;
    // Builds DefaultCategory0 through DefaultCategory4, the five names in kOptions.
    name.Format(u"%s%d", u"DefaultCategory", n);
    if (CRegEntry* e = FindOptionEntry(name.GetText()))
      s_categories.emplace_back(e->GetText());
  }
  // All or nothing: with four stored and one missing, the result is the five built-in names, never
  // a mix.
  if (s_categories.size() != 5) {
    s_categories.clear();
    for (int32_t n = 0; n < 5; ++n) {
      zqStrW_C name;
      name.Format(u"%s%d", u"DefaultCategory", n);
      // Each of the five names is in kOptions, so FindOptionDef finds an entry here.
      s_categories.emplace_back(FindOptionDef(name.GetText())->defText);
    }
  }
  return s_categories;
}

int32_t GetAppDistanceUnit() { return g_appDistanceUnit; }
int32_t GetAppLatLongUnit() { return g_appLatLongUnit; }
// Memory only; nothing is written to the store.
void SetAppUnits(int32_t distanceUnit, int32_t latLongUnit)
{
  g_appDistanceUnit = distanceUnit;
  g_appLatLongUnit = latLongUnit;
}

zqStrW_C LoadBundleText(const char16_t* name)
{
  // Opened afresh on each call, never cached, query access on the local-machine root, and closed
  // when reg goes out of scope.
  CRegistry reg(0);
  if (!reg.Open(kBundleKey, RegRoot::kLocalMachine, kRegKeyQueryValue))
    return zqStrW_C();
  CRegEntry* e = reg.GetEntry(name);
  // A value without data gives empty text, as does a missing key.
  return e->HasValue() ? zqStrW_C(e->GetText()) : zqStrW_C();
}
