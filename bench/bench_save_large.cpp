// Reading progress files with many stored results: the time grows in step with the number
// of results (10,000, 80,000 and 200,000 results; the fitted complexity should read O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "save/save_file.h"

using Vantrel::Save::SaveFile;

namespace {

std::string Results(int64_t count) {
  std::string text = R"({"credits":123456,"lastLevel":42,"levelData":{)";
  for (int64_t i = 0; i < count; ++i) {
    if (i) text += ',';
    text += "\"" + std::to_string(i) + R"(":{"index":)" + std::to_string(i) + R"(,"stars":)" + std::to_string(i % 4) +
            R"(,"isSucceeded":true})";
  }
  return text + R"(},"LastSelectedLevel":42})";
}

void BM_ParseManyResults(benchmark::State& state) {
  const std::string text = Results(state.range(0));
  for (auto _ : state) {
    auto save = SaveFile::Parse(text);
    if (!save || save->LevelData().Count() != static_cast<size_t>(state.range(0))) state.SkipWithError("not read back");
    benchmark::DoNotOptimize(save);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseManyResults)
    ->Arg(10000)
    ->Arg(80000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
