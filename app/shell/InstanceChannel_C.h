// InstanceChannel_C.h: how a second start on the same home reaches the program that
// already runs there: a Unix socket "instance.sock" in the state folder, which the
// running program (the holder of the crash marker) listens on.  A second start sends
// one request (a project file to open, or nothing: "show yourself") and ends; the
// running program takes requests when it is ready for them.  Headless shell layer
// (POSIX sockets); UI thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class InstanceChannel_C
{
public:
  InstanceChannel_C() = default;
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
  // Stops listening and removes the socket.
  void Close();
  bool IsListening() const { return m_fd >= 0; }

  // One waiting request without blocking: its text (UTF-8, "" for "show yourself"), or
  // nothing when no second start is waiting.  A sender that stalls is given up on
  // after a second.
  std::optional<std::string> TakeRequest();

  // Sends text to the program listening on path; false when none listens.
  static bool Send(const std::filesystem::path& path, const std::string& text);

private:
  int m_fd = -1;
  std::filesystem::path m_path;
};
