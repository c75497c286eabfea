// LinkClock.cpp: real and scaled clocks of the logger link. Headless logger layer.
#include "app/logger/LinkClock.h"

#include <algorithm>
#include <thread>

int64_t SteadyLinkClock_C::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyLinkClock_C::SleepMs(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A factor below 1 becomes 1, so scaled time never stands still or runs backwards and SleepMs
// never divides by zero; NowMs counts from construction.
ScaledLinkClock_C::ScaledLinkClock_C(int32_t factor)
    : m_factor(std::max<int32_t>(1, factor)), m_origin(std::chrono::steady_clock::now())
{
}

int64_t ScaledLinkClock_C::NowMs()
{
    using namespace std::chrono;
    const auto real = duration_cast<microseconds>(steady_clock::now() - m_origin).count();
    // Scaling microseconds keeps precision: 2500 real µs at factor 100 gives 2500*100/1000 = 250
    // ms.
    return real * m_factor / 1000;
}

void ScaledLinkClock_C::SleepMs(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(ms * 1000 / m_factor + 1));
}

std::shared_ptr<LinkClock_V> DefaultLinkClock()
{
    // A function-local static is built once, and every caller shares that one clock.
    static const std::shared_ptr<LinkClock_V> clock = std::make_shared<SteadyLinkClock_C>();
    return clock;
}
