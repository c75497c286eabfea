// LazyLib.h: a call looked up in a library opened on first use (dlopen), typed as the
// caller's function pointer. Platform layer.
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

} // namespace ZvLazyLib

// Sets fn to the library's call of that name; fn must have the call's declared type.
#define ZV_LAZY_FIND(lib, call, fn) ZvLazyLib::FindTyped<decltype(&call)>(lib, #call, fn)
