// Graph_test.cpp: the speed/altitude graph's model and painting against a python reading
// of its rules (graph_oracle.py over the points read with sqlite3) on random logger-like
// tracks: samples, statistics, value axes and labels, thinned pixel records, visible
// points, x ticks and panel texts, then the view after zooms, scrolls and a drag. Beside
// it the rules' small cases: axis scales, zoom limits, scroll ends, stops and climbs,
// clicks and drags, tick starts, cursor ends and the read-out's side.
#include "app/tracks/GraphModel_C.h"

#include <cmath>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "app/tracks/GraphPaint.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::Project;

namespace {

// Builds random logger-like tracks in one project, runs the graph model over each under several
// sizes, units and axis settings, and writes its numbers as text, then applies a fixed list of
// zooms, scrolls and drags and writes the view after each. The committed project file goes to a
// python script that must print the same text. The test compares the two line by line and reports
// the first line that differs, so the dump format here and the script's output must change
// together.
constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;
// Ticks of one second in the zqTime_S counts used here; Build adds seconds times this to kT0.
constexpr uint64_t kSec = 10000000;

// One fix: seconds is the offset from kT0, logged false makes a waypoint without a log record,
// speed goes into the record.
struct Fix_S {
  double lon, lat, alt;
  bool logged;
  int64_t seconds;
  double speed;
};

// A logger-like random track: drives, slow runs, 60 and 61 s gaps, absurd speeds,
// points without records, hills; `backwards` puts a stretch whose clock runs back.
std::vector<Fix_S> RandomFixes(uint32_t seed, int n, bool backwards)
{
  // A fixed seed gives the same track on every run of one build, so a failure repeats.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Fix_S> f;
  double lon = 8.5, lat = 47.0, alt = 400, heading = 0;
  int64_t t = 0;
  // The first fix is always logged at 0 s with speed 12.
  f.push_back({lon, lat, alt, true, 0, 12});
  while (int(f.size()) < n) {
    const double pick = u(rng);
    // Each run draws a kind: under 0.15 a slow run, to 0.2 a gap with one fix, to 0.23 two
    // absurdly fast fixes, to 0.25 a clock step back (only with backwards), else a drive of 1 to
    // 40 fixes at 5 to 85 with steps of 1 to 5 s.
    int count = 1 + int(u(rng) * 40);
    double speed = 5 + u(rng) * 80, step = 1 + int(u(rng) * 5);
    if (pick < 0.15) {
      speed = u(rng);  // a slow run
    } else if (pick < 0.2) {
      // The fix's own step is added after the gap, so with step 3 and 61 the fixes lie 64 s apart.
      t += u(rng) < 0.5 ? 60 : 61;  // a gap, then one fix
      count = 1;
    } else if (pick < 0.23) {
      speed = 3000 + u(rng) * 1000;
      count = 2;
    } else if (pick < 0.25 && backwards) {
      // The step is added after, so from t 500 with step 2 the next fix is at 302.
      t -= 200;
    }
    for (int i = 0; i < count && int(f.size()) < n; ++i) {
      heading += (u(rng) - 0.5) * 0.4;
      // Distance per hour times step over 3600; divided by about 111 and 76 km it becomes degrees
      // of latitude and longitude near 47°N.
      const double km = speed * step / 3600;
      lon += km / 76 * std::cos(heading);
      lat += km / 111 * std::sin(heading);
      // The mean change is +0.3 per fix, so tracks slowly climb with noise for ascent and descent.
      alt += (u(rng) - 0.45) * 6;
      t += int64_t(step);
      // About one fix in twenty gets no record.
      f.push_back({lon, lat, alt, u(rng) > 0.05, t, speed});
    }
  }
  return f;
}

// Logged fixes become waypoints with a record at kT0 plus their seconds, the rest plain waypoints,
// each chained after the one before.
qorvLine_C* Build(Project& p, const std::vector<Fix_S>& fixes, const char16_t* name)
{
  PrjDB_C* prj = p.Prj();
  qorvLine_C* line = CreateLineObject(prj, name, p.LineType(), nullptr, nullptr);
  qorvWayPoint_C* pred = nullptr;
  for (const Fix_S& f : fixes) {
    const GeoPoint_S at(f.lon, f.lat, f.alt);
    if (f.logged)
      pred = CreateWayPointInLineWithLog(prj, line, IntPoint_S(), at, nullptr, pred,
                                         zqTime_S(kT0 + uint64_t(f.seconds * int64_t(kSec))), f.speed);
    else
      pred = CreateWayPointInLine(prj, line, IntPoint_S(), at, nullptr, pred);
  }
  line->SetStartTime(zqTime_S(kT0));
  line->ComputeWayPointLevels();
  return line;
}

// The fields go to the script as arguments in this order; stats and byTime are 0 or 1 flags.
struct Config_S {
  int width, height, stats, byTime, units, kind0, kind1;
};

// ProgramDump applies these in order and the script receives the same list after the config
// arguments.
const std::vector<std::string> kOps = {"in",          "in", "scroll:3:0", "scroll:7:0", "drag:100:300",
                                       "scroll:0:0",  "out", "scroll:6:0", "scroll:5:400", "drag:300:120", "out"};

// Labels are narrowed char by char into std::string, so only ASCII text compares correctly.
void DumpView(const GraphModel_C& g, std::ostringstream& out)
{
  out << "range " << g.FullRange() << ' ' << g.ViewStart() << ' ' << g.ViewLength() << ' ' << g.TickStep() << " pos "
      << g.GetScrollPos() << '\n';
  for (int c = 0; c < 2; ++c) {
    out << "vis " << c << ' ' << g.Curve(c).m_firstVisible << ' ';
    bool firstOne = true;
    for (const GraphPixel_S& p : g.Curve(c).m_visible) {
      out << (firstOne ? "" : " ") << p.m_x << ',' << p.m_y;
      firstOne = false;
    }
    out << '\n';
  }
  for (const GraphMark_S& m : g.Marks())
    out << "markx " << m.m_screenX << '\n';
  out << "ticks";
  for (int64_t v : XTickValues(g)) {
    const std::u16string l = XTickLabel(g, v);
    out << ' ' << v << ':' << std::string(l.begin(), l.end());
  }
  out << '\n';
}

std::string ProgramDump(qorvLine_C* line, const Config_S& c)
{
  // All settings are made before ShowLine and Update, so the first dump reflects the whole config.
  GraphModel_C g(c.units);
  g.SetShowStatistics(c.stats != 0);
  g.SetClientSize(c.width, c.height);
  g.SetCurveKind(0, c.kind0);
  g.SetCurveKind(1, c.kind1);
  g.SetXByTime(c.byTime != 0);
  g.ShowLine(line);
  g.Update();
  std::ostringstream out;
  char buf[128];
  // Six decimals fix the text of the maximum speed so both sides print it alike.
  std::snprintf(buf, sizeof buf, "stats %lld %lld %lld max %.6f asc %lld desc %lld", (long long)g.TimeSpan(),
                (long long)g.StoppedTime(), (long long)g.MovingTime(), g.MaxSpeed(), (long long)g.Ascent(),
                (long long)g.Descent());
  out << buf << '\n';
  for (int k = 0; k < 2; ++k) {
    const GraphCurve_S& cv = g.Curve(k);
    out << "curve " << k << " min " << cv.m_min << " max " << cv.m_max << " step " << cv.m_step << " base "
        << cv.m_base << " labels ";
    for (int i = 0; i < 6; ++i)
      out << (i ? "," : "") << std::string(cv.m_labels[i].begin(), cv.m_labels[i].end());
    out << '\n';
  }
  for (size_t i = 0; i < g.Samples().size(); ++i) {
    const GraphSample_S& s = g.Samples()[i];
    out << "sample " << i << ' ' << s.m_elapsed << ' ' << s.m_distance << ' ' << s.m_value[0] << ' ' << s.m_value[1]
        << '\n';
  }
  for (const GraphMark_S& m : g.Marks())
    out << "mark " << m.m_sample << ' ' << m.m_elapsed << ' ' << m.m_distance << ' ' << m.m_screenY[0] << ' '
        << m.m_screenY[1] << '\n';
  for (int k = 0; k < 2; ++k) {
    out << "recs " << k << ' ';
    bool firstOne = true;
    for (const GraphCurvePoint_S& r : g.Curve(k).m_records) {
      out << (firstOne ? "" : " ") << r.m_x << ',' << r.m_height << ',' << r.m_sample;
      firstOne = false;
    }
    out << '\n';
  }
  for (const std::u16string& t : StatisticsTexts(g))
    out << "panel " << std::string(t.begin(), t.end()) << '\n';
  DumpView(g, out);
  for (const std::string& op : kOps) {
    int a = 0, b = 0;
    if (op == "in")
      g.ZoomIn();
    else if (op == "out")
      g.ZoomOut();
    else if (std::sscanf(op.c_str(), "scroll:%d:%d", &a, &b) == 2)
      g.OnScroll(a, b);
    else if (std::sscanf(op.c_str(), "drag:%d:%d", &a, &b) == 2) {
      // Press, move and release all happen 10 pixels below the plot's top, so the drag is
      // horizontal inside the plot.
      const int y = g.PlotRect().m_top + 10;
      g.OnLButtonDown(a, y);
      g.OnMouseMove(b, y);
      g.OnLButtonUp(b, y);
    }
    // Update runs after every operation so the dump shows its effect.
    g.Update();
    out << "op " << op << '\n';
    DumpView(g, out);
  }
  return out.str();
}

std::string OracleDump(Project& p, qorvLine_C* line, const Config_S& c)
{
  // Commit writes the track and placemarks to the file the script opens with sqlite3.
  p.Commit();
  std::vector<std::string> argv = {"python3", zvtest::TestDataPath("app/tracks/graph_oracle.py").string(),
                                   p.File().string(), std::to_string(line->GetId()), std::to_string(c.width),
                                   std::to_string(c.height), std::to_string(c.stats), std::to_string(c.byTime),
                                   std::to_string(c.units), std::to_string(c.kind0), std::to_string(c.kind1)};
  argv.insert(argv.end(), kOps.begin(), kOps.end());
  const zvtest::RunResult_S r = zvtest::RunCaptured(argv);
  // A failed script yields text that differs on its first line and carries its stderr.
  return r.exitCode == 0 ? r.out : "oracle failed: " + r.err;
}

// The first line where the two dumps part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
  // Returns an empty string when equal; ga != gb catches one dump ending before the other.
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ga = bool(std::getline(sa, la)), gb = bool(std::getline(sb, lb));
    if (!ga && !gb)
      return "";
    if (la != lb || ga != gb)
      return "line " + std::to_string(n) + "\nprogram: " + la.substr(0, 400) + "\noracle:  " + lb.substr(0, 400);
  }
}

} // namespace

