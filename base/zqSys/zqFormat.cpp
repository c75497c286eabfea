// zqFormat.cpp: the printf-style engine (temporary bodies while it is being written).
#include "base/zqSys/zqFormat.h"

bool SysFormatW(std::u16string& out, const char16_t*, const zqFmtArg_S*, std::size_t, int64_t*) { out.clear(); return false; }
bool SysFormatA(std::string& out, const char*, const zqFmtArg_S*, std::size_t, int64_t*) { out.clear(); return false; }
bool SysVFormatW(std::u16string& out, const char16_t*, va_list, int64_t*) { out.clear(); return false; }
bool SysVFormatA(std::string& out, const char*, va_list, int64_t*) { out.clear(); return false; }
