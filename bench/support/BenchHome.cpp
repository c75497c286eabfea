// BenchHome.cpp: a fresh home with the headless start-up for benchmarks (BenchHome.h).
#include "bench/support/BenchHome.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/Options.h"
#include "app/shell/ShellApp_C.h"

namespace zvbench
{

bool StartHeadlessHome(const std::filesystem::path& home)
{
  std::filesystem::create_directories(home);
  setenv("ZELVORAN_HOME", home.c_str(), 1);
  ReloadOptions();
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{"-log:"});
  return ShellApp_C::Get().RunHeadlessStartUp(args);
}

} // namespace zvbench
