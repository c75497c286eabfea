// Options.h: the options store: every per-user option as a value of the registry key
// "Software\Vornix Applications\Zelvoran\OptionsSetting" (the registry store's user
// file), one getter and one setter per option, and the installation facts of the
// "Bundle" key.  Headless shell layer; every other part reads and writes options only
// through these functions.
// Options are served from memory (the key is read once per process and per store
// file) and every setter writes through at once.  Numbers are stored as "%d" text.
// Account secrets (Flickr tokens, locr passwords) go to the secret store, never to
// the options file.  Getters never fail; setters report nothing.  UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/logger/LogFormat_S.h"
#include "base/zqSys/zqStrW_C.h"

class CRegEntry;

// ---- The table of options ------------------------------------------------------------

// How a value of the OptionsSetting key is stored and read.
enum class OptionKind : uint8_t {
  kText,     // REG_SZ text; missing reads as the default text
  kNumber,   // "%d" text (REG_DWORD and REG_BINARY text also read)
  kFlag,     // as kNumber, 0 or 1; true when not 0
  kLanguage, // as kNumber; the low 16 bits count
  kTimeZone, // a Windows zone name; missing or empty reads as the system's zone
};

struct OptionDef_S {
  const char16_t* name;
  OptionKind kind;
  int32_t defNumber;      // kNumber, kFlag, kLanguage
  const char16_t* defText; // kText ("" when none)
};

// Every plain value of the OptionsSetting key (the sub-keys GPSLogOptions,
// RawDataSetting and the account lists are handled by their own functions).
const OptionDef_S* GetOptionTable(int32_t* count);
// The entry of that name (ignoring case), or null.
const OptionDef_S* FindOptionDef(const char16_t* name);
// True for the names whose values are secrets and live in the secret store only.
bool IsSecretOptionName(const char16_t* name);

// "Software\Vornix Applications\Zelvoran\OptionsSetting" and "...\Bundle".
const char16_t* GetOptionsSettingKey();
const char16_t* GetBundleKey();

// ---- Generic access (by name, with the table's default) -----------------------------

// A number by the storage rules: REG_SZ read as decimal text (blanks, sign, leading
// digits; no digits give 0), REG_DWORD as it is, REG_BINARY through its text form,
// any other type 0; a missing value gives def.
int32_t LoadOptionNumber(const char16_t* name, int32_t def);
void SaveOptionNumber(const char16_t* name, int32_t value);
// The text of a value; def when missing (an empty text counts as present).
zqStrW_C LoadOptionText(const char16_t* name, const char16_t* def);
void SaveOptionText(const char16_t* name, const char16_t* text);
// The raw entry of a value of the OptionsSetting key, null when the key or the value
// is missing (for tools that show what is stored).  Valid until the next options call.
CRegEntry* FindOptionEntry(const char16_t* name);
// True when the value exists in the key.
bool HasOptionValue(const char16_t* name);
// Forgets the in-memory copy; the next call reads the key again.
void ReloadOptions();

// A text or binary entry read as decimal text, a DWORD entry as it is: true when not
// 0; any other type is false.
bool RegEntryToBool(CRegEntry* entry);
// The number of an entry by the storage rules above (0 for a null entry).
int32_t RegEntryToNumber(CRegEntry* entry);

// ---- Named options --------------------------------------------------------------------

zqStrW_C LoadWorkspaceLocationFromReg();
void SaveWorkspaceLocationToReg(const char16_t* folder);
// 0 metric, 1 imperial.  The setter also makes it the program's current unit.
int32_t LoadDistanceUnitFromReg();
void SaveDistanceUnitToReg(int32_t unit);
// 0 degrees, minutes and seconds; 1 decimal degrees.  The setter also makes it current.
int32_t LoadLatLongUnitFromReg();
void SaveLatLongUnitToReg(int32_t unit);
zqStrW_C LoadPresetDispTimeZoneFromReg();
void SavePresetDispTimeZoneToReg(const char16_t* stdName);
zqStrW_C LoadPresetPhotoTimeZoneFromReg();
void SavePresetPhotoTimeZoneToReg(const char16_t* stdName);
int32_t LoadMaxDiffPhotoTimeFromReg();
void SaveMaxDiffPhotoTimeToReg(int32_t minutes);
int32_t LoadMaxKMZPhotoSizeFromReg();
void SaveMaxKMZPhotoSizeToReg(int32_t pixels);
bool LoadGPSAutoScanFromReg();
void SaveGPSAutoScanToReg(bool on);
int32_t LoadGPSComPortFromReg();
void SaveGPSComPortToReg(int32_t port);
// Where the AGPS (EPO) data is downloaded from: an http or https address.
zqStrW_C LoadAgpsUrlFromReg();
void SaveAgpsUrlToReg(const char16_t* url);
void SaveGPSBaudRateToReg(int32_t baud);
int32_t LoadGPSLogModeFromReg();
void SaveGPSLogModeToReg(int32_t mode);
uint16_t LoadDisplayLanguageFromReg();
void SaveDisplayLanguageToReg(uint16_t langId);
bool LoadUseChinaGoogleMapFromReg();
void SaveUseChinaGoogleMapToReg(bool on);
bool LoadPreloadDestFileFromReg();
int32_t LoadSeparateTrackMinuteFromReg();
void SaveSeparateTrackMinuteToReg(int32_t minutes);
int32_t LoadGroupPhotoDistanceFromReg();
void SaveGroupPhotoDistanceToReg(int32_t metres);
bool LoadImportWizardOnStartupFromReg();
void SaveImportWizardOnStartupToReg(bool on);
int32_t LoadDaylightSavingFromReg();
void SaveDaylightSavingToReg(int32_t on);
// The five default placemark categories; the built-in five unless all five are stored.
const std::vector<zqStrW_C>& LoadDefaultCategoriesFromReg();