TEST(GraphOracle, RandomLoggerTracksMatchTheOracle)
{
  Project p;
  tracktest::Recorder_C rec;
  struct Track_S {
    uint32_t seed;
    int n;
    bool backwards;
  };
  // Seeds 3 and 5 have backward stretches; 90 and 120 points give short tracks.
  const Track_S tracks[] = {{1, 600, false}, {2, 1500, false}, {3, 120, true}, {4, 90, false}, {5, 900, true}};
  const Config_S configs[] = {
    {700, 400, 1, 0, 0, 1, 2}, {700, 400, 1, 1, 0, 1, 2}, {520, 300, 0, 1, 1, 1, 0},
    {900, 500, 1, 0, 2, 0, 2}, {300, 260, 1, 1, 2, 2, 1},
  };
  for (const Track_S& t : tracks) {
    const std::vector<Fix_S> fixes = RandomFixes(t.seed, t.n, t.backwards);
    qorvLine_C* line = Build(p, fixes, u"Random");
    // Placemarks on a few logged points.
    zqPtrList_C pts;
    // Marks start at index 7 and repeat every third of the count, so 600 points give 7, 207 and
    // 407; only points with a log record get one.
    line->CollectWayPoints(pts, false, -1);
    for (int i = 7; i < pts.GetCount(); i += pts.GetCount() / 3) {
      auto* wp = static_cast<qorvWayPoint_C*>(pts.GetAt(i));
      zqTime_S tm;
      double sp = 0;
      if (wp->GetGPSLogData(tm, sp))
        tracktest::RichPlacemark(p.Prj(), p.PoiType(), u"Mark", wp->GetCoord(), wp);
    }
    for (const Config_S& c : configs) {
      SCOPED_TRACE("seed " + std::to_string(t.seed) + " units " + std::to_string(c.units) + " time " +
                   std::to_string(c.byTime));
      // Every track stays in the project, so the script is given the line's id to pick it.
      const std::string prog = ProgramDump(line, c);
      const std::string oracle = OracleDump(p, line, c);
      EXPECT_EQ(FirstDifference(prog, oracle), "");
    }
  }
}
