// The engine: owns the scene objects, the active scene, time, the frame loop, timed
// routines and scheduled calls, the shared random generator and the platform subsystems
// (physics, rendering, input, audio, UI), which register factories at start-up.
//
// One frame (Engine::Frame):
//   1. pending scene loads finish (a synchronous load asked for last frame happens now;
//      asynchronous loads complete here a frame later and call their handlers)
//   2. subsystems sample input                                   (Subsystem::BeginFrame)
//   3. while the scaled time holds a whole physics step: OnPhysicsStep of every behaviour,
//      then the physics world steps and delivers contacts        (Subsystem::PhysicsStep)
//   4. OnUpdate of every behaviour, then due routines and scheduled calls, then OnLateUpdate
//   5. subsystems advance tweens, particles, animation, then render
//                                                  (Subsystem::LateFrame, Subsystem::Render)
//   6. objects destroyed during the frame are removed
// OnStart runs for new behaviours before their first physics step or update.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/safe_call.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem_order.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace zen {

class Engine;

struct EngineConfig {
  // Searched in order for resource paths. The app finds them at run time; see Defaults().
  std::vector<std::filesystem::path> assetRoots;
  std::filesystem::path dataDir;  // persistent data directory; empty: the default
  uint64_t seed = 0;              // 0: seeded from the clock
  bool headless = true;           // no window, no GPU, no sound device
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  bool mute = false;
  bool gamepads = false;  // open game controllers (always on with a window)
  float fixedStep = 0.02f;
  float maxFrameTime = 0.25f;   // longer frames are cut to this much simulated time
  bool runStartupHooks = true;  // tests of single parts may switch the hooks off
  // Subsystem factories to skip by name (e.g. "render" in pure logic tests); a name no
  // factory has is an error of the engine's construction.
  std::vector<std::string> withoutSubsystems;

  // Who the game is. The engine only passes these on; the app fills them in.
  std::string windowTitle;
  std::string windowIcon;                 // resource path of the window's icon (a PNG)
  std::string organisation, application;  // names of the per-user data folder
  std::string uiFont;                     // resource path of the UI's default font
  std::string dataDirVariable;            // environment variable naming the data folder

  // No identity, and the content folder beside the running executable when there is one.
  static EngineConfig Defaults();
};

// A platform subsystem plugged into the frame loop.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float stepSeconds) { (void)stepSeconds; }
  virtual void LateFrame() {}
  virtual void Render() {}
  // Before the objects of the old scene are destroyed by a scene load.
  virtual void BeforeSceneUnload() {}
  // Whether the platform asked to quit (window closed).
  virtual bool QuitRequested() const { return false; }
};

// Registered by the physics, render, input, audio and UI layers; `order` (one of
// subsystem_order.h) fixes the order of their hooks within one phase of the frame.
struct SubsystemFactory {
  std::string name;
  int order;
  std::function<std::unique_ptr<Subsystem>(Engine&, const EngineConfig&)> create;
};
// Throws logic_error when the name or the order is taken already: two subsystems of one
// order would run in whichever order they happened to be registered.
void RegisterSubsystem(SubsystemFactory factory);
// The registered factories, in the order their subsystems run.
std::vector<const SubsystemFactory*> RegisteredSubsystems();

class Engine {
 public:
  explicit Engine(EngineConfig config = EngineConfig::Defaults());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread's game; set by the constructor.
  static Engine& Current();
  static Engine* CurrentOrNull();

  const EngineConfig& config() const { return config_; }

  // Runs the before-scene hooks, loads `firstScene` (name, or empty for build index 0),
  // raises sceneLoaded and runs the after-scene hooks.
  void Start(const std::string& firstScene = "");
  // Runs one frame of `dt` real seconds.
  void Frame(float dt);
  // Runs frames until `frames` have run (0: until quit is requested) at a fixed `dt`.
  void RunFixed(uint64_t frames, float dt = 1.0f / 60.0f);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const;

  template <class T>
  T* Get() const {
    for (auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystems_; }
  // The factory names of subsystems(), beside them.
  const std::vector<std::string>& subsystemNames() const { return subsystemNames_; }

  // --- time ---
  float deltaTime() const { return inPhysicsStep_ ? fixedStepScaled_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return config_.fixedStep; }
  double time() const { return time_; }
  double realTime() const { return realTime_; }
  uint64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  std::mt19937_64& random() { return random_; }

  // --- objects ---
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  SceneObject* Clone(const SceneObject& original, Transform* parent, const Vec3* position, const Quat* rotation);
  // Clones several roots as one hierarchy (references between them are remapped) into the
  // active scene; creation callbacks run after all of them exist.
  std::vector<SceneObject*> CloneMany(const std::vector<const SceneObject*>& roots);
  void Destroy(Object* object, float delay);
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(SceneObject* object);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  // Counts layer changes of live objects, so that layers' lists can be refreshed lazily.
  uint64_t layerChanges() const { return layerChanges_; }
  // Adds a component to a live object and runs its creation callbacks.
  Component* AttachComponent(SceneObject& go, std::unique_ptr<Component> component);

  // --- scenes ---
  Scene& activeScene() { return *activeScene_; }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex, std::function<void()> completed);
  Event<Scene&>& sceneLoaded() { return sceneLoaded_; }
  // Instantiates the objects of a scene file into the active scene (used by loads/tests).
  void InstantiateSceneFile(const std::filesystem::path& file);

