// toolCmdObj_C.cpp: the tool command object (toolCmdObj_C.h): the toolOptions body,
// its entry and the argument form of the journal.  Headless shell layer.
#include "app/shell/toolCmdObj_C.h"

#include <iterator>

#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

// The replay entry: rebuilds the settings from the journal's argument object and runs the same
// body as the options dialog's OK.
CmdResult_S* i_ToolOptionsEntry(JsonValue_C* args)
{
  return toolCmdObj_C::GetInstance()->ToolOptions(toolCmdObj_C::FromArgs(args));
}

// The one entry RegisterCmds hands to the command manager; its name is the one ToolOptions
// journals, which is how a replayed record finds this entry.
const CmdEntry_S kTable[] = {
  {u"toolOptions", i_ToolOptionsEntry},
};

// The map page reload and the frame's resource reset are done only while this holds.
bool i_HasActiveDoc()
{
  return PrjMgr_C::GetInstance()->GetActiveDoc() != nullptr;
}

// Reloads without forcing; with no views attached to the document nothing happens.
void i_ReloadMapPage()
{
  if (PrjDocViews_V* views = PrjDoc_C::GetInstance()->GetViews())
    views->ReloadMapPage(false);
}

// The journal's text form of a flag; FromArgs reads back only the exact text "true" as true.
const char16_t* i_Bool(bool b)
{
  return b ? u"true" : u"false";
}

} // namespace

// Function-local static: made on the first call and shared by every caller; its constructor joins
// the notify hub.
toolCmdObj_C* toolCmdObj_C::GetInstance()
{
  static toolCmdObj_C s_obj;
  return &s_obj;
}

toolCmdObj_C::toolCmdObj_C()
{
  // The listener id is kept as the sender id of the distance-unit broadcast in ToolOptions.
  m_nNotifyId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

toolCmdObj_C::~toolCmdObj_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_nNotifyId);
}

