// InstanceChannel_C.h: how a second start on the same home reaches the program that
// already runs there: a Unix socket "instance.sock" in the state folder, which the
// running program (the holder of the crash marker) listens on.  A second start sends
// one request (a project file to open, or nothing: "show yourself") and ends; the
// running program takes requests when it is ready for them.  Headless shell layer
// (POSIX sockets); UI thread only, and it never waits there: connections are read
// without blocking, several side by side, each into its own buffer, from the calls of
// TakeRequest (the program's timer).
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class InstanceChannel_C
{
public:
  // A sender has this long from its accept to say everything (a path takes a moment).
  static constexpr std::chrono::milliseconds kRequestDeadline{1000};
  // A request longer than this is no path: the connection is dropped.
  static constexpr size_t kMaxRequest = 65536;
  // Connections read side by side; more wait in the socket's queue.
  static constexpr size_t kMaxPending = 16;

  explicit InstanceChannel_C(std::chrono::milliseconds requestDeadline = kRequestDeadline)
      : m_deadline(requestDeadline)
  {
  }
  ~InstanceChannel_C();
  InstanceChannel_C(const InstanceChannel_C&) = delete;
  InstanceChannel_C& operator=(const InstanceChannel_C&) = delete;

  // The socket of the program running on this home.
  static std::filesystem::path SocketPath();

  // Listens on path (a socket left there by a run that ended is replaced: only the
  // marker's holder calls this).  False when the socket cannot be made (the path is
  // too long for a socket, or the folder is not writable): a second start then only
  // hears that the program runs.
  bool Listen(const std::filesystem::path& path);
  // Stops listening, drops the connections being read and removes the socket.
  void Close();
  bool IsListening() const { return m_fd >= 0; }

  // Never blocks.  Accepts the waiting connections, reads what each has sent so far,
  // and gives one complete request (its text, UTF-8; "" for "show yourself": a
  // connection closed without a byte), oldest first, or nothing when none is complete
  // yet.  A request is complete when its sender has closed; a connection still open at
  // its deadline, or past kMaxRequest, is dropped.  A complete request is taken even
  // when the calls came too late for its deadline (a dialog was up).
  std::optional<std::string> TakeRequest();
  // Connections accepted and still being read.
  size_t PendingCount() const { return m_pending.size(); }

  // Sends text to the program listening on path; false when none listens.
  static bool Send(const std::filesystem::path& path, const std::string& text);

private:
  struct Pending_S {
    int fd = -1;
    std::string text;
    std::chrono::steady_clock::time_point deadline;
  };
  enum class ReadState { kOpen, kComplete, kDropped };

  void i_AcceptWaiting();
  void i_ReadPending();
  static ReadState i_ReadAvailable(Pending_S& conn);

  int m_fd = -1;
  std::filesystem::path m_path;
  std::chrono::milliseconds m_deadline;
  std::vector<Pending_S> m_pending; // in order of their accept
  std::deque<std::string> m_ready;  // complete requests not yet taken
};
