// Engine overhead: empty every-frame callbacks, cloning templates, loading scenes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/resources.h"

namespace {

// Times a whole engine frame, a template clone and a scene load on an engine stripped of its
// physics, render, audio, UI, input and window subsystems. Two benchmarks fill the engine with
// tiny behaviours straight through AddComponent and time repeated frames. The other two build JSON
// object trees that name Carrier, and have the engine turn them into live objects. Each benchmark
// makes its own Engine from the shared Config, so no objects are meant to carry over between them.
class Empty : public zen::Behaviour {
  ZEN_OBJECT(Empty, zen::Behaviour)
 public:
  void OnUpdate() override {}
};

// A behaviour with state only: it overrides no frame callback.
class Still : public zen::Behaviour {
  ZEN_OBJECT(Still, zen::Behaviour)
 public:
  int value = 0;
};

class Carrier : public zen::Behaviour {
  ZEN_OBJECT(Carrier, zen::Behaviour)
 public:
  float speed = 1;
  int count = 2;
  zen::Vec3 offset{1, 2, 3};
  zen::Ref<zen::SceneObject> target;
};

zen::EngineConfig Config() {
  // Config is evaluated before the Engine it configures is constructed, so the type is registered
  // before any content naming it is read.
  zen::RegisterTypes<Carrier>();  // the content these benchmarks build names it
  zen::EngineConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench";
  // Built from dataDir, so it must come after the line that sets it.
  cfg.assetRoots = {cfg.dataDir / "assets"};
  cfg.seed = 1;
  cfg.runStartupHooks = false;
  cfg.withoutSubsystems = {"physics", "render", "audio", "ui", "input", "window"};
  return cfg;
}

// A hierarchy of `count` objects (a root with children in a chain of 10) with three
// behaviours each, one of them referring to the root.
zen::Json Hierarchy(int count, const std::string& rootPath = "") {
  // Object 7, for example, gets position (7, 0, 0) and three Carriers with speed 3.5 and counts 0,
  // 1 and 2.
  auto object = [&](int i) {
    zen::Json comps = zen::Json::array();
    for (int k = 0; k < 3; ++k)
      comps.push_back({{"type", "Carrier"},
                       {"speed", i * 0.5},
                       {"count", k},
                       {"offset", {1, 2, 3}},
                       {"target", {{"ref", rootPath}}}});
    return zen::Json{{"name", "o" + std::to_string(i)}, {"position", {i, 0, 0}}, {"components", comps}};
  };
  zen::Json root = object(0);
  root["children"] = zen::Json::array();
  // Starts at 1 because the root is object 0: a count of 200 gives the root and 199 children, 600
  // components in all.
  for (int i = 1; i < count; ++i) root["children"].push_back(object(i));
  return root;
}

void BM_EmptyUpdatePerBehaviour(benchmark::State& state) {
  zen::Engine engine(Config());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) zen::SceneObject::Create("o")->AddComponent<Empty>();
  // One frame before timing keeps first-frame work out of the result.
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  // Inverted rate, so time per behaviour: a 500 µs frame over 10,000 behaviours comes out as 50
  // ns.
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdatePerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 behaviours of which one in ten overrides OnUpdate: what the others cost a frame.
void BM_UpdateTenPercentOverride(benchmark::State& state) {
  zen::Engine engine(Config());
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    auto* go = zen::SceneObject::Create("o");
    // Gives 1,000 Empty and 9,000 Still.
    if (i % 10 == 0) {
      go->AddComponent<Empty>();
    } else {
      go->AddComponent<Still>();
    }
  }
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  // Divides by all 10,000 behaviours, not just the 1,000 that override OnUpdate.
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateTenPercentOverride)->Unit(benchmark::kMicrosecond);

void BM_CloneTemplate200Objects(benchmark::State& state) {
  zen::Engine engine(Config());
  auto tpl = zen::Template::FromJson(Hierarchy(200), "bench");
  for (auto _ : state) {
    zen::SceneObject* copy = zen::Instantiate(*tpl, zen::Vec3(0), zen::Identity());
    // Cleanup stays untimed, and removing each copy stops them piling up across iterations.
    state.PauseTiming();
    zen::DestroyImmediate(copy);
    engine.Frame(0.0f);
    state.ResumeTiming();
  }
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * 200,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CloneTemplate200Objects)->Unit(benchmark::kMicrosecond);

void BM_LoadScene500Objects(benchmark::State& state) {
  zen::EngineConfig cfg = Config();
  std::filesystem::create_directories(cfg.dataDir / "assets" / "scenes");
  zen::Json scene = {{"objects", zen::Json::array()}};
  // 50 roots of 10 objects each make the 500.
  for (int i = 0; i < 50; ++i) {
    std::string name = "root" + std::to_string(i);
    zen::Json h = Hierarchy(10, name);
    // Replaces "o0" with the name that the components' target refs in this tree use.
    h["name"] = name;
    scene["objects"].push_back(h);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // engine starts.
  std::ofstream(cfg.dataDir / "assets" / "scenes" / "Big.json") << scene.dump();
  std::ofstream(cfg.dataDir / "assets" / "build.json") << R"(["Big"])";
  zen::Engine engine(cfg);
  engine.Start("Big");
  for (auto _ : state) {
    zen::SceneManager::LoadScene(0);
    engine.Frame(0.0f);  // the load happens at the start of this frame
  }
  state.counters["objects"] = static_cast<double>(engine.objects().size());
}
BENCHMARK(BM_LoadScene500Objects)->Unit(benchmark::kMillisecond);

}  // namespace

ZEN_REGISTER(Empty, "BenchEmpty") {}
ZEN_REGISTER(Still, "BenchStill") { t.Field("value", &Still::value); }
// The type name and field names here must match the keys Hierarchy writes.
ZEN_REGISTER(Carrier, "Carrier") {
  t.Field("speed", &Carrier::speed)
      .Field("count", &Carrier::count)
      .Field("offset", &Carrier::offset)
      .Field("target", &Carrier::target);
}
