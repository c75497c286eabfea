// DesktopOpen.cpp: the desktop opener (DesktopOpen.h).  The opener runs in a child
// whose end a detached thread waits for, so no zombie is left and the caller never
// blocks.
#include "platform/DesktopOpen.h"

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>

#include <thread>
#include <vector>

extern char** environ;

namespace ZvDesktop
{

bool OpenWithDesktop(const std::string& target)
{
  if (target.empty() || target[0] == '-')
    return false;
  std::string prog = "xdg-open";
  std::string arg = target;
  std::vector<char*> argv = {prog.data(), arg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

} // namespace ZvDesktop
