// journal_fuzz.cpp: libFuzzer target for journal replay: the bytes as a journal file
// (mark detection, UTF-16LE / UTF-8 decoding), then every line read and its argument
// text parsed and dispatched to an entry that reads its arguments as the project
// commands do.  Nothing may crash, leak or read out of bounds, whatever the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/shell/cmdMgr_C.h"

namespace
{

CmdResult_S* ReadArgs(JsonValue_C* args)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  const zqStrW_C text = CmdArgText(args, u"projectFileName");
  const std::vector<int64_t> ids = CmdArgIntList(args, u"exportTrackIdList");
  const std::vector<zqStrW_C> paths = CmdArgTextList(args, u"exportPhotoList");
  const int64_t size = CmdArgInt(args, u"photoSize");
  return CmdEnd(s_result, !text.IsEmpty() || !ids.empty() || !paths.empty() || size != 0, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  cmdMgr_C* mgr = cmdMgr_C::GetInstance();
  static const bool s_registered = [mgr] {
    mgr->RegisterCmd(u"openProject", ReadArgs);
    mgr->RegisterCmd(u"exportKMZ", ReadArgs);
    return true;
  }();
  (void)s_registered;
  std::u16string text;
  if (cmdMgr_C::DecodeJournalBytes(std::string_view(reinterpret_cast<const char*>(data), size), text))
    mgr->PlayText(text);
  return 0;
}