  // --- routines and scheduled calls (used by Behaviour) ---
  RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(Behaviour& owner, RoutineHandle handle);
  void StopAllRoutines(Behaviour& owner);
  void Invoke(Behaviour& owner, std::string_view method, float delay, float repeat);
  void CancelInvoke(Behaviour& owner, std::string_view method);  // empty name: all
  bool IsInvoking(const Behaviour& owner, std::string_view method) const;
  // Runs `fn` at the start of the next frame (completions of asynchronous loads).
  void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

  // Per-engine storage for other layers (resource cache, preference store, ...).
  template <class T>
  T& Service() {
    auto key = std::type_index(typeid(T));
    auto it = services_.find(key);
    if (it == services_.end()) it = services_.emplace(key, std::shared_ptr<void>(std::make_shared<T>())).first;
    return *static_cast<T*>(it->second.get());
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend struct ContentLoader;

  struct RoutineEntry {
    uint64_t id;
    Ref<Behaviour> owner;
    const Behaviour* ownerRaw;
    Routine routine;
    RoutineState state;
  };
  struct InvokeEntry {
    uint64_t id;
    Ref<Behaviour> owner;
    const MethodInfo* method;
    const TypeInfo* declaring;
    std::string name;
    double at;
    float repeat;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    double at;
  };
  struct PendingLoad {
    int buildIndex;
    bool async;
    uint64_t readyFrame;
    std::shared_ptr<AsyncOperation> op;
    std::function<void()> completed;
  };

  void RunPendingStarts();
  void QueueDestroy(Object* object);
  static bool QueuedForDestroy(const Behaviour& b);
  void CreateSubsystems();
  void RunPhysicsSteps();
  void RunUpdates();
  void RunRoutines();
  void RunInvokes();
  void RunLateUpdates();
  template <class F>
  void RunCallbackList(FrameCallback which, const char* name, F call);
  void JoinCallbackLists(Behaviour& b);
  void LeaveCallbackLists(Behaviour& b);
  void CompactCallbackLists();
  void ProcessLoads();
  void PerformLoad(int buildIndex);
  void FlushDestroyed();
  void DestroyNow(SceneObject& go);
  void DestroyComponentNow(Component& c);
  void RegisterObject(std::unique_ptr<SceneObject> go);
  void PurgeRoutines();
  void ResumeRoutine(RoutineEntry& e);
  void SetActiveFlagsQuietly(SceneObject& go, bool parentActive);
  void RunCreation(SceneObject& go);      // OnCreate/OnEnable of a new live hierarchy
  void ComponentCameAlive(Component& c);  // OnCreate (+ OnEnable) of one component
  void ActiveChanged(SceneObject& go, bool nowActive);
  void EnabledChanged(Component& c, bool nowEnabled);
  // Runs one stage of the frame; what it throws is logged with the stage's name and the
  // frame goes on with the next stage.
  void RunStage(const char* stage, const std::function<void()>& f);
  void RunPosted();
  void ResetFrameState();

  EngineConfig config_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::vector<std::string> subsystemNames_;  // beside subsystems_, for fault messages
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::mt19937_64 random_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  // Per frame callback, the behaviours whose type overrides it, in the order they came
  // alive; a destroyed one leaves a null until the list is compacted at the end of a frame.
  struct CallbackList {
    std::vector<Behaviour*> items;
    size_t dead = 0;
  };
  CallbackList callbackLists_[kFrameCallbackCount];
  std::vector<Ref<Behaviour>> pendingStart_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<InvokeEntry> invokes_;
  uint64_t nextScheduleId_ = 1;
  std::vector<std::function<void()>> posted_;

  std::vector<std::string> buildList_;
  std::unique_ptr<Scene> activeScene_;
  Scene persistentScene_;  // objects kept across loads
  std::vector<PendingLoad> pendingLoads_;
  Event<Scene&> sceneLoaded_;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedStepScaled_ = 0;
  double time_ = 0, realTime_ = 0, accumulator_ = 0;
  uint64_t frameCount_ = 0;
  uint64_t layerChanges_ = 0;
  float timeScale_ = 1.0f;
  bool inPhysicsStep_ = false;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool started_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace zen
