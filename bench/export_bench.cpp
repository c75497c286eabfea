// export_bench.cpp: exporting a 1,000,000-point track to GPX, KML, NMEA and CSV, beside
// writing the same number of bytes with a plain buffered write (64 KiB fwrite chunks) in
// the same run. Goal: each export within 3x of the plain write of its bytes.
// BM_Writer feeds the writers from points made before timing (formatting, the side-file
// save with its fsync), once with the whole text kept in memory until the save and once
// streamed to the side file as the drivers do; BM_Driver runs the exportTrack drivers
// over a project holding the track (walking the track model as well). The plain write is
// measured both with and without the fsync that the export's side-file commit does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/export/CsvTrackWriter_C.h"
#include "app/export/GpxWriter_C.h"
#include "app/export/KmlExport.h"
#include "app/export/KmlWriter_C.h"
#include "app/export/NmeaWriter_C.h"
#include "app/export/TrackExport.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// The track has one point per second of track time; every writer loop and the ExportBytes
// measurement go over this many points.
constexpr std::size_t kPoints = 1000000;

// One track sample is handed unchanged to each writer, so the timed loops add only the writers'
// own formatting and saving.
struct Point_S {
    double lon, lat, alt, speed;
    zqTime_S time;
};

// The track is built once, on first call, and shared by all benchmarks. Altitude repeats every 977
// points, from 400.0 to about 761.1. Speed repeats every 41 points, from 3.0 to 23.0. Each
// timestamp is one second after the one before it.
const std::vector<Point_S>& Track()
{
    static const std::vector<Point_S> pts = [] {
        std::vector<Point_S> v;
        v.reserve(kPoints);
        zqTime_S start;
        zqTime_S::FromUtcFields(2009, 6, 1, 6, 0, 0, start);
        double lon = 8.5, lat = 47.3, dir = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            v.push_back({lon, lat, 400.0 + double(i % 977) * 0.37, 3.0 + double(i % 41) * 0.5,
                         zqTime_S(start.GetCount() + i * zqTime_S::kPerSecond)});
            // The heading changes by an amount that varies slowly with i, so the path bends back
            // and forth instead of running in a straight line.
            dir += std::sin(double(i) * 0.001) * 0.05;
            lon += 0.00011 * std::cos(dir);
            lat += 0.00007 * std::sin(dir);
        }
        return v;
    }();
    return pts;
}

std::filesystem::path Folder()
{
    // The folder is made once per process. mkdtemp replaces the XXXXXX in t in place, which is why
    // t itself is returned. If mkdtemp fails, /tmp is used instead.
    static const std::filesystem::path dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "zv-export-bench-XXXXXX").string();
        return std::filesystem::path(mkdtemp(t.data()) ? t : std::string("/tmp"));
    }();
    return dir;
}

// The writers and the project take UTF-16 paths, so the UTF-8 filesystem path is converted here.
std::u16string OutPath(const std::string& name)
{
    return SysUtf8ToUtf16((Folder() / name).string());
}

// The four Write functions follow the same pattern. With stream set, the text goes to the side
// file as it is produced; otherwise it builds up in the writer until SaveToFile. The SaveToFile
// result is the success the benchmarks check.
bool WriteGpx(const std::u16string& path, bool stream)
{
    GpxWriter_C gpx;
    if (stream)
        gpx.StreamTo(path.c_str());
    gpx.BeginTrack(u"bench");
    for (const Point_S& p : Track())
        gpx.AddTrackPoint(p.lat, p.lon, p.alt, p.speed, p.time);
    gpx.EndTrack();
    return gpx.SaveToFile(path.c_str());
}

bool WriteKml(const std::u16string& path, bool stream)
{
    KmlWriter_C kml;
    if (stream)
        kml.StreamTo(path.c_str());
    kml.BeginFolder(u"Tracks");
    kml.BeginLinePlacemark(u"bench", u"", u"");
    for (const Point_S& p : Track())
        kml.AddLinePoint(p.lon, p.lat, p.alt);
    kml.EndLinePlacemark();
    kml.EndFolder();
    return kml.SaveToFile(path.c_str());
}

bool WriteNmea(const std::u16string& path, bool stream)
{
    NmeaWriter_C nmea;
    if (stream)
        nmea.StreamTo(path.c_str());
    // The first fix has no previous point and gets bearing 0.0. Each later fix takes its bearing
    // from the previous point, which prev holds as a pointer into Track()'s vector; that vector is
    // never changed.
    const Point_S* prev = nullptr;
    for (const Point_S& p : Track()) {
        nmea.AddFix(p.lat, p.lon, p.alt, p.speed, prev ? GeoBearingDeg(prev->lon, prev->lat, p.lon, p.lat) : 0.0,
                    p.time);
        prev = &p;
    }
    return nmea.SaveToFile(path.c_str());
}

bool WriteCsv(const std::u16string& path, bool stream)
{
    CsvTrackWriter_C csv(120);
    if (stream)
        csv.StreamTo(path.c_str());
    csv.WriteHeader();
    for (const Point_S& p : Track())
        csv.AddPoint(p.lat, p.lon, p.alt, p.time, p.speed);
    return csv.SaveToFile(path.c_str());
}

using WriteFn = bool (*)(const std::u16string&, bool);

struct Format_S {
    const char* ext;
    WriteFn write;
};

// The first benchmark argument indexes this table: 0 gpx, 1 kml, 2 nmea, 3 csv. BM_Driver's switch
// relies on this same order.
const Format_S kFormats[] = {{"gpx", WriteGpx}, {"kml", WriteKml}, {"nmea", WriteNmea}, {"csv", WriteCsv}};

