// htmlpage_bench.cpp: the HTML map page's text for a 1,000,000-point track and 500
// placemarks, beside a plain buffered write (64 KiB fwrite chunks) of the same number of
// bytes; and the MHT archive of a page naming 500 photo copies, beside the `base64`
// program encoding the same bytes. Goals: the page within 3x of its plain write, the
// archive within 2x of base64.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/export/HtmlExportPage.h"
#include "bench/support/PageBench.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/MhtArchive.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

// Passed to posix_spawnp, so the spawned base64 gets this process's environment.
extern char** environ;

namespace {

constexpr std::size_t kPoints = 1000000;
constexpr int kPlacemarks = 500;
constexpr int kPhotos = 500;
// 500 photos of 60 KiB come to 30,720,000 bytes, the count that both BM_Mht and BM_Base64 report
// per iteration.
constexpr std::size_t kPhotoBytes = 60 * 1024;

std::filesystem::path Folder()
{
    // One temporary folder per process holds the database, the pages, the photos and every output
    // file.
    static const std::filesystem::path dir = zvbench::MakeTempFolder("zv-htmlpage-bench-");
    return dir;
}

struct BenchProject_S : zvbench::BenchDb_S {
    // The line list and the placemark list that the HTML exporter receives.
    zqPtrList_C lines, pois;
};

BenchProject_S& Project()
{
    static BenchProject_S p = [] {
        BenchProject_S b;
        // Only the base part is assigned from OpenBenchDb; the two lists stay empty for the code
        // below to fill.
        static_cast<zvbench::BenchDb_S&>(b) = zvbench::OpenBenchDb(Folder());
        qorvType_C* route = b.route;
        qorvType_C* mark = b.mark;
        qorvLine_C* line = CreateLineObject(b.prj.get(), u"bench", route, nullptr, nullptr);
        std::vector<TrackPointIn_S> pts(kPoints);
        zqTime_S start;
        zqTime_S::FromUtcFields(2009, 6, 1, 6, 0, 0, start);
        double lon = 8.5, lat = 47.3, dir = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            pts[i].m_coord = GeoPoint_S(lon, lat, 400.0 + double(i % 977) * 0.37);
            pts[i].m_time = zqTime_S(start.GetCount() + i * zqTime_S::kPerSecond);
            pts[i].m_speed = 3.0;
            dir += std::sin(double(i) * 0.001) * 0.05;
            lon += 0.00011 * std::cos(dir);
            lat += 0.00007 * std::sin(dir);
        }
        std::vector<qorvWayPoint_C*> made(pts.size());
        // All points are appended in one call; made receives the created waypoints and is not read
        // afterwards.
        AppendWayPointsWithLog(b.prj.get(), line, pts.data(), pts.size(), nullptr, made.data());
        line->SetStartTime(start);
        // Levels start computed, which matches argument 0 and SetAllSignificant's starting state
        // of false.
        line->ComputeWayPointLevels();
        b.lines.AddTail(line);
        for (int i = 0; i < kPlacemarks; ++i) {
            // A placemark goes every kPoints / kPlacemarks = 2000 points (i = 0 at point 0, i =
            // 499 at point 998,000), taking that point's coordinate and time.
            const TrackPointIn_S& at = pts[static_cast<std::size_t>(i) * (kPoints / kPlacemarks)];
            // Names cycle through 26 letters, so "stop A" comes back at i = 26 and names repeat.
            qorvPOI_C* poi = CreatePOIObject(b.prj.get(), (u"stop " + std::u16string(1, u'A' + i % 26)).c_str(), mark,
                                             IntPoint_S(), at.m_coord, b.prj->GetGlobalMap(), false);
            poi->SetTime(at.m_time);
            b.pois.AddTail(poi);
        }
        b.prj->Commit();
        return b;
    }();
    return p;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Holds the page size for each argument. BM_PageText writes it and BM_PlainWrite reads it. The
// registration order below runs BM_PageText first; if it has not run, the plain write uses 0
// bytes.
std::uintmax_t g_pageBytes[2] = {0, 0};

// Arg 0: the detail levels of the track (only its significant points are encoded);
// arg 1: every point significant, so all 1,000,000 are encoded.
void SetAllSignificant(BenchProject_S& p, bool all)
{
    // Remembers the current state between calls, so a repeated argument does nothing, and only a
    // change sets or recomputes the levels.
    static bool s_all = false;
    if (all == s_all)
        return;
    auto* line = static_cast<qorvLine_C*>(p.lines.GetHeadData());
    if (all) {
        // Walks every waypoint from the first one and sets level 0 on each.
        for (qorvWayPoint_C* wp = line->GetFirstWayPoint(); wp; wp = wp->GetNextWayPoint(-1))
            wp->SetLevel(0);
    } else {
        line->ComputeWayPointLevels();
    }
    s_all = all;
}

void BM_PageText(benchmark::State& state)
{
    BenchProject_S& p = Project();
    const int v = static_cast<int>(state.range(0));
    SetAllSignificant(p, v == 1);
    const std::string page = (Folder() / "page.htm").string();
    ExportFolders_S folders;
    folders.m_outputPath = SysUtf8ToUtf16(page);
    folders.m_photoFolder = u"page.files";
    for (auto _ : state) {
        // A new exporter is made each iteration, so every timed run includes its setup and writes
        // the page again.
        qorvProjExportHtml_C exp(&folders, &p.lines, &p.pois, nullptr);
        if (!exp.Export())
            state.SkipWithError("page not saved");
    }
    // The size is read after the loop, from the last page saved.
    g_pageBytes[v] = std::filesystem::file_size(page);
    const auto* line = static_cast<qorvLine_C*>(p.lines.GetHeadData());
    state.SetLabel(std::string(v ? "every point" : "significant points") + ", " +
                   std::to_string(line->CountPoints()) + " points");
    state.SetBytesProcessed(static_cast<int64_t>(g_pageBytes[v]) * state.iterations());
}

void BM_PlainWrite(benchmark::State& state)
{
    // Uses the size BM_PageText recorded for the same argument.
    const std::uintmax_t bytes = g_pageBytes[state.range(0)];
    for (auto _ : state)
        zvbench::PlainWrite(Folder() / "plain.htm", bytes, true);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// A page naming 500 photo copies of random bytes, and all those bytes in one file.
std::string PhotoPage()
{
    static const std::string page = [] {
        const std::filesystem::path files = Folder() / "mht" / "trip.files";
        std::filesystem::create_directories(files);
        // The fixed seed makes the photo bytes identical on every run.
        std::mt19937 rng(7);
        std::string html = "<html><body>\n", all;
        for (int i = 0; i < kPhotos; ++i) {
            std::string bytes(kPhotoBytes, '\0');
            for (char& c : bytes)
                c = static_cast<char>(rng());
            const std::string name = "p" + std::to_string(i + 1) + ".jpg";
            WriteBytes(files / name, bytes);
            // all collects the same bytes in photo order, so base64 encodes exactly the bytes the
            // page's photos hold.
            all += bytes;
            html += "<img src='trip.files/" + name + "'>\n";
        }
        WriteBytes(Folder() / "mht" / "trip.htm", html + "</body></html>");
        WriteBytes(Folder() / "all.bin", all);
        // Returns the page path; the static limits the photo setup to the first call.
        return (Folder() / "mht" / "trip.htm").string();
    }();
    return page;
}

void BM_Mht(benchmark::State& state)
{
    // Called before the loop, so making and writing the photos is not timed.
    const std::string page = PhotoPage();
    const std::string out = (Folder() / "trip.mht").string();
    for (auto _ : state) {
        if (!ConvertHtmlToMht(page, out))
            state.SkipWithError("archive not written");
    }
    // Only photo bytes are counted, not the page's HTML, matching the count in BM_Base64.
    state.SetBytesProcessed(static_cast<int64_t>(kPhotos * kPhotoBytes) * state.iterations());
}

void BM_Base64(benchmark::State& state)
{
    PhotoPage();
    const std::string in = (Folder() / "all.bin").string(), out = (Folder() / "all.b64").string();
    // argv points into args, which is not changed afterwards, and it ends with the null entry that
    // posix_spawnp requires.
    std::vector<std::string> args = {"base64", in};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output goes to out, truncated on each run, so writing the encoded
        // text is part of the timing.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int status = 0;
        // A run fails if spawning fails, waiting fails, or the raw wait status is nonzero; a child
        // ended by a signal counts as a failure too.
        if (posix_spawnp(&pid, "base64", &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            status != 0)
            state.SkipWithError("base64 failed");
        // The file actions are destroyed every iteration, whatever the outcome.
        posix_spawn_file_actions_destroy(&actions);
    }
    state.SetBytesProcessed(static_cast<int64_t>(kPhotos * kPhotoBytes) * state.iterations());
}

}  // namespace

BENCHMARK(BM_PageText)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Mht)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Base64)->Unit(benchmark::kMillisecond)->Iterations(3);
