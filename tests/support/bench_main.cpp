// The main of every benchmark program: every layer registered as the game does at launch,
// then the benchmarks asked for on the command line.
#include <benchmark/benchmark.h>

#include "support/registration.h"

int main(int argc, char** argv) {
  zen::testing::RegisterAllLayers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
