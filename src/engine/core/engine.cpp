// The engine's construction, frame loop, time and physics stepping.
#include "engine/core/engine.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/startup.h"

namespace zen {

namespace {
// The engine that Current() returns. Each engine remembers the one before it in previous_ and puts
// it back when it ends, so nested engines must end in reverse order.
Engine* g_current = nullptr;

std::vector<SubsystemFactory>& Factories() {
  // Created on first use, so a registration running during static initialisation of another source
  // file finds the list already built.
  static std::vector<SubsystemFactory> factories;
  return factories;
}

// A misspelt name would leave the subsystem it meant running.
void CheckSkippedSubsystems(const EngineConfig& config) {
  const auto factories = RegisteredSubsystems();
  for (const auto& skipped : config.withoutSubsystems) {
    auto named = [&](const SubsystemFactory* f) { return f->name == skipped; };
    if (std::any_of(factories.begin(), factories.end(), named)) continue;
    std::vector<std::string> known;
    for (auto* f : factories) known.push_back(f->name);
    throw std::invalid_argument(fmt::format("EngineConfig::withoutSubsystems: no subsystem is named '{}' (known: {})",
                                            skipped,
                                            known.empty() ? "none" : fmt::format("{}", fmt::join(known, ", "))));
  }
}

// The first root that has a build.json decides the whole list; later roots are not merged in. With
// no such file the list is empty.
std::vector<std::string> ReadBuildList(const std::vector<std::filesystem::path>& roots) {
  for (auto& root : roots) {
    auto found = Resources::LocateIn(root, "build.json");
    if (!found) continue;
    const auto& file = *found;
    Json j = ParseContentFile(file);
    if (!j.is_array()) throw ContentError(file.string() + ": expected an array of scene names");
    std::vector<std::string> names;
    for (auto& e : j) {
      if (!e.is_string()) throw ContentError(file.string() + ": expected scene names, found " + e.dump().substr(0, 40));
      names.push_back(e.get<std::string>());
    }
    return names;
  }
  return {};
}
}  // namespace

// Names and orders must both be unique. Distinct orders also give the sort in RegisteredSubsystems
// a single possible result, since std::sort does not keep ties in place.
void RegisterSubsystem(SubsystemFactory factory) {
  for (const auto& f : Factories()) {
    if (f.name == factory.name) throw std::logic_error("subsystem '" + factory.name + "' is registered twice");
    if (f.order == factory.order)
      throw std::logic_error(
          fmt::format("subsystems '{}' and '{}' both have order {}", f.name, factory.name, factory.order));
  }
  Factories().push_back(std::move(factory));
}

// The pointers lead into the factory list, and a later registration may move its elements, so use
// them at once and don't store them.
std::vector<const SubsystemFactory*> RegisteredSubsystems() {
  std::vector<const SubsystemFactory*> out;
  for (const auto& f : Factories()) out.push_back(&f);
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
  return out;
}

EngineConfig EngineConfig::Defaults() {
  EngineConfig c;
  std::filesystem::path beside = ExecutableFolder() / "assets";
  std::error_code ec;
  // The error_code overload returns false for a folder that is missing or unreadable instead of
  // throwing.
  if (!ExecutableFolder().empty() && std::filesystem::is_directory(beside, ec)) c.assetRoots.push_back(beside);
  return c;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // Checked before g_current changes, so a wrong name throws with the former engine still current.
  CheckSkippedSubsystems(config_);
  previous_ = g_current;
  // Set before anything is created, so subsystems can already call Current() while they are being
  // made.
  g_current = this;
  try {
    if (config_.dataDir.empty()) config_.dataDir = DefaultDataDirectory(config_);
    uint64_t seed = config_.seed;
    // Seed 0 means a different sequence each run, taken from the clock; any other seed repeats the
    // same one.
    if (seed == 0) seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    random_.seed(seed);
    activeScene_ = std::make_unique<Scene>();
    persistentScene_.name_ = "DontDestroyOnLoad";
    persistentScene_.loaded_ = true;
    buildList_ = ReadBuildList(config_.assetRoots);
    Layers::Load(config_.assetRoots);
    // Last, so that a subsystem being created finds the data folder, random numbers, scenes, build
    // list and layers ready.
    CreateSubsystems();
  } catch (...) {
    // No destructor runs for a half-made engine (a broken build list, a subsystem that
    // cannot start): the subsystems made so far go here, and Current() must not keep
    // pointing at it.
    while (!subsystems_.empty()) subsystems_.pop_back();
    g_current = previous_;
    throw;
  }
}

void Engine::CreateSubsystems() {
  for (auto* f : RegisteredSubsystems()) {
    if (std::find(config_.withoutSubsystems.begin(), config_.withoutSubsystems.end(), f->name) !=
        config_.withoutSubsystems.end())
      continue;
    if (auto s = f->create(*this, config_)) {
      // The two lists grow together, so one index serves for a subsystem and its name. A factory
      // that returns null adds to neither.
      subsystems_.push_back(std::move(s));
      subsystemNames_.push_back(f->name);
    }
  }
}

Engine::~Engine() {
  // Objects go first, while the subsystems their components talk to still exist.
  pendingLoads_.clear();
  for (auto& s : subsystems_) s->BeforeSceneUnload();
  // The last object may be a child, so the loop climbs to its root and destroys the whole tree
  // from there. It relies on DestroyNow taking the objects out of objects_; otherwise it would not
  // end.
  while (!objects_.empty()) {
    SceneObject* root = objects_.back().get();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    DestroyNow(*root);
  }
  PurgeRoutines();
  routines_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
  // After the objects, so a preference changed while they were being destroyed is still saved.
  detail::SavePrefsIfChanged();
  while (!subsystems_.empty()) subsystems_.pop_back();
  // The subsystems have been popped from the back, each before those made ahead of it, and the
  // services outlive them all. Current() works until the line below.
  services_.clear();
  g_current = previous_;
}

void Engine::Start(const std::string& firstScene) {
  if (started_) throw std::logic_error("the engine has already started");
  // Set before any hook runs, so a start that fails half-way cannot be repeated.
  started_ = true;
  if (config_.runStartupHooks)
    for (auto* hook : StartupHooks::Of(StartupPhase::BeforeSceneLoad)) hook->run();
  // Without a name the first scene of the build list is loaded. With an empty list no scene is
  // loaded, but both groups of hooks still run.
  int index = 0;
  if (!firstScene.empty()) {
    index = SceneManager::BuildIndexOf(firstScene);
    if (index < 0) throw std::invalid_argument("scene '" + firstScene + "' is not in the build list");
  }
  if (!buildList_.empty()) PerformLoad(index);
  if (config_.runStartupHooks)
    for (auto* hook : StartupHooks::Of(StartupPhase::AfterSceneLoad)) hook->run();
}

bool Engine::quitRequested() const {
  if (quitRequested_) return true;
  for (auto& s : subsystems_)
    if (s->QuitRequested()) return true;
  return false;
}

// Zero frames means run until something asks to quit. The request is checked before each frame, so
// one made beforehand means no frame runs at all.
void Engine::RunFixed(uint64_t frames, float dt) {
  for (uint64_t i = 0; frames == 0 || i < frames; ++i) {
    if (quitRequested()) break;
    Frame(dt);
  }
}

// Runs the stages in a fixed order. RunStage stops exceptions, so a failing stage costs only its
// own remainder and inFrame_ is still cleared at the end.
void Engine::Frame(float dt) {
  if (inFrame_) throw std::logic_error("Frame called from inside a frame");
  inFrame_ = true;
  unscaledDeltaTime_ = dt;
  // Caps only the simulated time. With maxFrameTime 0.1 and timeScale 0.5, a frame of 0.4 s gives
  // a deltaTime of 0.05, while unscaledDeltaTime and realTime_ still get 0.4.
  float simulated = std::min(dt, config_.maxFrameTime);
  deltaTime_ = simulated * timeScale_;
  time_ += deltaTime_;
  realTime_ += dt;
  ++frameCount_;

  RunPosted();
  RunStage("scene loading", [this] { ProcessLoads(); });
  // Each subsystem gets a stage of its own, so one that throws doesn't keep the next from running.
  // The exception is wrapped to add the subsystem's name, because RunStage knows only the hook.
  auto eachSubsystem = [this](const char* hook, auto call) {
    for (size_t i = 0; i < subsystems_.size(); ++i)
      RunStage(hook, [&] {
        try {
          call(*subsystems_[i]);
        } catch (const std::exception& e) {
          throw std::runtime_error(subsystemNames_[i] + ": " + e.what());
        }
      });
  };
  eachSubsystem("BeginFrame", [](Subsystem& s) { s.BeginFrame(); });
  RunStage("physics steps", [this] { RunPhysicsSteps(); });
  RunStage("starts", [this] { RunPendingStarts(); });
  RunStage("updates", [this] { RunUpdates(); });
  RunStage("routines", [this] { RunRoutines(); });
  RunStage("scheduled calls", [this] { RunInvokes(); });
  RunStage("late updates", [this] { RunLateUpdates(); });
  eachSubsystem("LateFrame", [](Subsystem& s) { s.LateFrame(); });
  eachSubsystem("Render", [](Subsystem& s) { s.Render(); });
  // Last, so objects queued for destruction during the frame stay valid through the stages above.
  RunStage("destruction", [this] { FlushDestroyed(); });
  inFrame_ = false;
}

void Engine::RunStage(const char* stage, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError("engine", "frame {}: {} failed: {}", frameCount_, stage, e.what());
    ResetFrameState();
  } catch (...) {
    LogError("engine", "frame {}: {} failed with an exception that is not a std::exception", frameCount_, stage);
    ResetFrameState();
  }
}

