// CurlLib.cpp: libcurl opened on first use (CurlLib.h).  Platform layer.
#include "platform/CurlLib.h"

#include <dlfcn.h>

#include "platform/LazyLib.h"

namespace ZvHttp
{
namespace
{

using ZvLazyLib::Find;

const CurlLib_S* i_Open()
{
  // Never closed: transfers may run on several threads, up to the program's end.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib)
    return nullptr;
  static CurlLib_S api{};
  CURLcode (*globalInit)(long) = nullptr;
  const bool found = Find(lib, "curl_global_init", globalInit) && Find(lib, "curl_easy_init", api.easyInit) &&
                     Find(lib, "curl_easy_setopt", api.easySetopt) &&
                     Find(lib, "curl_easy_perform", api.easyPerform) &&
                     Find(lib, "curl_easy_getinfo", api.easyGetinfo) &&
                     Find(lib, "curl_easy_cleanup", api.easyCleanup) &&
                     Find(lib, "curl_easy_strerror", api.easyStrerror) &&
                     Find(lib, "curl_slist_append", api.slistAppend) &&
                     Find(lib, "curl_slist_free_all", api.slistFreeAll);
  if (!found || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return nullptr;
  return &api;
}

} // namespace

const CurlLib_S* Curl()
{
  static const CurlLib_S* const api = i_Open();
  return api;
}

} // namespace ZvHttp
