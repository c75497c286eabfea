// BenchSim.cpp: loggersim for the benchmarks (BenchSim.h).
#include "bench/support/BenchSim.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/logger/LoggerLink_C.h"

// Declared here so posix_spawn can pass this process's own environment to the simulator.
extern char** environ;

namespace zvbench
{

namespace fs = std::filesystem;

fs::path SimPath()
{
  if (const char* p = std::getenv("ZV_LOGGERSIM"))
    return p;
  // Without ZV_LOGGERSIM, the path is built from the running executable's link: its folder's
  // parent, then tools/loggersim.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools/loggersim";
}

fs::path MakeImage(const fs::path& dir, std::size_t bytes)
{
  std::ifstream in(std::string(ZV_FIXTURES_DIR) + "/logger/mtk_logger.bin", std::ios::binary);
  const std::string sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path p = dir / "image.bin";
  std::ofstream out(p, std::ios::binary);
  // An empty sector (fixture missing or unreadable) ends the loop at once and leaves an empty
  // file. The last copy is cut so the file is exactly bytes long: for 100 KiB from a 64 KiB
  // sector, it writes 64 KiB, then 36 KiB.
  for (std::size_t n = 0; n < bytes && !sector.empty(); n += sector.size())
    out.write(sector.data(), static_cast<std::streamsize>(std::min(sector.size(), bytes - n)));
  return p;
}

std::size_t BenchImageBytes()
{
  const char* kib = std::getenv("ZV_LINK_BENCH_KIB");
  // The value is read as decimal KiB: "512" gives 524288 bytes, and text that does not parse gives
  // 0.
  return (kib ? std::strtoul(kib, nullptr, 10) : 2048) * 1024;
}

Sim::~Sim()
{
  if (pid > 0) {
    // SIGTERM, then a wait, so the child does not outlive the benchmark or stay a zombie.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

bool StartSim(Sim& sim, const fs::path& image)
{
  std::vector<std::string> args = {SimPath().string(), "--memory", image.string(), "--baud", "115200"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0)
    return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's standard output becomes the pipe's write end; O_CLOEXEC keeps both original pipe
  // ends from reaching the child.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  const int rc = posix_spawn(&sim.pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent closes its copy of the write end, so read reports end of file once the child closes
  // its output or exits.
  close(out[1]);
  // The first output line, read one byte at a time, is taken as the terminal path; the loop stops
  // on newline, end of file, or 10 s without data.
  for (char c = 0; rc == 0;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0 || read(out[0], &c, 1) != 1 || c == '\n')
      break;
    sim.pty += c;
  }
  close(out[0]);
  return rc == 0 && !sim.pty.empty();
}

const char* StartAndConnect(Sim& sim, const fs::path& image, LoggerLink_C& link)
{
  if (!StartSim(sim, image))
    return "loggersim did not start";
  // Maps port 5 to the simulator's terminal, replacing any earlier value, before Init and Connect
  // use port 5.
  setenv("ZELVORAN_PORTS", ("5=" + sim.pty).c_str(), 1);
  link.Init(5, 5, 115200);
  LogProgress_S quiet;
  return link.Connect(quiet) == 0 ? nullptr : "no connection";
}

} // namespace zvbench
