// pool_bench.cpp: cost of the base library's pools against the standard library in
// the same run: fixed-size items against new/delete, string interning against an
// unordered_set of u16string. Run by hand; baselines for the object database and XML.
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/zqSys/zqMemPool.h"
#include "base/zqSys/zqStrPool_C.h"

namespace
{

struct Record {
  char bytes[48];
};

std::vector<std::u16string> MakeNames(int n)
{
  std::vector<std::u16string> names;
  for (int i = 0; i < n; ++i) {
    std::u16string s = u"trkpt_ele_";
    for (char c : std::to_string(i * 7919))
      s.push_back(static_cast<char16_t>(c));
    names.push_back(s);
  }
  return names;
}

void BM_FixedPoolAllocFree(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<void*> items(n);
  zqFixedPool_C pool(sizeof(Record), 64);
  for (auto _ : state) {
    for (auto& p : items)
      p = pool.Alloc();
    for (void* p : items)
      pool.Free(p);
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_NewDeleteZeroed(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Record*> items(n);
  for (auto _ : state) {
    for (auto& p : items)
      p = new Record{};
    for (Record* p : items)
      delete p;
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Mostly hits: the XML parser interns the same few names over and over.
void BM_StrPoolInternHits(benchmark::State& state)
{
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  zqStrPool_C pool(4096);
  for (const auto& s : names)
    pool.Intern(s.c_str());
  for (auto _ : state)
    for (const auto& s : names)
      benchmark::DoNotOptimize(pool.Intern(s.c_str()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}

void BM_UnorderedSetInternHits(benchmark::State& state)
{
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  std::unordered_set<std::u16string> set(names.begin(), names.end());
  for (auto _ : state)
    for (const auto& s : names)
      benchmark::DoNotOptimize(&*set.insert(s).first);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}

// Fresh pool each round: block allocation plus index growth.
void BM_StrPoolInternNew(benchmark::State& state)
{
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zqStrPool_C pool(1024);
    for (const auto& s : names)
      benchmark::DoNotOptimize(pool.Intern(s.c_str()));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}

} // namespace

BENCHMARK(BM_FixedPoolAllocFree)->Arg(1000)->Arg(100000);
BENCHMARK(BM_NewDeleteZeroed)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StrPoolInternHits)->Arg(100)->Arg(10000);
BENCHMARK(BM_UnorderedSetInternHits)->Arg(100)->Arg(10000);
BENCHMARK(BM_StrPoolInternNew)->Arg(100)->Arg(10000);
