// LinkQueue_test.cpp: the send queue against a device played by the test on a real
// pseudo-terminal: at most four sentences unanswered, a missing answer given up after
// 5 s, no sentence overtaking a queued one, ten unanswered ones stop Send, and short
// pieces at the fast rate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "app/logger/LoggerLink_C.h"

// Reaches private parts of the link. SendDirect frames a body and writes it past the send queue.
// SetFast switches the link to the fast rate.
struct LoggerLinkTestAccess {
    static void SendDirect(LoggerLink_C& l, const std::string& body)
    {
        l.i_SendDirect(LoggerLink_C::FrameSentence(body));
    }
    static void SetFast(LoggerLink_C& l, bool on) { l.m_fastMode = on; }
};

namespace {

using Clock = std::chrono::steady_clock;

// A device on the terminal's other side: greets, identifies itself, acknowledges
// PMTK sentences when told to, and keeps what it received with the arrival times.
class ScriptedDevice {
public:
    // The pseudo-terminal's slave path is put into ZELVORAN_PORTS as port 5 before the device
    // thread starts. A Linked built after this object therefore opens this terminal.
    ScriptedDevice()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(m_master);
        unlockpt(m_master);
        m_path = ptsname(m_master);
        const std::string ports = "5=" + m_path;
        setenv("ZELVORAN_PORTS", ports.c_str(), 1);
        m_thread = std::thread([this] { i_Run(); });
    }
    // The thread is stopped and joined before the master is closed, so it never polls or reads a
    // closed descriptor.
    ~ScriptedDevice()
    {
        m_stop = true;
        m_thread.join();
        close(m_master);
    }
    // When true, every PMTK sentence received is answered with a PMTK001 acknowledgement.
    std::atomic<bool> ack {false};

    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_bodies;
    }
    // One entry per successful read: milliseconds since the thread started, and the byte count
    // read.
    std::vector<std::pair<double, std::size_t>> Reads()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_reads;
    }
    // Counts received bodies that start with prefix, since rfind(prefix, 0) == 0 is a prefix test.
    int Count(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& b : Bodies())
            n += b.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void i_Send(const std::string& body)
    {
        const std::string s = LoggerLink_C::FrameSentence(body);
        (void)!write(m_master, s.data(), s.size());
    }
    void i_Run()
    {
        std::string line;
        const auto t0 = Clock::now();
        // Set one second in the past so the first loop pass greets at once.
        auto lastGreet = t0 - std::chrono::seconds(1);
        while (!m_stop) {
            pollfd p {m_master, POLLIN, 0};
            poll(&p, 1, 5);
            // POLLHUP is reported while no one holds the slave side open, for example before the
            // link connects. The loop then sleeps briefly instead of spinning.
            if (p.revents & POLLHUP) {
                usleep(2000);
                continue;
            }
            // A GPGGA sentence goes out every 200 ms, so the link always has something to hear
            // while connecting.
            if (Clock::now() - lastGreet > std::chrono::milliseconds(200)) {
                i_Send("GPGGA,000000.000,,,,,0,0,,,M,,M,,");
                lastGreet = Clock::now();
            }
            char buf[512];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_reads.push_back(
                    {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
                     static_cast<std::size_t>(n)});
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    line += buf[i];
                    continue;
                }
                // Takes the body between the first '$' and the last '*'. The checksum and '\r'
                // after '*' are left out, and a line without both marks in that order is dropped.
                const std::size_t d = line.find('$'), s = line.rfind('*');
                if (d != std::string::npos && s != std::string::npos && s > d)
                    i_Take(line.substr(d + 1, s - d - 1));
                line.clear();
            }
        }
    }
    // The identify query is answered with an identity. With ack set, a PMTK sentence gets PMTK001
    // plus its command number and 3: "PMTK182,2,3" gives "PMTK001,182,3", and "PMTK605" (no comma)
    // gives "PMTK001,605,3".
    void i_Take(const std::string& body)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_bodies.push_back(body);
        }
        if (body == "PJXV000,JXV")
            i_Send("PJXV001,VNX-TEST");
        else if (ack && body.rfind("PMTK", 0) == 0)
            i_Send("PMTK001," + body.substr(4, body.find(',', 4) == std::string::npos
                                                    ? std::string::npos
                                                    : body.find(',', 6) - 4) + ",3");
    }

    int m_master = -1;
    std::string m_path;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_bodies;
    std::vector<std::pair<double, std::size_t>> m_reads;
};

