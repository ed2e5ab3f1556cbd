// Building a planet mesh on the CPU: the menu builds ten at start-up (one per preview) and a
// level builds one more, so this cost sits on the way to the first frame.
#include <benchmark/benchmark.h>

#include "engine/render/mesh.h"

namespace {

void BM_GeneratePlanet(benchmark::State& state) {
  zen::PlanetSettings s;
  s.subdivisions = static_cast<int>(state.range(0));
  s.craters = 12;
  for (auto _ : state) benchmark::DoNotOptimize(zen::GeneratePlanet(s));
  state.SetLabel(std::to_string(20 << (2 * s.subdivisions)) + " triangles");
}
BENCHMARK(BM_GeneratePlanet)->Arg(4)->Arg(5)->ArgName("subdivisions")->Unit(benchmark::kMillisecond);

}  // namespace