// The program's current units: what start-up loaded and the unit setters stored; the
// exit step writes them back.
int32_t GetAppDistanceUnit();
int32_t GetAppLatLongUnit();
void SetAppUnits(int32_t distanceUnit, int32_t latLongUnit);

// ---- Logger log modes (sub-key GPSLogOptions\0..3) -------------------------------------

// The logging criteria of one log mode.
struct DataLogOption_S {
  bool periodChecked = false;
  bool distanceChecked = false;
  bool speedChecked = false;
  int32_t period = 0;   // seconds
  int32_t distance = 0; // metres
  int32_t speed = 0;    // km/h
  // The device's option words of the three criteria, carried along with the record
  // (the device settings take them from here); never shown, never stored.
  int32_t periodWord = 0;
  int32_t distanceWord = 0;
  int32_t speedWord = 0;
};
inline constexpr int32_t kLogModeCount = 4;

// Fills four records with the built-in defaults.
void ResetGPSLogOptions(DataLogOption_S* options);
// The four modes: defaults, then each mode whose sub-key exists read from it (a value
// missing there reads as 0).  Returns the store's array of four records.
DataLogOption_S* LoadGPSLogOptionsFromReg();
// Writes the four records (options must hold four).
void SaveGPSLogOptionsToReg(const DataLogOption_S* options);

// ---- Raw data columns (sub-key RawDataSetting) ---------------------------------------

// Preset 2 (every column but distance), then each stored flag.
LogFormat_S* LoadRawDataSettingFromReg();
void SaveRawDataSettingToReg(const LogFormat_S& setting);
// The value name of a column, null for entry 18 (milliseconds, never stored).
const char16_t* RawDataSettingName(int32_t entry);

// ---- Service accounts ---------------------------------------------------------------

struct FlickrAccount_S {
  zqStrW_C nsid;
  zqStrW_C username;
  zqStrW_C fullname;
  zqStrW_C token; // secret: kept in the secret store
  zqStrW_C perms;
  zqStrW_C tokenSecret; // the OAuth token secret; secret: kept in the secret store
};

struct LocrAccount_S {
  zqStrW_C username;
  zqStrW_C password; // secret: kept in the secret store
  zqStrW_C session;  // filled by the locr client, never stored
  zqStrW_C extra;    // filled by the locr client, never stored
};

// The accounts in list order; activeName gets FlickrActiveAccountName, or the first
// account found when that is empty.  Returns the store's list.
std::vector<FlickrAccount_S>* LoadFlickrAccountsFromReg(zqStrW_C& activeName);
// Replaces every stored account by the list.  An account whose user name cannot be a
// key name (empty, a '\', a control character) is not stored.
void SaveFlickrAccountsToReg(const std::vector<FlickrAccount_S>& accounts,
                             const char16_t* activeName);
std::vector<LocrAccount_S>* LoadLocrAccountsFromReg(zqStrW_C& activeName);
void SaveLocrAccountsToReg(const std::vector<LocrAccount_S>& accounts,
                           const char16_t* activeName);

// The secret-store kinds of the secrets.
inline constexpr const char* kSecretKindFlickrToken = "flickr-token";
inline constexpr const char* kSecretKindFlickrTokenSecret = "flickr-token-secret";
inline constexpr const char* kSecretKindLocrPassword = "locr-password";

// ---- Installation facts ---------------------------------------------------------------

// A text of the Bundle key (read-only machine facts); empty when missing.
zqStrW_C LoadBundleText(const char16_t* name);
