// ObjInfoPage.cpp: rendering and writing an object's info page file (ObjInfoPage.h).
#include "app/map/ObjInfoPage.h"

#include <system_error>

#include "app/map/ObjInfoStylize.h"
#include "app/shell/DebugLog.h"
#include "app/shell/Options.h"
#include "base/doDI/CStdioFileEx.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/qorvObject_C.h"
#include "projdb/qorvSchema.h"

namespace
{

// One counter for every NextObjInfoPageFile call in the process; the page files rotate through
// five names.
int g_pageCounter = 0;

} // namespace

bool RenderObjInfoPage(qorvObject_C* object, std::u16string& page)
{
  page.clear();
  if (!object)
    return false;
  // Placemarks format coordinates with the lat-long option, and lines format distances with the
  // distance unit. Both render in mode 0.
  if (object->GetTypeId() == kTypePOI) {
    CPoiInfoStylize builder(object);
    builder.SetDisplayOption(GetAppLatLongUnit());
    builder.Render(page, 0);
    return true;
  }
  if (object->GetTypeId() == kTypeLine) {
    CRouteInfoStylize builder(object);
    builder.SetDisplayOption(GetAppDistanceUnit());
    builder.Render(page, 0);
    return true;
  }
  return false;
}

std::filesystem::path NextObjInfoPageFile(const std::filesystem::path& folder)
{
  const int n = g_pageCounter;
  // After 4 the counter returns to 0, so calls yield 0, 1, 2, 3, 4, 0 and so on.
  g_pageCounter = n >= 4 ? 0 : n + 1;
  return folder / ("ObjInfoTempFile" + std::to_string(n) + ".htm");
}

bool WriteObjInfoPageFile(const std::filesystem::path& path, const std::u16string& page)
{
  const std::u16string name = SysUtf8ToUtf16(path.string());
  bool ok = false;
  {
    CStdioFileEx file(name.c_str(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite |
                                        CStdioFileEx::modeWriteUnicode);
    ok = file.IsOpen() && file.WriteString(page.c_str());
  }
  if (!ok) {
    // The error_code overload keeps a failed removal from throwing; only the file name goes to the
    // log.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    WriteDebugLog(("ObjInfo: cannot write " + path.filename().string()).c_str());
  }
  return ok;
}
