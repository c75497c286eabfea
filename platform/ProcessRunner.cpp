// ProcessRunner.cpp: posix_spawn with pipes, a poll loop that feeds the child's input and
// drains its outputs, the time limit (SIGKILL) and the stay-open child (ProcessRunner.h).
// Platform layer.  Every descriptor is opened close-on-exec so that no other child keeps
// a pipe end open.
#include "platform/ProcessRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs other programs through posix_spawnp with pipes on their standard descriptors. Run makes
// three close-on-exec pipes and spawns the child with i_Spawn. It then closes the child's ends and
// polls, writing stdinText in non-blocking chunks while reading output and error. The loop ends
// when both outputs reach end of file or the time limit kills the child, and i_Reap collects the
// exit status. Child_C keeps one child with input and output pipes: Start, then Write and
// ReadUntil as often as needed, then Finish or Kill, which the destructor also runs.
extern char** environ;

namespace ZvProc
{
namespace
{

using Clock = std::chrono::steady_clock;

// Gives the wait for poll: -1 (no end) when no limit is set, otherwise the time left to the
// deadline, clamped at 0 so that a passed deadline makes poll return 0 at once.
int i_MsLeft(Clock::time_point deadline, int timeoutMs)
{
  if (timeoutMs <= 0)
    return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void i_Close(int& fd)
{
  if (fd >= 0)
    close(fd);
  fd = -1;
}

// A normal exit gives its code and a signal gives 128 plus its number, so SIGKILL (9) gives 137.
int i_StatusToCode(int status)
{
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

int i_Reap(pid_t pid)
{
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return i_StatusToCode(status);
}

// Spawns argv with the three standard descriptors given (-1: /dev/null).
pid_t i_Spawn(const std::vector<std::string>& argv, int inFd, int outFd, int errFd, const std::string& dir)
{
  if (argv.empty())
    return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const int fds[3] = {inFd, outFd, errFd};
  // dup2 puts each pipe end on 0, 1 or 2. The copy does not carry close-on-exec, so it survives
  // exec while the original pipe descriptors are closed in the child.
  for (int i = 0; i < 3; ++i) {
    if (fds[i] >= 0)
      posix_spawn_file_actions_adddup2(&fa, fds[i], i);
    else
      posix_spawn_file_actions_addopen(&fa, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (!dir.empty())
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

bool i_Pipe(int fds[2])
{
  return pipe2(fds, O_CLOEXEC) == 0;
}

} // namespace

RunResult_S Run(const std::vector<std::string>& argv, const RunOptions_S& options)
{
  RunResult_S result;
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (!i_Pipe(in) || !i_Pipe(out) || !i_Pipe(err)) {
    for (int* p : {in, out, err}) {
      i_Close(p[0]);
      i_Close(p[1]);
    }
    return result;
  }
  const pid_t pid = i_Spawn(argv, in[0], out[1], err[1], options.workDir);
  // The parent closes the child's ends at once, because while it held out[1] or err[1] its reads
  // would never see end of file after the child exits.
  i_Close(in[0]);
  i_Close(out[1]);
  i_Close(err[1]);
  if (pid < 0) {
    i_Close(in[1]);
    i_Close(out[0]);
    i_Close(err[0]);
    return result;
  }
  result.started = true;
  // Non-blocking input lets write return EAGAIN when the pipe is full, so the loop goes on
  // draining output. A blocking write could hang while the child is itself blocked on a full
  // output pipe.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (options.stdinText.empty())
    i_Close(in[1]);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
  char buf[65536];
  while (out[0] >= 0 || err[0] >= 0) {
    pollfd p[3];
    int n = 0;
    for (int fd : {out[0], err[0], in[1]}) {
      if (fd >= 0)
        p[n++] = pollfd{fd, static_cast<short>(fd == in[1] ? POLLOUT : POLLIN), 0};
    }
    const int wait = i_MsLeft(deadline, options.timeoutMs);
    const int rc = poll(p, n, wait);
    if (rc < 0 && errno == EINTR)
      continue;
    if (rc == 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!p[i].revents)
        continue;
      if (p[i].fd == in[1]) {
        const ssize_t w = write(in[1], options.stdinText.data() + written, options.stdinText.size() - written);
        if (w > 0)
          written += static_cast<size_t>(w);
        // A write error other than EAGAIN, such as a child that closed its input, counts the text
        // as done so that the input end is closed and leaves the poll set.
        if (w < 0 && errno != EAGAIN)
          written = options.stdinText.size();
        if (written >= options.stdinText.size())
          i_Close(in[1]);
        continue;
      }
      const ssize_t r = read(p[i].fd, buf, sizeof buf);
      if (r > 0)
        (p[i].fd == out[0] ? result.out : result.err).append(buf, static_cast<size_t>(r));
      else if (r == 0 || errno != EINTR)
        i_Close(p[i].fd == out[0] ? out[0] : err[0]);
    }
  }
  i_Close(in[1]);
  i_Close(out[0]);
  i_Close(err[0]);
  result.exitCode = i_Reap(pid);
  return result;
}

// ---- Child_C ---------------------------------------------------------------------------

Child_C::~Child_C()
{
  Kill();
}

bool Child_C::Start(const std::vector<std::string>& argv)
{
  // A running child is killed first, so Start can replace it.
  Kill();
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (!i_Pipe(in) || !i_Pipe(out)) {
    for (int* p : {in, out}) {
      i_Close(p[0]);
      i_Close(p[1]);
    }
    return false;
  }
  m_pid = i_Spawn(argv, in[0], out[1], -1, "");
  i_Close(in[0]);
  i_Close(out[1]);
  m_in = in[1];
  m_out = out[0];
  // Output left from a former child must not answer a marker of the new one.
  m_pending.clear();
  if (m_pid < 0) {
    i_Close(m_in);
    i_Close(m_out);
    return false;
  }
  return true;
}

bool Child_C::Write(const std::string& text)
{
  if (m_in < 0)
    return false;
  // A child that died must not end this process: the write then fails with EPIPE.
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = write(m_in, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0)
      break;
    done += static_cast<size_t>(w);
  }
  sigaction(SIGPIPE, &old, nullptr);
  return done == text.size();
}

bool Child_C::ReadUntil(const std::string& marker, int timeoutMs, std::string& out)
{
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[65536];
  for (;;) {
    // Buffered output is searched before any wait, so a marker already read by an earlier call
    // returns at once. Example: pending "abc<ok>xy" with marker "<ok>" gives out "abc" and keeps
    // "xy" for the next call.
    const size_t at = m_pending.find(marker);
    if (at != std::string::npos) {
      out = m_pending.substr(0, at);
      m_pending.erase(0, at + marker.size());
      return true;
    }
    if (m_out < 0)
      break;
    pollfd p{m_out, POLLIN, 0};
    // The deadline covers all reads of this call, not each one; with timeoutMs <= 0 poll waits
    // without limit.
    const int rc = poll(&p, 1, i_MsLeft(deadline, timeoutMs));
    if (rc < 0 && errno == EINTR)
      continue;
    if (rc <= 0)
      break;
    const ssize_t r = read(m_out, buf, sizeof buf);
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0)
      break;
    m_pending.append(buf, static_cast<size_t>(r));
  }
  // A timeout, the end of output or a read error leaves the conversation out of step, so the child
  // is killed.
  Kill();
  return false;
}

void Child_C::Finish(int timeoutMs)
{
  if (m_pid <= 0)
    return;
  i_Close(m_in);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    // WNOHANG checks every 2 ms without blocking, and a waitpid error other than EINTR also ends
    // the wait. With timeoutMs <= 0 i_MsLeft never returns 0, so the wait has no limit.
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno != EINTR)) {
      m_pid = -1;
      break;
    }
    if (i_MsLeft(deadline, timeoutMs) == 0) {
      Kill();
      break;
    }
    usleep(2000);
  }
  i_Close(m_out);
}

void Child_C::Kill()
{
  i_Close(m_in);
  i_Close(m_out);
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    i_Reap(m_pid);
  }
  m_pid = -1;
}

} // namespace ZvProc
