// LogProgress_S.h: the progress record of one logger operation: the position last
// reported, the position at which the running step ends, and the caller's callback.
// Headless logger layer; filled by the session, advanced by the link's operations.
// A step spreads its reports over current..end; a callback answering false asks the
// operation to stop (only the operations that say so listen).
#pragma once

#include <cstdint>

// (position 0..100, user data, progress code, up to two extra values) -> false = stop.
using LogProgressFn = bool (*)(int32_t position, void* user, int32_t code, int32_t arg1,
                               int32_t arg2);

struct LogProgress_S {
    int32_t m_current = 0;   // 0..100
    int32_t m_end = 100;     // current..100
    LogProgressFn m_callback = nullptr;
    void* m_user = nullptr;

    // Stores callback and user, then SetRange(a, b).
    void Init(LogProgressFn callback, void* user, int32_t a, int32_t b);
    // current = a clamped to 0..100, then end = b raised to current and cut to 100.
    void SetRange(int32_t a, int32_t b);
    // current 0, end 100.
    void Reset() { SetRange(0, 100); }
    // Calls the callback; true without one.
    bool Report(int32_t position, int32_t code, int32_t arg1 = 0, int32_t arg2 = 0) const
    {
        return m_callback ? m_callback(position, m_user, code, arg1, arg2) : true;
    }
};
