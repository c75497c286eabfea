// InstanceChannel_test.cpp: the running program's reading of second starts' requests
// over real Unix sockets: it never waits on a sender, serves several side by side,
// gives a whole request one deadline from its accept, drops oversized ones, and takes
// a request that was complete in time even when it is asked late.
#include "app/shell/InstanceChannel_C.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// A second start that connects and then sends only what the test says, when it says.
class RawClient_C
{
public:
  explicit RawClient_C(const fs::path& socket)
  {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient_C() { Finish(); }
  RawClient_C(const RawClient_C&) = delete;
  RawClient_C& operator=(const RawClient_C&) = delete;

  bool Connected() const { return m_connected; }
  // False once the program has dropped the connection.
  bool Write(const std::string& bytes)
  {
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // True when the program has closed its end (nothing to read, the end of the stream).
  bool DroppedByProgram()
  {
    char c;
    return ::recv(m_fd, &c, 1, MSG_DONTWAIT) == 0;
  }
  // Ends the request.
  void Finish()
  {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = -1;
  }

private:
  int m_fd = -1;
  bool m_connected = false;
};

class InstanceChannel : public testing::Test
{
protected:
  fs::path Socket() const { return m_dir.Path() / "instance.sock"; }

  // Calls TakeRequest (as the program's timer does) until it gives a request, within
  // 10 s (scaled); nothing when none came.
  static std::optional<std::string> TakeWithin(InstanceChannel_C& channel)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(10000));
    while (std::chrono::steady_clock::now() < end) {
      if (std::optional<std::string> request = channel.TakeRequest())
        return request;
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

  zvtest::TempDir m_dir;
};

} // namespace

TEST_F(InstanceChannel, SilentAndTricklingSendersNeverHoldUpAHandOver)
{
  // Deadlines far away: whatever is served here is served beside the stalled senders.
  InstanceChannel_C channel(std::chrono::minutes(10));
  ASSERT_TRUE(channel.Listen(Socket()));
  std::vector<std::unique_ptr<RawClient_C>> stalled;
  for (int i = 0; i < 3; ++i)
    stalled.push_back(std::make_unique<RawClient_C>(Socket()));
  stalled.push_back(std::make_unique<RawClient_C>(Socket()));
  ASSERT_TRUE(stalled.back()->Write("/half/a pa"));
  for (auto& c : stalled)
    ASSERT_TRUE(c->Connected());

  ASSERT_TRUE(InstanceChannel_C::Send(Socket(), "/trips/trip.qjm"));
  EXPECT_EQ(TakeWithin(channel), "/trips/trip.qjm");
  EXPECT_EQ(channel.PendingCount(), 4u);
  EXPECT_FALSE(channel.TakeRequest());

  // The trickler finishes at last: its request is whole.
  ASSERT_TRUE(stalled.back()->Write("th.qjm"));
  stalled.back()->Finish();
  EXPECT_EQ(TakeWithin(channel), "/half/a path.qjm");

  // Closing drops the rest: the senders see their connection end.
  channel.Close();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(stalled[i]->DroppedByProgram()) << i;
}

TEST_F(InstanceChannel, ARequestHasOneDeadlineFromItsAcceptHoweverItTrickles)
{
  // A byte every 20 ms: every single read finds something, yet the whole request is
  // never there within its 300 ms.
  InstanceChannel_C channel(300ms);
  ASSERT_TRUE(channel.Listen(Socket()));
  std::atomic<bool> dropped{false};
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    RawClient_C client(Socket());
    while (!stop && client.Write("x"))
      std::this_thread::sleep_for(20ms);
    dropped = !stop;
  });
  std::vector<std::string> taken;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(10000));
  while (!dropped && std::chrono::steady_clock::now() < end) {
    if (std::optional<std::string> request = channel.TakeRequest())
      taken.push_back(*request);
    std::this_thread::sleep_for(10ms);
  }
  stop = true;
  trickler.join();
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(taken.empty()) << taken.front();
  EXPECT_EQ(channel.PendingCount(), 0u);

  // The channel goes on serving.
  ASSERT_TRUE(InstanceChannel_C::Send(Socket(), ""));
  EXPECT_EQ(TakeWithin(channel), "");
}

TEST_F(InstanceChannel, ARequestPastTheSizeLimitIsDroppedAndTheNextServed)
{
  // The size limit alone is tried: a deadline far beyond the time a loaded machine takes
  // between the accept and the sender's close (the default second is not).
  InstanceChannel_C channel(std::chrono::milliseconds(zvtest::ScaledMs(30000)));
  ASSERT_TRUE(channel.Listen(Socket()));
  const struct {
    size_t size;
    bool served;
  } cases[] = {{InstanceChannel_C::kMaxRequest, true}, {InstanceChannel_C::kMaxRequest + 1, false}};
  for (const auto& c : cases) {
    // The sender may have to wait for the program to read: it runs beside the reading.
    std::atomic<bool> sent{false};
    std::thread sender([&] {
      InstanceChannel_C::Send(Socket(), std::string(c.size, 'p'));
      sent = true;
    });
    std::vector<std::string> taken;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(10000));
    for (bool done = false; !done && std::chrono::steady_clock::now() < end;) {
      done = sent; // once the sender has closed, one more call reads it to its end
      if (std::optional<std::string> request = channel.TakeRequest())
        taken.push_back(*request);
      done = done && channel.PendingCount() == 0;
      std::this_thread::sleep_for(5ms);
    }
    sender.join();
    ASSERT_EQ(taken.size(), c.served ? 1u : 0u) << c.size;
    if (c.served)
      EXPECT_EQ(taken[0], std::string(c.size, 'p'));
    ASSERT_TRUE(InstanceChannel_C::Send(Socket(), "/after.qjm"));
    EXPECT_EQ(TakeWithin(channel), "/after.qjm") << c.size;
  }
}

TEST_F(InstanceChannel, RequestsAtOnceAreTakenOneByOneInTheirOrder)
{
  InstanceChannel_C channel;
  EXPECT_FALSE(channel.TakeRequest()); // not listening
  ASSERT_TRUE(channel.Listen(Socket()));
  for (const char* text : {"/a.qjm", "", "/b c.qjm"})
    ASSERT_TRUE(InstanceChannel_C::Send(Socket(), text));
  EXPECT_EQ(channel.TakeRequest(), "/a.qjm");
  EXPECT_EQ(channel.TakeRequest(), "");
  EXPECT_EQ(channel.TakeRequest(), "/b c.qjm");
  EXPECT_FALSE(channel.TakeRequest());
}

TEST_F(InstanceChannel, ARequestCompleteInTimeIsTakenWhenAskedLate)
{
  // A dialog was up: the timer asks again only after the deadline, and the request that
  // its sender finished in time is still served; one that was not finished is dropped.
  InstanceChannel_C channel(100ms);
  ASSERT_TRUE(channel.Listen(Socket()));
  RawClient_C finished(Socket());
  RawClient_C unfinished(Socket());
  EXPECT_FALSE(channel.TakeRequest()); // both accepted, nothing sent yet
  ASSERT_EQ(channel.PendingCount(), 2u);
  ASSERT_TRUE(finished.Write("/late.qjm"));
  finished.Finish();
  ASSERT_TRUE(unfinished.Write("/never"));
  const auto past = std::chrono::steady_clock::now() + 150ms;
  while (std::chrono::steady_clock::now() < past)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(channel.TakeRequest(), "/late.qjm");
  EXPECT_EQ(channel.PendingCount(), 0u);
  EXPECT_TRUE(unfinished.DroppedByProgram());
  EXPECT_FALSE(channel.TakeRequest());
}
