// mappage_bench.cpp: the live map page of a project of 50 tracks x 10,000 points and 500
// placemarks, written by the page writer (as a rewrite of the view does), beside a plain
// buffered write (64 KiB fwrite chunks) of the same number of bytes; and the encoded
// polyline of a 100,000-point track (every point significant), beside npm
// @mapbox/polyline encoding the same points in node (tests/web/node_modules). Goals: the
// page within 3x of its plain write; the encoder no slower than the npm one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/export/MapPageData.h"
#include "app/export/MapPageLiterals.h"
#include "app/map/MapPageOption.h"
#include "app/map/XhtmlPageWriter_C.h"
#include "bench/support/PageBench.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// Project scale: 50 tracks of 10,000 points each, so the page carries 500,000 track points beside
// 500 placemarks.
constexpr int kTracks = 50;
constexpr std::size_t kTrackPoints = 10000;
constexpr int kPlacemarks = 500;
// Length of the separate track used only by the encoder benchmark; it is never added to the page's
// line list.
constexpr std::size_t kPolylinePoints = 100000;

// Made on the first call and shared by every benchmark, so the project, both page files and
// plain.htm land in one temporary folder.
std::filesystem::path Folder()
{
    static const std::filesystem::path dir = zvbench::MakeTempFolder("zv-mappage-bench-");
    return dir;
}

// The points of a wandering track i, the same formula as tests/web/polyline_bench.js.
std::vector<TrackPointIn_S> TrackPoints(int track, std::size_t count)
{
    // Track t starts at lon 8.5 + 0.01t, lat 47.3 + 0.005t (track 2 at 8.52, 47.31) and steps
    // 0.00011 in lon and 0.00007 in lat, scaled by the heading's cosine and sine.
    std::vector<TrackPointIn_S> pts(count);
    zqTime_S start;
    zqTime_S::FromUtcFields(2009, 6, 1, 6, 0, 0, start);
    double lon = 8.5 + track * 0.01, lat = 47.3 + track * 0.005, dir = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        pts[i].m_coord = GeoPoint_S(lon, lat, 400.0);
        // One fix per second after the fixed start: point 60 is one minute in.
        pts[i].m_time = zqTime_S(start.GetCount() + i * zqTime_S::kPerSecond);
        pts[i].m_speed = 3.0;
        // The heading turns by at most 0.05 per point, following a slow sine of the index, so the
        // track curls gently instead of running straight.
        dir += std::sin(double(i) * 0.001) * 0.05;
        lon += 0.00011 * std::cos(dir);
        lat += 0.00007 * std::sin(dir);
    }
    return pts;
}

// Adds the track and placemark lists handed to the page driver, in creation order, and the long
// track for the encoder.
struct BenchProject_S : zvbench::BenchDb_S {
    zqPtrList_C lines, pois;
    qorvLine_C* longLine = nullptr;
};

// Appends all generated points in one call and collects the created waypoints in made, so their
// levels can be overridden afterwards; count must be at least 1 because pts[0] gives the start
// time.
qorvLine_C* AddTrack(PrjDB_C* prj, qorvType_C* route, int index, std::size_t count, bool allSignificant)
{
    qorvLine_C* line = CreateLineObject(prj, u"bench track", route, nullptr, nullptr);
    std::vector<TrackPointIn_S> pts = TrackPoints(index, count);
    std::vector<qorvWayPoint_C*> made(pts.size());
    AppendWayPointsWithLog(prj, line, pts.data(), pts.size(), nullptr, made.data());
    line->SetStartTime(pts[0].m_time);
    // Levels are computed first, so with allSignificant the loop below replaces every computed
    // level with 0.
    line->ComputeWayPointLevels();
    if (allSignificant)
        for (qorvWayPoint_C* wp : made)
            wp->SetLevel(0);
    return line;
}

BenchProject_S& Project()
{
    static BenchProject_S p = [] {
        BenchProject_S b;
        // Assigning through the base reference fills only the database part (project, route and
        // mark types) and leaves the lists and longLine untouched.
        static_cast<zvbench::BenchDb_S&>(b) = zvbench::OpenBenchDb(Folder());
        qorvType_C* route = b.route;
        qorvType_C* mark = b.mark;
        for (int t = 0; t < kTracks; ++t)
            b.lines.AddTail(AddTrack(b.prj.get(), route, t, kTrackPoints, false));
        for (int i = 0; i < kPlacemarks; ++i) {
            // Names cycle through A to Z, so placemarks 0 and 26 are both "stop A"; positions
            // still differ by 0.001 lon and 0.0005 lat each.
            qorvPOI_C* poi = CreatePOIObject(b.prj.get(), (u"stop " + std::u16string(1, u'A' + i % 26)).c_str(), mark,
                                             IntPoint_S(), GeoPoint_S(8.5 + i * 0.001, 47.3 + i * 0.0005, 0),
                                             b.prj->GetGlobalMap(), false);
            b.pois.AddTail(poi);
        }
        // Index 0 makes this track follow the first page track's path for its first 10,000 points;
        // it is kept out of lines, so the page never includes it.
        b.longLine = AddTrack(b.prj.get(), route, 0, kPolylinePoints, true);
        b.prj->Commit();
        return b;
    }();
    return p;
}

// Written by BM_MapPageRewrite after its loop; the writer-only and plain-write benchmarks use it
// for their byte rates and write size, so they need that benchmark to run first, as the
// registration order below arranges.
std::uintmax_t g_pageBytes = 0;

