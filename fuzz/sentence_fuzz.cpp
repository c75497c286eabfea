// sentence_fuzz.cpp: libFuzzer target for the logger link's receive path: arbitrary
// bytes as they could come from a device, taken as sentences (with their replies filling
// the status), as memory-data replies during a download, or as binary EPO packets.
// The first byte picks the mode; nothing may crash, overflow or hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/logger/LoggerLink_C.h"

struct LoggerLinkTestAccess {
    static void Prepare(LoggerLink_C& l, int mode, std::FILE* dump)
    {
        if (mode == 1) {
            l.m_waitState = LoggerLink_C::kBinaryMode;
        } else if (mode == 2) {
            l.m_dump = dump;
            l.m_endAddr = 0x1FFFF;
            l.m_requestSize = 0x10000;
            l.m_nextAddr = 0x10000;
            l.m_recvAddr = 0;
            l.m_waitState = LoggerLink_C::kDownloading;
        }
    }
    static void Finish(LoggerLink_C& l)
    {
        std::lock_guard<std::mutex> g(l.m_lock);
        l.m_dump = nullptr;
    }
};

namespace {

// Time stands still and pauses take none: the fuzzer must not wait out the link's waits.
class StillClock final : public LinkClock_V {
public:
    int64_t NowMs() override { return 1000; }
    void SleepMs(int64_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    static const std::shared_ptr<LinkClock_V> clock = std::make_shared<StillClock>();
    LoggerLink_C link;
    link.Init(5, 1, 115200);
    link.SetClock(clock);
    LoggerLinkTestAccess::Prepare(link, data[0] % 3, sink);
    link.ProcessReceived(data + 1, size - 1);
    LoggerStatus_S status;
    link.GetStatus(status);
    LoggerLinkTestAccess::Finish(link);
    return 0;
}
