// SimConfig.h: what loggersim is told on its command line: the memory image, the line
// rate, the device's texts and settings, and the faults it is to show. Test tool; read
// by main.cpp and SimDevice_C.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A misbehaviour and the memory-data reply (or status item) it strikes, counted from 1.
struct SimFault_S {
    std::string name;
    int64_t at = 3;
};

struct SimConfig_S {
    std::string memoryPath;            // dump file the memory image is made from
    int32_t baud = 115200;             // line rate the device starts at
    double speedup = 1.0;              // pacing runs this many times faster than the rate
    std::string ptyLink;               // symlink to make to the pseudo-terminal
    std::string tracePath;             // "IN->"/"OUT->" sentence trace
    std::string savePath;              // memory image written at exit
    std::string statePath;             // settings written after every change
    std::string identity = "VNX-GL100";
    std::string firmware = "M-core_1.94";
    std::string logName;               // empty: the device keeps no name yet
    bool logNames = true;              // the device answers log-name queries
    int32_t versionCode = 135;         // log-status item 12 (1.35)
    int32_t nmeaMs = 1000;             // position sentences this often
    int32_t eraseMs = 2000;            // an erase keeps the device busy this long
    int64_t usedBytes = -1;            // -1: from the image
    int64_t records = -1;              // -1: from the image's sector headers
    int32_t smartLow = -1;             // >= 0: reports smart log (unasked) with these speeds
    int32_t smartHigh = -1;
    bool agpsQuery = true;             // false: the EPO state query stays unanswered
    std::vector<SimFault_S> faults;

    bool HasFault(const std::string& name) const;
    // The fault's reply number, or -1 when it is not set.
    int64_t FaultAt(const std::string& name) const;
};

// Fills the configuration from argv; false with a message for bad options.
bool ParseSimArgs(int argc, char** argv, SimConfig_S& out, std::string& error);
// The usage text.
const char* SimUsage();
