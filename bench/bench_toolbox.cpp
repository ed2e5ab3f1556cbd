// Benchmarks of the seeded table: filling the million entries, and one lookup.
#include <benchmark/benchmark.h>

#include "toolbox/random.h"

namespace {

void BM_FillSeededTable(benchmark::State& state) {
  for (auto _ : state) {
    RandomExtensions::SetState(-1);  // the start-up state, as the start-up pass finds it
    RandomExtensions::Init();
    benchmark::DoNotOptimize(RandomExtensions::RoomRandom01(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * RandomExtensions::amountOfNumbers);
}
BENCHMARK(BM_FillSeededTable)->Unit(benchmark::kMillisecond);

void BM_RoomRandomLookup(benchmark::State& state) {
  RandomExtensions::Init();
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RandomExtensions::RoomRandom(3, index, 0, 100));
    index = (index + 7) & 4095;
  }
}
BENCHMARK(BM_RoomRandomLookup);

}  // namespace