// Checks every 5 ms, ms/5 times (2000 gives 400 tries), then once more after the last sleep.
bool WaitFor(const std::function<bool()>& ok, int ms)
{
    for (int i = 0; i < ms / 5; ++i) {
        if (ok())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ok();
}

// The real clock, keeping the pauses the calling thread takes once Watch() was called.
class SleepLog final : public LinkClock_V {
public:
    int64_t NowMs() override { return m_real.NowMs(); }
    // A pause is recorded only on the thread that called Watch, and only after that call. Sleeps
    // on other threads, such as the link's reader, pass unrecorded, but every sleep really
    // happens.
    void SleepMs(int64_t ms) override
    {
        if (m_watching && std::this_thread::get_id() == m_owner) {
            std::lock_guard<std::mutex> g(m_lock);
            m_taken.push_back(ms);
        }
        m_real.SleepMs(ms);
    }
    void Watch()
    {
        // The owner is stored before the atomic flag is raised. A thread that sees the flag set
        // also sees the owner.
        m_owner = std::this_thread::get_id();
        m_watching = true;
    }
    std::vector<int64_t> Taken()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_taken;
    }

private:
    SteadyLinkClock_C m_real;
    std::thread::id m_owner;
    std::atomic<bool> m_watching {false};
    std::mutex m_lock;
    std::vector<int64_t> m_taken;
};

// Connects to port 5, the terminal that ScriptedDevice mapped, so a ScriptedDevice must exist
// first. Without a given clock, a ScaledLinkClock_C with clockFactor is used.
struct Linked {
    explicit Linked(int clockFactor, std::shared_ptr<LinkClock_V> clock = nullptr)
    {
        link.Init(5, 5, 115200);
        link.SetClock(clock ? std::move(clock) : std::make_shared<ScaledLinkClock_C>(clockFactor));
        LogProgress_S p;
        rc = link.Connect(p);
    }
    LoggerLink_C link;
    int32_t rc = -1;
};

} // namespace

// Of six sentences nobody answers, four go out and two wait in the queue. Each 5 s expiry then
// releases one more, in the order they were queued.
TEST(LinkQueue, FourUnansweredSentencesHoldTheRestUntilTheyExpire)
{
    ScriptedDevice dev;
    Linked l(10);  // 5 s of the link's clock pass in 0.5 s
    ASSERT_EQ(l.rc, 0);
    for (int i = 0; i < 6; ++i)
        l.link.Send(LoggerLink_C::FrameSentence("PMTK182,2," + std::to_string(i + 2)));
    ASSERT_TRUE(WaitFor([&] { return dev.Count("PMTK182,2,") == 4; }, 2000));
    // 300 ms real time is 3 s of link time at factor 10. That is under the 5 s expiry, so no fifth
    // sentence may appear yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(dev.Count("PMTK182,2,"), 4);  // nothing answered, nothing more sent
    EXPECT_EQ(l.link.QueuedCount(), 2);
    // Each expiry (5 s) lets one more go.
    ASSERT_TRUE(WaitFor([&] { return dev.Count("PMTK182,2,") == 6; }, 4000));
    std::vector<std::string> sent;
    for (const std::string& b : dev.Bodies())
        if (b.rfind("PMTK182,2,", 0) == 0)
            sent.push_back(b);
    EXPECT_EQ(sent, (std::vector<std::string> {"PMTK182,2,2", "PMTK182,2,3", "PMTK182,2,4",
                                               "PMTK182,2,5", "PMTK182,2,6", "PMTK182,2,7"}));
}

