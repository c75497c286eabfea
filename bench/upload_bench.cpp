// upload_bench.cpp: 100 photos of 5 MB sent at full size through the Flickr client
// (signed multipart upload and size query per photo) to the loopback stand-in, beside
// `curl -F` posting the same files to the same stand-in (which parses and hashes both
// the same way), in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/export/FlickrClient_C.h"
#include "platform/HttpRequest.h"

// The environment handed to each spawned process, so curl sees the same PATH and variables as this
// program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kPhotos = 100;
// 5 << 20 is 5,242,880 bytes per photo, so one iteration sends 524,288,000 bytes.
constexpr size_t kPhotoBytes = 5 << 20;

// Starts the program found on PATH, waits for it, and returns its exit status; a failed spawn or a
// child ended by a signal gives -1.
int i_Run(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The stand-in and the photo files, made once for the whole run.
struct Fixture_S {
  Fixture_S()
  {
    char tmpl[] = "/tmp/zvbench-upload-XXXXXX";
    dir = mkdtemp(tmpl);
    // Fixed seed: the files are random bytes, different from one another yet the same in every
    // run; 5 << 20 is a multiple of 8, so the inner loop fills every byte.
    std::mt19937_64 rng(42);
    std::string bytes(kPhotoBytes, '\0');
    for (int i = 0; i < kPhotos; ++i) {
      for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
        const uint64_t v = rng();
        memcpy(&bytes[k], &v, 8);
      }
      const fs::path p = dir / ("photo" + std::to_string(i) + ".jpg");
      std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      photos.push_back(p.string());
    }
    const std::string script =
        (fs::path(ZV_SOURCE_DIR) / "tests/app/export/photo_service_standin.py").string();
    FILE* out = popen(("/usr/bin/python3 -u '" + script + "' --key k --secret s --stay & echo PID $!").c_str(), "r");
    char line[128] = {};
    while (out && fgets(line, sizeof line, out)) {
      const std::string l(line);
      // rfind at position 0 is a prefix test.
      if (l.rfind("PID ", 0) == 0)
        server = std::stoi(l.substr(4));
      if (l.rfind("PORT ", 0) == 0) {
        port = std::stoi(l.substr(5));
        break;
      }
    }
    pipe = out;
    service.consumerKey = "k";
    service.consumerSecret = "s";
    service.restUrl = Url("/services/rest/");
    service.uploadUrl = Url("/services/upload/");
    service.siteUrl = Url("");
    FlickrRequestToken_S request;
    FlickrGetRequestToken(service, request);
    ZvHttp::HttpRequest_S get;
    get.url = Url("/_get?what=verifier&token=" + request.token);
    get.allowPlainHttp = true;
    FlickrGetAccessToken(service, request, ZvHttp::PerformRequest(get).body, account);
  }
  ~Fixture_S()
  {
    if (server > 0)
      kill(server, SIGTERM);
    if (pipe)
      pclose(pipe);
    // The error_code overload keeps removal from throwing inside the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  fs::path dir;
  std::vector<std::string> photos;
  FILE* pipe = nullptr;
  pid_t server = -1;
  int port = 0;
  FlickrService_S service;
  CFlickrAuth_C account;
};

Fixture_S& i_Fixture()
{
  // Built on first use by either benchmark and destroyed at program exit.
  static Fixture_S s_fixture;
  return s_fixture;
}

void BM_FlickrClientUpload100Photos5MB(benchmark::State& state)
{
  Fixture_S& f = i_Fixture();
  FlickrClient_C client(f.service, f.account);
  FlickrUploadParam_S param;
  param.title = zqStrW_C(u"Benchmark");
  param.is_public = 1;
  int failed = 0;
  for (auto _ : state) {
    for (const std::string& p : f.photos) {
      zqStrW_C id, src;
      // A non-zero result counts as one failure; id and src are discarded.
      failed += client.Upload(p, param, id, src) != 0;
    }
  }
  state.counters["failed"] = failed;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPhotos * static_cast<int64_t>(kPhotoBytes));
}
BENCHMARK(BM_FlickrClientUpload100Photos5MB)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CurlFormUpload100Photos5MB(benchmark::State& state)
{
  Fixture_S& f = i_Fixture();
  int failed = 0;
  for (auto _ : state) {
    for (const std::string& p : f.photos)
      failed += i_Run({"curl", "-s", "-f", "-o", "/dev/null", "-F", "title=Benchmark", "-F", "is_public=1", "-F",
                       "photo=@" + p + ";type=image/jpeg", f.Url("/open/upload/")}) != 0;
  }
  state.counters["failed"] = failed;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPhotos * static_cast<int64_t>(kPhotoBytes));
}
BENCHMARK(BM_CurlFormUpload100Photos5MB)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
