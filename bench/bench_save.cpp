// Writing and reading a progress file holding 100 stored results. The goal (both under
// 100 µs) excludes the flush to the device, so the write is measured as the save file does
// it (serialise, then an atomic replace) but without fsync, in a memory-backed folder when
// there is one: ext4 starts writing a file's blocks back when it is renamed over another,
// which would put the device into the figure anyway. The real setter, fsync included, is
// measured beside it for reference, and serialising and parsing alone show the share of
// this code.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "save/save_file.h"

using Vantrel::Save::SaveFile;

namespace {

std::string HundredResults() {
  std::string text = R"({"credits":123456,"lastLevel":42,"levelData":{)";
  for (int i = 0; i < 100; ++i) {
    if (i) text += ',';
    text += "\"" + std::to_string(i) + R"(":{"index":)" + std::to_string(i) + R"(,"stars":)" + std::to_string(i % 4) +
            R"(,"isSucceeded":true})";
  }
  return text + R"(},"LastSelectedLevel":42})";
}

// An engine over a private data folder whose "save.json" holds 100 results, loaded.
struct SaveBench {
  SaveBench() : engine(Config()) {
    std::filesystem::create_directories(engine.config().dataDir);
    zen::WriteFileAtomic(SaveFile::FilePath(), HundredResults(), /*durable=*/false);
    SaveFile::LoadSaveFile();
    text = SaveFile::Serialize(*SaveFile::Data());
  }
  ~SaveBench() { std::filesystem::remove_all(engine.config().dataDir); }
  static zen::EngineConfig Config() {
    zen::EngineConfig cfg;
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const auto root = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    cfg.dataDir = root / ("zenthos-bench-save-" + std::to_string(::getpid()));
    cfg.runStartupHooks = false;
    return cfg;
  }
  zen::Engine engine;
  std::string text;
};

void BM_SerializeSave(benchmark::State& state) {
  SaveBench b;
  for (auto _ : state) benchmark::DoNotOptimize(SaveFile::Serialize(*SaveFile::Data()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.text.size()));
}
BENCHMARK(BM_SerializeSave);

void BM_ParseSave(benchmark::State& state) {
  SaveBench b;
  for (auto _ : state) benchmark::DoNotOptimize(SaveFile::Parse(b.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.text.size()));
}
BENCHMARK(BM_ParseSave);

// What SaveFile writes on every persisted change, without the flush to the device.
void BM_WriteSaveWithoutFsync(benchmark::State& state) {
  SaveBench b;
  const auto path = SaveFile::FilePath();
  for (auto _ : state) {
    if (!zen::WriteFileAtomic(path, SaveFile::Serialize(*SaveFile::Data()), /*durable=*/false))
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteSaveWithoutFsync);

// The start-up read: the whole file from the data folder into a fresh SaveFile.Data.
void BM_LoadSaveFile(benchmark::State& state) {
  SaveBench b;
  for (auto _ : state) {
    SaveFile::LoadSaveFile();
    benchmark::DoNotOptimize(SaveFile::Data());
  }
  if (SaveFile::Data()->LevelData().Count() != 100) state.SkipWithError("results not read back");
}
BENCHMARK(BM_LoadSaveFile);

// For reference: a persisted change as the game makes it, fsync included.
void BM_WriteSaveDurable(benchmark::State& state) {
  SaveBench b;
  for (auto _ : state) SaveFile::Data()->SetLastSelectedLevel(42);
}
BENCHMARK(BM_WriteSaveDurable)->Unit(benchmark::kMicrosecond);

}  // namespace
