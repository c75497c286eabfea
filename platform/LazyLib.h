// LazyLib.h: a call looked up in a library opened on first use (dlopen), typed as the
// caller's function pointer. Platform layer.
#pragma once

#include <dlfcn.h>

namespace ZvLazyLib
{

// Sets fn to the library's `name`; false when the library lacks it.
template <typename F>
bool Find(void* lib, const char* name, F& fn)
{
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

} // namespace ZvLazyLib
