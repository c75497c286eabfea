// helpCmdObj_C.cpp: the help command object (helpCmdObj_C.h): bodies, entries and
// table.  Headless shell layer.
#include "app/shell/helpCmdObj_C.h"

#include <cctype>
#include <iterator>
#include <string>

#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "platform/ZvPaths.h"

namespace
{

struct i_Manual_S {
  int32_t langId;
  const char16_t* value;
  const char* folder; // of the shipped manual, res/manual/<folder>/index.html
};

const i_Manual_S kManuals[] = {
  {1028, u"UsersManual_TC", "zh_TW"},       {2052, u"UsersManual_SC", "zh_CN"},
  {1029, u"UsersManual_Czech", "cs"},       {1031, u"UsersManual_German", "de"},
  {1036, u"UsersManual_French", "fr"},      {1040, u"UsersManual_Italian", "it"},
  {1041, u"UsersManual_Japanese", "ja"},    {1042, u"UsersManual_Korean", "ko"},
  {1043, u"UsersManual_Dutch", "nl"},       {1045, u"UsersManual_Polish", "pl"},
  {1046, u"UsersManual_Portuguese", "pt_BR"}, {1049, u"UsersManual_Russian", "ru"},
  {1054, u"UsersManual_Thailand", "th"},    {3082, u"UsersManual_Spanish", "es"},
};

// Linear search of kManuals; an id that is not listed, such as 1033, gives null, and the callers
// then use the English names.
const i_Manual_S* i_FindManual(int32_t langId)
{
  for (const i_Manual_S& m : kManuals)
    if (m.langId == langId)
      return &m;
  return nullptr;
}

// Journals a command without arguments.
void i_Journal(const char16_t* name)
{
  // A default JsonValue_C is unset, so RecordCmd writes "name();" with nothing between the
  // parentheses.
  cmdMgr_C::GetInstance()->RecordCmd(name, JsonValue_C());
}

// Hands target to the desktop; an empty target (no address set) is told to the user
// with the text of missingKey instead.
CmdResult_S* i_Open(CmdResult_S& result, const char16_t* name, const zqStrW_C& target,
                    const char* missingKey = nullptr)
{
  // The command is journaled before the desktop is asked, so a replay repeats it even when opening
  // failed.
  CmdBegin(result);
  i_Journal(name);
  // Only the support and update bodies pass missingKey; the manual body has none, so its target
  // goes to the desktop even if it were empty.
  if (target.IsEmpty() && missingKey)
    ShellMessageBox(LoadLocalizedText(missingKey).GetText(), kMbOk | kMbIconInfo);
  else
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
  // Repeated calls are no-ops, so AddCmdTable never sees this table twice.
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

const char16_t* helpCmdObj_C::ManualValueName(int32_t langId)
{
  const i_Manual_S* m = i_FindManual(langId);
  return m ? m->value : u"UsersManual_EN";
}

std::filesystem::path helpCmdObj_C::ShippedManual(int32_t langId, const std::filesystem::path& shareDir)
{
  // With shareDir "/usr/share/app" and id 1031 the first candidate is
  // /usr/share/app/res/manual/de/index.html.
  const std::filesystem::path manuals = shareDir / "res" / "manual";
  if (const i_Manual_S* m = i_FindManual(langId)) {
    std::filesystem::path own = manuals / m->folder / "index.html";
    // The error_code form keeps a missing or unreadable folder from throwing; it just counts as
    // "not a file".
    std::error_code ec;
    if (std::filesystem::is_regular_file(own, ec))
      return own;
  }
  // The English fallback is returned without checking that it exists.
  return manuals / "en" / "index.html";
}

zqStrW_C helpCmdObj_C::ChooseUserManual(int32_t langId, const BundleLookup& bundle,
                                        const std::filesystem::path& shareDir)
{
  // An installed Bundle value wins over any shipped manual, whatever file it names.
  zqStrW_C path = bundle(ManualValueName(langId));
  if (!path.IsEmpty())
    return path;
  return zqStrW_C::FromUtf8(ShippedManual(langId, shareDir).string());
}

zqStrW_C helpCmdObj_C::GetUserManualPath(const std::filesystem::path& shareDir)
{
  return ChooseUserManual(LoadDisplayLanguageFromReg(), LoadBundleText, shareDir);
}

zqStrW_C helpCmdObj_C::ChooseWebAddress(const zqStrW_C& bundleText)
{
  // Anything that is not an http or https address becomes empty, which i_Open then reports with
  // the missing-address text.
  return i_IsWebAddress(bundleText) ? bundleText : zqStrW_C();
}

CmdResult_S* helpCmdObj_C::ShowUserManual()
{
  static CmdResult_S s_result;
  // The manual path is resolved on each call, so a changed display language takes effect without
  // restarting.
  return i_Open(s_result, u"showUserManual", GetUserManualPath(ZvPaths::ShareDir()));
}

CmdResult_S* helpCmdObj_C::ShowOnlineSupport()
{
  static CmdResult_S s_result;
  return i_Open(s_result, u"showOnlineSupport", ChooseWebAddress(LoadBundleText(u"OnlineSupport")),
                "text:NoSupportAddress");
}

CmdResult_S* helpCmdObj_C::ShowSoftwareUpdate()
{
  static CmdResult_S s_result;
  return i_Open(s_result, u"showSoftwareUpdate", ChooseWebAddress(LoadBundleText(u"SoftwareUpdate")),
                "text:NoUpdateAddress");
}

CmdResult_S* helpCmdObj_C::AboutProg()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Journal(u"aboutProg");
  // The about box is shown from here, and its result is not checked; the body always reports true.
  GetShellUi()->ShowAboutBox();
  return CmdEnd(s_result, true);
}