// Twelve sentences, with PJXV002 at i = 2, 5, 8 and 11. With acknowledgements on, the device must
// receive all twelve in the order they were sent.
TEST(LinkQueue, AcknowledgementsLetTheQueueMoveAndNothingOvertakes)
{
    ScriptedDevice dev;
    dev.ack = true;
    Linked l(1);
    ASSERT_EQ(l.rc, 0);
    std::vector<std::string> want;
    for (int i = 0; i < 12; ++i) {
        const std::string body = (i % 3 == 2) ? "PJXV002," + std::to_string(i)
                                              : "PMTK182,1,3," + std::to_string(i);
        want.push_back(body);
        l.link.Send(LoggerLink_C::FrameSentence(body));
    }
    ASSERT_TRUE(WaitFor([&] { return l.link.QueuedCount() == 0 && l.link.AwaitingCount() == 0; },
                        5000));
    // The link's counts can reach zero before the device thread has parsed the last sentence, so
    // this waits for that sentence to arrive.
    ASSERT_TRUE(WaitFor([&] { return dev.Count("PJXV002,11") == 1; }, 2000));
    std::vector<std::string> got;
    for (const std::string& b : dev.Bodies())
        if (b.rfind("PMTK182,1,3,", 0) == 0 || b.rfind("PJXV002,", 0) == 0)
            got.push_back(b);
    EXPECT_EQ(got, want);
}

// Ten direct writes leave ten sentences awaiting an answer. Send then gives 0, and an eleventh
// direct write keeps the count at ten.
TEST(LinkQueue, TenUnansweredSentencesMakeSendDropTheNext)
{
    ScriptedDevice dev;
    Linked l(1);
    ASSERT_EQ(l.rc, 0);
    for (int i = 0; i < 10; ++i)
        LoggerLinkTestAccess::SendDirect(l.link, "PMTK182,2,1");
    EXPECT_EQ(l.link.AwaitingCount(), 10);
    EXPECT_EQ(l.link.Send(LoggerLink_C::FrameSentence("PMTK182,2,2")), 0u);
    LoggerLinkTestAccess::SendDirect(l.link, "PMTK182,2,1");
    EXPECT_EQ(l.link.AwaitingCount(), 10);  // the oldest gives way
}

TEST(LinkQueue, FastRateWritesSixBytePiecesWithPauses)
{
    ScriptedDevice dev;
    auto clock = std::make_shared<SleepLog>();
    Linked l(1, clock);
    ASSERT_EQ(l.rc, 0);
    // Let what the link sends on opening arrive first: on a busy machine it can come late.
    std::size_t before = dev.Reads().size();
    // Waits until three checks in a row, 100 ms apart, see no new reads. "before" then indexes the
    // first read this test causes.
    for (int quiet = 0; quiet < 3;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t now = dev.Reads().size();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
    // The pauses are the writer's: a busy reader may take two pieces in one read, so
    // the sending thread's sleeps are what tells them.
    clock->Watch();
    LoggerLinkTestAccess::SetFast(l.link, true);
    const std::string framed = LoggerLink_C::FrameSentence("PMTK182,7,0,8000");
    // '$' + 16-character body + '*' + two checksum digits + "\r\n" gives 22 bytes. That is four
    // pieces, 6+6+6+4, hence four 100 ms pauses.
    ASSERT_EQ(framed.size(), 22u);
    LoggerLinkTestAccess::SendDirect(l.link, "PMTK182,7,0,8000");
    EXPECT_EQ(clock->Taken(), (std::vector<int64_t> {100, 100, 100, 100}));
    ASSERT_TRUE(WaitFor([&] { return dev.Count("PMTK182,7,0,8000") == 1; }, 2000));
    // Each read ends where a piece ends (6, 12, 18 or the whole 22 bytes).
    const auto reads = dev.Reads();
    std::size_t at = 0;
    // Adds up the read sizes from "before" onward. Every running total must fall on a piece
    // boundary, 6, 12 or 18, or equal 22.
    for (auto r = reads.begin() + static_cast<long>(before); r != reads.end(); ++r) {
        at += r->second;
        EXPECT_TRUE(at % 6 == 0 || at == framed.size()) << "a read ended at byte " << at;
    }
    EXPECT_EQ(at, framed.size());
}