// What a stage that stopped half-way may leave set.
void Engine::ResetFrameState() {
  inPhysicsStep_ = false;
  if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::RunPosted() {
  // The list is taken out first, so a call posted by one of these runs in the next frame and
  // cannot disturb the loop. The clear is needed because a moved-from vector has no guaranteed
  // contents.
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& fn : posted) RunStage("a posted call", fn);
}

// Saves up scaled time and spends it in whole steps. With a step of 0.02, a deltaTime of 0.05 runs
// two steps and keeps 0.01; another 0.05 then makes 0.06 and runs three.
void Engine::RunPhysicsSteps() {
  const double step = config_.fixedStep;
  fixedStepScaled_ = config_.fixedStep;
  accumulator_ += deltaTime_;
  // The small tolerance lets a sum that rounding left just under a full step still count as one.
  // It can push the remainder slightly below zero, which is corrected after the loop. A step of
  // zero would never use up the time, so it runs nothing.
  while (accumulator_ + 1e-7 >= step && step > 0) {
    // Paid for before it runs, so a step that throws is not repeated in the next frame.
    accumulator_ -= step;
    inPhysicsStep_ = true;
    // Repeated in every step, so a behaviour created in one step gets OnStart before its first
    // OnPhysicsStep in the next.
    RunPendingStarts();
    RunCallbackList(kPhysicsStepCallback, "OnPhysicsStep", [](Behaviour& b) { b.OnPhysicsStep(); });
    for (auto& s : subsystems_) s->PhysicsStep(static_cast<float>(step));
    inPhysicsStep_ = false;
  }
  if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::RunPendingStarts() {
  // An OnStart may create further behaviours: if A creates B, the first round starts A and the
  // second starts B. Eight rounds bound an endless chain, and whatever is left waits for the next
  // call.
  for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    bool progressed = false;
    for (auto& ref : pending) {
      Behaviour* b = ref.get();
      if (!b || b->started_) continue;
      // An inactive one starts when it is next enabled. One whose destruction is already
      // queued (say, from its own OnCreate) waits too: normally it is gone by the next frame,
      // and should it be taken out of the doomed subtree before then, it still starts.
      if (!b->isActiveAndEnabled() || QueuedForDestroy(*b)) {
        pendingStart_.push_back(ref);
        continue;
      }
      // Set before the call, so OnStart is not run twice even if it fails or leads back here.
      b->started_ = true;
      progressed = true;
      CallSafely("engine", *b, "OnStart", [b] { b->OnStart(); });
    }
    // Only behaviours that cannot start yet remain, so another round would change nothing.
    if (!progressed) break;
  }
}

