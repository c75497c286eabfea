// CurlLib.cpp: libcurl opened on first use (CurlLib.h).  Platform layer.
#include "platform/CurlLib.h"

#include "platform/LazyLib.h"

namespace ZvHttp
{
namespace
{

using ZvLazyLib::Find;

// Finds the calls and sets libcurl up.
bool i_Find(void* lib, CurlLib_S& api)
{
  CURLcode (*globalInit)(long) = nullptr;
  const bool found = Find(lib, "curl_global_init", globalInit) && Find(lib, "curl_easy_init", api.easyInit) &&
                     Find(lib, "curl_easy_setopt", api.easySetopt) &&
                     Find(lib, "curl_easy_perform", api.easyPerform) &&
                     Find(lib, "curl_easy_getinfo", api.easyGetinfo) &&
                     Find(lib, "curl_easy_cleanup", api.easyCleanup) &&
                     Find(lib, "curl_easy_strerror", api.easyStrerror) &&
                     Find(lib, "curl_slist_append", api.slistAppend) &&
                     Find(lib, "curl_slist_free_all", api.slistFreeAll);
  return found && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

} // namespace

const CurlLib_S* Curl()
{
  // Transfers may run on several threads, up to the program's end.
  return ZvLazyLib::Load<CurlLib_S>("libcurl.so.4", i_Find);
}

} // namespace ZvHttp
