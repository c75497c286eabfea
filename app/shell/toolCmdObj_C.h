// toolCmdObj_C.h: the tool command object: `toolOptions`, which stores and applies in
// one step what the options dialog collected (units, track separation, photo
// matching, Flickr account, China map page, interface language).
// Headless shell layer; the options dialog's OK runs the body, replay the entry.  The
// photo manager and the main frame are reached through hooks that their layers set;
// a hook left empty is skipped.
#pragma once

#include <cstdint>
#include <functional>

#include "app/shell/cmdObj_V.h"
#include "base/zqSys/zqStrW_C.h"

// The settings the options dialog hands over.
struct ToolOptions_S {
  int32_t distanceUnit = 0;         // 0 metric, 1 imperial
  int32_t latLongUnit = 0;          // 0 degrees-minutes-seconds, 1 decimal degrees
  int32_t separateTrackMinutes = 0;
  zqStrW_C photoTimeZone;           // Windows zone name of the camera
  int32_t maxPhotoDiffMinutes = 0;
  int32_t groupPhotoMetres = 0;
  zqStrW_C flickrAccount;           // user name of the account to make active
  bool chinaGoogleMap = false;
  bool preloadDestFile = false;     // carried in the journal only
  uint16_t displayLanguage = 0;     // Windows language id
};

// What toolOptions tells the other layers.
struct ToolHooks_S {
  std::function<void(int32_t biasMinutes)> setPhotoTimeZone; // photo manager
  std::function<void()> rebindPhotos;                        // photo manager
  std::function<void(int32_t minutes)> setMaxDiffPhotoTime;  // photo manager
  std::function<void(int32_t metres)> setGroupPhotoDistance; // photo manager
  std::function<void()> resetLocalizedResources;             // main frame
};

class toolCmdObj_C : public cmdObj_V
{
public:
  static toolCmdObj_C* GetInstance();
  void RegisterCmds() override;

  // Journals toolOptions, stores the settings, tells the photo manager, switches the
  // Flickr account, broadcasts the distance unit (event 12), reloads the map page
  // when the China map setting changed and switches the language; always true.
  CmdResult_S* ToolOptions(const ToolOptions_S& options);

  // The journal's argument object of a settings record, and back.
  static JsonValue_C ToArgs(const ToolOptions_S& options);
  static ToolOptions_S FromArgs(JsonValue_C* args);

  ToolHooks_S& Hooks() { return m_hooks; }
  int32_t GetNotifyId() const { return m_nNotifyId; }

  toolCmdObj_C(const toolCmdObj_C&) = delete;
  toolCmdObj_C& operator=(const toolCmdObj_C&) = delete;

private:
  toolCmdObj_C();
  ~toolCmdObj_C() override;
  void i_StorePhotoOptions(const ToolOptions_S& options);
  void i_SwitchLanguage(uint16_t langId);

  int32_t m_nNotifyId = 0;
  bool m_bRegistered = false;
  ToolHooks_S m_hooks;
};
