// zqStrPrint.h: lets GoogleTest print zqStrW_C / zqStrA_C values in failure messages.
// Test-only; included by the string tests.
#pragma once

#include <ostream>

#include "base/zqSys/zqStrA_C.h"
#include "base/zqSys/zqStrW_C.h"

inline void PrintTo(const zqStrW_C& s, std::ostream* os) { *os << "u\"" << s.ToUtf8() << "\""; }
inline void PrintTo(const zqStrA_C& s, std::ostream* os) { *os << "\"" << s.View() << "\""; }
