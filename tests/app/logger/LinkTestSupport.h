// LinkTestSupport.h: helpers for the logger link tests: a trace recorder and a link
// connected to a running loggersim. Test-only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/logger/LoggerLink_C.h"
#include "LoggerSimHarness.h"

namespace zvtest {

// Collects the link's trace: ("OUT->" or "IN->") + sentence, in order. The lines live in
// a shared store, so a link whose reader thread outlives the recorder (declared before
// it) still writes into live memory.
class LinkTrace {
public:
    LinkTraceFn Fn();
    std::vector<std::string> Lines();
    // Outgoing sentence bodies ("PMTK182,2,2"), without "$" and checksum.
    std::vector<std::string> SentBodies();
    // Index of the first line equal to or starting with `text`, or -1.
    int Find(const std::string& text);

private:
    struct Store_S {
        std::mutex lock;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Store_S> m_store = std::make_shared<Store_S>();
};

// The sentence body of a traced or framed sentence: between "$" and "*".
std::string BodyOf(const std::string& sentence);

constexpr int kSimPort = 5;

// A link on the simulator's port with an optional scaled clock, connected.
struct ConnectedLink {
    explicit ConnectedLink(const LoggerSim& sim, int clockFactor = 1);
    LoggerLink_C link;
    LinkTrace trace;
    int32_t connectResult = -1;
};

// EPO test data: the GPS week and first hour the generated records are dated from.
constexpr int64_t kEpoWeek = 1234;
constexpr int64_t kEpoFirstHour = kEpoWeek * 168 + 6;
// `sets` 6-hour sets of 32 records of 60 bytes (4 sets a day), each record dated by its
// set, then extraRecords more.
std::string EpoBytes(int sets, int extraRecords = 0);

} // namespace zvtest
