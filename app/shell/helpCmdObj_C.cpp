// helpCmdObj_C.cpp: the help command object (helpCmdObj_C.h): bodies, entries and
// table.  Headless shell layer.
#include "app/shell/helpCmdObj_C.h"

#include <cctype>
#include <iterator>
#include <string>

#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "platform/ZvPaths.h"

namespace
{

struct i_Manual_S {
  int32_t langId;
  const char16_t* value;
};

const i_Manual_S kManuals[] = {
  {1028, u"UsersManual_TC"},       {2052, u"UsersManual_SC"},      {1029, u"UsersManual_Czech"},
  {1031, u"UsersManual_German"},   {1036, u"UsersManual_French"},  {1040, u"UsersManual_Italian"},
  {1041, u"UsersManual_Japanese"}, {1042, u"UsersManual_Korean"},  {1043, u"UsersManual_Dutch"},
  {1045, u"UsersManual_Polish"},   {1046, u"UsersManual_Portuguese"},
  {1049, u"UsersManual_Russian"},  {1054, u"UsersManual_Thailand"}, {3082, u"UsersManual_Spanish"},
};

// Journals a command without arguments.
void i_Journal(const char16_t* name)
{
  cmdMgr_C::GetInstance()->RecordCmd(name, JsonValue_C());
}

CmdResult_S* i_Open(CmdResult_S& result, const char16_t* name, const zqStrW_C& target)
{
  CmdBegin(result);
  i_Journal(name);
  GetShellUi()->OpenWithDesktop(target.GetText());
  return CmdEnd(result, true);
}

bool i_IsWebAddress(const zqStrW_C& s)
{
  const std::string a = s.ToUtf8();
  auto starts = [&a](const char* p) {
    const std::string prefix(p);
    if (a.size() <= prefix.size())
      return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != prefix[i])
        return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

CmdResult_S* i_ShowUserManualEntry(JsonValue_C*) { return helpCmdObj_C::GetInstance()->ShowUserManual(); }
CmdResult_S* i_ShowOnlineSupportEntry(JsonValue_C*) { return helpCmdObj_C::GetInstance()->ShowOnlineSupport(); }
CmdResult_S* i_ShowSoftwareUpdateEntry(JsonValue_C*) { return helpCmdObj_C::GetInstance()->ShowSoftwareUpdate(); }
CmdResult_S* i_AboutProgEntry(JsonValue_C*) { return helpCmdObj_C::GetInstance()->AboutProg(); }

const CmdEntry_S kTable[] = {
  {u"showUserManual", i_ShowUserManualEntry},
  {u"showOnlineSupport", i_ShowOnlineSupportEntry},
  {u"showSoftwareUpdate", i_ShowSoftwareUpdateEntry},
  {u"aboutProg", i_AboutProgEntry},
};

} // namespace

helpCmdObj_C* helpCmdObj_C::GetInstance()
{
  static helpCmdObj_C s_obj;
  return &s_obj;
}

void helpCmdObj_C::RegisterCmds()
{
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

const char16_t* helpCmdObj_C::ManualValueName(int32_t langId)
{
  for (const i_Manual_S& m : kManuals)
    if (m.langId == langId)
      return m.value;
  return u"UsersManual_EN";
}

zqStrW_C helpCmdObj_C::ChooseUserManual(int32_t langId, const BundleLookup& bundle,
                                        const std::filesystem::path& shareDir)
{
  zqStrW_C path = bundle(ManualValueName(langId));
  if (!path.IsEmpty())
    return path;
  return zqStrW_C::FromUtf8((shareDir / "Zelvoran-UsersManual.pdf").string());
}

zqStrW_C helpCmdObj_C::GetUserManualPath(const std::filesystem::path& shareDir)
{
  return ChooseUserManual(LoadDisplayLanguageFromReg(), LoadBundleText, shareDir);
}

zqStrW_C helpCmdObj_C::ChooseWebAddress(const zqStrW_C& bundleText, const char16_t* def)
{
  return i_IsWebAddress(bundleText) ? bundleText : zqStrW_C(def);
}

CmdResult_S* helpCmdObj_C::ShowUserManual()
{
  static CmdResult_S s_result;
  return i_Open(s_result, u"showUserManual", GetUserManualPath(ZvPaths::ShareDir()));
}

CmdResult_S* helpCmdObj_C::ShowOnlineSupport()
{
  static CmdResult_S s_result;
  return i_Open(s_result, u"showOnlineSupport", ChooseWebAddress(LoadBundleText(u"OnlineSupport"), kDefaultSupportUrl));
}

CmdResult_S* helpCmdObj_C::ShowSoftwareUpdate()
{
  static CmdResult_S s_result;
  return i_Open(s_result, u"showSoftwareUpdate", ChooseWebAddress(LoadBundleText(u"SoftwareUpdate"), kDefaultUpdateUrl));
}

CmdResult_S* helpCmdObj_C::AboutProg()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Journal(u"aboutProg");
  GetShellUi()->ShowAboutBox();
  return CmdEnd(s_result, true);
}