void toolCmdObj_C::RegisterCmds()
{
  // Repeated calls add the table only once.
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

JsonValue_C toolCmdObj_C::ToArgs(const ToolOptions_S& o)
{
  JsonValue_C args;
  args.SetObject();
  // Units other than 0 and 1 leave their key out; FromArgs turns any text but exact "imperial" or
  // "deg" into 0, so a record of unit 2 replays as 0.
  if (o.distanceUnit == 0 || o.distanceUnit == 1)
    CmdArgAddText(args, u"unit", o.distanceUnit == 1 ? u"imperial" : u"metric");
  if (o.latLongUnit == 0 || o.latLongUnit == 1)
    CmdArgAddText(args, u"latlng", o.latLongUnit == 1 ? u"deg" : u"dms");
  CmdArgAddInt(args, u"separateTrackInterval", o.separateTrackMinutes);
  CmdArgAddText(args, u"photoTimeZone", o.photoTimeZone.GetText());
  CmdArgAddInt(args, u"maxPhotoDiffTime", o.maxPhotoDiffMinutes);
  CmdArgAddInt(args, u"groupPhotoDistance", o.groupPhotoMetres);
  CmdArgAddText(args, u"flickrAccount", o.flickrAccount.GetText());
  CmdArgAddText(args, u"chinaGoogleMap", i_Bool(o.chinaGoogleMap));
  CmdArgAddText(args, u"preloadDestFile", i_Bool(o.preloadDestFile));
  CmdArgAddInt(args, u"displayLanguage", o.displayLanguage);
  return args;
}

ToolOptions_S toolCmdObj_C::FromArgs(JsonValue_C* args)
{
  ToolOptions_S o;
  // Each integer is narrowed from CmdArgInt's result by a cast; displayLanguage keeps only its low
  // 16 bits.
  o.distanceUnit = CmdArgText(args, u"unit") == zqStrW_C(u"imperial") ? 1 : 0;
  o.latLongUnit = CmdArgText(args, u"latlng") == zqStrW_C(u"deg") ? 1 : 0;
  o.separateTrackMinutes = static_cast<int32_t>(CmdArgInt(args, u"separateTrackInterval"));
  o.photoTimeZone = CmdArgText(args, u"photoTimeZone");
  o.maxPhotoDiffMinutes = static_cast<int32_t>(CmdArgInt(args, u"maxPhotoDiffTime"));
  o.groupPhotoMetres = static_cast<int32_t>(CmdArgInt(args, u"groupPhotoDistance"));
  o.flickrAccount = CmdArgText(args, u"flickrAccount");
  o.chinaGoogleMap = CmdArgText(args, u"chinaGoogleMap") == zqStrW_C(u"true");
  o.preloadDestFile = CmdArgText(args, u"preloadDestFile") == zqStrW_C(u"true");
  o.displayLanguage = static_cast<uint16_t>(CmdArgInt(args, u"displayLanguage"));
  return o;
}

CmdResult_S* toolCmdObj_C::ToolOptions(const ToolOptions_S& o)
{
  // One result block for every call, so the pointer a caller gets is refilled by the next
  // toolOptions.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // Journalled before any setting is stored, with the settings exactly as handed in.
  cmdMgr_C::GetInstance()->RecordCmd(u"toolOptions", ToArgs(o));

  SaveDistanceUnitToReg(o.distanceUnit);
  SaveLatLongUnitToReg(o.latLongUnit);
  SaveSeparateTrackMinuteToReg(o.separateTrackMinutes);
  i_StorePhotoOptions(o);

  zqStrW_C active;
  // The stored list is saved again with the chosen user name as the active one; when no account
  // has that name the stored accounts stay as they were.
  std::vector<FlickrAccount_S> accounts = *LoadFlickrAccountsFromReg(active);
  for (const FlickrAccount_S& a : accounts) {
    if (a.username == o.flickrAccount) {
      SaveFlickrAccountsToReg(accounts, a.username.GetText());
      break;
    }
  }

  // Read back from storage rather than taken from the options, so listeners get the saved value;
  // sent on every call, changed or not.
  int32_t unit = LoadDistanceUnitFromReg();
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyDistanceUnit, &unit);

  // The old value is read before the new one is saved; the map page reloads only on a real change
  // while a project is open.
  const bool china = LoadUseChinaGoogleMapFromReg();
  SaveUseChinaGoogleMapToReg(o.chinaGoogleMap);
  if (china != o.chinaGoogleMap && i_HasActiveDoc())
    i_ReloadMapPage();

  // Compared with the stored language before i_SwitchLanguage saves the new one, so choosing the
  // current language switches nothing.
  if (o.displayLanguage != LoadDisplayLanguageFromReg())
    i_SwitchLanguage(o.displayLanguage);
  return CmdEnd(s_result, true);
}

void toolCmdObj_C::i_StorePhotoOptions(const ToolOptions_S& o)
{
  // The zone is saved and handed on, and the photos rebound, only when it differs from the stored
  // one.
  if (!(o.photoTimeZone == LoadPresetPhotoTimeZoneFromReg())) {
    // An unknown zone name counts as UTC (bias 0), as at start-up.
    const int32_t bias = GetTimeZoneBias(o.photoTimeZone.GetText(), false);
    SavePresetPhotoTimeZoneToReg(o.photoTimeZone.GetText());
    if (m_hooks.setPhotoTimeZone)
      m_hooks.setPhotoTimeZone(bias);
    if (m_hooks.rebindPhotos)
      m_hooks.rebindPhotos();
  }
  // These two are saved on every call and handed to the photo manager as read back from storage.
  SaveMaxDiffPhotoTimeToReg(o.maxPhotoDiffMinutes);
  if (m_hooks.setMaxDiffPhotoTime)
    m_hooks.setMaxDiffPhotoTime(LoadMaxDiffPhotoTimeFromReg());
  SaveGroupPhotoDistanceToReg(o.groupPhotoMetres);
  if (m_hooks.setGroupPhotoDistance)
    m_hooks.setGroupPhotoDistance(LoadGroupPhotoDistanceFromReg());
}

void toolCmdObj_C::i_SwitchLanguage(uint16_t langId)
{
  // With no active document the language is still set and saved, but the frame's reset and the map
  // reload are skipped.
  SetUiLanguage(langId);
  SaveDisplayLanguageToReg(langId);
  if (!i_HasActiveDoc())
    return;
  if (m_hooks.resetLocalizedResources)
    m_hooks.resetLocalizedResources();
  i_ReloadMapPage();
}
