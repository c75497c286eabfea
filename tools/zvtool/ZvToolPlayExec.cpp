// ZvToolPlayExec.cpp: "zvtool play" in the lean zvtool: replaying a journal reaches every
// subsystem and every library the program links, so the command runs in zvtool-play (the
// whole tool, built beside zvtool) with the same arguments and environment. Tool layer.
#include "tools/zvtool/ZvTool.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

int ZvToolPlay(const std::vector<std::string>& args)
{
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    ZvToolError("cannot find zvtool-play: " + ec.message());
    return 1;
  }
  const std::string program = (self.parent_path() / "zvtool-play").string();
  std::vector<std::string> words{program, "play"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  ZvToolError("cannot start '" + program + "': " + std::strerror(errno));
  return 1;
}
