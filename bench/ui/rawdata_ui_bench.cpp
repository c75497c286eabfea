// rawdata_ui_bench.cpp: the raw data manager on the decoder benchmark's 16 MiB dump of
// real sectors (the standard fixture's sector 256 times), run under xvfb-run.  Goals:
// opening the manager until its first rows are painted within 1.5 times
// RawLogStore_C::LoadFromFile alone; painting a screen of rows at the grid's end within
// 1.2 times the first screen; saving the CSV with every column within 3 times a plain
// buffered write of the same bytes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/grid.h>

#include "app/logger/RawDataView.h"
#include "app/logger/RawLogStore_C.h"
#include "app/logger/ui/CRawDataMgrDlg.h"
#include "bench/support/UiBenchMain.h"
#include "platform/ui/ZvApp_C.h"

namespace
{

constexpr std::size_t kSectors = 256; // 256 x 64 KiB = 16 MiB

// The dump in a temporary file, made once; removed when the program ends.
struct Dump_S {
  std::string path;
  Dump_S()
  {
    std::ifstream in(std::string(ZV_FIXTURES_DIR) + "/logger/mtk_logger.bin", std::ios::binary);
    const std::vector<char> sector((std::istreambuf_iterator<char>(in)), {});
    char name[] = "/tmp/zv-rawbench-XXXXXX";
    const int fd = mkstemp(name);
    for (std::size_t i = 0; fd >= 0 && i < kSectors; ++i) {
      if (write(fd, sector.data(), sector.size()) != static_cast<ssize_t>(sector.size()))
        break;
    }
    if (fd >= 0) {
      close(fd);
      path = name;
    }
  }
  ~Dump_S()
  {
    if (!path.empty())
      unlink(path.c_str());
  }
};

const Dump_S& i_Dump()
{
  static Dump_S dump;
  return dump;
}

// Runs events until the grid's cell window has painted once more.
class i_PaintWatch
{
public:
  explicit i_PaintWatch(wxGrid* grid) : m_grid(grid)
  {
    grid->GetGridWindow()->Bind(wxEVT_PAINT, &i_PaintWatch::i_OnPaint, this);
  }
  ~i_PaintWatch() { m_grid->GetGridWindow()->Unbind(wxEVT_PAINT, &i_PaintWatch::i_OnPaint, this); }
  void WaitForPaint()
  {
    const int target = m_paints + 1;
    while (m_paints < target)
      wxTheApp->Yield(true);
  }

private:
  void i_OnPaint(wxPaintEvent& e)
  {
    ++m_paints;
    e.Skip();
  }
  wxGrid* m_grid;
  int m_paints = 0;
};

void BM_StoreLoadFromFile(benchmark::State& state)
{
  for (auto _ : state) {
    RawLogStore_C store;
    std::FILE* f = std::fopen(i_Dump().path.c_str(), "rb");
    store.LoadFromFile(f);
    std::fclose(f);
    benchmark::DoNotOptimize(store.GetCount());
  }
}
BENCHMARK(BM_StoreLoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenManagerUntilFirstRowsPainted(benchmark::State& state)
{
  const zqStrW_C path = zqStrW_C::FromUtf8(i_Dump().path);
  for (auto _ : state) {
    auto* dlg = new CRawDataMgrDlg(nullptr);
    {
      i_PaintWatch watch(dlg->GetGrid());
      dlg->LoadDumpFile(path);
      dlg->Show();
      watch.WaitForPaint();
    }
    state.PauseTiming();
    state.counters["rows"] = dlg->GetGrid()->GetNumberRows();
    dlg->Destroy();
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenManagerUntilFirstRowsPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

// One manager shown on the dump, for the paint benchmarks.
CRawDataMgrDlg* i_Manager()
{
  static CRawDataMgrDlg* dlg = [] {
    auto* d = new CRawDataMgrDlg(nullptr);
    d->LoadDumpFile(zqStrW_C::FromUtf8(i_Dump().path));
    d->Show();
    wxTheApp->Yield(true);
    return d;
  }();
  return dlg;
}

void i_PaintScreenAt(benchmark::State& state, bool atEnd)
{
  wxGrid* grid = i_Manager()->GetGrid();
  const int row = atEnd ? grid->GetNumberRows() - 1 : 0;
  grid->MakeCellVisible(row, 0);
  i_PaintWatch watch(grid);
  grid->GetGridWindow()->Refresh();
  watch.WaitForPaint();
  for (auto _ : state) {
    grid->GetGridWindow()->Refresh();
    watch.WaitForPaint();
  }
}

void BM_PaintFirstScreen(benchmark::State& state)
{
  i_PaintScreenAt(state, false);
}
BENCHMARK(BM_PaintFirstScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PaintLastScreen(benchmark::State& state)
{
  i_PaintScreenAt(state, true);
}
BENCHMARK(BM_PaintLastScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

LogFormat_S i_EveryColumn()
{
  LogFormat_S columns(LogFormat_S::kPresetAll);
  columns.Set(kLogDistance, true);
  return columns;
}

void BM_SaveCsvEveryColumn(benchmark::State& state)
{
  const RawLogStore_C& store = i_Manager()->GetStore();
  const std::string out = i_Dump().path + ".csv";
  const zqStrW_C wout = zqStrW_C::FromUtf8(out);
  int err = 0;
  for (auto _ : state)
    SaveRawCsvFile(store, wout.GetText(), i_EveryColumn(), 540, err);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::ifstream(out, std::ios::ate | std::ios::binary).tellg()));
  unlink(out.c_str());
}
BENCHMARK(BM_SaveCsvEveryColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainBufferedWriteOfTheSameBytes(benchmark::State& state)
{
  const RawLogStore_C& store = i_Manager()->GetStore();
  const std::string ref = i_Dump().path + ".ref";
  std::FILE* f = std::fopen(ref.c_str(), "wb");
  store.ExportCsv(f, i_EveryColumn(), 540);
  std::fclose(f);
  std::ifstream in(ref, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string out = i_Dump().path + ".plain";
  for (auto _ : state) {
    std::FILE* o = std::fopen(out.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), o);
    std::fclose(o);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  unlink(out.c_str());
  unlink(ref.c_str());
}
BENCHMARK(BM_PlainBufferedWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  return zvbench::RunUiBenchmarks(argc, argv, "rawdata_ui_bench", false);
}
