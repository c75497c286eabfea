// LogProgress_S.cpp: range handling of the logger progress record. Headless logger layer.
#include "app/logger/LogProgress_S.h"

#include <algorithm>

void LogProgress_S::Init(LogProgressFn callback, void* user, int32_t a, int32_t b)
{
    m_callback = callback;
    m_user = user;
    SetRange(a, b);
}

void LogProgress_S::SetRange(int32_t a, int32_t b)
{
    m_current = std::clamp(a, 0, 100);
    m_end = std::min(std::max(b, m_current), 100);
}
