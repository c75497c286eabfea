// ZvToolMain.cpp: main() of zvtool: picks the subcommand from the first argument.
// Tool layer.  See ZvTool.h.
#include "tools/zvtool/ZvTool.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "projdb/qorvPageWatch_C.h"

namespace
{

// Test support: ZVTOOL_STOP_AT_DB_WRITE=N:PATH stops the tool (SIGSTOP) just before
// SQLite's N-th write to the database file PATH (a full path), so that a test can look at
// the files, and kill the tool, in the middle of a commit.
std::string g_stopPath;
long g_stopCountdown = 0;

void i_StopAtWrite(const std::string& path)
{
  if (path == g_stopPath && --g_stopCountdown == 0)
    std::raise(SIGSTOP);
}

void i_InstallStopHook()
{
  const char* spec = std::getenv("ZVTOOL_STOP_AT_DB_WRITE");
  const char* colon = spec ? std::strchr(spec, ':') : nullptr;
  if (!colon)
    return;
  g_stopCountdown = std::strtol(spec, nullptr, 10);
  g_stopPath = colon + 1;
  if (g_stopCountdown > 0)
    qorvPageWatch_C::SetWriteHook(i_StopAtWrite);
}

const ZvToolCommand_S kCommands[] = {
  {"play", "play JOURNAL [-log:FILE] [-dump:FILE] [PROJECT]", ZvToolPlay},
  {"options", "options get NAME | options set NAME VALUE", ZvToolOptions},
  {"decode", "decode DUMP [--family N] [--raw-csv FILE] [--columns LIST] [--offset MINUTES]", ZvToolDecode},
  {"import", "import DUMP [--separate MINUTES] [--family N] [--prefix NAME] [--project NAME] [--gpx FILE]", ZvToolImport},
};

void i_PrintUsage()
{
  std::fputs("usage:\n", stderr);
  for (const ZvToolCommand_S& c : kCommands)
    std::fprintf(stderr, "  zvtool %s\n", c.usage);
}

} // namespace

const ZvToolCommand_S* ZvToolCommands(int* count)
{
  if (count)
    *count = static_cast<int>(std::size(kCommands));
  return kCommands;
}

void ZvToolError(const std::string& text)
{
  std::fprintf(stderr, "zvtool: %s\n", text.c_str());
}

int ZvToolUsage(const char* name)
{
  for (const ZvToolCommand_S& c : kCommands)
    if (std::strcmp(c.name, name) == 0)
      std::fprintf(stderr, "usage: zvtool %s\n", c.usage);
  return 2;
}

int main(int argc, char** argv)
{
  if (argc < 2) {
    i_PrintUsage();
    return 2;
  }
  i_InstallStopHook();
  for (const ZvToolCommand_S& c : kCommands) {
    if (std::strcmp(c.name, argv[1]) == 0)
      return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  ZvToolError(std::string("unknown command '") + argv[1] + "'");
  i_PrintUsage();
  return 2;
}