// The size of each format's export of the track, made once.
uint64_t ExportBytes(int format)
{
    // Sizes are cached per format, so each format's full export runs at most once per process. It
    // uses the in-memory mode, and its file is deleted as soon as it is measured.
    static std::map<int, uint64_t> sizes;
    if (auto it = sizes.find(format); it != sizes.end())
        return it->second;
    const std::string name = std::string("size.") + kFormats[format].ext;
    kFormats[format].write(OutPath(name), false);
    const uint64_t n = std::filesystem::file_size(Folder() / name);
    std::filesystem::remove(Folder() / name);
    return sizes[format] = n;
}

void BM_Writer(benchmark::State& state)
{
    const int f = static_cast<int>(state.range(0));
    const bool stream = state.range(1) != 0;
    // Forces the track to be built before the timed loop, so generating a million points is not
    // measured.
    Track();
    const std::u16string path = OutPath(std::string("w.") + kFormats[f].ext);
    for (auto _ : state) {
        if (!kFormats[f].write(path, stream))
            state.SkipWithError("save failed");
    }
    state.SetLabel(std::string(kFormats[f].ext) + (stream ? " streamed" : " in memory"));
    // ExportBytes is called after the loop, so its extra export on first use falls outside the
    // timed region. Reported throughput is the export size times the iteration count.
    state.SetBytesProcessed(static_cast<int64_t>(ExportBytes(f)) * state.iterations());
}

// fwrite of the same number of bytes, from one 64 KiB block of text.
void BM_PlainWrite(benchmark::State& state)
{
    const int f = static_cast<int>(state.range(0));
    const bool sync = state.range(1) != 0;
    const uint64_t total = ExportBytes(f);
    const std::string block(64 * 1024, 'x');
    const std::string path = (Folder() / (std::string("p.") + kFormats[f].ext)).string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            state.SkipWithError("open failed");
            break;
        }
        // The loop writes full 64 KiB chunks, then a short last one. For example, a total of
        // 150,000 bytes gives 65,536, 65,536 and 18,928.
        for (uint64_t done = 0; done < total;) {
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(block.size(), total - done));
            std::fwrite(block.data(), 1, n, file);
            done += n;
        }
        // The stdio buffer must be handed to the kernel before fsync; otherwise the synced run
        // would leave the buffered tail out of the sync.
        std::fflush(file);
        if (sync)
            fsync(fileno(file));
        std::fclose(file);
    }
    state.SetLabel(std::string(kFormats[f].ext) + (sync ? " synced" : ""));
    state.SetBytesProcessed(static_cast<int64_t>(total) * state.iterations());
}

// ---- Through the project: the drivers of the exportTrack command ----

struct BenchProject_S {
    std::unique_ptr<PrjDB_C> prj;
    // The one line the drivers export, created in prj during setup.
    qorvLine_C* line = nullptr;
};

BenchProject_S& Project()
{
    // The project is built once and kept for the process. Each waypoint is created after the one
    // returned before it, so the line keeps Track()'s order.
    static BenchProject_S p = [] {
        BenchProject_S b;
        b.prj = std::make_unique<PrjDB_C>();
        b.prj->Open(OutPath("qjuser.poi").c_str());
        qorvType_C* type = PrjDB_C::AddType(b.prj.get(), u"Route", u"Route", nullptr, nullptr, 11, false);
        b.line = CreateLineObject(b.prj.get(), u"bench", type, nullptr, nullptr);
        qorvWayPoint_C* prev = nullptr;
        int i = 0;
        for (const Point_S& p : Track()) {
            // IntPoint_S gives each point a distinct pair, 1000 to a row; for example, i = 1234
            // gives (234, 1).
            prev = CreateWayPointInLineWithLog(b.prj.get(), b.line, IntPoint_S(i % 1000, i / 1000),
                                               GeoPoint_S(p.lon, p.lat, p.alt), b.prj->GetGlobalMap(), prev, p.time,
                                               p.speed);
            ++i;
        }
        b.line->SetStartTime(Track().front().time);
        // The project is committed once during setup, outside any timed loop.
        b.prj->Commit();
        return b;
    }();
    return p;
}

void BM_Driver(benchmark::State& state)
{
    const int f = static_cast<int>(state.range(0));
    // Project() builds the whole million-point project on its first call, before the timed loop
    // begins.
    BenchProject_S& p = Project();
    zqPtrList_C lines;
    lines.AddTail(p.line);
    const std::u16string path = OutPath(std::string("d.") + kFormats[f].ext);
    for (auto _ : state) {
        bool ok = false;
        switch (f) {
        case 0: ok = PrjExportGpx(p.prj.get(), path.c_str(), lines); break;
        case 1: ok = PrjExportKml(p.prj.get(), path.c_str(), lines, false); break;
        case 2: ok = PrjExportNmea(p.prj.get(), path.c_str(), lines); break;
        // The 120 is the same value WriteCsv passes to CsvTrackWriter_C.
        default: ok = PrjExportCsv(p.prj.get(), path.c_str(), lines, 120); break;
        }
        if (!ok)
            state.SkipWithError("export failed");
    }
    state.SetLabel(kFormats[f].ext);
    // Throughput uses the writer's export size, not this driver's own file, so BM_Writer and
    // BM_Driver are scaled by the same byte count.
    state.SetBytesProcessed(static_cast<int64_t>(ExportBytes(f)) * state.iterations());
}

}  // namespace

// Each of these two gets eight runs: four formats times two modes. Iterations are fixed at three
// because every iteration writes the whole track.
BENCHMARK(BM_Writer)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWrite)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Driver)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
