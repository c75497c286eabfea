// bigproject_uibench.cpp: the real zelvoran with a big project, timed by what the screen
// shows (the window's pixels read from the X server): the project file of 1,027,840
// points (20 downloads of a full logger memory: 1,280 tracks of one real 803-point log)
// beside the same tracks at 102,784 points (2 downloads).
// - Open: the 1M project file given on the command line: from the window's mapping to its
//   first paint (goal: within 1 s), to the project's name in its title, how often its
//   picture changed on the way (the window paints while the project opens), and whether a
//   click on the Track Editor's tab made meanwhile was taken (click_taken 1).
// - Zoom: both programs side by side on their Track Editor page; a press of the page's +
//   or - button in one, then in the other, each timed from the press to the page's new
//   picture (goal: a 1M step at most 3x a 100k step).
// Run under Xvfb with room for two windows side by side:
//   xvfb-run -a -s "-screen 0 2560x1100x24" build/<release>/bench/bigproject_uibench
// The programs are found by their process id, the pages by the area map's background
// colour; the Track Editor tab is the left tab row's second tab. A case that cannot run
// fails the program (exit status 1).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchHome.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchProjects.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool g_failed = false;

void Fail(benchmark::State& state, const std::string& why)
{
  g_failed = true;
  std::fprintf(stderr, "bigproject_uibench: a case could not run: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

double MsSince(Clock::time_point t0)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- The X server ----

// The display; windows of the programs come and go while they are looked at, so a
// request about one that is gone answers nothing instead of ending this program.
Display* Dpy()
{
  static Display* d = [] {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
  }();
  return d;
}

std::optional<long> PidOf(Window w)
{
  static const Atom pidAtom = XInternAtom(Dpy(), "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(Dpy(), w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
        Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data)
    XFree(data);
  return pid;
}

std::string TitleOf(Window w)
{
  static const Atom nameAtom = XInternAtom(Dpy(), "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(Dpy(), "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(Dpy(), w, nameAtom, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data)
    XFree(data);
  return title;
}

// The shown main window of the program (a top-level window of its process id whose title
// names the program), or 0.
Window MainWindowOf(pid_t pid)
{
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(Dpy(), DefaultRootWindow(Dpy()), &root, &parent, &children, &n))
    return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(Dpy(), children[i], &a) && a.map_state == IsViewable && PidOf(children[i]) == pid &&
        TitleOf(children[i]).find("Vornix GPS Zelvoran") != std::string::npos)
      found = children[i];
  }
  if (children)
    XFree(children);
  return found;
}

// A window's pixels in a rectangle of it (24-bit, 4 bytes a pixel); empty when unreadable.
struct Picture_S {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; }
  bool operator==(const Picture_S&) const = default;
};

Picture_S Grab(Window win, int x, int y, int w, int h)
{
  Picture_S p;
  XImage* img = XGetImage(Dpy(), win, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img)
    return p;
  if (img->bits_per_pixel == 32) {
    p.w = w;
    p.h = h;
    p.px.resize(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row)
      std::memcpy(&p.px[size_t(row) * size_t(w)], img->data + size_t(row) * size_t(img->bytes_per_line),
                  size_t(w) * 4);
  }
  XDestroyImage(img);
  return p;
}

XWindowAttributes Attributes(Window w)
{
  XWindowAttributes a{};
  XGetWindowAttributes(Dpy(), w, &a);
  return a;
}

// Moves the pointer to a point of the window; with click, presses the left button there.
void PointAt(Window win, int x, int y, bool click)
{
  int sx = 0, sy = 0;
  Window child = 0;
  XTranslateCoordinates(Dpy(), win, DefaultRootWindow(Dpy()), x, y, &sx, &sy, &child);
  std::vector<std::string> args{"xdotool", "mousemove", std::to_string(sx), std::to_string(sy)};
  if (click)
    args.insert(args.end(), {"click", "1"});
  zvbench::RunQuiet(args);
}

// ---- The programs ----