// Behaviours that come alive during the walk wait for the next one.
template <class F>
void Engine::RunCallbackList(FrameCallback which, const char* name, F call) {
  const std::vector<Behaviour*>& list = callbackLists_[which].items;
  // The length is fixed up front and entries are read by index, since a callback may append to the
  // list and move its storage. Entries may be null where a behaviour left, and the state is tested
  // just before each call because an earlier callback may have changed it.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->started_ && b->enabled_ && b->owner_->activeInHierarchy_ && !b->destroying_)
      CallSafely("engine", *b, name, [&] { call(*b); });
  }
}

void Engine::RunUpdates() {
  RunCallbackList(kUpdateCallback, "OnUpdate", [](Behaviour& b) { b.OnUpdate(); });
}

void Engine::RunLateUpdates() {
  RunCallbackList(kLateUpdateCallback, "OnLateUpdate", [](Behaviour& b) { b.OnLateUpdate(); });
}

void Engine::JoinCallbackLists(Behaviour& b) {
  const TypeInfo& type = b.GetType();
  // A class derived without registering a type of its own may override anything.
  const unsigned mask = type.cppType == std::type_index(typeid(b)) ? type.frameCallbacks : ~0u;
  // Bit k stands for list k, so a mask of binary 101 joins lists 0 and 2. A behaviour must leave
  // before joining again, or its first entry would be lost track of.
  for (unsigned k = 0; k < kFrameCallbackCount; ++k) {
    if ((mask & (1u << k)) == 0) continue;
    auto& list = callbackLists_[k].items;
    b.listSlots_[k] = list.size();
    list.push_back(&b);
  }
}

