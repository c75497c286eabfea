// LinkClock.h: the monotonic clock and sleep of the logger link. Headless logger layer;
// LoggerLink_C takes every time-out (5, 10, 20 and 100 s) and every pause from it.
// Tests hand the link a ScaledLinkClock_C, on which time passes many times faster than
// on the wall, so that those waits run in a fraction of a second against a real device.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

class LinkClock_V {
public:
    virtual ~LinkClock_V() = default;
    // Milliseconds on a monotonic scale (the origin is the clock's own).
    virtual int64_t NowMs() = 0;
    // Lets at least ms milliseconds of this clock pass.
    virtual void SleepMs(int64_t ms) = 0;
};

class SteadyLinkClock_C final : public LinkClock_V {
public:
    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;
};

// factor milliseconds pass for every real millisecond.
class ScaledLinkClock_C final : public LinkClock_V {
public:
    explicit ScaledLinkClock_C(int32_t factor);
    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;

private:
    int32_t m_factor;
    std::chrono::steady_clock::time_point m_origin;
};

// The process-wide real clock.
std::shared_ptr<LinkClock_V> DefaultLinkClock();