struct Program_S {
  pid_t pid = -1;
  Window win = 0;
  fs::path home;
  ~Program_S()
  {
    if (pid > 0) {
      kill(pid, SIGTERM);
      for (int i = 0; i < 300 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, WNOHANG);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
  }
};

fs::path& Folder()
{
  static fs::path dir = zvbench::FreshTempDir("bigproject-uibench");
  return dir;
}

// The project file of that many downloads, made once (empty when making it failed).
fs::path ProjectFile(int downloads)
{
  const std::string name = "Tracks" + std::to_string(downloads);
  const fs::path file = Folder() / (name + ".qjm");
  if (fs::exists(file))
    return file;
  setenv("ZELVORAN_HOME", (Folder() / "maker").c_str(), 1);
  if (!zvbench::MakeDownloadsProject(ZV_ZVTOOL_PATH, Folder(), name, downloads))
    return {};
  const std::string line = "exportProject( { \"exportFileName\" : \"" + file.string() + "\" , \"projectName\" : \"" +
                           name + "\" } );\r\r\n";
  std::ofstream journal(Folder() / "export.cmd", std::ios::binary);
  journal << "\xFF\xFE";
  for (char c : line)
    journal.put(c).put('\0');
  journal.close();
  if (!zvbench::RunQuiet({ZV_ZVTOOL_PATH, "play", (Folder() / "export.cmd").string()}) || !fs::exists(file))
    return {};
  return file;
}

// Starts zelvoran on the project file in a fresh home (the start-up wizard off); the
// moment it was started.
Clock::time_point Start(Program_S& p, const fs::path& file, const std::string& tag)
{
  p.home = Folder() / ("home-" + tag);
  fs::remove_all(p.home);
  fs::create_directories(p.home / "config");
  std::ofstream(p.home / "config" / "user.reg")
    << "Zelvoran Registry 1\n\n[Software\\Vornix Applications\\Zelvoran\\OptionsSetting]\n"
       "\"ImportWizardOnStartup\"=\"0\"\n";
  const auto t0 = Clock::now();
  p.pid = zvbench::StartQuiet({ZV_ZELVORAN, file.string()}, {"ZELVORAN_HOME=" + p.home.string()});
  return t0;
}

// Waits up to seconds for the program's main window (polled every 2 ms).
bool WaitWindow(Program_S& p, int seconds)
{
  const auto t0 = Clock::now();
  while (MsSince(t0) < seconds * 1000.0) {
    if ((p.win = MainWindowOf(p.pid)) != 0)
      return true;
    if (waitpid(p.pid, nullptr, WNOHANG) == p.pid) {
      p.pid = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A painted picture shows many colours; an empty window one or two.
bool Painted(const Picture_S& p)
{
  std::set<uint32_t> colours;
  for (size_t i = 0; i < p.px.size() && colours.size() < 16; i += 97)
    colours.insert(p.px[i] & 0xFFFFFF);
  return colours.size() >= 16;
}

// ---- The Track Editor page ----

constexpr uint32_t kMapBack = 0xF2EFE9;

// The area map's box in the window: the box of its background colour below the tabs.
struct Box_S {
  int x = 0, y = 0, w = 0, h = 0;
};

std::optional<Box_S> MapBox(const Program_S& p)
{
  const XWindowAttributes a = Attributes(p.win);
  const Picture_S pic = Grab(p.win, 0, 0, a.width, a.height);
  if (pic.px.empty())
    return std::nullopt;
  int x0 = pic.w, y0 = pic.h, x1 = -1, y1 = -1, n = 0;
  for (int y = 0; y < pic.h; y += 2)
    for (int x = 0; x < pic.w; x += 2)
      if (pic.At(x, y) == kMapBack) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++n;
      }
  if (n < 20000)
    return std::nullopt;
  return Box_S{x0, y0, x1 - x0, y1 - y0};
}

// The left tab row lies about 84 pixels below the window's top (menu and tool bars), its
// second tab, the Track Editor's, about 160 pixels from its left.
constexpr int kEditorTabX = 160, kEditorTabY = 84;

// ---- Open ----

void BM_OpenBigProjectPaintsFirst(benchmark::State& state)
{
  const fs::path file = ProjectFile(20);
  if (file.empty() || !Dpy()) {
    Fail(state, file.empty() ? "zvtool could not make the project file" : "no X display");
    return;
  }
  double firstPaint = 0, opened = 0, changes = 0, taken = 0;
  for (auto _ : state) {
    Program_S p;
    Start(p, file, "open");
    if (!WaitWindow(p, 120)) {
      Fail(state, "the window did not appear");
      return;
    }
    const auto mapped = Clock::now();
    std::optional<double> painted;
    Picture_S last;
    int seen = 0;
    bool clicked = false;
    while (MsSince(mapped) < 180000.0) {
      const XWindowAttributes a = Attributes(p.win);
      Picture_S now = Grab(p.win, 0, 0, a.width, a.height);
      if (!painted && Painted(now))
        painted = MsSince(mapped);
      // A click on the Track Editor's tab while the project opens must not be lost.
      if (painted && !clicked) {
        PointAt(p.win, kEditorTabX, kEditorTabY, true);
        clicked = true;
      }
      if (painted && !(now == last))
        ++seen;
      last = std::move(now);
      if (TitleOf(p.win).find("Tracks20") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!painted || TitleOf(p.win).find("Tracks20") == std::string::npos) {
      Fail(state, "the window was not painted or the project did not open");
      return;
    }
    firstPaint += *painted;
    opened += MsSince(mapped);
    changes += seen;
    bool editorShown = false;
    for (int i = 0; i < 100 && !(editorShown = MapBox(p).has_value()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    taken += editorShown ? 1 : 0;
    state.SetIterationTime(*painted / 1000.0);
  }
  const double n = double(state.iterations());
  state.counters["first_paint_ms"] = firstPaint / n;
  state.counters["open_ms"] = opened / n;
  state.counters["pictures_before_open"] = changes / n;
  state.counters["click_taken"] = taken / n;
  state.SetLabel("first paint after mapping; 1,027,840 points");
}
BENCHMARK(BM_OpenBigProjectPaintsFirst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- Zoom ----

// Opens the program's Track Editor page: the second tab of the left tab row, found
// above the map page's top.
bool ShowTrackEditor(Program_S& p)
{
  for (int attempt = 0; attempt < 60; ++attempt) {
    if (MapBox(p))
      return true;
    PointAt(p.win, kEditorTabX, kEditorTabY, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return false;
}

// Presses the map's + or - button and waits for the map's new picture; the milliseconds
// from the press (the click sent) to the change, or none. The pointer rests on the button
// before, and the picture compared leaves out the buttons' strips (a button under the
// pointer and a pressed one look different).
std::optional<double> ZoomStep(Program_S& p, const Box_S& map, bool in)
{
  constexpr int kButtons = 50;
  const Box_S look{map.x + kButtons, map.y + kButtons, map.w - 2 * kButtons, map.h - kButtons};
  PointAt(p.win, map.x + 30, map.y + (in ? 30 : 55), false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Picture_S before = Grab(p.win, look.x, look.y, look.w, look.h);
  zvbench::RunQuiet({"xdotool", "click", "1"});
  const auto t0 = Clock::now();
  while (MsSince(t0) < 60000.0) {
    const Picture_S now = Grab(p.win, look.x, look.y, look.w, look.h);
    if (!now.px.empty() && !(now == before))
      return MsSince(t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

void BM_ZoomStep1MBeside100k(benchmark::State& state)
{
  const fs::path small = ProjectFile(2), big = ProjectFile(20);
  if (small.empty() || big.empty() || !Dpy()) {
    Fail(state, "zvtool could not make the project files, or no X display");
    return;
  }
  Program_S a, b;
  Start(a, small, "small");
  Start(b, big, "big");
  if (!WaitWindow(a, 120) || !WaitWindow(b, 180)) {
    Fail(state, "a window did not appear");
    return;
  }
  for (int i = 0; i < 1200 && (TitleOf(a.win).find("Tracks2 ") == std::string::npos ||
                               TitleOf(b.win).find("Tracks20") == std::string::npos);
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XMoveWindow(Dpy(), a.win, 0, 0);
  XMoveWindow(Dpy(), b.win, 1290, 0);
  XSync(Dpy(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (!ShowTrackEditor(a) || !ShowTrackEditor(b)) {
    Fail(state, "the Track Editor page did not show");
    return;
  }
  const std::optional<Box_S> mapA = MapBox(a), mapB = MapBox(b);
  if (!mapA || !mapB) {
    Fail(state, "the Track Editor page was lost before the first step");
    return;
  }
  double smallMs = 0, bigMs = 0;
  int steps = 0, round = 0;
  for (auto _ : state) {
    double iterationBig = 0;
    for (bool in : {true, false}) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool first = (turn == 0) == (round % 2 == 0);
        const std::optional<double> ms = first ? ZoomStep(b, *mapB, in) : ZoomStep(a, *mapA, in);
        if (!ms) {
          Fail(state, "a zoom step changed nothing on the screen");
          return;
        }
        (first ? bigMs : smallMs) += *ms;
        if (first)
          iterationBig += *ms;
        // Whatever the step left to draw (the status bar, the other page) settles first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
    }
    ++round;
    steps += 2;
    state.SetIterationTime(iterationBig / 2000.0);
  }
  state.counters["step_1M_ms"] = bigMs / steps;
  state.counters["step_100k_ms"] = smallMs / steps;
  state.counters["ratio"] = bigMs / smallMs;
  state.SetLabel("the real zelvoran, by screen changes");
}
BENCHMARK(BM_ZoomStep1MBeside100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
  const int rc = zvbench::RunBenchmarksFailingLoudly(argc, argv, "bigproject_uibench", g_failed);
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return rc;
}