void Engine::LeaveCallbackLists(Behaviour& b) {
  for (unsigned k = 0; k < kFrameCallbackCount; ++k) {
    CallbackList& list = callbackLists_[k];
    const size_t slot = b.listSlots_[k];
    if (slot < list.items.size() && list.items[slot] == &b) {
      // Emptied rather than erased, so a walk in progress keeps its indexes. An unlisted behaviour
      // has SIZE_MAX as its slot, which fails the range test, so leaving twice does no harm.
      list.items[slot] = nullptr;
      ++list.dead;
    }
    b.listSlots_[k] = SIZE_MAX;
  }
}

// Only between frames: the walks above index the lists.
void Engine::CompactCallbackLists() {
  for (unsigned k = 0; k < kFrameCallbackCount; ++k) {
    CallbackList& list = callbackLists_[k];
    // Compacts only with more than 64 empty slots that are also over half the list: 100 of 150
    // qualifies, 100 of 200 does not.
    if (list.dead <= 64 || list.dead * 2 <= list.items.size()) continue;
    std::erase(list.items, nullptr);
    // The survivors keep their order but have moved, so their stored slots are renewed;
    // LeaveCallbackLists finds them by these.
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->listSlots_[k] = i;
    list.dead = 0;
  }
}

// ---- Time -----------------------------------------------------------------------------
float Time::deltaTime() { return Engine::Current().deltaTime(); }
// These functions go through Current(), so they throw when no engine is running.
float Time::unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
double Time::time() { return Engine::Current().time(); }
double Time::realtimeSinceStartup() { return Engine::Current().realTime(); }
uint64_t Time::frameCount() { return Engine::Current().frameCount(); }
float Time::timeScale() { return Engine::Current().timeScale(); }
// Frame multiplies by the scale once, before its stages, when it works out the frame's deltaTime.
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }

}  // namespace zen
