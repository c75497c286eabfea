// LazyLib.h: a library opened on first use (dlopen) rather than at start, and its calls
// looked up, typed as the caller's function pointers. Platform layer.
#pragma once

#include <dlfcn.h>

#include <type_traits>

namespace ZvLazyLib
{

// Sets fn to the library's `name`; false when the library lacks it.
template <typename F>
bool Find(void* lib, const char* name, F& fn)
{
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// The same, with fn's type checked against the library header's declaration of the call
// (an unevaluated use: nothing links the library).  Through ZV_LAZY_FIND.
template <typename Declared, typename F>
bool FindTyped(void* lib, const char* name, F& fn)
{
  static_assert(std::is_same_v<Declared, F>, "a call typed unlike its declaration");
  return Find(lib, name, fn);
}

// The calls of the library soname, found (and the library set up) by find into a table of
// type Api; once per table type, also from several threads.  Null when the library cannot
// be opened or find fails.  Never closed: what the library made may live until the
// program ends.
template <class Api>
const Api* Load(const char* soname, bool (*find)(void* lib, Api& api))
{
  static const Api* const api = [&]() -> const Api* {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    static Api table{};
    return lib && find(lib, table) ? &table : nullptr;
  }();
  return api;
}

} // namespace ZvLazyLib

// Sets fn to the library's call of that name; fn must have the call's declared type.
#define ZV_LAZY_FIND(lib, call, fn) ZvLazyLib::FindTyped<decltype(&call)>(lib, #call, fn)
