// helpCmdObj_C.h: the help command object: open the user manual, the online support
// page and the software update page, and show the about box.
// Headless shell layer; the Help menu items and journal replay run the same bodies.
// The manual and the two addresses come from the installation facts (Bundle key); the
// manual defaults to the one shipped in res/manual/, and an address that is not set
// is told to the user.  Everything is handed to the desktop through the shell UI.
#pragma once

#include <filesystem>
#include <functional>

#include "app/shell/cmdObj_V.h"
#include "base/zqSys/zqStrW_C.h"

class helpCmdObj_C : public cmdObj_V
{
public:
  static helpCmdObj_C* GetInstance();
  void RegisterCmds() override;

  // The Bundle value naming the manual of a language id ("UsersManual_German" for
  // 1031, "UsersManual_EN" for any id without its own manual).
  static const char16_t* ManualValueName(int32_t langId);
  // Reads a text of the installation facts (LoadBundleText; tests give their own).
  using BundleLookup = std::function<zqStrW_C(const char16_t* name)>;
  // The shipped manual of a language: res/manual/<language>/index.html under shareDir
  // when that language has one, else the English res/manual/en/index.html.
  static std::filesystem::path ShippedManual(int32_t langId, const std::filesystem::path& shareDir);
  // The manual of a language: its Bundle value when not empty, else the shipped one.
  static zqStrW_C ChooseUserManual(int32_t langId, const BundleLookup& bundle,
                                   const std::filesystem::path& shareDir);
  // The manual of the stored DisplayLanguage from the installed facts.
  static zqStrW_C GetUserManualPath(const std::filesystem::path& shareDir);
  // The address of a Bundle value when it is an http or https address, else empty:
  // not set (any other scheme could start a local program through the desktop's opener).
  static zqStrW_C ChooseWebAddress(const zqStrW_C& bundleText);

  // Each journals its name without arguments and reports true whatever the desktop did;
  // an address that is not set is said in a message box instead.
  CmdResult_S* ShowUserManual();
  CmdResult_S* ShowOnlineSupport();
  CmdResult_S* ShowSoftwareUpdate();
  CmdResult_S* AboutProg();

private:
  helpCmdObj_C() = default;
  bool m_bRegistered = false;
};
