// ZvWebViewModule.cpp: finds and opens the WebKit module (ZvWebViewModule.h).  The module
// sits beside the program (the run layout and the build tree), in ../lib/zelvoran when
// installed, and else where the build made it (test programs live elsewhere in the tree).
#include "platform/ui/ZvWebViewModule.h"

#include <filesystem>

#include <wx/dynlib.h>
#include <wx/log.h>

#include "platform/ZvModules.h"
#include "platform/ui/ZvWebView_V.h"

namespace
{

constexpr const char* kModuleName = "libzvwebkit.so";

std::filesystem::path FindModule()
{
#ifdef ZV_WEBKIT_MODULE
  return ZvModules::Find(kModuleName, ZV_WEBKIT_MODULE);
#else
  return ZvModules::Find(kModuleName, nullptr);
#endif
}

// The module's factory, loaded once; null when it cannot be.  WebKit's own symbols are
// looked up through the global scope (the settings getter), so the module is loaded
// into it.
ZvWebKitNewView_T Factory()
{
  static const ZvWebKitNewView_T factory = [] () -> ZvWebKitNewView_T {
    const std::filesystem::path path = FindModule();
    if (path.empty()) {
      wxLogDebug("web view module %s not found", kModuleName);
      return nullptr;
    }
    wxLogNull quiet; // no web view is the caller's answer (an empty panel), not a message box
    wxDynamicLibrary module;
    if (!module.Load(wxString::FromUTF8(path.string()), wxDL_NOW | wxDL_GLOBAL))
      return nullptr;
    const auto factory = reinterpret_cast<ZvWebKitNewView_T>(module.GetSymbol(ZV_WEBKIT_NEW_VIEW));
    // Never unloaded, not even at exit: WebKit's threads run its code until the process ends.
    module.Detach();
    return factory;
  }();
  return factory;
}

} // namespace

bool ZvWebViewModuleFound()
{
  return !FindModule().empty();
}

std::unique_ptr<ZvWebView_V> ZvNewWebView(wxWindow* parent)
{
  const ZvWebKitNewView_T factory = Factory();
  return std::unique_ptr<ZvWebView_V>(factory ? factory(parent) : nullptr);
}