void BM_MapPageRewrite(benchmark::State& state)
{
    BenchProject_S& p = Project();
    // Every iteration overwrites this same file, so the timed work is a full rewrite of one page
    // and never piles up files in the folder.
    const std::string page = (Folder() / "GoogleMapTempFile0.htm").string();
    const std::u16string path = SysUtf8ToUtf16(page);
    const MapTileOpt_S tiles{u"https://tile.openstreetmap.org/{z}/{x}/{y}.png", u"OSM", 19};
    for (auto _ : state) {
        // Options and writer are rebuilt each iteration, so their construction is timed along with
        // the data walk and the save.
        MapPageOption_S options;
        XhtmlPageWriter_C writer(&options, "/usr/share/zelvoran", tiles);
        if (!PrjWriteMapPageData(p.prj.get(), writer, path.c_str(), p.lines, p.pois, 1, u""))
            state.SkipWithError("page not saved");
    }
    // Read from the last write; every iteration writes the same project, so this is also the size
    // of each iteration's page.
    g_pageBytes = std::filesystem::file_size(page);
    state.SetLabel(std::to_string(kTracks) + " tracks x " + std::to_string(kTrackPoints) + " points, " +
                   std::to_string(kPlacemarks) + " placemarks");
    state.SetBytesProcessed(static_cast<int64_t>(g_pageBytes) * state.iterations());
}

// What the data driver hands the writer, kept to be replayed into fresh writers.
class RecordingSink_C final : public MapPageSink_V {
public:
    // Each literal is copied into a std::string, so the text stays valid after the driver's buffer
    // is reused.
    std::vector<std::pair<GeoPoint_S, std::string>> markers;
    std::vector<MapLineRec_S> lines;
    void BeginMarkers(int32_t) override {}
    void AddMarker(double lon, double lat, const ExportText_C& literal) override
    {
        markers.emplace_back(GeoPoint_S(lon, lat, 0), std::string(literal.View()));
    }
    void EndMarkers() override {}
    void BeginLines(int32_t) override {}
    void AddLine(const MapLineRec_S& line) override { lines.push_back(line); }
    void EndLines() override {}
    // Reports success without touching a file, so recording costs no I/O and the empty path it
    // gets is never used.
    bool SaveToFile(const char16_t*) override { return true; }
};

// The writer alone: the same page from recorded literals and track records.
void BM_MapPageWriterOnly(benchmark::State& state)
{
    BenchProject_S& p = Project();
    RecordingSink_C rec;
    // Runs once, untimed, so the loop below times only the writer on the driver's exact output.
    PrjWriteMapPageData(p.prj.get(), rec, u"", p.lines, p.pois, 1, u"");
    const std::u16string path = SysUtf8ToUtf16((Folder() / "GoogleMapTempFile1.htm").string());
    const MapTileOpt_S tiles{u"https://tile.openstreetmap.org/{z}/{x}/{y}.png", u"OSM", 19};
    // A single literal buffer is cleared and refilled per marker rather than a new one made each
    // time.
    ExportText_C literal;
    for (auto _ : state) {
        MapPageOption_S options;
        XhtmlPageWriter_C writer(&options, "/usr/share/zelvoran", tiles);
        writer.BeginMarkers(static_cast<int32_t>(rec.markers.size()));
        for (const auto& [at, text] : rec.markers) {
            literal.Clear();
            literal.Lit(text);
            writer.AddMarker(at.m_lon, at.m_lat, literal);
        }
        writer.EndMarkers();
        writer.BeginLines(static_cast<int32_t>(rec.lines.size()));
        for (const MapLineRec_S& line : rec.lines)
            writer.AddLine(line);
        writer.EndLines();
        if (!writer.SaveToFile(path.c_str()))
            state.SkipWithError("page not saved");
    }
    state.SetBytesProcessed(static_cast<int64_t>(g_pageBytes) * state.iterations());
}

void BM_PlainWrite(benchmark::State& state)
{
    for (auto _ : state)
        zvbench::PlainWrite(Folder() / "plain.htm", g_pageBytes, false);
    state.SetBytesProcessed(static_cast<int64_t>(g_pageBytes) * state.iterations());
}

void BM_EncodeLinePolyline(benchmark::State& state)
{
    BenchProject_S& p = Project();
    ExportText_C points, levels;
    for (auto _ : state) {
        // Both buffers are reused across iterations, so points.Size() after the loop reports the
        // last encoding's length in the label.
        EncodeLinePolyline(p.longLine, points, levels, false);
        benchmark::DoNotOptimize(points.Size());
    }
    state.SetLabel(std::to_string(kPolylinePoints) + " points, " + std::to_string(points.Size()) + " bytes");
    state.SetItemsProcessed(static_cast<int64_t>(kPolylinePoints) * state.iterations());
}

// npm @mapbox/polyline in node on the same points: its time per encode (ms) as a counter.
void BM_NodePolyline(benchmark::State& state)
{
    // Two levels up from this source file is the source root that holds the node script.
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/web/polyline_bench.js").string();
    double ms = -1;
    for (auto _ : state) {
        const std::string cmd = "node '" + script + "' " + std::to_string(kPolylinePoints) + " 2>/dev/null";
        if (std::FILE* out = popen(cmd.c_str(), "r")) {
            // ms stays -1 when node can't start or prints no number, which the check after the
            // loop turns into a skip.
            if (std::fscanf(out, "%lf", &ms) != 1)
                ms = -1;
            pclose(out);
        }
    }
    if (ms < 0)
        state.SkipWithError("node or tests/web/node_modules missing");
    state.counters["node_ms_per_encode"] = ms;
}

}  // namespace

BENCHMARK(BM_MapPageRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPageWriterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLinePolyline)->Unit(benchmark::kMillisecond);
// One iteration: the reported figure is the script's own time per encode, not the time of this
// loop, which includes node's start-up.
BENCHMARK(BM_NodePolyline)->Iterations(1)->Unit(benchmark::kMillisecond);
